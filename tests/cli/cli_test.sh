#!/usr/bin/env bash
# corvane-cli end to end: demo files, info on each, resave of each kind.
set -u
cli=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cli" demo "$dir/d" >/dev/null || fail "demo"
for f in Scen001 Scen002 Save001 Save002 Scenario MakeData; do
  out=$("$cli" info "$dir/d/$f.lq7") || fail "info $f"
  grep -q '^SecMode: ' <<<"$out" || fail "info $f prints no SecMode"
done
"$cli" --codepage 950 info "$dir/d/Scen001.lq7" | grep -q '^scenario: 3 嵐川演示劇本$' || fail "scenario name on 950"
"$cli" --codepage 936 info "$dir/d/Save001.lq7" | grep -q '^actual year: 191$' || fail "years"

# Every saved kind comes back byte for byte; the compressed save comes back plain.
for f in Scen001 Save002 Scenario MakeData; do
  "$cli" resave "$dir/d/$f.lq7" "$dir/$f.out" || fail "resave $f"
  cmp -s "$dir/d/$f.lq7" "$dir/$f.out" || fail "resave $f changed bytes"
done
"$cli" resave "$dir/d/Save001.lq7" "$dir/Save001.out" || fail "resave compressed save"
cmp -s "$dir/d/Save002.lq7" "$dir/Save001.out" || fail "compressed save not saved as the plain form"

# Folders and files with Chinese names, simplified and traditional (on Windows
# these go through the wide-character file functions).
zh="$dir/中文 目录/嵐川穀"
"$cli" demo "$zh" >/dev/null || fail "demo into a Chinese folder"
cp "$zh/Scen001.lq7" "$zh/劇本一於.lq7"
"$cli" info "$zh/劇本一於.lq7" | grep -q '^SecMode: ' || fail "info on a Chinese file name"
[ "$("$cli" list generals "$zh/劇本一於.lq7" | wc -l)" -eq 851 ] || fail "list on a Chinese file name"
"$cli" resave "$zh/劇本一於.lq7" "$zh/另存為後.lq7" || fail "resave to a Chinese file name"
cmp -s "$zh/Scen001.lq7" "$zh/另存為後.lq7" || fail "resave to a Chinese file name changed bytes"

# Refused and rejected files write nothing and exit non-zero.
if "$cli" resave "$dir/d/Scen002.lq7" "$dir/old.out" 2>/dev/null; then fail "kind 2 written"; fi
[ -e "$dir/old.out" ] && fail "kind 2 left a file"
printf 'not a game file' >"$dir/bad.lq7"
if "$cli" info "$dir/bad.lq7" 2>/dev/null; then fail "bad file accepted"; fi
if "$cli" resave "$dir/bad.lq7" "$dir/bad.out" 2>/dev/null; then fail "bad file resaved"; fi
[ -e "$dir/bad.out" ] && fail "bad file left output"
head -c 500 "$dir/d/Save001.lq7" >"$dir/Save003.lq7"
err=$("$cli" info "$dir/Save003.lq7" 2>&1 >/dev/null) && fail "truncated save accepted"
[ -n "$err" ] || fail "truncated save without a message"
if "$cli" info "$dir/none.lq7" 2>/dev/null; then fail "missing file accepted"; fi
if "$cli" bogus 2>/dev/null; then fail "unknown command accepted"; fi
# Lists: a header line of captions, then a line per row, TAB between cells.
ini="$dir/Corvane.ini"
[ "$("$cli" --ini "$ini" list generals "$dir/d/Scen001.lq7" | wc -l)" -eq 851 ] || fail "general list lines"
[ "$("$cli" --ini "$ini" list generals "$dir/d/Scen001.lq7" | awk -F'\t' 'NF != 38' | wc -l)" -eq 0 ] || fail "general list cells"
[ -f "$ini" ] || fail "settings file not created"
out=$("$cli" --ini "$ini" list scenario "$dir/d/Scenario.lq7")
[ "$(wc -l <<<"$out")" -eq 971 ] || fail "scenario list lines"
[ "$(sed -n 2p <<<"$out" | cut -f1)" = 0 ] && [ "$(tail -n1 <<<"$out" | cut -f1)" = 969 ] || fail "scenario list numbering"
"$cli" --ini "$ini" --codepage 950 list generals "$dir/d/Scen001.lq7" | sed -n 2p | cut -f2 | grep -qx '東嵐青遠' || fail "950 names"
"$cli" --ini "$ini" --codepage 936 list generals "$dir/d/Scen001.lq7" | sed -n 2p | cut -f2 | grep -qx '东岚青远' || fail "936 names"
if "$cli" --ini "$ini" list states "$dir/d/Scen001.lq7" 2>/dev/null; then fail "states of a scenario"; fi
# The chosen code page reads the base names of the global scenario that the settings name.
printf '[Config]\nScenarioFile=%s\n' "$dir/d/Scenario.lq7" >"$dir/global.ini"
base0() { "$cli" --ini "$1" "${@:2}" list selection "$dir/d/Scen001.lq7" | awk -F'\t' '$1 == 0 { print $2 }'; }
[ "$(base0 "$dir/global.ini" --codepage 950)" = '嵐川演示城市十六' ] || fail "base names on 950"
[ "$(base0 "$dir/global.ini" --codepage 936)" = '岚川演示城市十六' ] || fail "base names on 936"
# A settings file in GBK (as Windows writes it) naming a folder 岚川.
mkdir "$dir/岚川"
cp "$dir/d/Scenario.lq7" "$dir/岚川/"
printf '[Config]\r\nScenarioFile=%s/\xE1\xB0\xB4\xA8/Scenario.lq7\r\n' "$dir" >"$dir/gbk.ini"
[ "$(base0 "$dir/gbk.ini" --codepage 936)" = '岚川演示城市十六' ] || fail "GBK settings file"
printf '[Config\ngarbage' >"$dir/bad.ini"
err=$("$cli" --ini "$dir/bad.ini" list items "$dir/d/MakeData.lq7" 2>&1 >/dev/null)
[ -n "$err" ] || echo "note: damaged settings file gave no warning"

