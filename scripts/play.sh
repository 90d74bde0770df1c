#!/usr/bin/env bash
# Installs what is missing, builds the game, brings up the local challenge server (seeding it once from
# the solver) and plays against it; headless when there is no display. Without a server the game plays
# offline. The server keeps running afterwards: scripts/server.sh stop ends it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release \
  -DTARROW_BUILD_TESTS=OFF -DTARROW_BUILD_BENCH=OFF >/dev/null
server=()
if address=$(bash "$root/scripts/server.sh" start 2>"$root/build/release/server-start.log"); then
  base=$(head -n1 <<<"$address")
  server=(--server "$base")
  solver=$(find "$root/build/release" -name tarrow-solver -type f -perm -u+x 2>/dev/null | head -n1)
  if [ -n "$solver" ]; then
    TARROW_SOLVER=$solver bash "$root/scripts/server.sh" seed --if-empty --per-game 10 >&2 ||
      echo "play.sh: seeding the local server failed; it serves what it holds" >&2
  else
    echo "play.sh: no tarrow-solver in this build, so the local server holds no deals yet" >&2
  fi
else
  echo "play.sh: the local challenge server did not start (see build/release/server-start.log); playing offline" >&2
fi
exec "$root/build/release/app/tarrow-solitaire" "${server[@]}" "$@"
