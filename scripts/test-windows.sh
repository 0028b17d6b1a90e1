#!/usr/bin/env bash
# Builds the Windows side with mingw-w64 (scripts/build-windows.sh) and runs
# its tests under Wine in a fresh Wine prefix: the GoogleTest programs of the
# libraries (the .xls and .xlsx tests among them) and the corvane-cli
# end-to-end tests, on the system code page 936; then .xlsx and .xls export
# and import through corvane-cli.exe, checked against literal bytes and the
# Linux program's.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${CORVANE_WIN_BUILD_DIR:-build-windows}
export CORVANE_WINEPREFIX=$(pwd)/$dir/wine

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
# Wine takes its system code page from the locale: zh_CN gives 936, zh_TW 950.
# Both must be there: another script may have made zh_CN alone.
if [ "$(locale -a 2>/dev/null | grep -ci '^zh_\(CN\|TW\)\.utf-\?8$')" -lt 2 ]; then
  dpkg-query -W -f='${Status}' locales 2>/dev/null | grep -q "ok installed" ||
    { as_root apt-get update -qq && as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq locales; }
  as_root sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/; s/^# *\(zh_TW.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  as_root locale-gen >/dev/null
fi

scripts/build-windows.sh
# A fresh prefix, made before the tests start: two first runs at once would
# both try to set it up.
rm -rf "$CORVANE_WINEPREFIX"
scripts/wine-run.sh wineboot -i >/dev/null 2>&1 || true
ctest --test-dir "$dir" --output-on-failure -j "${CORVANE_JOBS:-2}"

# Without --codepage the names follow the system code page (GetACP): the demo
# scenario's name in simplified characters on 936, traditional on 950.
demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
cli="$dir/cli/corvane-cli.exe"
scripts/wine-run.sh "$cli" demo "$demo/演示" >/dev/null
for case in "zh_CN.UTF-8:岚川演示剧本" "zh_TW.UTF-8:嵐川演示劇本"; do
  name=$(CORVANE_WINE_LOCALE=${case%%:*} scripts/wine-run.sh "$cli" info "$demo/演示/Scen001.lq7" |
    tr -d '\r' | sed -n 's/^scenario: 3 //p')
  if [ "$name" != "${case#*:}" ]; then
    echo "FAIL: scenario name under ${case%%:*}: '$name', expected '${case#*:}'" >&2
    exit 1
  fi
done
echo "system code page: 936 and 950 ok"

# .xlsx through corvane-cli.exe, into a folder with a Chinese name. The
# scenario's export: one sheet of 851 rows (the caption row and 850 generals)
# and 109 columns, A1:DE851, 编号 the first caption. Imported back by 编号,
# then exported and imported once more, the second round changes nothing; the
# first round gives the same bytes as the Linux program's where one is built
# (build/cli/corvane-cli, or CORVANE_NATIVE_CLI). A sheet made here with 编号
# in its second column changes exactly general 5's 统率 (byte 113 of the
# general at 17760 + 5 x 152) to 77.
. tests/cli/xlsx_sheet.sh
win_fail() { echo "FAIL: $*" >&2; exit 1; }
books="$demo/岚川 表格"
mkdir -p "$books"
scen="$demo/演示/Scen001.lq7"
scripts/wine-run.sh "$cli" export "$scen" "$books/武将.xlsx" >/dev/null
grep -q '<dimension ref="A1:DE851"/>' <(unzip -p "$books/武将.xlsx" xl/worksheets/sheet1.xml) ||
  win_fail ".xlsx export: not a sheet of A1:DE851"
grep -q '<si><t>编号</t></si>' <(unzip -p "$books/武将.xlsx" xl/sharedStrings.xml) || win_fail ".xlsx export: no 编号 caption"
scripts/wine-run.sh "$cli" import "$scen" "$books/武将.xlsx" "$books/1.lq7" --ids same >/dev/null
scripts/wine-run.sh "$cli" export "$books/1.lq7" "$books/1.xlsx" >/dev/null
scripts/wine-run.sh "$cli" import "$books/1.lq7" "$books/1.xlsx" "$books/2.lq7" --ids same >/dev/null
cmp -s "$books/1.lq7" "$books/2.lq7" || win_fail ".xlsx: the second round of export and import changed the scenario"
native=${CORVANE_NATIVE_CLI:-build/cli/corvane-cli}
if [ -x "$native" ]; then
  "$native" import "$scen" "$books/武将.xlsx" "$books/native.lq7" --ids same >/dev/null
  cmp "$books/1.lq7" "$books/native.lq7" || win_fail ".xlsx import: Windows and Linux programs differ"
fi
xlsx_sheet "$demo/second.xlsx" '统率|编号' '77|5' || win_fail "zip"
scripts/wine-run.sh "$cli" import "$scen" "$demo/second.xlsx" "$demo/second.lq7" --ids same >/dev/null
# (cmp exits 1 for files that differ.)
changed=$(cmp -l "$scen" "$demo/second.lq7" | while read -r at _ to; do echo "$((at - 1)) $((8#$to))"; done || true)
[ "$changed" = "18633 77" ] || win_fail ".xlsx import changed: $changed"
echo ".xlsx export and import under Wine ok"

# .xls through corvane-cli.exe: the export is the Linux program's byte for
# byte where one is built, and imports back unchanged.
scripts/wine-run.sh "$cli" export "$scen" "$books/武将.xls" >/dev/null
if [ -x "$native" ]; then
  "$native" export "$scen" "$books/native.xls" >/dev/null
  cmp "$books/武将.xls" "$books/native.xls" || win_fail ".xls export: Windows and Linux programs differ"
fi
scripts/wine-run.sh "$cli" import "$scen" "$books/武将.xls" "$books/3.lq7" --ids same >/dev/null
cmp -s "$books/1.lq7" "$books/3.lq7" || win_fail ".xls import: not what the .xlsx import gave"
echo ".xls export and import under Wine ok"
