#!/usr/bin/env bash
# Cross-builds corvane.exe, the editor itself, for Windows on Debian. Run by
# hand: Qt's base module is built once from Debian's qt6-base source package
# into the Windows prefix of scripts/build-windows.sh, which takes an hour or
# more on two cores; later runs reuse it. Debian's own Qt 6 serves as the
# host tools (moc, uic, rcc). The result lands in build-windows-gui/app/.
#
#   scripts/build-windows-gui.sh                    build (Qt once, then corvane.exe)
#   scripts/build-windows-gui.sh --run              and start it under Wine on the demo files
#   scripts/build-windows-gui.sh --screenshots DIR  and let it write its pictures into DIR (virtual display)
#   scripts/build-windows-gui.sh --test [ARGS]      and build and run the UI tests under Wine (offscreen)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
prefix=${CORVANE_WIN_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/corvane-windows}
dir=${CORVANE_WIN_GUI_BUILD_DIR:-build-windows-gui}
jobs=${CORVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}
export CORVANE_WIN_PREFIX=$prefix

# ICU, pugixml, GoogleTest and the library build (and the packages).
scripts/build-windows.sh

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
# Debian's Qt 6 as host tools.
dpkg-query -W -f='${Status}' qt6-base-dev-tools 2>/dev/null | grep -q "ok installed" ||
  as_root apt-get install -y -qq qt6-base-dev qt6-base-dev-tools
# Debian keeps its Qt's CMake files in the multiarch folder, where Qt does not
# look for its host tools by itself.
host_cmake=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake

if [ ! -f "$prefix/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ]; then
  src="$prefix/src"
  (cd "$src" && { ls qt6-base_*.dsc >/dev/null 2>&1 || apt-get source --download-only qt6-base >/dev/null; })
  dsc=$(ls "$src"/qt6-base_*.dsc | head -n1)
  tree="$src/qt6-base"
  [ -d "$tree" ] || (cd "$src" && dpkg-source -x "$dsc" "$tree" >/dev/null)
  # Features Debian's source cannot build for Windows: the Wintab header is
  # not in it; dynamic OpenGL and DirectWrite 3 need newer mingw headers.
  cmake -S "$tree" -B "$prefix/work-qt" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_SHARED_LIBS=ON \
    -DFEATURE_sql=OFF -DFEATURE_network=ON -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_directwrite3=OFF \
    -DFEATURE_system_zlib=ON -DFEATURE_icu=OFF
  cmake --build "$prefix/work-qt" -j "$jobs"
  cmake --install "$prefix/work-qt"
  rm -rf "$prefix/work-qt"
fi

want_tests=0
case ${1:-} in --test) want_tests=1 ;; esac
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCORVANE_WIN_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" -DZLIB_USE_STATIC_LIBS=ON -DCORVANE_GUI=ON \
  -DCORVANE_XLS=OFF -DCORVANE_BUILD_BENCH=OFF -DCORVANE_BUILD_TESTS=$([ $want_tests = 1 ] && echo ON || echo OFF) \
  -DCORVANE_ICU_STATIC=ON -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-run.sh" \
  -DCMAKE_EXE_LINKER_FLAGS=""  # one C++ runtime DLL shared with Qt's DLLs, not a static copy
targets=(corvane)
[ $want_tests = 1 ] && targets+=(corvane_ui_tests)
cmake --build "$dir" -j "$jobs" --target "${targets[@]}"

# Every DLL a program needs that Windows does not have, beside it, and Qt's
# platform plugins (the window system, and offscreen for the tests and the
# pictures) and styles below it, so that it starts as it is.
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
dll_dirs=("$prefix/bin" "$gcc_dir" /usr/x86_64-w64-mingw32/lib /usr/x86_64-w64-mingw32/bin)
deploy() {  # deploy FOLDER FILE...
  local to=$1 name found d
  shift
  local queue=("$@")
  while [ ${#queue[@]} -gt 0 ]; do
    local file=${queue[0]}
    queue=("${queue[@]:1}")
    for name in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
      [ -f "$to/$name" ] && continue
      found=
      for d in "${dll_dirs[@]}"; do [ -f "$d/$name" ] && found=$d/$name && break; done
      [ -n "$found" ] || continue  # a system DLL
      cp "$found" "$to/"
      queue+=("$to/$name")
    done
  done
}
deploy_with_plugins() {  # deploy_with_plugins PROGRAM
  local to
  to=$(dirname "$1")
  mkdir -p "$to/platforms" "$to/styles"
  cp "$prefix"/plugins/platforms/qwindows.dll "$prefix"/plugins/platforms/qoffscreen.dll "$to/platforms/"
  cp "$prefix"/plugins/styles/*.dll "$to/styles/" 2>/dev/null || true
  deploy "$to" "$1" "$to"/platforms/*.dll $(ls "$to"/styles/*.dll 2>/dev/null)
}
deploy_with_plugins "$dir/app/corvane.exe"
echo "built $dir/app/corvane.exe"

export CORVANE_WIN_BUILD_DIR=$dir
case ${1:-} in
  --run) exec scripts/wine-run.sh "$dir/app/corvane.exe" --demo ;;
  --screenshots)
    out=${2:?--screenshots needs a folder}
    # With Qt's Windows platform on Wine's own windows, on a virtual display
    # (under the offscreen platform the run stopped at the second editor).
    # Wine's drive Z: is the root folder.
    command -v xvfb-run >/dev/null || as_root apt-get install -y -qq xvfb xauth
    xvfb-run -a -s "-screen 0 1400x900x24" \
      scripts/wine-run.sh "$dir/app/corvane.exe" --screenshots "Z:$(realpath -m "$out" | tr / '\\')"
    ;;
  --test)
    deploy_with_plugins "$dir/tests/ui/corvane_ui_tests.exe"
    QT_QPA_PLATFORM=offscreen scripts/wine-run.sh "$dir/tests/ui/corvane_ui_tests.exe" "${@:2}"
    ;;
esac
