#!/usr/bin/env bash
# A game left unfinished is resumed exactly by the next start of the program: same state string, score
# and turn count, also after a stop by SIGTERM.
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
sorted='-9-06-013-1-06-012-1-06-011-1-06-010-1-06-009-1-06-008-1-06-007-1-06-006-1-06-005-1-06-004-1-06-003-1-06-002-1-06-001-1-07-026-1-07-025-1-07-024-1-07-023-1-07-022-1-07-021-1-07-020-1-07-019-1-07-018-1-07-017-1-07-016-1-07-015-1-07-014-1-08-039-1-08-038-1-08-037-1-08-036-1-08-035-1-08-034-1-08-033-1-08-032-1-08-031-1-08-030-1-08-029-1-08-028-1-08-027-1-09-052-1-09-051-1-09-050-1-09-049-1-09-048-1-09-047-1-09-046-1-09-045-1-09-044-1-09-043-1-09-042-1-09-041-1-09-040-1'
first=$(printf '%s\n' "game 2" "load $sorted" "frames 60" "tapcard 1" "frames 30" "print game" "print state" "print score" \
  "print turns" | "$bin" --headless --data-dir "$work/data" --script -)
[ -n "$first" ] || { echo "no output"; exit 1; }
second=$(printf '%s\n' "print game" "print state" "print score" "print turns" |
  "$bin" --headless --data-dir "$work/data" --script -)
if [ "$first" != "$second" ]; then
  echo "first run:"; echo "$first"; echo "second run:"; echo "$second"; exit 1
fi
# An undo, then SIGTERM while the program waits for more script: the undone position is kept.
fifo="$work/fifo"
mkfifo "$fifo"
"$bin" --headless --data-dir "$work/data" --script "$fifo" >"$work/out3.txt" &
pid=$!
exec 3>"$fifo"
printf '%s\n' "key ctrl+z" "frames 5" "print state" >&3
for _ in $(seq 50); do [ -s "$work/out3.txt" ] && break; sleep 0.1; done
kill -TERM "$pid"
exec 3>&-
wait "$pid" || true
third=$(cat "$work/out3.txt")
fourth=$(printf '%s\n' "print state" | "$bin" --headless --data-dir "$work/data" --script -)
if [ -z "$third" ] || [ "$third" != "$fourth" ]; then
  echo "before SIGTERM: $third"; echo "after restart: $fourth"; exit 1
fi
