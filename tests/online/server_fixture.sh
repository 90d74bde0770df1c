#!/usr/bin/env bash
# The real challenge server for the end-to-end tests: a fresh cluster on free ports, seeded with a few
# deals per game (from the solver when it is built, else from fixture_deals.sh), then stopped.
#   server_fixture.sh start STATE_DIR GAME_BINARY [SOLVER]
#   server_fixture.sh stop STATE_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
export TARROW_SERVER_DIR=$2
export TARROW_ACCESS_LOG=$TARROW_SERVER_DIR/access.log
per_game=5
case $1 in
  start)
    bash "$root/scripts/server.sh" wipe >/dev/null 2>&1 || true
    bash "$root/scripts/server.sh" start
    if [ -n "${4:-}" ] && [ -x "$4" ]; then
      TARROW_SOLVER=$4 bash "$root/scripts/server.sh" seed --per-game "$per_game"
    else
      bash "$here/fixture_deals.sh" "$3" "$per_game" "$TARROW_SERVER_DIR/fixture.jsonl"
      bash "$root/scripts/server.sh" seed --from "$TARROW_SERVER_DIR/fixture.jsonl"
    fi
    ;;
  stop)
    bash "$root/scripts/server.sh" wipe
    ;;
esac
