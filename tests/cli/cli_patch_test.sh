#!/usr/bin/env bash
# corvane-cli diff --patch, apply and set as a shell runs them: patches made,
# applied to copies and in place, conflicts, several files at once with one
# that cannot be written, and mass edits.
set -u
cli=$1
dir=$(mktemp -d)
trap 'chmod -R u+w "$dir"; rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
ini="$dir/Corvane.ini"
c() { "$cli" --ini "$ini" --codepage 936 "$@"; }
# put FILE OFFSET HEXBYTE: one byte written in place; byte FILE OFFSET: its value.
put() { printf "\\x$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
byte() { od -An -tu1 -j"$2" -N1 "$1" | tr -d ' '; }
tab=$(printf '\t')

"$cli" demo "$dir/d" >/dev/null || fail "demo"
d=$dir/d
scen=$d/Scen001.lq7
put "$scen" 1000 00  # a byte outside every field, zero in the old file
cp "$scen" "$dir/scen-orig.lq7"

# General 0's loyalty (17760 + 104) from 50 to 77, and a byte outside every field.
cp "$scen" "$dir/new.lq7"
put "$dir/new.lq7" 17864 4d
put "$dir/new.lq7" 1000 ab
c diff --patch "$scen" "$dir/new.lq7" >"$dir/mod.tsv"; rc=$?
[ $rc -eq 1 ] || fail "diff --patch of different files: exit $rc"
[ "$(head -1 "$dir/mod.tsv")" = "corvane-patch${tab}1${tab}剧本${tab}936" ] || fail "header: $(head -1 "$dir/mod.tsv")"
grep -qx "武将信息${tab}0${tab}忠诚${tab}50${tab}77" "$dir/mod.tsv" || fail "loyalty line: $(cat "$dir/mod.tsv")"
grep -qx "偏移${tab}1000${tab}1 字节${tab}00${tab}AB" "$dir/mod.tsv" || fail "offset line: $(cat "$dir/mod.tsv")"
[ "$(wc -l <"$dir/mod.tsv")" -eq 4 ] || fail "lines: $(cat "$dir/mod.tsv")"
c diff --patch "$scen" "$scen" >"$dir/none.tsv"; rc=$?
[ $rc -eq 0 ] || fail "diff --patch of equal files: exit $rc"
[ "$(wc -l <"$dir/none.tsv")" -eq 2 ] || fail "a patch of equal files: $(cat "$dir/none.tsv")"

# Applied into a copy: the new file byte for byte, the original untouched.
c apply "$dir/mod.tsv" "$scen" "$dir/out.lq7" >"$dir/report" || fail "apply into a copy"
cmp -s "$dir/out.lq7" "$dir/new.lq7" || fail "applied copy differs from the new file"
grep -q '已应用 2 行，原已是新值 0 行，冲突 0 行' "$dir/report" || fail "report: $(cat "$dir/report")"

# In place (FILE alone, and OUT equal to FILE); a second time everything is already there.
cp "$scen" "$dir/inplace.lq7"
c apply "$dir/mod.tsv" "$dir/inplace.lq7" >/dev/null || fail "apply in place"
cmp -s "$dir/inplace.lq7" "$dir/new.lq7" || fail "applied in place differs"
c apply "$dir/mod.tsv" "$dir/inplace.lq7" "$dir/inplace.lq7" >"$dir/report" || fail "apply again"
grep -q '已应用 0 行，原已是新值 2 行' "$dir/report" || fail "second apply: $(cat "$dir/report")"

# A conflict: loyalty 60 where the patch expects 50. Refused whole, then skipped, then forced.
cp "$scen" "$dir/conflict.lq7"
put "$dir/conflict.lq7" 17864 3c
cp "$dir/conflict.lq7" "$dir/conflict-orig.lq7"
c apply "$dir/mod.tsv" "$dir/conflict.lq7" >"$dir/out" 2>"$dir/err"; rc=$?
[ $rc -eq 1 ] || fail "conflict: exit $rc"
cmp -s "$dir/conflict.lq7" "$dir/conflict-orig.lq7" || fail "a refused patch wrote the file"
grep -q '第 3 行：武将信息 0 忠诚：补丁的旧值为“50”，文件中为“60”' "$dir/err" || fail "conflict message: $(cat "$dir/err")"
c apply "$dir/mod.tsv" "$dir/conflict.lq7" "$dir/skipped.lq7" --skip-conflicts >/dev/null || fail "--skip-conflicts"
[ "$(byte "$dir/skipped.lq7" 17864)" = 60 ] && [ "$(byte "$dir/skipped.lq7" 1000)" = 171 ] || fail "--skip-conflicts bytes"
c apply --force "$dir/mod.tsv" "$dir/conflict.lq7" "$dir/forced.lq7" >/dev/null || fail "--force"
cmp -s "$dir/forced.lq7" "$dir/new.lq7" || fail "--force differs from the new file"
c apply "$dir/mod.tsv" "$dir/conflict.lq7" x.lq7 --force --skip-conflicts 2>/dev/null && fail "both options taken"

# Several files in place: one read-only, none written; then all.
for n in 1 2 3; do cp "$scen" "$dir/many$n.lq7"; done
chmod a-w "$dir/many2.lq7"
c apply "$dir/mod.tsv" --in-place "$dir/many1.lq7" "$dir/many2.lq7" "$dir/many3.lq7" >/dev/null 2>"$dir/err"; rc=$?
[ $rc -eq 2 ] || fail "a read-only file among several: exit $rc"
for n in 1 2 3; do cmp -s "$dir/many$n.lq7" "$scen" || fail "many$n.lq7 written although many2 was read-only"; done
grep -q '没有写入任何文件' "$dir/err" || fail "read-only message: $(cat "$dir/err")"
chmod u+w "$dir/many2.lq7"
put "$dir/many3.lq7" 17864 4d  # already at the new value there
c apply "$dir/mod.tsv" --in-place "$dir/many1.lq7" "$dir/many2.lq7" "$dir/many3.lq7" >"$dir/report" || fail "several in place"
for n in 1 2 3; do cmp -s "$dir/many$n.lq7" "$dir/new.lq7" || fail "many$n.lq7 not patched"; done
grep -q "many3.lq7：已应用 1 行，原已是新值 1 行" "$dir/report" || fail "per-file report: $(cat "$dir/report")"
c apply "$dir/mod.tsv" --in-place "$dir/many1.lq7" "$dir/many1.lq7" 2>/dev/null && fail "a file given twice taken"

# A patch with a wrong line is refused whole with its line number, nothing written.
cp "$scen" "$dir/bad.lq7"
printf 'corvane-patch\t1\t剧本\n武将信息\t0\t忠诚\t50\t77\n武将信息\t0\t兵力\t1\t2\n' >"$dir/bad.tsv"
c apply "$dir/bad.tsv" "$dir/bad.lq7" 2>"$dir/err"; rc=$?
[ $rc -eq 2 ] || fail "unknown field: exit $rc"
grep -q '第 3 行：武将信息没有字段“兵力”' "$dir/err" || fail "unknown field message: $(cat "$dir/err")"
cmp -s "$dir/bad.lq7" "$scen" || fail "a bad patch wrote the file"
printf 'corvane-patch\t1\t剧本\n武将信息\t0\t忠诚\t50\n' >"$dir/bad.tsv"
c apply "$dir/bad.tsv" "$dir/bad.lq7" 2>"$dir/err"; rc=$?
[ $rc -eq 2 ] && grep -q '第 2 行：应为 5 个' "$dir/err" || fail "malformed line: $rc $(cat "$dir/err")"
printf 'corvane-patch\t1\t存档\n' >"$dir/bad.tsv"
c apply "$dir/bad.tsv" "$dir/bad.lq7" 2>"$dir/err"; rc=$?
[ $rc -eq 2 ] && grep -q '存档的补丁' "$dir/err" || fail "patch of another kind: $rc $(cat "$dir/err")"

# A compressed save patched in place is written plain, like every save.
save=$d/Save001.lq7
cp "$save" "$dir/save.lq7"
c set "$dir/save.lq7" "$dir/save-new.lq7" --where 编号=1 --set 忠诚=99 >/dev/null 2>&1 || fail "set on a save"
c diff --patch "$save" "$dir/save-new.lq7" >"$dir/save.tsv"
c apply "$dir/save.tsv" "$dir/save.lq7" >/dev/null || fail "save in place"
cmp -s "$dir/save.lq7" "$dir/save-new.lq7" || fail "patched save differs"

# set: --dry-run prints the changes in the diff's lines and writes nothing;
# general 0 to 2 have loyalty 50 to 52 in the demo scenario.
out=$(c set "$scen" --dry-run --where '编号<3' --set 忠诚+=250 2>"$dir/err"); rc=$?
[ $rc -eq 0 ] || fail "set --dry-run: exit $rc"
[ "$(wc -l <<<"$out")" -eq 3 ] || fail "dry-run lines: $out"
[ "$(cut -f1,2,4,5,6 <<<"$out" | head -1)" = "武将信息${tab}0${tab}忠诚${tab}50${tab}255" ] || fail "dry-run line: $out"
grep -q '武将信息 1 忠诚：301 超出范围（0～255），改为 255' "$dir/err" || fail "clamp warning: $(cat "$dir/err")"
grep -q '预览，未写入' "$dir/err" || fail "dry-run summary: $(cat "$dir/err")"
cmp -s "$scen" "$dir/scen-orig.lq7" || fail "dry run wrote"
c set "$scen" "$dir/set.lq7" --where '编号 in 0,2' --where '忠诚>=50' --set 忠诚=100 >/dev/null 2>&1 || fail "set"
[ "$(byte "$dir/set.lq7" 17864)" = 100 ] && [ "$(byte "$dir/set.lq7" $((17760 + 152 + 104)))" = 51 ] &&
  [ "$(byte "$dir/set.lq7" $((17760 + 304 + 104)))" = 100 ] || fail "set bytes"
c set "$scen" "$dir/nothing.lq7" --where '忠诚>250' --set 忠诚=1 2>"$dir/err"; rc=$?
[ $rc -eq 1 ] || fail "set without a match: exit $rc"
[ ! -e "$dir/nothing.lq7" ] || fail "set without a match wrote OUT"
c set "$scen" "$dir/x.lq7" --set 兵力+=500 2>"$dir/err"; rc=$?
[ $rc -eq 2 ] && grep -q '兵力' "$dir/err" || fail "set of an unknown field: $rc $(cat "$dir/err")"
cp "$scen" "$dir/set-inplace.lq7"
c set "$dir/set-inplace.lq7" "$dir/set-inplace.lq7" --list 宝物 --where 编号=2 --set 价值=99 >/dev/null 2>&1 ||
  fail "set in place"
[ "$(byte "$dir/set-inplace.lq7" $((146960 + 2 * 57 + 51)))" = 99 ] || fail "item price set in place"

# The executable: a text changed in a copy, its patch applied in place after a one-time backup.
exe=$d/tev07pk.exe
cp "$exe" "$dir/game.exe"
c texts "$exe" | awk -F'\t' 'NR == 3 { $4 = "补丁" } { print }' OFS='\t' >"$dir/texts.tsv"
c set-texts "$exe" "$dir/game-new.exe" "$dir/texts.tsv" >/dev/null 2>&1 || fail "set-texts"
c diff --patch "$exe" "$dir/game-new.exe" >"$dir/exe.tsv"; rc=$?
[ $rc -eq 1 ] || fail "diff --patch of executables: exit $rc"
[ "$(head -1 "$dir/exe.tsv")" = "corvane-patch${tab}1${tab}游戏程序${tab}936" ] || fail "executable header"
grep -q "^EXE文本信息${tab}1${tab}描述${tab}" "$dir/exe.tsv" || fail "text line: $(cat "$dir/exe.tsv")"
c apply "$dir/exe.tsv" "$dir/game.exe" >/dev/null || fail "apply to the executable"
cmp -s "$dir/game.exe" "$dir/game-new.exe" || fail "patched executable differs"
cmp -s "$dir/game.exe.bak" "$exe" || fail "no backup of the executable"
c apply "$dir/mod.tsv" "$dir/game.exe" 2>/dev/null && fail "a scenario's patch applied to the executable"
echo "ok"
