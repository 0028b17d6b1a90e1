#!/usr/bin/env bash
# corvane-cli import with workbooks others wrote and workbooks it refuses:
# - gnumeric's cells whose text carries formatting (RSTRING records) import as
#   their text: 姓 林 and 字 遠山 reach the general, never an empty name;
# - every refused workbook is named, with its path, in the message, and
#   nothing is written.
# The .xlsx sheets are put together from their XML parts (xlsx_sheet.sh), the
# .xls ones byte by byte below.
set -u
cli=$1
here=$(cd "$(dirname "$0")" && pwd)
books="$here/../exchange/workbooks"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
command -v zip >/dev/null || fail "the zip program is missing (scripts/install-deps.sh installs it)"
. "$here/xlsx_sheet.sh"

"$cli" demo "$dir/d" >/dev/null || fail "demo"
scen="$dir/d/Scen001.lq7"

# A scenario's general 0 starts at 17760: 姓 bytes 0..4, 名 5..9, 字 10..14 (BIG5
# and a zero), 统率 byte 113. gnumeric-rich.xls: 编号 0, 姓 林 (bold, red),
# 名 一, 字 遠山 (two runs), 统率 77.
out=$("$cli" import "$scen" "$books/gnumeric-rich.xls" "$dir/rich.lq7" --ids same) || fail "import of gnumeric-rich.xls"
grep -q '^导入完成！' <<<"$out" || fail "gnumeric-rich.xls: no completion message: $out"
names=$(od -An -v -tx1 -j 17760 -N 15 "$dir/rich.lq7" | tr -s ' \n' ' ')
[ "$names" = " aa 4c 00 00 00 a4 40 00 00 00 bb b7 a4 73 00 " ] || fail "gnumeric-rich.xls: names imported as$names"
[ "$(od -An -tu1 -j $((17760 + 113)) -N 1 "$dir/rich.lq7" | tr -d ' ')" = 77 ] || fail "gnumeric-rich.xls: 统率"

# refused NAME REASON: the import of $dir/NAME fails, says REASON with the
# workbook's path, and writes nothing.
refused() {
  local book="$dir/$1" err
  err=$("$cli" import "$scen" "$book" "$dir/out.lq7" --ids same 2>&1 >/dev/null) && fail "$1 imported"
  grep -qF "$book" <<<"$err" || fail "$1: the message does not name the workbook: $err"
  grep -qF "$2" <<<"$err" || fail "$1: the message does not say '$2': $err"
  [ -e "$dir/out.lq7" ] && fail "$1: refused import wrote its output"
  return 0
}

xlsx_sheet_data "$dir/行数过多.xlsx" '<row r="1"><c r="A1"><v>1</v></c></row><row r="65537"><c r="A65537"><v>2</v></c></row>' ||
  fail "sheet of 65537 rows"
refused 行数过多.xlsx "工作表超过65536行"
xlsx_sheet_data "$dir/列数过多.xlsx" '<row r="1"><c r="A1"><v>1</v></c><c r="IW1"><v>2</v></c></row>' || fail "sheet of 257 columns"
refused 列数过多.xlsx "工作表超过256列"
XML_HEAD='<!DOCTYPE worksheet [<!ENTITY a "b">]>' xlsx_sheet_data "$dir/声明.xlsx" '<row r="1"><c r="A1"><v>1</v></c></row>' ||
  fail "sheet with a DOCTYPE"
refused 声明.xlsx "不支持的XML声明"
printf 'PK\003\004 not a zip archive' >"$dir/坏.xlsx"
refused 坏.xlsx "不是zip压缩包"

# xls_book FILE RECORDS [NAME]: a compound file (the header, sector 0 the
# FAT, sector 1 the directory, sectors 2..9 a stream of 4,096 bytes named
# NAME, Workbook by default) around the BIFF records given in hex.
hexbytes() { printf "$(sed 's/ //g; s/../\\x&/g' <<<"$1")"; }
zeros() { head -c "$1" /dev/zero; }
xls_book() {
  local file=$1 stream=$2 name=${3:-Workbook} len k
  len=$(($(tr -d ' \n' <<<"$stream" | wc -c) / 2))
  {
    hexbytes 'D0CF11E0A1B11AE1'; zeros 16
    hexbytes '3E000300FEFF09000600'; zeros 10
    hexbytes '01000000 01000000 00000000 00100000 FEFFFFFF 00000000 FEFFFFFF 00000000 00000000'
    for ((k = 0; k < 108; ++k)); do hexbytes 'FFFFFFFF'; done
    hexbytes 'FDFFFFFF FEFFFFFF 03000000 04000000 05000000 06000000 07000000 08000000 09000000 FEFFFFFF'
    for ((k = 10; k < 128; ++k)); do hexbytes 'FFFFFFFF'; done
    hexbytes '52006F006F007400200045006E007400720079000000'; zeros 42
    hexbytes '1600 05 01 FFFFFFFF FFFFFFFF 01000000'; zeros 36; hexbytes 'FEFFFFFF 00000000 00000000'
    for ((k = 0; k < ${#name}; ++k)); do printf '%s\0' "${name:k:1}"; done
    zeros $((64 - 2 * ${#name}))
    hexbytes "$(printf '%02X00' $((2 * ${#name} + 2))) 02 01 FFFFFFFF FFFFFFFF FFFFFFFF"
    zeros 36; hexbytes '02000000 00100000 00000000'
    for ((k = 0; k < 2; ++k)); do zeros 68; hexbytes 'FFFFFFFF FFFFFFFF FFFFFFFF'; zeros 48; done
    hexbytes "$stream"; zeros $((4096 - len))
  } >"$file"
}
# The globals (BOF, the sheet's BOUNDSHEET at 37, EOF), then the sheet (BOF,
# the number 1 in A1 and in row 2 at the given column, EOF).
globals='0908 1000 0006 0500 000000000000000000000000 8500 0900 25000000 0000 0100 53 0A00 0000'
sheet_with_cell_at() {
  echo "$globals 0908 1000 0006 1000 000000000000000000000000" \
    "0302 0E00 0000 0000 0000 000000000000F03F 0302 0E00 0100 $1 0000 000000000000F03F 0A00 0000"
}
xls_book "$dir/两格.xls" "$(sheet_with_cell_at 0100)"
"$cli" import "$scen" "$dir/两格.xls" "$dir/two.lq7" --ids start=0 >/dev/null || fail "the hand-made .xls was refused"
xls_book "$dir/第300列.xls" "$(sheet_with_cell_at 2C01)"
refused 第300列.xls "工作表超过256列"
head -c 3000 "$dir/两格.xls" >"$dir/截断.xls"
refused 截断.xls "文件已损坏或不完整"
xls_book "$dir/旧版.xls" '0908 0800 0005 0500 00000000 0A00 0000' Book  # Excel 5: BIFF5 in a Book stream
refused 旧版.xls "只能读取Excel 97-2003（BIFF8）格式的.xls工作簿"

echo "cli workbooks ok"
