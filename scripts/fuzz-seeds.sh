#!/usr/bin/env bash
# Makes the seed corpora of the fuzz targets from the demo files, into
# OUTDIR/<target>/. Usage: scripts/fuzz-seeds.sh CLI OUTDIR
set -euo pipefail
cli=${1:?usage: scripts/fuzz-seeds.sh CORVANE-CLI OUTDIR}
out=${2:?usage: scripts/fuzz-seeds.sh CORVANE-CLI OUTDIR}
demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
"$cli" demo "$demo" >/dev/null
for t in FuzzLoader FuzzSaveBody FuzzCodec FuzzSettings FuzzNameFiles; do mkdir -p "$out/$t"; done

for f in "$demo"/*.lq7; do
  cp "$f" "$out/FuzzLoader/"
  cp "$f" "$out/FuzzNameFiles/"
done
# A compressed save's zlib block starts after the 435-byte prefix and the 12-byte descriptor.
tail -c +448 "$demo/Save001.lq7" > "$out/FuzzSaveBody/body.zlib"
head -c 4096 "$out/FuzzSaveBody/body.zlib" > "$out/FuzzSaveBody/cut.zlib"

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
