#!/usr/bin/env bash
# Makes build-windows-gui/Corvane-<version>-win64.zip, the download for
# Windows players, from the Windows build (scripts/build-windows-gui.sh, run
# first). The version is the project's version in CMakeLists.txt. The zip
# holds, at its top level:
#   corvane.exe, corvane-cli.exe  the editor and the command-line tool (ICU,
#                                 with its data, pugixml, minizip and
#                                 libxlsxwriter linked into both)
#   *.dll                         every DLL they load that Windows lacks (Qt,
#                                 the C++ runtime, zlib), found from the import
#                                 tables; one found nowhere fails the package
#   platforms/qwindows.dll, styles/qwindowsvistastyle.dll   Qt's plugins
#   translations/                 Qt's own texts in simplified Chinese
#   使用说明.txt                  what the program is, how to start it, where
#                                 its settings are kept
#   licenses/                     the license texts of every bundled library
# Nothing else is needed on the player's machine. The entries are sorted and
# dated by the last commit, so the same build gives the same zip.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=${CORVANE_WIN_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/corvane-windows}
dir=${CORVANE_WIN_GUI_BUILD_DIR:-build-windows-gui}
export CORVANE_WIN_PREFIX=$prefix CORVANE_WIN_GUI_BUILD_DIR=$dir

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
# Qt's translations and Python for the zip.
need=()
for p in qt6-translations-l10n python3; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || need+=("$p")
done
[ ${#need[@]} -eq 0 ] || as_root apt-get install -y -qq --no-install-recommends "${need[@]}"

scripts/build-windows-gui.sh
. scripts/windows-deploy.sh

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
[ -n "$version" ] || { echo "no project version in $dir/CMakeCache.txt" >&2; exit 1; }
name=Corvane-$version-win64
stage="$dir/package/$name"
rm -rf "$dir/package" && mkdir -p "$stage"

cp "$dir/app/corvane.exe" "$dir/cli/corvane-cli.exe" "$stage/"
win_deploy_qt "$stage"
win_deploy_translations "$stage"
win_deploy_dlls "$stage" "$stage/corvane.exe" "$stage/corvane-cli.exe"
# Symbols are of no use to a player; the release build has no debug
# information to lose.
find "$stage" -name '*.exe' -exec $win_host-strip --strip-all {} +
find "$stage" -name '*.dll' -exec $win_host-strip --strip-unneeded {} +

# The license texts. Libraries of the prefix, each with its upstream texts
# and Debian's copyright file: Qt (its DLLs and plugins, and the third-party
# code compiled into them) and those linked into both programs.
lic="$stage/licenses"
mkdir -p "$lic"
for lib in qt icu pugixml minizip libxlsxwriter; do
  [ -d "$prefix/licenses/$lib" ] || { echo "no license texts for $lib in $prefix/licenses" >&2; exit 1; }
  cp -r "$prefix/licenses/$lib" "$lic/"
done
# Debian's binary packages: those the other DLLs came from, the mingw-w64
# runtime and zlib linked into the programs, Qt's translations. Their
# copyright files name the common licenses they use, which come along.
packages=(mingw-w64-x86-64-dev libz-mingw-w64-dev qt6-translations-l10n)
for dll in "$stage"/*.dll; do
  [ -f "$prefix/bin/$(basename "$dll")" ] && continue
  from=$(for d in "${win_dll_dirs[@]}"; do [ -f "$d/$(basename "$dll")" ] && echo "$d/$(basename "$dll")" && break; done)
  packages+=("$(dpkg -S "$(realpath "$from")" | head -n1 | cut -d: -f1)")
done
for pkg in $(printf '%s\n' "${packages[@]}" | sort -u); do
  mkdir -p "$lic/$pkg"
  cp "/usr/share/doc/$pkg/copyright" "$lic/$pkg/copyright"
done
mkdir -p "$lic/common-licenses"
for text in $(grep -rhoE '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]' "$lic" | sort -u); do
  [ -f "$text" ] && cp "$text" "$lic/common-licenses/"
done

# The player's guide, UTF-8 with a byte-order mark and Windows line ends, so
# that Notepad shows it right on every Windows.
{
  printf '\xef\xbb\xbf'
  sed 's/$/\r/' <<EOF
Corvane $version（Windows 64 位版）

Corvane 是《岚川纪7》（威力加强版）数据文件的编辑器：剧本（Scen*.lq7）、
存档（Save*.lq7）、全局剧本（Scenario*.lq7）、新武将文件（MakeData*.lq7）和
游戏主程序。它把文件读成列表，可以编辑各项记录，再按游戏原有的格式保存回去；
还能把武将导出为 Excel 表格（.xls、.xlsx）并从表格导入。

启动
  1. 把压缩包里的全部文件解压到同一个文件夹（文件夹名可以有中文和空格）。
     程序需要身边的 DLL 和 platforms、styles、translations 三个文件夹，
     请不要只复制 corvane.exe。
  2. 双击 corvane.exe，用“文件”→“打开岚川纪7文件”打开游戏文件，或把 .lq7
     文件拖到窗口上（也可以拖到 corvane.exe 的图标上）。
  3. 想先看看而不动游戏文件：在命令提示符中运行
         corvane.exe --demo
     程序会打开自带的演示剧本（关闭后演示文件自动删除）。
  corvane-cli.exe 是命令行工具，在命令提示符中运行，不带参数即列出用法。

保存
  保存时先写临时文件，再替换原文件；修改游戏主程序前会先留一份 .bak 备份。
  改动前请另行备份游戏存档。

设置保存在哪里
  Corvane.ini  程序的设置（参考文件等）。程序所在文件夹可以写入时就放在
               corvane.exe 旁边；不能写入时（例如放在 C:\Program Files 下）
               放在 %APPDATA%\Corvane\Corvane.ini。
               环境变量 CORVANE_INI 可指定另一个设置文件。
  %APPDATA%\Corvane\window.ini  窗口大小和武将列表的列宽。
  删除这两个文件即恢复默认设置；卸载时删除程序文件夹和这两个文件即可。

许可
  所附各程序库的许可文本在 licenses 文件夹中。
EOF
} >"$stage/使用说明.txt"

# The zip: names in UTF-8 (marked as such, so Windows shows 使用说明.txt
# right), entries sorted, dated by the last commit.
stamp=$(git log -1 --format=%ct 2>/dev/null || echo 315532800)
python3 - "$stage" "$dir/$name.zip" "$stamp" <<'EOF'
import os, sys, time, zipfile
folder, out, stamp = sys.argv[1], sys.argv[2], int(sys.argv[3])
date = time.gmtime(max(stamp, 315532800))[:6]
paths = []
for base, dirs, files in os.walk(folder):
    paths += [os.path.join(base, f) for f in files]
with zipfile.ZipFile(out + ".part", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    for path in sorted(paths, key=lambda p: os.path.relpath(p, folder).replace(os.sep, "/")):
        info = zipfile.ZipInfo(os.path.relpath(path, folder).replace(os.sep, "/"), date)
        info.compress_type = zipfile.ZIP_DEFLATED
        info.external_attr = 0o644 << 16
        with open(path, "rb") as f:
            z.writestr(info, f.read())
os.replace(out + ".part", out)
EOF
echo "$dir/$name.zip: $(du -k "$dir/$name.zip" | cut -f1) KB, $(find "$stage" -type f | wc -l) files"
