#!/usr/bin/env bash
# corvane-cli import --ids same: each row goes to the general its 编号 cell
# names, the 编号 column found by its caption wherever it stands (simplified
# or traditional); a sheet without one is refused and nothing is written.
# The sheets are .xlsx files put together from their XML parts (xlsx_sheet.sh).
set -u
cli=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
ini="$dir/Corvane.ini"
command -v zip >/dev/null || fail "the zip program is missing (scripts/install-deps.sh installs it)"
. "$(dirname "$0")/xlsx_sheet.sh"

# changes A B: the bytes that differ, one "offset value" line each (offset
# counted from 0, value in decimal).
changes() { cmp -l "$1" "$2" | while read -r at _ to; do echo "$((at - 1)) $((8#$to))"; done; }

"$cli" demo "$dir/d" >/dev/null || fail "demo"
scen="$dir/d/Scen001.lq7"
# A scenario's generals start at 17760, 152 bytes each; 统率 is byte 113 of a
# general, 武力 byte 114.

# 编号 in the second column: the row goes to general 5 (its 统率 := 77), not to
# general 0, whose 统率 cell would be the row's first.
xlsx_sheet "$dir/second.xlsx" '统率|编号' '77|5' || fail "sheet second"
out=$("$cli" --ini "$ini" import "$scen" "$dir/second.xlsx" "$dir/second.lq7" --ids same) || fail "import with 编号 second"
grep -q '^导入完成！' <<<"$out" || fail "编号 second: no completion message: $out"
[ "$(changes "$scen" "$dir/second.lq7")" = "18633 77" ] || fail "编号 second changed: $(changes "$scen" "$dir/second.lq7")"

# 編號 (the traditional caption) in the third column, general 7.
xlsx_sheet "$dir/third.xlsx" '武力|统率|編號' '66|55|7' || fail "sheet third"
"$cli" --ini "$ini" import "$scen" "$dir/third.xlsx" "$dir/third.lq7" --ids same >/dev/null || fail "import with 編號 third"
[ "$(changes "$scen" "$dir/third.lq7")" = "$(printf '18937 55\n18938 66')" ] ||
  fail "編號 third changed: $(changes "$scen" "$dir/third.lq7")"

# No 编号 column: refused with a message naming it, exit 2, OUT not written;
# --ids start=N still imports the sheet, each row to N + its first cell:
# general 10 + 5, whose 统率 := 5 and 武力 := 0.
xlsx_sheet "$dir/none.xlsx" '统率|武力' '5|0' || fail "sheet none"
err=$("$cli" --ini "$ini" import "$scen" "$dir/none.xlsx" "$dir/none.lq7" --ids same 2>&1 >/dev/null)
rc=$?
[ $rc -eq 2 ] || fail "sheet without 编号: exit $rc"
grep -q '编号' <<<"$err" || fail "sheet without 编号: message '$err'"
[ -e "$dir/none.lq7" ] && fail "refused import wrote its output"
"$cli" --ini "$ini" import "$scen" "$dir/none.xlsx" "$dir/start.lq7" --ids start=10 >/dev/null || fail "--ids start=10"
[ "$(changes "$scen" "$dir/start.lq7")" = "$(printf '20153 5\n20154 0')" ] || fail "--ids start=10 changed: $(changes "$scen" "$dir/start.lq7")"

echo "cli import ids ok"
