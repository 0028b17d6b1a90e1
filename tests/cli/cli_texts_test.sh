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
# The caption line names the code page the texts were written under.
[ "$(head -1 "$dir/t.tsv")" = "$(printf '编号\t偏移\t容量\t文本（代码页 936）')" ] || fail "header: $(head -1 "$dir/t.tsv")"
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

# The sheet names its code page and is read back under it: taken out under
# one setting and put back under the other, it changes no byte, and an edited
# line is converted as it was typed (军 on a simplified sheet is the game's 軍).
for pair in "936 950" "950 936"; do
  set -- $pair
  "$cli" --codepage "$1" texts "$exe" >"$dir/cp$1.tsv" || fail "texts under $1"
  out=$("$cli" --codepage "$2" set-texts "$exe" "$dir/cp.exe" "$dir/cp$1.tsv" 2>"$dir/err") \
    || fail "a $1 sheet under $2: $(cat "$dir/err")"
  [ -z "$out" ] || fail "a $1 sheet under $2 reported: $(head -3 <<<"$out")"
  cmp -s "$exe" "$dir/cp.exe" || fail "a $1 sheet read back under $2 changed bytes"
  rm -f "$dir/cp.exe"
done
awk -F'\t' 'BEGIN { OFS = "\t" } $1 == "1" { $4 = "军" } { print }' "$dir/cp936.tsv" >"$dir/jun.tsv"
out=$("$cli" --codepage 950 set-texts "$exe" "$dir/jun.exe" "$dir/jun.tsv" 2>/dev/null) || fail "an edited 936 sheet under 950"
[ "$out" = "编号 1：已写入" ] || fail "edited 936 sheet under 950: $out"
"$cli" --codepage 950 list texts "$dir/jun.exe" | awk -F'\t' '$1 == "1" { print $3 }' | grep -qx '軍' \
  || fail "军 on a 936 sheet was not stored as 軍: $("$cli" --codepage 950 list texts "$dir/jun.exe" | awk -F'\t' '$1 == "1"')"

# A character the game cannot store refuses the sheet, the line named; never a '?'.
awk -F'\t' 'BEGIN { OFS = "\t" } $1 == "1" { $4 = "x😀" } { print }' "$dir/t.tsv" >"$dir/emoji.tsv"
refused "a character without a game code" "$dir/emoji.tsv" '第 3 行：有游戏在代码页 936 下无法保存的字符（😀）'

# 行軍貳 typed on a simplified sheet is stored as typed: no false warning.
slot=$(awk -F'\t' 'NR > 1 && $3 >= 6 { print $1; exit }' "$dir/t.tsv")
awk -F'\t' -v s="$slot" 'BEGIN { OFS = "\t" } $1 == s { $4 = "行軍貳" } { print }' "$dir/t.tsv" >"$dir/trad.tsv"
out=$("$cli" set-texts "$exe" "$dir/trad.exe" "$dir/trad.tsv" 2>/dev/null) || fail "set-texts 行軍貳"
[ "$out" = "编号 $slot：已写入" ] || fail "行軍貳 reported: $out"
"$cli" --codepage 950 list texts "$dir/trad.exe" | awk -F'\t' -v s="$slot" '$1 == s { print $3 }' | grep -qx '行軍貳' \
  || fail "行軍貳 not stored as typed"

# CR, LF and CR LF line ends alike: a sheet saved with CR only keeps its edit.
tr '\n' '\r' <"$dir/z.tsv" >"$dir/cr.tsv"
out=$("$cli" set-texts "$exe" "$dir/cr.exe" "$dir/cr.tsv" 2>/dev/null) || fail "set-texts CR-only sheet"
[ "$out" = "编号 1：已写入" ] || fail "CR-only sheet: $out"
cmp -s "$dir/cr.exe" "$dir/z.exe" || fail "CR-only sheet wrote otherwise than the LF one"
sed 's/$/\r/' "$dir/z.tsv" >"$dir/crlf.tsv"
out=$("$cli" set-texts "$exe" "$dir/crlf.exe" "$dir/crlf.tsv" 2>/dev/null) || fail "set-texts CR LF sheet"
cmp -s "$dir/crlf.exe" "$dir/z.exe" || fail "CR LF sheet wrote otherwise than the LF one"

# A bad cell of 100,000 characters is quoted by its first few dozen.
{ head -1 "$dir/t.tsv"; printf '%0100000d\t003E8750\t4\tA\n' 7 | sed 's/^./x/'; } >"$dir/huge.tsv"
refused "a huge bad cell" "$dir/huge.tsv" '第 2 行：编号“x'
[ "$(wc -c <"$dir/err")" -lt 300 ] || fail "a huge bad cell gave a message of $(wc -c <"$dir/err") bytes"

# The large executable: an unedited sheet, into a copy or in place, leaves
# every byte (the markers in the game's own layout too), and in place no backup.
large="$dir/d/tev07pk_large.exe"
"$cli" texts "$large" >"$dir/large.tsv" || fail "texts of the large executable"
"$cli" set-texts "$large" "$dir/large-copy.exe" "$dir/large.tsv" >/dev/null 2>&1 || fail "set-texts large copy"
cmp -s "$large" "$dir/large-copy.exe" || fail "an unedited sheet changed the large executable's copy"
rm -f "$dir/large-copy.exe"
cp --sparse=always "$large" "$dir/inplace-large.exe"
"$cli" set-texts "$dir/inplace-large.exe" "$dir/inplace-large.exe" "$dir/large.tsv" >/dev/null 2>&1 \
  || fail "set-texts large in place"
cmp -s "$large" "$dir/inplace-large.exe" || fail "an unedited sheet changed the large executable in place"
[ -e "$dir/inplace-large.exe.bak" ] && fail "an unedited sheet made a backup"
# One edited line in place: only its slot changes, after the one backup.
read -r off room < <(awk -F'\t' '$1 == "1" { print $2, $3 }' "$dir/large.tsv")
awk -F'\t' 'BEGIN { OFS = "\t" } $1 == "1" { $4 = "Z" } { print }' "$dir/large.tsv" >"$dir/large-z.tsv"
"$cli" set-texts "$dir/inplace-large.exe" "$dir/inplace-large.exe" "$dir/large-z.tsv" >/dev/null 2>&1 \
  || fail "set-texts one line into the large executable"
start=$((16#$off)); end=$((start + room + 2))
cmp -l "$large" "$dir/inplace-large.exe" | awk -v s="$start" -v e="$end" '{ if ($1 - 1 < s || $1 - 1 >= e) bad = 1 } END { exit bad }' \
  || fail "a byte outside slot 1 of the large executable changed"
cmp -s "$large" "$dir/inplace-large.exe.bak" || fail "the large executable's backup is not the original"
rm -f "$dir/inplace-large.exe" "$dir/inplace-large.exe.bak"

# diff of two executables: their tables, cell by cell.
out=$("$cli" diff "$exe" "$dir/same.exe"); rc=$?
[ $rc -eq 0 ] && [ -z "$out" ] || fail "executable against its copy: exit $rc: $out"
out=$("$cli" diff "$exe" "$dir/z.exe"); rc=$?
[ $rc -eq 1 ] || fail "executables that differ: exit $rc"
[ "$(cut -f1,2,4,6 <<<"$out")" = "$(printf 'EXE文本信息\t1\t描述\tZ')" ] || fail "executable diff: $out"
if "$cli" diff "$exe" "$dir/d/Scen001.lq7" >/dev/null 2>&1; then fail "an executable against a scenario"; fi
echo "ok"
