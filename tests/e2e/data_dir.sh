#!/usr/bin/env bash
# The program's files and inputs: a data directory named by the environment that is a file stops it
# with status 1 and a message; a script that is a directory stops it with status 2 and a message; the
# catalogue entries that are not games of their own are reported as the Klondike 1 Card they deal.
set -uo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
touch plain-file
mkdir -p xdg && touch xdg/tarrow-solitaire
expect() {
  local want=$1 pattern=$2; shift 2
  local err status
  err=$("$@" 2>&1 >/dev/null </dev/null); status=$?
  if [ "$status" -ne "$want" ]; then echo "status $status (wanted $want) for: $*"; echo "$err"; exit 1; fi
  if ! grep -q -- "$pattern" <<<"$err"; then echo "no '$pattern' in: $err"; exit 1; fi
}
expect 1 "TARROW_DATA_DIR) is not a directory" env TARROW_DATA_DIR="$work/plain-file" "$bin" --headless --script -
expect 1 "XDG_DATA_HOME) is not a directory" env -u TARROW_DATA_DIR XDG_DATA_HOME="$work/xdg" "$bin" --headless --script -
expect 1 "is not a directory" "$bin" --headless --data-dir "$work/plain-file" --script -
expect 2 "is a directory" "$bin" --headless --data-dir "$work/data" --script "$work"
expect 2 "cannot read the script" "$bin" --headless --data-dir "$work/data" --script "$work/missing"
# Nothing was written beside the file or into the current directory.
[ "$(ls)" = "$(printf 'data\nplain-file\nxdg')" ] || { echo "unexpected files: $(ls)"; exit 1; }
for entry in 28 30; do
  got=$(printf '%s\n' "print game" "print holders" | "$bin" --headless --data-dir "$work/data" --game "$entry" --script - | head -1)
  [ "$got" = 1 ] || { echo "--game $entry reports game $got"; exit 1; }
done
