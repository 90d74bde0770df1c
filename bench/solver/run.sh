#!/usr/bin/env bash
# The solver's benchmark: for each game with a solver family, fresh deals with a fixed seed, a time
# limit per deal, all cores; reports the decided share (won + proven lost), the won share, the median
# and 99th-percentile time per deal and nodes per second. Then Freecell side by side with Freecell
# Solver (Debian's freecell-solver-bin, preset -l lg) on the same deals: deals per second of each.
# Figures are reported, never asserted.
#   bench/solver/run.sh BUILD_DIR [DEALS] [SECONDS] [GAME...]
set -euo pipefail
build=$1
deals=${2:-1000}
seconds=${3:-2}
shift $(( $# < 3 ? $# : 3 ))
solver="$build/app/tarrow-solver"
jobs=${JOBS:-$(nproc)}
seed=${SEED:-20261224}
games=("$@")
if [ ${#games[@]} -eq 0 ]; then
  for g in $(seq 0 53); do
    [ "$g" = 28 ] || [ "$g" = 30 ] || [ "$g" = 45 ] || games+=("$g")
  done
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export SDL_AUDIODRIVER=dummy
printf '%-4s %-1s %8s %8s %8s %10s %10s %12s %8s\n' game name decided won gaveup median_ms p99_ms nodes_per_s deals/s
for g in "${games[@]}"; do
  if ! "$solver" --game "$g" --deals "$deals" --seed "$seed" --time-limit "$seconds" --jobs "$jobs" --json \
      > "$out/$g.json" 2> "$out/$g.err"; then
    if grep -q "no solver for game" "$out/$g.err"; then
      printf '%-4s %s\n' "$g" "(no solver family yet)"
      continue
    fi
  fi
  python3 - "$out/$g.json" "$g" <<'PY'
import json, sys
rows = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
deals, summary = rows[:-1], rows[-1]
if not deals:
    print("%-4s (no output)" % sys.argv[2]); sys.exit()
times = sorted(d["seconds"] for d in deals)
def pct(p):
    return times[min(len(times) - 1, int(p * len(times)))] * 1000
n = len(deals)
won = sum(d["verdict"] == "won" for d in deals)
lost = sum(d["verdict"] == "lost" for d in deals)
name = ""
print("%-4s %-1s %7.1f%% %7.1f%% %8d %10.1f %10.1f %12.0f %8.1f" % (
    sys.argv[2], name, 100.0 * (won + lost) / n, 100.0 * won / n, n - won - lost, pct(0.5), pct(0.99),
    summary["nodes_per_second"], summary["deals_per_second"]))
if summary.get("replay_faults"):
    print("     %d wins did not replay: solver faults" % summary["replay_faults"])
PY
done

# Freecell against Freecell Solver on the same deals.
if [ -f "$out/3.json" ]; then
  if ! command -v fc-solve > /dev/null; then
    echo "installing freecell-solver-bin for the comparison"
    apt-get install -y -q freecell-solver-bin > /dev/null
  fi
  mkdir -p "$out/boards"
  python3 - "$out/3.json" "$out/boards" <<'PY'
import json, sys
# Our Freecell holders: 0 the dealing pack, 1-4 cells, 5-8 foundations, 9-16 columns.
suits = "CHDS"   # suits 0 and 3 share a colour, as clubs and spades do
ranks = "A23456789TJQK"
rows = [json.loads(l) for l in open(sys.argv[1]) if l.strip()][:-1]
for d in rows:
    s = d["state"]
    cols = {}
    for at in range(2, len(s), 9):
        h, serial = int(s[at + 1:at + 3]), int(s[at + 4:at + 7])
        cols.setdefault(h, []).append(ranks[(serial - 1) % 13] + suits[(serial - 1) // 13])
    with open("%s/%d.board" % (sys.argv[2], d["deal"]), "w") as f:
        for h in range(9, 17):
            f.write(" ".join(cols.get(h, [])) + "\n")
PY
  start=$(date +%s.%N)
  ls "$out/boards" | xargs -P "$jobs" -I{} sh -c \
    "timeout $seconds fc-solve -l lg '$out/boards/{}' > '$out/boards/{}.out' 2>&1 || true"
  end=$(date +%s.%N)
  solved=$(grep -l "This game is solveable" "$out/boards"/*.out | wc -l)
  python3 - "$out/3.json" "$start" "$end" "$solved" "$deals" <<'PY'
import json, sys
summary = [json.loads(l) for l in open(sys.argv[1]) if l.strip()][-1]
wall = float(sys.argv[3]) - float(sys.argv[2])
print("Freecell, the same %s deals on all cores:" % sys.argv[5])
print("  tarrow-solver:          %5d won, %8.1f deals/s" % (summary["won"], summary["deals_per_second"]))
print("  fc-solve -l lg:         %5s solved, %8.1f deals/s (one process a deal)" % (sys.argv[4], int(sys.argv[5]) / wall))
PY
fi
