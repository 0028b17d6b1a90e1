#!/usr/bin/env bash
# corvane-cli on the running game and the face file: game-read on the
# stand-in game (a child of this script, under a name of its own), faces and
# set-face on the demo face file.
set -u
cli=$1
fake=$2
# A Windows build runs the stand-in game under this program (Wine).
emulator=${CORVANE_EMULATOR:-}
dir=$(mktemp -d)
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

name="tev07pk-cli-$$.exe"
"$cli" game-read --name "$name" 2>"$dir/err" && fail "game-read without a game"
grep -q '游戏进程未找到，读取内存失败' "$dir/err" || fail "game-read: no not-found message"

cp "$fake" "$dir/$name"
mkfifo "$dir/in"
$emulator "$dir/$name" <"$dir/in" >"$dir/ready" &
game_pid=$!
exec 3>"$dir/in"
for _ in $(seq 50); do grep -q ready "$dir/ready" && break; sleep 0.1; done
grep -q ready "$dir/ready" || fail "stand-in game not ready"

out=$("$cli" game-read --name "$name") || fail "game-read"
grep -q $'^剧本名：\tTESTSCEN$' <<<"$out" || fail "game-read: scenario name"
grep -q $'^923\t甲123\t29\t' <<<"$out" || fail "game-read: general 923"
[ "$(grep -c $'^[89][0-9][0-9]\t' <<<"$out")" = 200 ] || fail "game-read: not 200 generals"
"$cli" game-read --name "$name" --out "$dir/a.Lq7GenSet" >/dev/null || fail "game-read --out"
[ "$(stat -c %s "$dir/a.Lq7GenSet")" = 80034 ] || fail "game-read --out: size"
[ "$(head -c 20 "$dir/a.Lq7GenSet" | od -An -tx1 | tr -d ' \n')" = 094c713747656e5365740008544553545343454e ] ||
  fail "game-read --out: header"
exec 3>&-
wait "$game_pid"
game_pid=

"$cli" demo "$dir/d" >/dev/null || fail "demo"
out=$("$cli" faces "$dir/d/Tev07Face.fce" --join "$dir/d/Save001.lq7") || fail "faces --join"
[ "$(wc -l <<<"$out")" = 1201 ] || fail "faces: not 1200 rows"
grep -q $'^头像编号\t暴击图编号\t武将编号\t姓名' <<<"$out" || fail "faces: header"
grep -q $'^6\t255\t6\t' <<<"$out" || fail "faces: face 6 not joined with general 6"
grep -q $'^1100\t20\t\t' <<<"$out" || fail "faces: face 1100 joined"
cp "$dir/d/Tev07Face.fce" "$dir/orig.fce"
"$cli" set-face "$dir/d/Tev07Face.fce" 1=9 2= >/dev/null || fail "set-face"
cmp -s "$dir/d/Tev07Face.fce.bak" "$dir/orig.fce" || fail "set-face: backup"
changed=$(cmp -l "$dir/orig.fce" "$dir/d/Tev07Face.fce" | awk '{ print $1 - 1 }' | tr '\n' ' ')
[ "$changed" = "26 30 " ] || fail "set-face changed bytes: $changed"
"$cli" set-face "$dir/d/Tev07Face.fce" 1200=1 2>/dev/null && fail "face beyond the table accepted"
"$cli" set-face "$dir/d/Tev07Face.fce" 1=256 2>/dev/null && fail "picture 256 accepted"
"$cli" faces "$dir/d/Save001.lq7" 2>/dev/null && fail "a save taken as face file"
head -c 100 "$dir/orig.fce" >"$dir/short.fce"
"$cli" faces "$dir/short.fce" 2>"$dir/err" && fail "short face table accepted"
grep -q '超出文件末尾' "$dir/err" || fail "short face table: no message"
cp "$dir/orig.fce" "$dir/ro.fce"
chmod 444 "$dir/ro.fce"
if [ ! -w "$dir/ro.fce" ] || [ "$(id -u)" = 0 ]; then
  "$cli" set-face "$dir/ro.fce" 1=9 2>/dev/null && fail "read-only face file written"
  cmp -s "$dir/ro.fce" "$dir/orig.fce" || fail "read-only face file changed"
  [ -e "$dir/ro.fce.bak" ] && fail "backup of a refused file"
fi
echo "cli game ok"
