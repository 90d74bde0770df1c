#!/usr/bin/env bash
# Process-level figures of the real program, headless: the time from process start to the first drawn
# table (median of several warm runs, reported by the program itself), and the peak resident memory of a
# session that deals, plays and resizes.  session.sh BINARY
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
times=()
for i in $(seq 7); do
  rm -rf "$work/data"
  t=$(echo quit | TARROW_STARTUP_TIMING=1 "$bin" --headless --data-dir "$work/data" --script - 2>&1 >/dev/null |
    sed -n 's/^first table drawn after \([0-9.]*\) ms$/\1/p')
  times+=("$t")
done
printf 'start to first drawn table (ms, 7 runs):'; printf ' %s' "${times[@]}"; echo
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print "median:", a[int((NR+1)/2)], "ms"}'
cat >"$work/session.script" <<'SCRIPT'
game 0
frames 30
tap 60 700
frames 20
tap 60 700
frames 20
key ctrl+a
frames 120
game 1
frames 30
size 800 1280
frames 30
game 2
frames 30
size 1280 800
frames 30
key ctrl+z
frames 30
quit
SCRIPT
rm -rf "$work/data"
/usr/bin/time -f '%M' -o "$work/rss" "$bin" --headless --data-dir "$work/data" --script "$work/session.script" >/dev/null
echo "peak resident memory of a deal, play and resize session: $(( $(cat "$work/rss") / 1024 )) MB"
