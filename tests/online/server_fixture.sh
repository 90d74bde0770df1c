#!/usr/bin/env bash
# The real challenge server for the end-to-end tests: a fresh cluster on free ports, seeded with five
# deals per served game, then stopped and wiped. Klondike 1 Card (catalogue game 1) is seeded from the
# solver when it is built (proven winnable, replayed); every other game, to keep the test short, from
# fresh deals of the game itself (fixture_deals.sh).
#   server_fixture.sh start STATE_DIR GAME_BINARY [SOLVER]
#   server_fixture.sh stop STATE_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
export TARROW_SERVER_DIR=$2
export TARROW_ACCESS_LOG=$TARROW_SERVER_DIR/access.log
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
per_game=5
solved_game=1
case $1 in
  start)
    bash "$root/scripts/server.sh" wipe >/dev/null 2>&1 || true
    bash "$root/scripts/server.sh" start
    lines=$TARROW_SERVER_DIR/fixture.jsonl
    bash "$here/fixture_deals.sh" "$3" "$per_game" "$lines.dealt"
    if [ -n "${4:-}" ] && [ -x "$4" ]; then
      "$4" --generate "$per_game" --game "$solved_game" --out "$lines.solved" >/dev/null
      [ "$(wc -l <"$lines.solved")" -eq "$per_game" ] || { echo "the solver gave too few deals" >&2; exit 1; }
      grep -v "^{\"game\":$solved_game," "$lines.dealt" >"$lines"
      cat "$lines.solved" >>"$lines"
    else
      cp "$lines.dealt" "$lines"
    fi
    bash "$root/scripts/server.sh" seed --from "$lines"
    ;;
  stop)
    bash "$root/scripts/server.sh" wipe
    ;;
esac