# Scenario-wide operations. check: findings as rows numbered from 1.
out=$("$cli" check "$dir/d/Save001.lq7") || fail "check"
[ "$(head -n1 <<<"$out")" = "$(printf '序\t武将ID\t错误\t说明')" ] || fail "check header"
[ "$(sed -n 2p <<<"$out" | cut -f1)" = 1 ] || fail "check numbering"
# swap: the log as rows; the same pairs again give back the file byte for byte.
"$cli" swap "$dir/d/Scen001.lq7" "$dir/sw1.lq7" 41:46 >"$dir/sw.tsv" || fail "swap"
grep -q "$(printf '^0\t\t武将对换|源武将【41：')" "$dir/sw.tsv" || fail "swap log header row"
cmp -s "$dir/d/Scen001.lq7" "$dir/sw1.lq7" && fail "swap changed nothing"
"$cli" swap "$dir/sw1.lq7" "$dir/sw2.lq7" 41:46 >/dev/null || fail "swap back"
cmp -s "$dir/d/Scen001.lq7" "$dir/sw2.lq7" || fail "swapping twice changed bytes"
"$cli" swap "$dir/d/Save001.lq7" "$dir/sv1.lq7" 850:3 999:0 >/dev/null || fail "save swap"
"$cli" swap "$dir/sv1.lq7" "$dir/sv2.lq7" 999:0 850:3 >/dev/null || fail "save swap back"
cmp -s "$dir/d/Save002.lq7" "$dir/sv2.lq7" || fail "save swapped twice differs from the plain save"
# Refused IDs, pairs and kinds: a message, a non-zero exit and no output file.
for pair in 3:850 x:1 -1:2 3; do
  err=$("$cli" swap "$dir/d/Scen001.lq7" "$dir/refused.lq7" 1:2 "$pair" 2>&1 >/dev/null) && fail "swap $pair accepted"
  [ -n "$err" ] || fail "swap $pair refused without a message"
done
if "$cli" swap "$dir/d/MakeData.lq7" "$dir/refused.lq7" 1:2 2>/dev/null; then fail "swap in a new-general file"; fi
# merge: the merged forces leave the force list.
"$cli" merge "$dir/d/Save001.lq7" "$dir/mg.lq7" --into 9 2 3 >"$dir/mg.tsv" || fail "merge"
awk -F'\t' 'NR > 1 && ($2 == 2 || $2 == 3)' "$dir/mg.tsv" | grep -q . && fail "merged forces still listed"
"$cli" merge "$dir/d/Scen001.lq7" "$dir/mg1.lq7" --into 9 --one-corps 2 >/dev/null || fail "merge into one corps"
err=$("$cli" merge "$dir/d/Save001.lq7" "$dir/refused.lq7" --into 45 2 2>&1 >/dev/null) && fail "merge into a force without ruler"
[ -n "$err" ] || fail "refused merge without a message"
[ -e "$dir/refused.lq7" ] && fail "a refused operation left an output file"

