#!/usr/bin/env bash
# corvane-cli map: the map of the bases as a PNG, from literal bytes put into
# a copy of the demo scenario; without a pixel reader (a build without Qt)
# the command must be refused with a message and write nothing.
set -u
cli=$1
pixel=${2:-}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
put() { printf "$2" | dd of="$1" bs=1 seek="$3" conv=notrunc status=none; }
export CORVANE_INI="$dir/Corvane.ini"
"$cli" --ini "$dir/Corvane.ini" demo "$dir/d" >/dev/null || fail "demo"
scen="$dir/s.lq7"
cp "$dir/d/Scen001.lq7" "$scen"
# Building 3 (X, Y at 16194 + 18 * 3 + 13) at X 10, Y 20; city 3 in colour 2
# (the colour table at 475); building 4 at X 300, beyond the map's 255.
put "$scen" '\x0a\x00\x14\x00' 16261
put "$scen" '\x02' 478
put "$scen" '\x2c\x01\x40\x00' 16279
# City 2's selection position (517 + 4 * 2) at 60, 20; its colour 5.
put "$scen" '\x3c\x00\x14\x00' 525
put "$scen" '\x05' 477

if [ -z "$pixel" ]; then
  "$cli" map "$scen" "$dir/m.png" 2>"$dir/err" && fail "map without Qt succeeded"
  grep -q 'Qt' "$dir/err" || fail "refusal does not say why: $(cat "$dir/err")"
  [ -e "$dir/m.png" ] && fail "refused map wrote a file"
  exit 0
fi

"$cli" --ini "$dir/Corvane.ini" map "$scen" "$dir/m.png" || fail "map"
[ "$(head -c 8 "$dir/m.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "not a PNG"
# 48 pixels of margin and 4 per map unit: X 10, Y 20 is pixel 88, 128.
[ "$("$pixel" "$dir/m.png" 88 128)" = 43a047 ] || fail "base 3: $("$pixel" "$dir/m.png" 88 128)"
# Beyond the map it stands at the edge: X 255 is pixel 1068; Y 64 is 304.
[ "$("$pixel" "$dir/m.png" 1068 304)" != "$("$pixel" "$dir/m.png" 1000 304)" ] || fail "base 4 not at the edge"
size=$("$pixel" "$dir/m.png")
[ "${size%x*}" -eq 1120 ] || fail "width $size"

# The selection layer: 2 pixels per unit, city 2 at 48 + 120, 48 + 40 in colour 5.
"$cli" --ini "$dir/Corvane.ini" map "$scen" "$dir/sel.png" --layer selection || fail "selection layer"
[ "$("$pixel" "$dir/sel.png" 168 88)" = fb8c00 ] || fail "selection city 2: $("$pixel" "$dir/sel.png" 168 88)"

# Routes from an executable change the picture; the executable itself draws too.
"$cli" --ini "$dir/Corvane.ini" map "$scen" "$dir/r.png" --exe "$dir/d/tev07pk.exe" || fail "map --exe"
cmp -s "$dir/m.png" "$dir/r.png" && fail "routes drew nothing"
"$cli" --ini "$dir/Corvane.ini" map "$dir/d/tev07pk_large.exe" "$dir/x.png" --layer selection --group 2 || fail "map EXE"
"$pixel" "$dir/x.png" >/dev/null || fail "map EXE wrote no PNG"

# Refusals: exit status, a message, no picture.
"$cli" --ini "$dir/Corvane.ini" map "$dir/d/Scenario.lq7" "$dir/g.png" 2>"$dir/err"
[ $? -eq 2 ] || fail "a global scenario was drawn"
grep -q '地图只画剧本、存档或游戏程序' "$dir/err" || fail "global scenario message: $(cat "$dir/err")"
[ -e "$dir/g.png" ] && fail "a refused map wrote its file"
"$cli" map "$scen" "$dir/b.png" --layer roads 2>/dev/null
[ $? -eq 1 ] || fail "a bad layer was taken"
"$cli" map "$scen" "$dir/b.png" --group 14 2>/dev/null
[ $? -eq 1 ] || fail "group 14 was taken"
"$cli" --ini "$dir/Corvane.ini" map "$scen" "$dir/b.png" --exe "$dir/d/Scen001.lq7" 2>"$dir/err"
[ $? -eq 2 ] || fail "a scenario was taken as the executable"
[ -e "$dir/b.png" ] && fail "a refused map wrote its file"
"$cli" --ini "$dir/Corvane.ini" map "$scen" "$dir/no/such/m.png" 2>/dev/null && fail "a missing folder was written"
ls -a "$dir" | grep -q '^\.corvane-' && fail "a temporary file was left"
exit 0
