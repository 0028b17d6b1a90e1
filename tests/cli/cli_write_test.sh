#!/usr/bin/env bash
# What corvane-cli writes, and what it refuses to: the demo never replaces a
# file; a read-only executable or face file patched in place is refused
# before its backup is made; messages name the file at fault; captions of
# --fields match without regard to case.
set -u
cli=$1
dir=$(mktemp -d)
trap 'chmod -R u+w "$dir" 2>/dev/null; rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
"$cli" demo "$dir/d" >/dev/null || fail "demo"
d=$dir/d

# ---- demo DIR over a game folder: nothing replaced, nothing written ----
game="$dir/game"
mkdir "$game"
printf 'my scenario' >"$game/Scen001.lq7"
printf 'my game' >"$game/tev07pk.exe"
printf 'my faces' >"$game/Tev07Face.fce"
if "$cli" demo "$game" >"$dir/out" 2>"$dir/err"; then fail "demo over game files exited 0"; fi
for name in Scen001.lq7 tev07pk.exe Tev07Face.fce; do
  grep -q "$name" "$dir/err" || fail "the refusal does not name $name: $(cat "$dir/err")"
done
[ "$(cat "$game/Scen001.lq7")" = "my scenario" ] && [ "$(cat "$game/tev07pk.exe")" = "my game" ] &&
  [ "$(cat "$game/Tev07Face.fce")" = "my faces" ] || fail "demo changed a game file"
[ "$(ls -A "$game" | wc -l)" -eq 3 ] || fail "demo wrote beside the game files: $(ls -A "$game")"
# One taken name is enough, a link to nothing included; the link stays one.
mkdir "$dir/one"
ln -s "$dir/nowhere" "$dir/one/Save002.lq7"
if "$cli" demo "$dir/one" >/dev/null 2>"$dir/err"; then fail "demo over a dangling link exited 0"; fi
grep -q 'Save002.lq7' "$dir/err" || fail "the dangling link is not named: $(cat "$dir/err")"
[ "$(ls -A "$dir/one" | wc -l)" -eq 1 ] && [ ! -e "$dir/nowhere" ] || fail "demo wrote through or beside the link"

# ---- a read-only executable or face file: refused before its backup ----
cp --sparse=always "$d/tev07pk.exe" "$dir/ro.exe"
"$cli" texts "$dir/ro.exe" | awk -F'\t' 'BEGIN { OFS = "\t" } $1 == "1" { $4 = "Z" } { print }' >"$dir/z.tsv"
chmod a-w "$dir/ro.exe"
for cmd in "resave $dir/ro.exe $dir/ro.exe" "set-texts $dir/ro.exe $dir/ro.exe $dir/z.tsv"; do
  # shellcheck disable=SC2086
  if "$cli" $cmd >/dev/null 2>"$dir/err"; then fail "$cmd on a read-only executable exited 0"; fi
  grep -q 'ro.exe' "$dir/err" || fail "$cmd: the message does not name the file: $(cat "$dir/err")"
  [ -e "$dir/ro.exe.bak" ] && fail "$cmd on a read-only executable left a backup"
  cmp -s "$d/tev07pk.exe" "$dir/ro.exe" || fail "$cmd changed the read-only executable"
done
[ "$(ls -A "$dir" | grep -c '^\.corvane-')" -eq 0 ] || fail "a temporary file was left"
cp "$d/Tev07Face.fce" "$dir/ro.fce"
chmod a-w "$dir/ro.fce"
if "$cli" set-face "$dir/ro.fce" 0=5 >/dev/null 2>"$dir/err"; then fail "set-face on a read-only face file exited 0"; fi
[ -e "$dir/ro.fce.bak" ] && fail "set-face on a read-only face file left a backup"
cmp -s "$d/Tev07Face.fce" "$dir/ro.fce" || fail "set-face changed the read-only face file"
# Writable again: resave in place makes the one backup and patches the file.
chmod u+w "$dir/ro.exe"
"$cli" resave "$dir/ro.exe" "$dir/ro.exe" || fail "resave in place"
cmp -s "$d/tev07pk.exe" "$dir/ro.exe.bak" || fail "resave in place: the backup is not the original"
"$cli" resave "$d/tev07pk.exe" "$dir/copy.exe" || fail "resave to a copy"
cmp -s "$dir/copy.exe" "$dir/ro.exe" || fail "resave in place differs from resave to a copy"

# ---- diff GOOD.exe X: a bad X is named, not the good executable ----
: >"$dir/empty"
printf 'M' >"$dir/one-byte"
mkfifo "$dir/fifo"
for x in empty one-byte fifo; do
  for order in "$d/tev07pk.exe $dir/$x" "$dir/$x $d/tev07pk.exe"; do
    # shellcheck disable=SC2086
    out=$(timeout 20 "$cli" diff $order 2>"$dir/err"); rc=$?
    [ $rc -eq 2 ] || fail "diff with $x ($order): exit $rc"
    [ -z "$out" ] || fail "diff with $x printed rows"
    grep -q "$dir/$x" "$dir/err" || fail "diff with $x does not name it: $(cat "$dir/err")"
    grep -q "tev07pk.exe" "$dir/err" && fail "diff with $x blames the good executable: $(cat "$dir/err")"
  done
done

# ---- a file shorter than its header is named by the imports ----
head -c 10 "$d/Scen001.lq7" >"$dir/short.lq7"
cp "$d/Scen001.lq7" "$dir/t-scen.lq7"
cp "$d/Scenario.lq7" "$dir/t-global.lq7"
named() {
  local what=$1; shift
  if "$cli" "$@" >/dev/null 2>"$dir/err"; then fail "$what accepted a short file"; fi
  grep -q "$dir/short.lq7" "$dir/err" || fail "$what does not name the short file: $(cat "$dir/err")"
}
named "import-data (source)" import-data "$dir/short.lq7" "$dir/t-scen.lq7" --fields all
named "import-data (destination)" import-data "$d/Scen001.lq7" "$dir/short.lq7" --fields all
named "import-tables" import-tables "$dir/short.lq7" "$dir/t-global.lq7"
named "save-to-scenario" save-to-scenario "$d/Save002.lq7" --scenario "$dir/short.lq7" --options all
cmp -s "$d/Scen001.lq7" "$dir/t-scen.lq7" && cmp -s "$d/Scenario.lq7" "$dir/t-global.lq7" || fail "a refused import wrote"

# ---- --fields captions without regard to case, as a sheet's captions ----
out=$("$cli" import-data "$d/Scen001.lq7" "$dir/t-scen.lq7" --generals 0-0 --fields LP1C,姓 2>&1) \
  || fail "import-data --fields LP1C: $out"
if "$cli" import "$d/Scen001.lq7" "$dir/none.xls" "$dir/out.lq7" --fields LP1C 2>"$dir/err"; then
  fail "import of a missing sheet exited 0"
fi
grep -q 'is not an import option' "$dir/err" && fail "import --fields LP1C refused the caption: $(cat "$dir/err")"
echo "ok"