# The game executable: info, every list, resave twice to the same bytes, a package.
exe="$dir/d/tev07pk.exe"
big="$dir/d/tev07pk_large.exe"
"$cli" --ini "$ini" info "$big" | grep -q '^large: yes$' || fail "large executable"
"$cli" --ini "$ini" info "$exe" | grep -q '^slots: 3484$' || fail "slot count"
"$cli" --ini "$ini" info "$exe" | grep -q '^save path: Vahn\\Tev07 Tc$' || fail "save path"
for kind in texts near distance techdistance move ascription patches; do
  [ "$("$cli" --ini "$ini" list $kind "$exe" | wc -l)" -gt 5 ] || fail "executable list $kind"
done
[ "$("$cli" --ini "$ini" list texts "$exe" | wc -l)" -eq 3485 ] || fail "text list lines"
[ "$("$cli" --ini "$ini" list distance "$exe" | awk -F'\t' 'NF != 89' | wc -l)" -eq 0 ] || fail "distance cells"
for kind in rewards ui markers; do
  [ "$("$cli" --ini "$ini" list $kind "$big" | wc -l)" -gt 5 ] || fail "large executable list $kind"
  if "$cli" --ini "$ini" list $kind "$exe" >/dev/null 2>&1; then fail "$kind listed for a small executable"; fi
done
"$cli" resave "$big" "$dir/big1.exe" || fail "resave executable"
"$cli" info "$dir/big1.exe" | grep -q '^markers: relocated layout$' || fail "markers not relocated"
"$cli" resave "$dir/big1.exe" "$dir/big2.exe" || fail "resave relocated executable"
cmp -s "$dir/big1.exe" "$dir/big2.exe" || fail "relocated executable changed on a second save"
rm -f "$dir/big1.exe" "$dir/big2.exe"
[ -e "$big.bak" ] && fail "resave made a backup of the source"
head -c 5999999 "$exe" >"$dir/short.exe"
if "$cli" resave "$dir/short.exe" "$dir/short.out" 2>/dev/null; then fail "short executable resaved"; fi
[ -e "$dir/short.out" ] && fail "short executable left output"
# resave stores its copy as every output is stored: through a temporary file
# of its own beside OUT, links followed, read-only and non-regular files
# refused and named, hard links kept.
rs="$dir/resave"
mkdir "$rs"
echo keep >"$rs/victim"
ln -s "$rs/victim" "$rs/copy.exe.corvane-tmp"
"$cli" resave "$exe" "$rs/copy.exe" || fail "resave beside a link at a temporary name"
[ "$(cat "$rs/victim")" = keep ] || fail "resave wrote through a link at a temporary name"
cmp -s "$exe" "$rs/copy.exe" || fail "resave of an unchanged executable changed bytes"
[ "$(ls "$rs" | sort | tr '\n' ' ')" = "copy.exe copy.exe.corvane-tmp victim " ] || fail "resave left files: $(ls "$rs")"
cp "$exe" "$rs/ro-source.exe"
chmod a-w "$rs/ro-source.exe"
"$cli" resave "$rs/ro-source.exe" "$rs/from-ro.exe" || fail "resave of a read-only executable"
[ "$(stat -c %A "$rs/from-ro.exe" | cut -c3)" = w ] || fail "the copy of a read-only executable is read-only"
# Modes, links and FIFOs of the host: a Windows build run under an emulator
# (through the corvane-cli-run wrapper) sees them through the emulator's own
# mapping, so only a native build is held to them.
if [ "$(basename "$cli")" != corvane-cli-run ]; then
  echo old >"$rs/ro.exe"
  chmod a-w "$rs/ro.exe"
  if "$cli" resave "$exe" "$rs/ro.exe" 2>"$rs/err"; then fail "read-only OUT replaced"; fi
  [ "$(cat "$rs/ro.exe")" = old ] || fail "read-only OUT changed"
  grep -q 'ro\.exe' "$rs/err" || fail "refusal does not name OUT: $(cat "$rs/err")"
  grep -Eq '\.corvane-|\.tmp\b' "$rs/err" && fail "refusal names a temporary file: $(cat "$rs/err")"
  echo old >"$rs/real.exe"
  ln -s real.exe "$rs/link.exe"
  "$cli" resave "$exe" "$rs/link.exe" || fail "resave to a link"
  [ -L "$rs/link.exe" ] || fail "resave replaced the link OUT"
  cmp -s "$exe" "$rs/real.exe" || fail "resave did not write where the link points"
  echo old >"$rs/hard1.exe"
  ln "$rs/hard1.exe" "$rs/hard2.exe"
  "$cli" resave "$exe" "$rs/hard1.exe" || fail "resave to a hard-linked OUT"
  [ "$(stat -c %i "$rs/hard1.exe")" = "$(stat -c %i "$rs/hard2.exe")" ] || fail "resave split a hard link"
  cmp -s "$exe" "$rs/hard2.exe" || fail "the other name of a hard-linked OUT kept the old bytes"
  # A FIFO is never opened: refused at once (the time limit only stops a hang).
  mkfifo "$rs/fifo"
  timeout 60 "$cli" resave "$exe" "$rs/fifo" 2>/dev/null
  rc=$?
  [ $rc -ne 0 ] && [ $rc -ne 124 ] || fail "resave to a FIFO: exit $rc"
  [ -p "$rs/fifo" ] || fail "resave replaced a FIFO"
  for args in "info $rs/fifo" "resave $rs/fifo $rs/fifo.out"; do
    timeout 60 "$cli" $args 2>/dev/null
    rc=$?
    [ $rc -ne 0 ] && [ $rc -ne 124 ] || fail "$args: exit $rc"
  done
  [ -e "$rs/fifo.out" ] && fail "resave of a FIFO left output"
