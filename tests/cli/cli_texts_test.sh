#!/usr/bin/env bash
# corvane-cli texts / set-texts: the executable's texts out as a sheet and the
# changed lines back into a copy; a bad sheet is refused before anything is written.
set -u
cli=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
"$cli" demo "$dir/d" >/dev/null || fail "demo"
exe="$dir/d/tev07pk.exe"

"$cli" texts "$exe" >"$dir/t.tsv" || fail "texts"
[ "$(head -1 "$dir/t.tsv")" = "$(printf '编号\t偏移\t容量\t文本')" ] || fail "header: $(head -1 "$dir/t.tsv")"
[ "$(wc -l <"$dir/t.tsv")" -eq 3485 ] || fail "lines: $(wc -l <"$dir/t.tsv")"
[ "$(awk -F'\t' 'NF != 4' "$dir/t.tsv" | wc -l)" -eq 0 ] || fail "a line without four cells"
[ "$(sed -n 2p "$dir/t.tsv" | cut -f1,2)" = "$(printf '0\t003E8750')" ] || fail "slot 0: $(sed -n 2p "$dir/t.tsv")"

# Back unedited: not one byte changes, nothing is reported.
out=$("$cli" set-texts "$exe" "$dir/same.exe" "$dir/t.tsv" 2>/dev/null) || fail "set-texts unedited"
[ -z "$out" ] || fail "unedited sheet reported: $out"
cmp -s "$exe" "$dir/same.exe" || fail "an unedited sheet changed bytes"

# Slot 1 becomes "Z": only the bytes of its slot differ.
read -r off room < <(awk -F'\t' '$1 == "1" { print $2, $3 }' "$dir/t.tsv")
awk -F'\t' 'BEGIN { OFS = "\t" } $1 == "1" { $4 = "Z" } { print }' "$dir/t.tsv" >"$dir/z.tsv"
out=$("$cli" set-texts "$exe" "$dir/z.exe" "$dir/z.tsv" 2>/dev/null) || fail "set-texts one line"
[ "$out" = "编号 1：已写入" ] || fail "report: $out"
start=$((16#$off)); end=$((start + room + 2))
cmp -l "$exe" "$dir/z.exe" | awk -v s="$start" -v e="$end" '{ if ($1 - 1 < s || $1 - 1 >= e) bad = 1 } END { exit bad }' \
  || fail "a byte outside slot 1 changed"
"$cli" list texts "$dir/z.exe" | awk -F'\t' '$1 == "1" { print $3 }' | grep -qx Z || fail "slot 1 does not read Z"

# A text longer than its slot is cut as the text dialog cuts it, and said so.
long=$(printf 'W%.0s' $(seq 1 $((room + 3))))
awk -F'\t' -v t="$long" 'BEGIN { OFS = "\t" } $1 == "1" { $4 = t } { print }' "$dir/t.tsv" >"$dir/long.tsv"
out=$("$cli" set-texts "$exe" "$dir/long.exe" "$dir/long.tsv" 2>/dev/null) || fail "set-texts long"
grep -q "^编号 1：超出容量，需要 $((room + 3)) 字节，容量 $room 字节" <<<"$out" || fail "cut report: $out"

# Refused sheets: exit 2, the line named, no OUT.
refused() {
  local what=$1 sheet=$2 message=$3
  if "$cli" set-texts "$exe" "$dir/refused.exe" "$sheet" 2>"$dir/err" >/dev/null; then fail "$what accepted"; fi
  [ -e "$dir/refused.exe" ] && fail "$what left OUT"
  grep -q "$message" "$dir/err" || fail "$what message: $(cat "$dir/err")"
}
awk -F'\t' 'BEGIN { OFS = "\t" } $1 == "2" { $2 = "00000010" } { print }' "$dir/t.tsv" >"$dir/off.tsv"
refused "a wrong offset" "$dir/off.tsv" '第 4 行：编号 2 的偏移是 00000010'
awk -F'\t' 'BEGIN { OFS = "\t" } $1 == "1" { $4 = "Z" } $1 == "3" { $4 = "" } { print }' "$dir/t.tsv" >"$dir/empty.tsv"
refused "an empty text" "$dir/empty.tsv" '第 5 行：编号 3 的文本不能为空'
printf '0\t003E8750\t4\n' >"$dir/cells.tsv"
refused "three cells" "$dir/cells.tsv" '第 1 行：应有 4 列'
# The same sheet in place: the executable gets its one backup first.
cp "$exe" "$dir/inplace.exe"
"$cli" set-texts "$dir/inplace.exe" "$dir/inplace.exe" "$dir/z.tsv" >/dev/null 2>&1 || fail "set-texts in place"
cmp -s "$dir/inplace.exe" "$dir/z.exe" || fail "in place differs from the copy"
cmp -s "$dir/inplace.exe.bak" "$exe" || fail "in place made no backup of the original"

# diff of two executables: their tables, cell by cell.
out=$("$cli" diff "$exe" "$dir/same.exe"); rc=$?
[ $rc -eq 0 ] && [ -z "$out" ] || fail "executable against its copy: exit $rc: $out"
out=$("$cli" diff "$exe" "$dir/z.exe"); rc=$?
[ $rc -eq 1 ] || fail "executables that differ: exit $rc"
[ "$(cut -f1,2,4,6 <<<"$out")" = "$(printf 'EXE文本信息\t1\t描述\tZ')" ] || fail "executable diff: $out"
if "$cli" diff "$exe" "$dir/d/Scen001.lq7" >/dev/null 2>&1; then fail "an executable against a scenario"; fi
echo "ok"
