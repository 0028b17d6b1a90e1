#!/usr/bin/env bash
# Tests the Windows download as a player uses it. Run by hand (it builds the
# Windows editor, see scripts/package-windows.sh):
#
#   scripts/test-windows-zip.sh [ZIP]
#
# Packs Corvane-<version>-win64.zip (or takes ZIP), unpacks it in a fresh
# Wine prefix on the code page 936 into C:\岚川 工具\Corvane (a folder with a
# blank and Chinese characters) and there:
#   - corvane-cli.exe demo writes the same demo files as the Linux program,
#     and info prints the same for each;
#   - the demo save is exported to .xlsx and .xls and imported back, and the
#     workbooks and the saves written agree byte for byte with the Linux
#     program's (an .xlsx part by part, its creation time aside);
#   - corvane.exe --demo starts and shows the demo scenario, and
#     corvane.exe --screenshots writes its pictures (on a virtual display)
#     into build-windows-gui/zip-test/pictures for a look: every one must show
#     Chinese text;
#   - the UI tests pass under Wine beside the zip's own DLLs.
# The Linux program is build/cli/corvane-cli (CORVANE_NATIVE_CLI), built when
# missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
dir=${CORVANE_WIN_GUI_BUILD_DIR:-build-windows-gui}
case $dir in /*) ;; *) dir=$root/$dir ;; esac
export CORVANE_WIN_GUI_BUILD_DIR=$dir
work=$dir/zip-test

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
fail() { echo "FAIL: $*" >&2; exit 1; }
need=()
for p in xvfb xauth x11-utils unzip fonts-wqy-microhei; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || need+=("$p")
done
[ ${#need[@]} -eq 0 ] || as_root apt-get install -y -qq --no-install-recommends "${need[@]}"
# Wine takes its system code page from the locale: zh_CN gives 936.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  dpkg-query -W -f='${Status}' locales 2>/dev/null | grep -q "ok installed" ||
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq locales
  as_root sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  as_root locale-gen >/dev/null
fi

if [ $# -ge 1 ]; then
  zip=$(realpath "$1")
else
  scripts/package-windows.sh
  zip=$(ls "$dir"/Corvane-"$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")"-win64.zip)
fi
native=${CORVANE_NATIVE_CLI:-build/cli/corvane-cli}
if [ ! -x "$native" ]; then
  scripts/install-deps.sh
  CORVANE_TARGET=corvane-cli scripts/build.sh
fi
native=$(realpath "$native")

# A fresh Wine prefix, as a new player's Windows; made before anything runs
# in it.
export CORVANE_WINEPREFIX=$work/wine CORVANE_WINE_LOCALE=zh_CN.UTF-8
rm -rf "$work" && mkdir -p "$work/linux"
scripts/wine-run.sh wineboot -i >/dev/null 2>&1 || true
drive_c=$CORVANE_WINEPREFIX/drive_c
app="$drive_c/岚川 工具/Corvane" app_win='C:\岚川 工具\Corvane'
data="$drive_c/岚川 工具/数据" data_win='C:\岚川 工具\数据'
mkdir -p "$app" "$data"

# The names in the zip are UTF-8 and marked so (general purpose flag bit 11),
# or Windows' own unpacking shows 使用说明.txt garbled.
python3 - "$zip" <<'EOF' || fail "zip: a name is not marked as UTF-8"
import sys, zipfile
bad = [i.filename for i in zipfile.ZipFile(sys.argv[1]).infolist()
       if not i.filename.isascii() and not i.flag_bits & 0x800]
sys.exit(1 if bad else 0)
EOF
unzip -q "$zip" -d "$app"
[ -f "$app/使用说明.txt" ] && [ -f "$app/corvane.exe" ] && [ -f "$app/corvane-cli.exe" ] ||
  fail "zip: corvane.exe, corvane-cli.exe or 使用说明.txt missing"
echo "unpacked $(basename "$zip") into $app_win"

# Runs a program of the unpacked folder by its Windows path, from that folder,
# as a double click or a console in it would; standard output without CRs.
win() {  # win PROGRAM ARG...
  (cd "$app" && "$root/scripts/wine-run.sh" "$app_win\\$1" "${@:2}") | tr -d '\r'
}
linux() { "$native" "$@"; }

# The demo files and what info makes of them.
win corvane-cli.exe demo "$data_win\\演示" >/dev/null
linux demo "$work/linux/演示" >/dev/null
[ "$(ls "$work/linux/演示")" = "$(ls "$data/演示")" ] || fail "demo: not the files of the Linux program"
for f in "$work/linux/演示"/*; do
  name=$(basename "$f")
  cmp -s "$f" "$data/演示/$name" || fail "demo: $name differs from the Linux program's"
  case $name in *.lq7) ;; *) continue ;; esac
  # The same but for the line naming the file by its path.
  [ "$(win corvane-cli.exe info "$data_win\\演示\\$name" | grep -v '^file: ')" = \
    "$(linux info "$f" | grep -v '^file: ')" ] || fail "info $name: differs from the Linux program's"
done
echo "demo and info: as the Linux program ($(ls "$work/linux/演示" | wc -l) files)"

save=Save001.lq7
# An .xlsx is a zip whose parts carry the time they were made: compared part
# by part, docProps/core.xml without its dates. (Python reads the parts:
# unzip takes the brackets of [Content_Types].xml for a pattern.)
same_xlsx() {
  python3 - "$1" "$2" <<'EOF'
import re, sys, zipfile
a, b = (zipfile.ZipFile(p) for p in sys.argv[1:3])
names = sorted(a.namelist())
if names != sorted(b.namelist()) or "[Content_Types].xml" not in names:
    sys.exit(1)
def part(z, name):
    data = z.read(name)
    if name == "docProps/core.xml":
        data = re.sub(rb"(<dcterms:[a-z]+[^>]*>)[^<]*<", rb"\1<", data)
    return data
sys.exit(0 if all(part(a, n) == part(b, n) for n in names) else 1)
EOF
}
# exchange EXT: export the demo save's generals, check the workbook against
# the Linux program's, import it back on both and compare the saves written.
exchange() {
  local ext=$1
  win corvane-cli.exe export "$data_win\\演示\\$save" "$data_win\\武将.$ext" >/dev/null
  linux export "$work/linux/演示/$save" "$work/linux/武将.$ext" >/dev/null
  if [ "$ext" = xlsx ]; then
    same_xlsx "$data/武将.$ext" "$work/linux/武将.$ext" || fail ".$ext export: differs from the Linux program's"
  else
    cmp "$data/武将.$ext" "$work/linux/武将.$ext" || fail ".$ext export: differs from the Linux program's"
  fi
  win corvane-cli.exe import "$data_win\\演示\\$save" "$data_win\\武将.$ext" "$data_win\\导入$ext.lq7" --ids same >/dev/null
  linux import "$work/linux/演示/$save" "$data/武将.$ext" "$work/linux/导入$ext.lq7" --ids same >/dev/null
  cmp "$data/导入$ext.lq7" "$work/linux/导入$ext.lq7" || fail ".$ext import: differs from the Linux program's"
  echo ".$ext export and import of $save: as the Linux program"
}
exchange xlsx
# A sheet that changes one value: general 5's 统率 becomes 77.
. tests/cli/xlsx_sheet.sh
xlsx_sheet "$data/统率.xlsx" '统率|编号' '77|5' || fail "could not make a sheet"
win corvane-cli.exe import "$data_win\\演示\\$save" "$data_win\\统率.xlsx" "$data_win\\统率.lq7" --ids same >/dev/null
linux import "$work/linux/演示/$save" "$data/统率.xlsx" "$work/linux/统率.lq7" --ids same >/dev/null
cmp "$data/统率.lq7" "$work/linux/统率.lq7" || fail ".xlsx import of one value: differs from the Linux program's"
cmp -s "$data/统率.lq7" "$data/导入xlsx.lq7" && fail ".xlsx import of one value: nothing changed"
exchange xls

# The editor, on a virtual display, with Qt's Windows platform on Wine's own
# windows: --demo shows the demo scenario (its window title names the file),
# then --screenshots writes its pictures.
cat >"$work/editor.sh" <<'EOF'
set -u
cd "$APP"
# The steps above leave the prefix's wineserver running a while, and with it
# Wine's desktop process, both started without a display: the editor would
# put its windows on no screen. It starts on a server of its own here.
WINEPREFIX=$CORVANE_WINEPREFIX wineserver -k 2>/dev/null
WINEPREFIX=$CORVANE_WINEPREFIX wineserver -w 2>/dev/null
"$ROOT/scripts/wine-run.sh" "$APP_WIN\\corvane.exe" --demo &
shown=0
# xwininfo prints a title it cannot convert to the caller's character set
# as "failure in conversion": in the C locale the Chinese title never matched.
for waited in $(seq 300); do
  if LC_ALL=C.UTF-8 xwininfo -root -tree 2>/dev/null | grep -q 'Scen001.lq7'; then shown=1; break; fi
  sleep 1
done
[ $shown = 1 ] || LC_ALL=C.UTF-8 xwininfo -root -tree 2>&1 | grep -i 'corvane' >&2
WINEPREFIX=$CORVANE_WINEPREFIX wineserver -k 2>/dev/null
wait
[ $shown = 1 ] || { echo "FAIL: corvane.exe --demo showed no window of Scen001.lq7 within five minutes" >&2; exit 1; }
echo "corvane.exe --demo: the window of Scen001.lq7 is up within $waited s"
"$ROOT/scripts/wine-run.sh" "$APP_WIN\\corvane.exe" --screenshots "$PICTURES_WIN"
EOF
mkdir -p "$drive_c/岚川 工具/截图"
APP=$app APP_WIN=$app_win ROOT=$root PICTURES_WIN='C:\岚川 工具\截图' \
  xvfb-run -a -s "-screen 0 1400x900x24" bash "$work/editor.sh" || fail "corvane.exe under Wine"
pictures=$(ls "$drive_c/岚川 工具/截图"/*.png 2>/dev/null | wc -l)
[ "$pictures" -gt 0 ] || fail "corvane.exe --screenshots wrote no picture"
ln -sfn "$drive_c/岚川 工具/截图" "$work/pictures"
echo "corvane.exe --screenshots: $pictures pictures in $work/pictures (look at them: Chinese text on every one)"

# The UI tests beside the zip's DLLs, run from outside the folder (the tests
# name their stand-in game by its path in the build). The tests' only
# additions, removed afterwards: Qt's test library and the offscreen platform
# plugin, both from the build; any other DLL they would need is one the zip
# lacks.
cmake --build "$dir" --target corvane_ui_tests corvane_fake_game >/dev/null
prefix=${CORVANE_WIN_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/corvane-windows}
. scripts/windows-deploy.sh
before=$(LC_ALL=C ls "$app")
cp "$dir/tests/ui/corvane_ui_tests.exe" "$app/"
win_deploy_dlls "$app" "$app/corvane_ui_tests.exe" || fail "UI tests: a DLL found nowhere"
added=$(LC_ALL=C comm -13 <(echo "$before") <(LC_ALL=C ls "$app") | grep -v '^corvane_ui_tests\.exe$' || true)
[ "$added" = Qt6Test.dll ] || fail "UI tests: need DLLs the zip lacks: $(echo $added)"
cp "$dir/app/platforms/qoffscreen.dll" "$app/platforms/"
(cd "$work" && QT_QPA_PLATFORM=offscreen "$root/scripts/wine-run.sh" "$app_win\\corvane_ui_tests.exe" --gtest_brief=1) ||
  fail "UI tests under Wine"
rm "$app/corvane_ui_tests.exe" "$app/Qt6Test.dll" "$app/platforms/qoffscreen.dll"
echo "UI tests: passed beside the zip's DLLs (with Qt6Test.dll and the offscreen plugin)"
echo "test-windows-zip: all passed"
