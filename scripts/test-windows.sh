#!/usr/bin/env bash
# Builds the Windows side with mingw-w64 (scripts/build-windows.sh) and runs
# its tests under Wine in a fresh Wine prefix: the GoogleTest programs of the
# libraries and the corvane-cli end-to-end test, on the system code page 936.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${CORVANE_WIN_BUILD_DIR:-build-windows}
export CORVANE_WINEPREFIX=$(pwd)/$dir/wine

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
# Wine takes its system code page from the locale: zh_CN gives 936, zh_TW 950.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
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
