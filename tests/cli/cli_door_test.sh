#!/usr/bin/env bash
# Every command that reads or writes a data file goes through one door: a file
# cut short inside any section, a FIFO in place of a file and a read-only
# output are refused with a message and a non-zero exit, and nothing is
# written. Two runs changing one file in place at once both keep their change.
set -u
cli=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cli" demo "$dir/d" >/dev/null || fail "demo"
d=$dir/d
ini=$dir/Corvane.ini

# Cut copies: a scenario inside its generals (5,000 bytes), a save inside its
# cities (530,000), a compressed save inside its zlib block, a global scenario
# inside its tables (30,000), a new-general file inside its items.
head -c 5000 "$d/Scen001.lq7" >"$dir/cut-scen.lq7"
head -c 530000 "$d/Save002.lq7" >"$dir/cut-save.lq7"
head -c 20000 "$d/Save001.lq7" >"$dir/cut-zsave.lq7"
head -c 30000 "$d/Scenario.lq7" >"$dir/cut-global.lq7"
head -c 120000 "$d/MakeData.lq7" >"$dir/cut-newgen.lq7"
mkfifo "$dir/fifo.lq7"

# Every target a command may write, as fresh copies; their bytes must not change.
reset_targets() {
  cp "$d/Scen001.lq7" "$dir/t-scen.lq7"
  cp "$d/MakeData.lq7" "$dir/t-newgen.lq7"
  cp "$d/Save002.lq7" "$dir/t-save.lq7"
  cp "$d/Scenario.lq7" "$dir/t-global.lq7"
  rm -f "$dir/out.lq7" "$dir/out.xlsx"
}
snapshot() { md5sum "$dir"/t-*.lq7 "$dir"/cut-*.lq7; }

"$cli" --ini "$ini" export "$d/Scen001.lq7" "$dir/sheet.xlsx" >/dev/null 2>&1

# refused DESCRIPTION COMMAND...: non-zero exit, a message naming the file,
# no output, every target unchanged.
refused() {
  local what=$1 name=$2
  shift 2
  reset_targets
  local before err
  before=$(snapshot)
  err=$(timeout 20 "$cli" --ini "$ini" "$@" 2>&1 >/dev/null) && fail "$what: accepted"
  [ $? -eq 124 ] && fail "$what: hangs"
  grep -q -- "$name" <<<"$err" || fail "$what: the message does not name $name: $err"
  [ "$(snapshot)" = "$before" ] || fail "$what: a file was changed"
  [ -e "$dir/out.lq7" ] && fail "$what: output written"
  [ -e "$dir/out.xlsx" ] && fail "$what: workbook written"
  ls -a "$dir" | grep -q '\.corvane-' && fail "$what: a temporary file was left"
  return 0
}

for src in cut-scen cut-save cut-zsave cut-global cut-newgen fifo; do
  f=$dir/$src.lq7
  refused "info $src" "$src" info "$f"
  refused "list $src" "$src" list generals "$f"
  refused "resave $src" "$src" resave "$f" "$dir/out.lq7"
  refused "check $src" "$src" check "$f"
  refused "swap $src" "$src" swap "$f" "$dir/out.lq7" 5:6
  refused "merge $src" "$src" merge "$f" "$dir/out.lq7" --into 9 2
  refused "export $src" "$src" export "$f" "$dir/out.xlsx"
  if [ -f "$dir/sheet.xlsx" ]; then
    refused "import into $src" "$src" import "$f" "$dir/sheet.xlsx" "$dir/out.lq7" --ids same
  fi
  refused "import-data from $src" "$src" import-data "$f" "$dir/t-scen.lq7" --fields all
  refused "import-tables from $src" "$src" import-tables "$f" "$dir/t-global.lq7"
  refused "save-to-scenario from $src" "$src" save-to-scenario "$f" --scenario "$dir/t-scen.lq7" --options all
  refused "faces joined with $src" "$src" faces "$d/Tev07Face.fce" --join "$f"