fi
"$cli" --ini "$ini" package "$exe" "$dir/p.morvcm" --tables ascription >/dev/null || fail "package"
[ "$(grep -c '<Code>' "$dir/p.morvcm")" -eq 1 ] || fail "package code blocks"
grep -q '<Address>0079C2B0</Address>' "$dir/p.morvcm" || fail "package address"
if "$cli" --ini "$ini" package "$exe" "$dir/q.morvcm" --tables bogus 2>/dev/null; then fail "unknown table"; fi

# The workbook formats of this build (every build has .xls).
formats=(xls)
[ -z "${CORVANE_NO_XLSX:-}" ] && formats+=(xlsx)
if [ ${#formats[@]} -gt 0 ]; then
  # Spreadsheets: export each kind to each format, import back by 编号; a
  # second round changes nothing more.
  for f in Scen001 Save002 MakeData; do
    for ext in "${formats[@]}"; do
      "$cli" --ini "$ini" export "$dir/d/$f.lq7" "$dir/$f.$ext" >/dev/null || fail "export $f.$ext"
      out=$("$cli" --ini "$ini" import "$dir/d/$f.lq7" "$dir/$f.$ext" "$dir/$f-1.lq7" --ids same) || fail "import $f.$ext"
      grep -q '^导入完成！' <<<"$out" || fail "import $f.$ext: no completion message"
      "$cli" --ini "$ini" export "$dir/$f-1.lq7" "$dir/$f-1.$ext" >/dev/null || fail "export $f-1.$ext"
      "$cli" --ini "$ini" import "$dir/$f-1.lq7" "$dir/$f-1.$ext" "$dir/$f-2.lq7" >/dev/null || fail "import $f-1.$ext"
      cmp -s "$dir/$f-1.lq7" "$dir/$f-2.lq7" || fail "second round of $f.$ext changed the file"
    done
  done
  ext=${formats[0]}
  "$cli" --ini "$ini" import "$dir/d/MakeData.lq7" "$dir/MakeData.$ext" "$dir/md.lq7" --fields 统率,武力 --ids start=0 >/dev/null ||
    fail "import chosen fields"
  if "$cli" --ini "$ini" import "$dir/d/Scen001.lq7" "$dir/MakeData.$ext" "$dir/x.lq7" --fields 统率,不存在 2>/dev/null; then
    fail "unknown import option"; fi
  for bad in text.xls text.xlsx; do
    printf 'not a workbook' >"$dir/$bad"
    err=$("$cli" --ini "$ini" import "$dir/d/Scen001.lq7" "$dir/$bad" "$dir/x.lq7" 2>&1 >/dev/null) && fail "$bad imported"
    [ -n "$err" ] || fail "$bad import without a message"
    [ -e "$dir/x.lq7" ] && fail "failed import of $bad left output"
  done
  if "$cli" --ini "$ini" export "$dir/d/Scenario.lq7" "$dir/g.$ext" 2>/dev/null; then fail "global scenario exported"; fi
fi
# A format built without its libraries is refused with a message, and nothing is written.
for ext in xls xlsx; do
  case " ${formats[*]} " in *" $ext "*) continue ;; esac
  err=$("$cli" --ini "$ini" export "$dir/d/Scen001.lq7" "$dir/s.$ext" 2>&1 >/dev/null) && fail "export of .$ext without its libraries"
  grep -q 'Excel' <<<"$err" || fail "export of .$ext without its libraries: no message"
  [ -e "$dir/s.$ext" ] && fail "refused export left s.$ext"
done

echo "cli ok"

# Moving data between game files. Names of generals 10..12 from a save into a
# copy of the scenario: only their 姓 and 名 bytes change (generals at 17760, 152 bytes).
cp "$dir/d/Scen001.lq7" "$dir/imp.lq7"
out=$("$cli" import-data "$dir/d/Save002.lq7" "$dir/imp.lq7" --generals 10-12 --fields 姓,名) || fail "import-data"
grep -q '^导入完成！' <<<"$out" || fail "import-data: no completion message"
changed=$(cmp -l "$dir/d/Scen001.lq7" "$dir/imp.lq7" | awk '{ o = $1 - 1 - 17760; g = int(o / 152); b = o % 152;
  if (g < 10 || g > 12 || b == 4 || b > 8) print "outside " $1 }')
[ -z "$changed" ] || fail "import-data changed other bytes: $changed"
"$cli" import-data "$dir/d/Scen001.lq7" "$dir/imp.lq7" --generals 12-10 2>/dev/null && fail "backwards range accepted"
"$cli" import-data "$dir/imp.lq7" "$dir/imp.lq7" --fields all 2>/dev/null && fail "import into the source itself"
"$cli" import-data "$dir/d/Scen001.lq7" "$dir/imp.lq7" --fields 不存在 2>/dev/null && fail "unknown field accepted"
"$cli" import-data "$dir/bad.lq7" "$dir/imp.lq7" --fields all 2>/dev/null && fail "bad source accepted"
cp "$dir/d/Save001.lq7" "$dir/comp.lq7"
"$cli" import-data "$dir/d/Scen001.lq7" "$dir/comp.lq7" --fields all --item-fields all >/dev/null ||
  fail "import-data into a compressed save"
"$cli" info "$dir/comp.lq7" >/dev/null || fail "imported save does not load"
cp "$dir/d/Scenario.lq7" "$dir/glob.lq7"
"$cli" import-tables "$dir/d/Scenario.lq7" "$dir/glob.lq7" --tables 城市,特技 >/dev/null || fail "import-tables"
cmp -s "$dir/d/Scenario.lq7" "$dir/glob.lq7" || fail "import-tables of the same tables changed bytes"
"$cli" import-tables "$dir/d/Scen001.lq7" "$dir/glob.lq7" 2>/dev/null && fail "scenario taken as global tables"

# A save into a scenario and a new-general file; nothing ticked changes only the colour table (475..516).
cp "$dir/d/Scen001.lq7" "$dir/target.lq7"
cp "$dir/d/MakeData.lq7" "$dir/md-target.lq7"
"$cli" save-to-scenario "$dir/d/Save001.lq7" --scenario "$dir/target.lq7" >/dev/null || fail "save-to-scenario"
changed=$(cmp -l "$dir/d/Scen001.lq7" "$dir/target.lq7" | awk '$1 - 1 < 475 || $1 - 1 > 516 { print $1 }')
[ -z "$changed" ] || fail "save-to-scenario without options changed: $changed"
out=$("$cli" save-to-scenario "$dir/d/Save001.lq7" --scenario "$dir/target.lq7" --options all \
  --newgen "$dir/md-target.lq7" --options all) || fail "save-to-scenario with every option"
grep -q '^导出完成！' <<<"$out" || fail "save-to-scenario: no completion message"
"$cli" info "$dir/target.lq7" >/dev/null && "$cli" info "$dir/md-target.lq7" >/dev/null || fail "targets do not load"
cp "$dir/d/Scen001.lq7" "$dir/target2.lq7"
"$cli" save-to-scenario "$dir/d/Save001.lq7" --scenario "$dir/target2.lq7" --options all \
  --newgen "$dir/none.lq7" 2>/dev/null && fail "missing new-general file accepted"
cmp -s "$dir/d/Scen001.lq7" "$dir/target2.lq7" || fail "scenario written although the new-general file was missing"
"$cli" save-to-scenario "$dir/d/Scen001.lq7" --scenario "$dir/target2.lq7" 2>/dev/null && fail "scenario taken as save"
echo "cli transfer ok"
