#!/usr/bin/env bash
# The game itself against the real server and against none: what "print online" and "print challenges"
# show after "wait online".   script_online.sh GAME_BINARY SERVER_STATE_DIR
set -euo pipefail
game_bin=$1 state=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
base=$(head -n1 "$state/address")
app_id=$(head -n1 "$(dirname "$0")/../../server/app-id.txt")
printf 'wait online 30\nprint online\nprint challenges\n' >"$work/script"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Online: the day's identifier is the first challenge object's, and the three deals fit their games.
"$game_bin" --headless --data-dir "$work/online" --server "$base" --script "$work/script" >"$work/out"
day=$(curl -fsS -H "X-Parse-Application-Id: $app_id" "$base/parse/classes/dailyChallenge2" |
  node -e 'let s="";process.stdin.on("data",d=>s+=d).on("end",()=>console.log(JSON.parse(s).results[0].objectId))')
[ "$(head -n1 "$work/out")" = "counts 1 challenge 1 day $day" ] || fail "online: $(head -n1 "$work/out")"
[ "$(wc -l <"$work/out")" -eq 4 ] || fail "online: not three challenge lines"
tail -n3 "$work/out" | while read -r g moves score g0 g1 g2 length; do
  case $g in
    4 | 5 | 6 | 7 | 8 | 12 | 13 | 14 | 15 | 26 | 41 | 42 | 43 | 44 | 50) want=938 ;;
    21 | 22) want=434 ;;
    *) want=470 ;;
  esac
  [ "$length" -eq "$want" ] || fail "challenge of game $g has a deal of $length characters"
  [ "$moves" -gt 0 ] && [ "$score" -ge 0 ] || fail "challenge of game $g: targets $moves $score"
  [ "$g0$g1$g2" = "000" ] || fail "goals already set on a fresh install"
done

# A browser page may read from the allowed origin only (the setting's default here).
allowed=https://play.tarrow-solitaire.example
for origin in "$allowed" https://elsewhere.example; do
  got=$(curl -fsS -D - -o /dev/null -H "Origin: $origin" -H "X-Parse-Application-Id: $app_id" \
    "$base/parse/classes/winnableCounts" | tr -d '\r' | sed -n 's/^access-control-allow-origin: //Ip')
  [ "$got" = "$allowed" ] || fail "origin $origin was answered with allowed origin '$got'"
done

# Offline (nothing listens there): quiet, nothing offered, and quick.
start=$(date +%s)
"$game_bin" --headless --data-dir "$work/offline" --server "http://127.0.0.1:9" --script "$work/script" \
  >"$work/off" 2>"$work/off.err"
[ "$(head -n1 "$work/off")" = "counts 0 challenge 0 day -" ] || fail "offline: $(head -n1 "$work/off")"
[ "$(tail -n3 "$work/off" | sort -u)" = "0 0 0 0 0 0 0" ] || fail "offline: challenge records not empty"
[ ! -s "$work/off.err" ] || fail "offline: messages on stderr: $(cat "$work/off.err")"
[ $(($(date +%s) - start)) -lt 20 ] || fail "offline start took too long"
# A server that accepts and never answers: the table plays on while the requests wait, and the game
# quits at once when asked.
node -e 'const s=require("net").createServer(()=>{});s.listen(0,"127.0.0.1",()=>console.log(s.address().port));' \
  >"$work/stall.port" &
stall_pid=$!
trap 'kill "$stall_pid" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 1 50); do [ -s "$work/stall.port" ] && break; sleep 0.1; done
printf 'wait online 2\nprint online\ngame 3\nframes 30\nprint game\nquit\n' >"$work/stall.script"
start=$(date +%s)
"$game_bin" --headless --data-dir "$work/stalled" --server "http://127.0.0.1:$(cat "$work/stall.port")" \
  --script "$work/stall.script" >"$work/stall.out" 2>"$work/stall.err"
[ "$(cat "$work/stall.out")" = "$(printf 'counts 0 challenge 0 day -\n3')" ] || fail "stalled: $(cat "$work/stall.out")"
[ $(($(date +%s) - start)) -lt 10 ] || fail "stalled server held the game up"
echo "online, offline and stalled starts as expected (day $day)"
