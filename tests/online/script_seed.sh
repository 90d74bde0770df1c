#!/usr/bin/env bash
# Seeding from the solver as server.sh does it: one solver run per served game, several at once, the
# lines gathered in game order; a game for which the solver finds fewer deals than asked serves those,
# one the solver cannot deal serves none. The solver here hands out the fixture's deals (the real one
# is too slow for 53 games in a test) and answers as the real one does.
#   script_seed.sh SERVER_STATE_DIR
set -euo pipefail
state=$1
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
export TARROW_SERVER_DIR=$state
# shellcheck source=reseeding.sh
. "$here/reseeding.sh"

# --generate K --game G --out FILE: the fixture's first K deals of G, slowly for some games so that
# they finish out of order; game 5 finds only one (status 1), game 6 cannot be dealt (status 2).
cat >"$work/solver" <<'SOLVER'
#!/usr/bin/env bash
set -euo pipefail
k=$2 g=$4 out=$6
case $g in 0 | 2 | 9) sleep 1 ;; esac
if [ "$g" = 6 ]; then echo "game 6 cannot be dealt" >&2; exit 2; fi
[ "$g" = 5 ] && k=1
grep -m "$k" "^{\"game\":$g," "$FIXTURE" >"$out"
if [ "$g" = 5 ]; then echo "found 1 of $2" >&2; exit 1; fi
SOLVER
chmod +x "$work/solver"

FIXTURE=$state/fixture.jsonl TARROW_SOLVER=$work/solver TARROW_SEED_JOBS=4 \
  bash "$root/scripts/server.sh" seed --per-game 3 >"$work/out" 2>"$work/err" || fail "seed: $(cat "$work/err")"
grep -q "^game 5: found 1 of 3" "$work/err" || fail "no word of the short game: $(cat "$work/err")"
grep -q "^game 6: the solver cannot deal it" "$work/err" || fail "no word of the game left out: $(cat "$work/err")"
grep -q "^seeded 154 deals of 52 games" "$work/out" || fail "seed said: $(cat "$work/out")"

# The lines in game order, as many as each game got.
node -e '
  const fs = require("fs");
  const lines = fs.readFileSync(process.argv[1], "utf8").split("\n").filter(Boolean).map(JSON.parse);
  const games = lines.map((r) => r.game);
  const sorted = [...games].sort((a, b) => a - b);
  if (games.join() !== sorted.join()) throw new Error("lines not in game order");
  const per = {};
  for (const g of games) per[g] = (per[g] || 0) + 1;
  if (per[5] !== 1 || per[6] !== undefined || per[0] !== 3 || Object.keys(per).length !== 52)
    throw new Error("lines per game: " + JSON.stringify(per));
' "$state/seed.jsonl" || fail "the gathered lines"

# What the public reads: the counts of every game (server 6 is catalogue 6, server 5 catalogue 5).
curl -fsS -H "X-Parse-Application-Id: $app_id" "$base/parse/classes/winnableCounts" | node -e '
  let s = "";
  process.stdin.on("data", (d) => (s += d)).on("end", () => {
    const c = JSON.parse(s).results[0];
    const bad = Object.entries(c).filter(([k, v]) => /^winnable\d+$/.test(k) &&
      v !== (k === "winnable5" ? 1 : k === "winnable6" ? 0 : 3));
    if (bad.length || Object.keys(c).filter((k) => /^winnable\d+$/.test(k)).length !== 53)
      throw new Error("counts: " + JSON.stringify(c));
  });
' || fail "the counts the public reads"
echo "seeding from the solver: in order, short and missing games as expected"
