#!/usr/bin/env bash
# Brings up a fresh local challenge server (own state folder), seeds it with five deals per game, and
# drives the three request kinds at it: 30 s at 200 connections each by default, against four server
# processes on the one port ($TARROW_SERVER_WORKERS).
#   bench/server/run.sh GAME_BINARY [SECONDS] [CONNECTIONS]
# GAME_BINARY deals the seed deals when no solver is given in TARROW_SOLVER.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
game_bin=${1:?usage: run.sh GAME_BINARY [SECONDS] [CONNECTIONS]}
seconds=${2:-30}
connections=${3:-200}
export TARROW_SERVER_DIR TARROW_SERVER_WORKERS=${TARROW_SERVER_WORKERS:-4}
TARROW_SERVER_DIR=$(mktemp -d /tmp/tarrow-bench-server.XXXXXX)
trap 'bash "$root/scripts/server.sh" wipe >/dev/null 2>&1 || true' EXIT
[ -d "$here/node_modules/autocannon" ] || (cd "$here" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
address=$(bash "$root/scripts/server.sh" start)
if [ -n "${TARROW_SOLVER:-}" ]; then
  bash "$root/scripts/server.sh" seed --per-game 5 >&2
else
  bash "$root/tests/online/fixture_deals.sh" "$game_bin" 5 "$TARROW_SERVER_DIR/deals.jsonl"
  bash "$root/scripts/server.sh" seed --from "$TARROW_SERVER_DIR/deals.jsonl" >&2
fi
node "$here/load.js" "$(head -n1 <<<"$address")" "$(tail -n1 <<<"$address")" "$seconds" "$connections"
