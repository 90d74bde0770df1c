#!/usr/bin/env bash
# Test deals for the server tests when the solver is not built: K fresh deals of every served game,
# dealt by the game itself, as JSON lines in the solver's --generate form. They fit their games but are
# not proven winnable; the move and score figures are made up (rising with the line number).
#   fixture_deals.sh GAME_BINARY K OUT
set -euo pipefail
game_bin=$1 per_game=$2 out=$3
# The game may quit with requests still in flight; that is not what these deals are about.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
served=$(seq 0 53 | grep -vx 45)
{
  for g in $served; do
    for _ in $(seq 1 "$per_game"); do
      echo "game $g"
      echo "print state"
      # The entry asked for, not the game it deals (some entries deal another game).
      echo "$g" >>"$work/asked"
    done
  done
  echo quit
} >"$work/script"
SDL_AUDIODRIVER=dummy "$game_bin" --headless --data-dir "$work/data" --script "$work/script" >"$work/out"
paste "$work/asked" "$work/out" | awk '{ n++; printf "{\"game\":%d,\"deal\":\"%s\",\"moves\":%d,\"score\":%d,\"script\":[]}\n", $1, $2, 40 + (n * 37) % 160, 500 + (n * 53) % 2000 }' >"$out"
