#!/usr/bin/env bash
# Chooses the built-in winnable deal of each given game with tarrow-solver and writes it into the
# program (online/builtin_deals_data.inc) and its solution into the test data
# (tests/solver/data/builtin_deals.jsonl). Every deal written has been solved and replayed to a win.
#   make_builtin_deals.sh BUILD_DIR GAME...
# Of a batch of proven-winnable deals it keeps the one a player enjoys most: a long solution from a
# deal that opens with many moves.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
shift
solver="$build/app/tarrow-solver"
data="$root/tests/solver/data/builtin_deals.jsonl"
inc="$root/online/builtin_deals_data.inc"
candidates=${CANDIDATES:-16}
seed=${SEED:-20261224}
nodes=${NODES:-3000000}
jobs=${JOBS:-6}
mkdir -p "$(dirname "$data")"
touch "$data"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for game in "$@"; do
  if ! SDL_AUDIODRIVER=dummy "$solver" --generate "$candidates" --game "$game" --out "$tmp/$game.jsonl" \
      --seed "$((seed + game))" --node-limit "$nodes" --jobs "$jobs" > "$tmp/$game.log" 2>&1; then
    echo "game $game: $(tail -1 "$tmp/$game.log")" >&2
    [ -s "$tmp/$game.jsonl" ] || continue
  fi
  python3 - "$tmp/$game.jsonl" "$data" "$game" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
# Long solutions from deals with many opening moves, but not the searches' wanderings of thousands of
# moves: a deal is for a player, and its solution is replayed by every test run.
def liking(d):
    return (d["moves"] <= 600, min(d["moves"], 600) * max(1, d.get("choices", 1)), d["deal"])
best = max(lines, key=liking)
# A solution of thousands of moves is no deal for a player (and too long to replay in every test run).
if best["moves"] > 2000:
    print("game %s: no candidate with a solution a player could follow (best %d moves)" % (sys.argv[3], best["moves"]))
    sys.exit(0)
keep = [l for l in open(sys.argv[2]) if l.strip() and json.loads(l)["game"] != int(sys.argv[3])]
keep.append(json.dumps(best, separators=(",", ":")) + "\n")
keep.sort(key=lambda l: json.loads(l)["game"])
open(sys.argv[2], "w").writelines(keep)
print("game %s: %d moves, %d opening moves, from %d candidates" % (sys.argv[3], best["moves"], best.get("choices", 0), len(lines)))
PY
done
python3 - "$data" "$inc" <<'PY'
import json, sys
rows = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
with open(sys.argv[2], "w") as out:
    out.write("// Written by tools/solver/make_builtin_deals.sh; each deal's solution is in\n")
    out.write("// tests/solver/data/builtin_deals.jsonl and the test suite replays it to a win.\n")
    for r in rows:
        out.write('{%d, "%s"},\n' % (r["game"], r["deal"]))
PY