done
# Cut destinations and targets.
refused "import-data into a cut scenario" cut-scen import-data "$d/Save002.lq7" "$dir/cut-scen.lq7" --fields all
refused "import-data into a cut save" cut-save import-data "$d/Scen001.lq7" "$dir/cut-save.lq7" --fields all
refused "import-tables into a cut global scenario" cut-global import-tables "$d/Scenario.lq7" "$dir/cut-global.lq7"
refused "save-to-scenario into a cut scenario" cut-scen save-to-scenario "$d/Save001.lq7" \
  --scenario "$dir/cut-scen.lq7" --options all
refused "save-to-scenario into a cut new-general file" cut-newgen save-to-scenario "$d/Save001.lq7" \
  --scenario "$dir/t-scen.lq7" --options all --newgen "$dir/cut-newgen.lq7" --options all
refused "save-to-scenario into a FIFO" fifo save-to-scenario "$d/Save001.lq7" --scenario "$dir/fifo.lq7" --options all

# A read-only output, and a read-only second target of save-to-scenario.
{
  reset_targets
  cp "$d/Scen001.lq7" "$dir/ro.lq7"
  chmod a-w "$dir/ro.lq7"
  refused "resave over a read-only file" ro.lq7 resave "$d/Scen001.lq7" "$dir/ro.lq7"
  refused "swap over a read-only file" ro.lq7 swap "$d/Scen001.lq7" "$dir/ro.lq7" 5:6
  cp "$d/MakeData.lq7" "$dir/ro-newgen.lq7"
  chmod a-w "$dir/ro-newgen.lq7"
  refused "save-to-scenario with a read-only new-general file" ro-newgen save-to-scenario "$d/Save001.lq7" \
    --scenario "$dir/t-scen.lq7" --options all --newgen "$dir/ro-newgen.lq7" --options all
}

# import-data keeps each destination's zpTag (header byte 32): a scenario its
# 1, a plain save its own value; only a compressed save's image holds 0.
reset_targets
zptag() { od -An -tu4 -j32 -N4 "$1" | tr -d ' '; }
for t in t-scen t-save; do
  before=$(zptag "$dir/$t.lq7")
  "$cli" import-data "$d/Scen001.lq7" "$dir/$t.lq7" --fields 统率 >/dev/null || fail "import-data into $t"
  [ "$(zptag "$dir/$t.lq7")" = "$before" ] || fail "import-data changed zpTag of $t from $before"
done
cp "$d/Save002.lq7" "$dir/z2.lq7"
printf '\x02\x00\x00\x00' | dd of="$dir/z2.lq7" bs=1 seek=32 conv=notrunc 2>/dev/null
"$cli" import-data "$d/Scen001.lq7" "$dir/z2.lq7" --fields 统率 >/dev/null || fail "import-data into a save with zpTag 2"
[ "$(zptag "$dir/z2.lq7")" = 2 ] || fail "import-data changed zpTag 2"

# Two swaps in place on one file at once: both changes are kept, every round.
cp "$d/Scen001.lq7" "$dir/both.lq7"
"$cli" swap "$dir/both.lq7" "$dir/both.lq7" 5:6 >/dev/null && "$cli" swap "$dir/both.lq7" "$dir/both.lq7" 7:8 >/dev/null ||
  fail "swaps in place"
expected=$(md5sum <"$dir/both.lq7")
for round in $(seq 1 20); do
  cp "$d/Scen001.lq7" "$dir/race.lq7"
  "$cli" swap "$dir/race.lq7" "$dir/race.lq7" 5:6 >/dev/null 2>"$dir/e1" &
  p1=$!
  "$cli" swap "$dir/race.lq7" "$dir/race.lq7" 7:8 >/dev/null 2>"$dir/e2" &
  p2=$!
  wait $p1; r1=$?
  wait $p2; r2=$?
  if [ $r1 -eq 0 ] && [ $r2 -eq 0 ]; then
    [ "$(md5sum <"$dir/race.lq7")" = "$expected" ] || fail "round $round: a change was lost while both runs succeeded"
  fi
done
echo "cli door ok"
