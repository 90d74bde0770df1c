#!/usr/bin/env bash
# SIGKILL at chosen moments: right after each of several moves, and right after a win is shown. The
# next start shows the last completed move (same position and turn count), and the win counted.
set -euo pipefail
bin=$1
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
data="$work/data"
sorted='-9'
for column in 6 7 8 9; do
  for rank in 13 12 11 10 9 8 7 6 5 4 3 2 1; do
    sorted+=$(printf -- '-%02d-%03d-1' "$column" $(((column - 6) * 13 + rank)))
  done
done

# Starts the program reading commands from a pipe; `send` writes them, `await N` waits until it has
# printed N lines, `killNow` ends it with SIGKILL.
start() {
  rm -f "$work/fifo" "$work/out.txt"
  mkfifo "$work/fifo"
  "$bin" --headless --size 640x400 --data-dir "$data" --script "$work/fifo" >"$work/out.txt" 2>>"$work/err.txt" &
  pid=$!
  exec 3>"$work/fifo"
}
send() { printf '%s\n' "$@" >&3; }
await() {
  for _ in $(seq 600); do
    [ "$(wc -l <"$work/out.txt")" -ge "$1" ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "the program printed $(wc -l <"$work/out.txt") of $1 lines"; cat "$work/err.txt"; exit 1
}
killNow() {
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  exec 3>&-
}
# What a fresh start shows.
shown() { printf '%s\n' "$@" | "$bin" --headless --size 640x400 --data-dir "$data" --script -; }

start
send "game 1" "frames 5" "load $sorted" "frames 60"
lines=0
for serial in 1 14 27 40 2; do
  send "tapcard $serial" "frames 20" "print state" "print turns"
  lines=$((lines + 2))
  await "$lines"
  before=$(tail -n 2 "$work/out.txt")
  killNow
  after=$(shown "print state" "print turns")
  if [ "$before" != "$after" ]; then
    echo "after the tap on $serial and a kill:"; echo "before: $before"; echo "after:  $after"; exit 1
  fi
  start
  lines=0
done
killNow

# One card from a win (the game above is abandoned, and counted lost, here); the tap wins, the win sheet is shown, and the program is killed at once.
nearlyWon='-9'
for suit in 0 1 2 3; do
  for rank in $(seq 1 13); do
    [ "$suit" -eq 3 ] && [ "$rank" -eq 13 ] && continue
    nearlyWon+=$(printf -- '-%02d-%03d-1' $((2 + suit)) $((suit * 13 + rank)))
  done
done
nearlyWon+='-09-052-1'
start
send "game 1" "frames 5" "load $nearlyWon" "frames 60" "print stats" "tapcard 52" "frames 100" "print won"
await 2
[ "$(sed -n 2p "$work/out.txt")" = 1 ] || { echo "the tap did not win"; cat "$work/out.txt"; exit 1; }
wonBefore=$(sed -n 1p "$work/out.txt" | awk '{print $4}')
lostBefore=$(sed -n 1p "$work/out.txt" | awk '{print $6}')
killNow
stats=$(shown "print stats" "print turns")
wonAfter=$(awk 'NR == 1 {print $4}' <<<"$stats")
if [ "$wonAfter" -ne $((wonBefore + 1)) ]; then
  echo "wins before the winning tap: $wonBefore; after the kill: $stats"; exit 1
fi
# The start after the won game deals afresh: no turn made, nothing lost.
[ "$(sed -n 2p <<<"$stats")" = 0 ] || { echo "not a fresh deal after the win: $stats"; exit 1; }
[ "$(awk 'NR == 1 {print $6}' <<<"$stats")" = "$lostBefore" ] || { echo "a loss was counted: $stats"; exit 1; }
