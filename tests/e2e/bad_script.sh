#!/usr/bin/env bash
# A bad command or argument stops the script with a message naming the line and exit status 2; a bad
# option prints one line and the usage and exits 2.
set -uo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
check() {
  local want=$1 pattern=$2; shift 2
  local err status
  err=$("$@" 2>&1 >/dev/null); status=$?
  if [ "$status" -ne "$want" ]; then echo "status $status for: $*"; echo "$err"; exit 1; fi
  if ! grep -q -- "$pattern" <<<"$err"; then echo "no '$pattern' in: $err"; exit 1; fi
}
for line in "jump 3" "frames x" "tap 1" "touch sideways 1 2" "tapcard 99" "dragcard 1 77" "print nothing" \
  "load -9-06" "game 54" "size 0 10" "screenshot x.jpg"; do
  check 2 "line 2" bash -c "printf 'frames 1\n%s\nprint game\n' '$line' | '$bin' --headless --data-dir '$work/d' --script -"
done
check 2 "usage" "$bin" --size 12
check 2 "usage" "$bin" --game nine
check 2 "usage" "$bin" --frobnicate
check 0 "" "$bin" --version
