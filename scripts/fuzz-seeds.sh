#!/usr/bin/env bash
# Makes the seed corpora of the fuzz targets from the demo files and a few
# small printf'd inputs, into OUTDIR/<target>/ (one folder for every target).
# Usage: scripts/fuzz-seeds.sh CORVANE-CLI OUTDIR
set -euo pipefail
cli=${1:?usage: scripts/fuzz-seeds.sh CORVANE-CLI OUTDIR}
out=${2:?usage: scripts/fuzz-seeds.sh CORVANE-CLI OUTDIR}
demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
"$cli" demo "$demo" >/dev/null
targets="FuzzLoader FuzzLists FuzzSaveBody FuzzCodec FuzzSettings FuzzNameFiles FuzzExeTexts FuzzExeTables
  FuzzBasePackage FuzzFacePic FuzzGenSet FuzzXls FuzzXlsx FuzzPatch"
for t in $targets; do mkdir -p "$out/$t"; done

# cut_bytes FILE OFFSET COUNT: COUNT bytes of FILE from OFFSET.
cut_bytes() { dd if="$1" bs=64K iflag=skip_bytes,count_bytes skip="$2" count="$3" status=none; }

for f in "$demo"/*.lq7; do
  cp "$f" "$out/FuzzLoader/"
  cp "$f" "$out/FuzzLists/"
  cp "$f" "$out/FuzzNameFiles/"
done
# A compressed save small enough for FuzzLoader's 64 KiB cap: the demo save's
# 435-byte prefix, a descriptor, and the first 6000 bytes of a plain save's body
# in one stored zlib block (78 01, block header, LEN, NLEN, bytes, Adler-32).
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
be32() { printf "\\x$(printf %02x $((($1 >> 24) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))"
  printf "\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $(($1 & 255)))"; }
body=$(mktemp -p "$demo")
cut_bytes "$demo/Save002.lq7" 435 6000 > "$body"
adler=$(od -An -v -tu1 "$body" | awk 'BEGIN { a = 1; b = 0 }
  { for (i = 1; i <= NF; i++) { a = (a + $i) % 65521; b = (b + a) % 65521 } } END { printf "%.0f\n", b * 65536 + a }')
{
  head -c 435 "$demo/Save001.lq7"
  cut_bytes "$demo/Save001.lq7" 435 8
  le16 6011  # zpSize: 2 + 5 + 6000 + 4 bytes
  le16 0
  printf '\x78\x01\x01'
  le16 6000
  le16 $((6000 ^ 0xFFFF))
  cat "$body"
  be32 "$adler"
} > "$out/FuzzLoader/stored-body.lq7"
# A compressed save's zlib block starts after the 435-byte prefix and the 12-byte descriptor.
tail -c +448 "$demo/Save001.lq7" > "$out/FuzzSaveBody/body.zlib"
head -c 4096 "$out/FuzzSaveBody/body.zlib" > "$out/FuzzSaveBody/cut.zlib"
tail -c +448 "$out/FuzzLoader/stored-body.lq7" > "$out/FuzzSaveBody/stored.zlib"  # the small stored block

# Game texts: BIG5 names with private codes, a lone lead byte, ASCII.
printf '\xb3\xaf\xfa\x40\xa4\xba\x41\x31\xfa\x48' > "$out/FuzzCodec/names.bin"
printf '\xbd\x5c\xab\xb0\xb4\xe4\x00\x00' > "$out/FuzzCodec/gucheng.bin"
printf 'AB\xa4' > "$out/FuzzCodec/lone-lead.bin"
printf '\xe2\x82\xac\xe4\xb8\xad' > "$out/FuzzCodec/utf8-euro.bin"

printf '[Config]\r\nMorvFile=\r\nScenarioFile=\r\nSecFile=\r\nShowRepGen=1\r\n' > "$out/FuzzSettings/fresh.ini"
printf '[Config]\nSecFile="D:\\\xb0\xb8\\Scen001.lq7"\nCodePage=936\nmod=a\nmod=b\n; comment\n[Other]\nk=v\n' \
  > "$out/FuzzSettings/gbk.ini"
printf '<?xml version="1.0"?>\n<Morv><LevelName lv0name="C" lv15name="S"/><UseNewSkill><Skill0 prop0="a" prop1="b" prop4="x" prop5="y"/></UseNewSkill></Morv>\n' \
  > "$out/FuzzNameFiles/morv.morv"

# The executable's text table (at 0x3E8750): its first 8 KiB (hundreds of
# slots), NUL runs at the start, a text running to the end, a slot longer than
# 16 bits.
exe="$demo/tev07pk.exe"
large="$demo/tev07pk_large.exe"
cut_bytes "$exe" $((0x3E8750)) 8192 > "$out/FuzzExeTexts/start.bin"
printf '\0\0\0A\0B\0\0C' > "$out/FuzzExeTexts/leading-nul.bin"
printf 'AB\xa4' > "$out/FuzzExeTexts/no-nul.bin"
{ printf 'A'; head -c 70000 /dev/zero; printf 'B\0'; } > "$out/FuzzExeTexts/long-slot.bin"

# The executable's tables, in FuzzExeTables's input shape: a byte choosing the
# file (2: large, 0: 6,000,000 bytes), then each piece as a 16-bit length and
# its bytes, then the text table. The pieces: title, save folder, save path,
# the eight patch blocks, the five base tables, rewards, the five UI lists, the
# marker operands, the markers in the game's layout, the relocated markers.
pieces="$((0x3921FC)):20 $((0x392978)):8 $((0x392980)):16
  $((0x0898FD)):3 $((0x0A078C)):6 $((0x0A0792)):6 $((0x089D74)):6 $((0x0A0750)):5 $((0x08A789)):6 $((0x19E8F5)):5
  $((0x1463B0)):6 $((0x396768)):4872 $((0x397BC0)):7569 $((0x399958)):7569 $((0x39B830)):1764 $((0x39C2B0)):87
  $((0x4B9A98)):384 $((0x4AB788)):16 $((0x4AB798)):16 $((0x4A6D80)):16 $((0x4AB058)):16 $((0x4AB228)):16
  $((0x14CDCA)):95 $((0x4B8C80)):2048 $((0x5F0000)):4536"
exe_tables() {  # FILE KIND TEXTBYTES [SKIP-PIECES-LARGER-THAN]
  local file=$1 kind=$2 text=$3 most=${4:-65536} p offset size
  printf "\\x$(printf %02x "$kind")"
  for p in $pieces; do
    offset=${p%:*} size=${p#*:}
    [ "$size" -le "$most" ] || size=0
    printf "\\x$(printf %02x $((size & 255)))\\x$(printf %02x $((size >> 8)))"
    cut_bytes "$file" "$offset" "$size"
  done
  cut_bytes "$file" $((0x3E8750)) "$text"
}
exe_tables "$large" 2 8192 > "$out/FuzzExeTables/large.bin"
exe_tables "$exe" 0 8192 > "$out/FuzzExeTables/small.bin"
exe_tables "$large" 2 256 100 > "$out/FuzzExeTables/large-short-pieces.bin"
{ printf '\x06'; head -c 50 /dev/zero; printf 'T'; } > "$out/FuzzExeTables/large-empty-pieces.bin"
printf '\x1e' > "$out/FuzzExeTables/no-signature.bin"

# MORV custom packages: the demo's base tables with the defaults first read,
# one table, and small hand-made ones.
"$cli" --ini "$demo/Corvane.ini" package "$exe" "$out/FuzzBasePackage/ascription.morvcm" --tables ascription >/dev/null
"$cli" --ini "$demo/Corvane.ini" package "$exe" "$out/FuzzBasePackage/move-ascription.morvcm" \
  --tables move,ascription >/dev/null
{
  printf '<?xml version="1.0"?><CustomModifyPackage><Codes><Code><Address>0079C2B0</Address><DisableCode>'
  for ((i = 0; i < 87; i++)); do printf '%02X ' $((i % 42)); done
  printf '</DisableCode></Code><Code><Address>zz</Address><DisableCode>0</DisableCode></Code></Codes></CustomModifyPackage>'
} > "$out/FuzzBasePackage/hand.morvcm"
printf '<CustomModifyPackage><Code><Address>0079C2B0</Address><DisableCode>00 0</DisableCode></Code></CustomModifyPackage>' \
  > "$out/FuzzBasePackage/lone-digit.morvcm"

# Face files: the demo's header and table, the same cut short, a small one.
head -c 4820 "$demo/Tev07Face.fce" > "$out/FuzzFacePic/table.fce"
head -c 1000 "$demo/Tev07Face.fce" > "$out/FuzzFacePic/cut.fce"
printf ' face@\0\0\x02\0\x01\0\x03\0\0\0\x10\0\0\0\0\0\x07\x01\0\0\xff\x02\0\0\x03\x03' > "$out/FuzzFacePic/small.fce"

# Assignment files: the demo file, its start, and a short one.
cp "$demo/Demo.Lq7GenSet" "$out/FuzzGenSet/demo.Lq7GenSet"
head -c 1234 "$demo/Demo.Lq7GenSet" > "$out/FuzzGenSet/start.Lq7GenSet"
printf '\x09Lq7GenSet\0\x10ABCDEFGHIJKLMNOPQRS' > "$out/FuzzGenSet/short.Lq7GenSet"

# Workbooks: the demo new-general file exported as .xls and .xlsx, and cut;
# the .xls workbooks of other programs the tests read (gnumeric's with its
# Workbook stream in the mini stream, xlwt's).
"$cli" export "$demo/MakeData.lq7" "$out/FuzzXls/generals.xls" >/dev/null
head -c 8192 "$out/FuzzXls/generals.xls" > "$out/FuzzXls/cut.xls"
cp "$(dirname "$0")"/../tests/exchange/workbooks/*.xls "$out/FuzzXls/"
"$cli" export "$demo/MakeData.lq7" "$out/FuzzXlsx/generals.xlsx" >/dev/null
head -c 8192 "$out/FuzzXlsx/generals.xlsx" > "$out/FuzzXlsx/cut.xlsx"
# FuzzXlsx's other shape: the parts' text separated by 0x01 (workbook,
# relations, shared strings, first sheet), packed into a zip by the target.
{
  printf '<workbook xmlns:r="r"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>\x01'
  printf '<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>\x01'
  printf '<sst><si><t>编号</t></si><si><r><t>姓</t></r><r><t>名</t></r><rPh><t>x</t></rPh></si>'
  printf '<si><t>A_x000D_B_x00</t></si></sst>\x01'
  printf '<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>'
  printf '<c r="C1" t="inlineStr"><is><t>统率</t></is></c><c r="D1" t="s"><v>2</v></c></row>'
  printf '<row r="2"><c r="A2"><v>0</v></c><c r="B2" t="str"><v>甲</v></c><c r="C2"><v>1.5E2</v></c>'
  printf '<c t="b"><v>1</v></c></row><row><c r="A3"><v>-12</v></c><c r="AB3" t="e"><v>#N/A</v></c>'
  printf '<c r="C3"><v>0.1</v></c></row></sheetData></worksheet>'
} > "$out/FuzzXlsx/parts.xml"

# Patches: made by the tool from the demo files and copies changed by set and
# set-texts (numbers, names, an item, a text of the executable), and small
# hand-made ones (bytes outside the fields, a length, escapes, bytes in
# brackets, a switch by its state, a value by its name, a conflict).
ini="$demo/Corvane.ini"
"$cli" --ini "$ini" set "$demo/Scen001.lq7" "$demo/scen-mod.lq7" --where '编号<20' --set 忠诚+=7 --set 名=穀 \
  >/dev/null 2>&1
"$cli" --ini "$ini" diff --patch "$demo/Scen001.lq7" "$demo/scen-mod.lq7" > "$out/FuzzPatch/scenario.tsv" || true
"$cli" --ini "$ini" set "$demo/Save001.lq7" "$demo/save-mod.lq7" --list 宝物 --where '编号 in 1,2' --set 价值=9 \
  >/dev/null 2>&1
"$cli" --ini "$ini" diff --patch "$demo/Save001.lq7" "$demo/save-mod.lq7" > "$out/FuzzPatch/save.tsv" || true
"$cli" --ini "$ini" set "$demo/Scenario.lq7" "$demo/global-mod.lq7" --list 姓氏 --where '编号<3' --set 名称=岚 \
  >/dev/null 2>&1
"$cli" --ini "$ini" diff --patch "$demo/Scenario.lq7" "$demo/global-mod.lq7" > "$out/FuzzPatch/global.tsv" || true
"$cli" --ini "$ini" texts "$exe" | awk -F'\t' 'NR == 3 { $4 = "补丁\\n" } { print }' OFS='\t' > "$demo/texts.tsv"
"$cli" --ini "$ini" set-texts "$exe" "$demo/exe-mod.exe" "$demo/texts.tsv" >/dev/null 2>&1
"$cli" --ini "$ini" diff --patch "$exe" "$demo/exe-mod.exe" > "$out/FuzzPatch/exe.tsv" || true
printf 'corvane-patch\t1\t剧本\t950\n表\t编号\t字段\t旧值\t新值\n偏移\t1000-1001\t2 字节\t00 00\tAB CD\n' \
  > "$out/FuzzPatch/offsets.tsv"
printf 'corvane-patch\t1\t存档\n文件\t\t长度\t750000\t750002\n偏移\t750000-750001\t2 字节\t\t01 02\n' \
  > "$out/FuzzPatch/length.tsv"
printf 'corvane-patch\t1\t新武将档\t936\n武将信息\t0\t名\t甲\t谷 [BD 5C]\n武将信息\t0\t列传\ta\\tb\\\\\tc\\nd\n' \
  > "$out/FuzzPatch/texts.tsv"
printf 'corvane-patch\t1\t剧本\n武将信息\t3\t身份\t一般\t太守\n武将信息\t3\t忠诚\t1\t2\n宝物\t2\t所在城市\t(255)\t襄平\n' \
  > "$out/FuzzPatch/names.tsv"
printf 'corvane-patch\t1\t游戏程序\nEXE补丁\t0\t状态\t关\t开\n据点距离（无难所）\t1\t2\t0\t9\n游戏标题\t\t标题名\t\tAB\n' \
  > "$out/FuzzPatch/switch.tsv"
printf '\xef\xbb\xbfcorvane-patch\t1\t全局剧本\r\n# comment\r\n\r\n能力\t5\t说明\tx\ty [79 00 7A]\r\n' \
  > "$out/FuzzPatch/bom-crlf.tsv"
