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
# A store that exists but cannot be read is said to be unusable and is never written: after a game
# played on it, made readable again, it still holds the game saved before. As root (who reads any
# file) the program runs as an unprivileged user for this.
asUser=()
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || { echo "setpriv is needed to run the unreadable-store check as root"; exit 1; }
  asUser=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
chmod 755 "$work"
# A data directory inside a folder that may not be searched cannot be made: a message and status 1.
mkdir blocked && chmod 000 blocked
expect 1 "cannot create the data directory" "${asUser[@]}" "$bin" --headless --data-dir "$work/blocked/data" --script -
mkdir -p locked/data && chmod 777 locked locked/data
play() { printf '%s\n' "$@" | "${asUser[@]}" "$bin" --headless --data-dir "$work/locked/data" --script - 2>"$work/locked.err"; }
saved=$(play "game 2" "frames 60" "tapcard 1" "frames 30" "print state" "quit")
chmod 000 locked/data/settings.store
before=$(cat locked/data/settings.store* | md5sum)
play "game 3" "frames 60" "tapcard 1" "frames 30" "quit" >/dev/null
grep -q "settings.store: it cannot be read" "$work/locked.err" || { echo "unreadable store not reported:"; cat "$work/locked.err"; exit 1; }
[ "$(cat locked/data/settings.store* | md5sum)" = "$before" ] || { echo "the unreadable store was written"; exit 1; }
chmod 644 locked/data/settings.store
after=$(play "print game" "print state")
[ "$after" = "$(printf '2\n%s' "$saved")" ] || { echo "the game saved before the unreadable run is gone: $after"; exit 1; }
