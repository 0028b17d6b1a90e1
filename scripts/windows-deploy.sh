# Places what a Windows program of the cross build needs beside it: the DLLs
# it loads, found from the import tables (recursively: a DLL's own imports
# too), and Qt's plugins and translations. Sourced by
# scripts/build-windows-gui.sh and scripts/package-windows.sh; they set
# `prefix`, the Windows prefix of scripts/build-windows-prefix.sh.

win_host=x86_64-w64-mingw32
# Where the DLLs that Windows lacks come from: Qt in the prefix, the C++
# runtime of the cross compiler, winpthreads and zlib of Debian's mingw-w64
# packages.
win_dll_dirs=("$prefix/bin" "$(dirname "$($win_host-g++-posix -print-libgcc-file-name)")"
  "/usr/$win_host/lib" "/usr/$win_host/bin")
# The DLLs every Windows from 10 on has itself (names in lower case); any
# other import must be found in the folders above, or the deployment fails.
win_system_dlls=" advapi32.dll authz.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll d3d11.dll d3d9.dll \
dwmapi.dll dwrite.dll dxgi.dll gdi32.dll imm32.dll kernel32.dll mpr.dll msvcrt.dll netapi32.dll ntdll.dll ole32.dll \
oleaut32.dll setupapi.dll shcore.dll shell32.dll shlwapi.dll user32.dll userenv.dll uxtheme.dll version.dll winmm.dll \
ws2_32.dll wtsapi32.dll "

win_is_system_dll() {
  local name=${1,,}
  case $name in api-ms-win-* | ext-ms-win-*) return 0 ;; esac
  case $win_system_dlls in *" $name "*) return 0 ;; esac
  return 1
}

# The DLL names FILE imports, one a line.
win_imports() {
  $win_host-objdump -p "$1" | sed -n 's/^\s*DLL Name: \(.*\)$/\1/p' | tr -d '\r'
}

# win_deploy_dlls DIR FILE...: copies into DIR every DLL the FILEs load,
# directly or through other DLLs, except Windows' own. Fails, naming each, when
# a DLL is found nowhere.
win_deploy_dlls() {
  local to=$1 name found d file missing=()
  shift
  local queue=("$@")
  while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    while IFS= read -r name; do
      [ -n "$name" ] || continue
      win_is_system_dll "$name" && continue
      [ -f "$to/$name" ] && continue
      found=
      for d in "${win_dll_dirs[@]}"; do
        [ -f "$d/$name" ] && found=$d/$name && break
      done
      if [ -z "$found" ]; then
        missing+=("$name (needed by $(basename "$file"))")
        continue
      fi
      cp "$found" "$to/"
      queue+=("$to/$name")
    done < <(win_imports "$file")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "DLLs found neither in the build nor among Windows' own:" >&2
    printf '  %s\n' "${missing[@]}" >&2
    return 1
  fi
}

# The Debian file each deployed DLL came from (for its license), one a line:
# DLL<TAB>SOURCE.
win_dll_origin() {
  local name=$1 d
  for d in "${win_dll_dirs[@]}"; do
    [ -f "$d/$name" ] && { printf '%s\t%s\n' "$name" "$d/$name"; return; }
  done
}

# win_deploy_qt DIR [PLATFORM...]: Qt's Windows platform plugin (and the
# named others, e.g. offscreen for the tests) in DIR/platforms, the Windows
# style plugin in DIR/styles, and the DLLs they load beside them in DIR. Qt
# looks for its plugins in the program's folder.
win_deploy_qt() {
  local to=$1 platform
  shift
  mkdir -p "$to/platforms" "$to/styles"
  for platform in windows "$@"; do
    cp "$prefix/plugins/platforms/q$platform.dll" "$to/platforms/"
  done
  cp "$prefix/plugins/styles/qwindowsvistastyle.dll" "$to/styles/"
  win_deploy_dlls "$to" "$to"/platforms/*.dll "$to"/styles/*.dll
}

# win_deploy_translations DIR: Qt's simplified-Chinese texts in
# DIR/translations, where a Qt whose DLLs sit beside the program looks for
# them: Debian's qt_zh_CN.qm and the module catalogs it names as its
# dependencies, each of which must be there or none is loaded.
win_deploy_translations() {
  local to=$1/translations from=/usr/share/qt6/translations dep
  mkdir -p "$to"
  cp "$from/qt_zh_CN.qm" "$to/"
  for dep in $(win_qm_dependencies "$from/qt_zh_CN.qm"); do
    cp "$from/$dep.qm" "$to/" || return 1
  done
}

# The catalogs a .qm file depends on: its section 0x96, a list of names, each
# a 32-bit big-endian byte count and that many bytes of UTF-16BE.
win_qm_dependencies() {
  python3 - "$1" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = 16  # after the magic number
while at + 5 <= len(data):
    tag, size = data[at], struct.unpack(">I", data[at + 1:at + 5])[0]
    body = data[at + 5:at + 5 + size]
    at += 5 + size
    if tag == 0x96:
        i = 0
        while i + 4 <= len(body):
            n = struct.unpack(">I", body[i:i + 4])[0]
            print(body[i + 4:i + 4 + n].decode("utf-16-be"))
            i += 4 + n
EOF
}
