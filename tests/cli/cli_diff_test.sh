#!/usr/bin/env bash
# corvane-cli diff: one line per changed field, exit 0 equal, 1 different, 2 error.
set -u
cli=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
ini="$dir/Corvane.ini"
diffc() { "$cli" --ini "$ini" "$@"; }
# put FILE OFFSET HEXBYTE: one byte written in place.
put() { printf "\\x$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }

"$cli" demo "$dir/d" >/dev/null || fail "demo"

# Equal files: nothing printed, exit 0, for every kind.
for f in Scen001 Save001 Save002 Scenario MakeData; do
  out=$(diffc diff "$dir/d/$f.lq7" "$dir/d/$f.lq7"); rc=$?
  [ $rc -eq 0 ] || fail "$f against itself: exit $rc"
  [ -z "$out" ] || fail "$f against itself printed: $out"
done

# General 0's loyalty (17760 + 104) set to 77: one line of six cells.
cp "$dir/d/Scen001.lq7" "$dir/a.lq7"
put "$dir/a.lq7" 17864 4d
out=$(diffc --codepage 936 diff "$dir/d/Scen001.lq7" "$dir/a.lq7"); rc=$?
[ $rc -eq 1 ] || fail "changed scenario: exit $rc"
[ "$(wc -l <<<"$out")" -eq 1 ] || fail "changed scenario lines: $out"
[ "$(awk -F'\t' '{ print NF }' <<<"$out")" -eq 6 ] || fail "cells: $out"
[ "$(cut -f1,2,3,4,6 <<<"$out")" = "$(printf '武将信息\t0\t东岚青远\t忠诚\t77')" ] || fail "936 line: $out"
diffc --codepage 950 diff "$dir/d/Scen001.lq7" "$dir/a.lq7" | cut -f3 | grep -qx '東嵐青遠' || fail "950 name"
# A byte between the sections is an offset run.
put "$dir/a.lq7" 1000 ab
diffc diff "$dir/d/Scen001.lq7" "$dir/a.lq7" | grep -q "^偏移$(printf '\t')1000$(printf '\t\t')1 字节$(printf '\t')..$(printf '\t')AB\$" || fail "offset run"

# A compressed save against its plain form: only zpTag differs.
out=$(diffc diff "$dir/d/Save001.lq7" "$dir/d/Save002.lq7"); rc=$?
[ $rc -eq 1 ] || fail "compressed against plain: exit $rc"
[ "$out" = "$(printf '文件头\t0\t\tzpTag\t1\t0')" ] || fail "compressed against plain: $out"

# Errors: exit 2 with a message, nothing on standard output.
expect2() {
  local what=$1; shift
  out=$(diffc "$@" 2>"$dir/err"); rc=$?
  [ $rc -eq 2 ] || fail "$what: exit $rc"
  [ -z "$out" ] || fail "$what printed rows"
  [ -s "$dir/err" ] || fail "$what without a message"
}
expect2 "different kinds" diff "$dir/d/Scen001.lq7" "$dir/d/Save002.lq7"
grep -q '种类不同' "$dir/err" || fail "different kinds message: $(cat "$dir/err")"
expect2 "missing file" diff "$dir/d/Scen001.lq7" "$dir/none.lq7"
printf 'not a game file' >"$dir/bad.lq7"
expect2 "no data file" diff "$dir/bad.lq7" "$dir/d/Scen001.lq7"
head -c 5000 "$dir/d/Scen001.lq7" >"$dir/cut.lq7"
expect2 "cut file" diff "$dir/d/Scen001.lq7" "$dir/cut.lq7"
expect2 "one file" diff "$dir/d/Scen001.lq7"
expect2 "bad code page" --codepage 123 diff "$dir/d/Scen001.lq7" "$dir/a.lq7"
echo "ok"
