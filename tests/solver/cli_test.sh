#!/usr/bin/env bash
# tarrow-solver's command line: bad arguments and bad state strings exit 2 with one line on stderr; a
# deal's summary is the last line; --state --script prints script commands; --generate writes JSON lines
# whose script the program replays to a win.
#   cli_test.sh TARROW_SOLVER TARROW_SOLITAIRE
set -uo pipefail
solver=$1
program=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_AUDIODRIVER=dummy
fail() { echo "FAIL: $*"; exit 1; }

expect_usage_error() {
  "$solver" "$@" > "$tmp/out" 2> "$tmp/err"
  local rc=$?
  [ "$rc" = 2 ] || fail "'$*' exited $rc, not 2"
  grep -q "^tarrow-solver: " "$tmp/err" || fail "'$*' printed no error line"
  [ "$(grep -c '^tarrow-solver: ' "$tmp/err")" = 1 ] || fail "'$*' printed more than one error line"
}
expect_usage_error
expect_usage_error --game
expect_usage_error --game 54
expect_usage_error --game 47 --deals 0
expect_usage_error --game 47 --jobs x
expect_usage_error --game 47 --time-limit -1
expect_usage_error --game 47 --frobnicate
expect_usage_error --generate 2 --game 47
expect_usage_error --game 47 --state ""
expect_usage_error --game 47 --state "-0-01-035-1"
expect_usage_error --game 47 --state "-0-01-035-1-01-035-1"
# 52 records, but one serial twice.
deal=$("$solver" --game 47 --generate 1 --out "$tmp/g.jsonl" > /dev/null 2>&1; python3 -c "import json;print(json.loads(open('$tmp/g.jsonl').readline())['deal'])")
[ ${#deal} = 470 ] || fail "the generated Eight Off deal is ${#deal} characters, not 470"
dup="${deal:0:6}${deal:15:3}${deal:9}"
expect_usage_error --game 47 --state "${dup:0:470}"
expect_usage_error --game 47 --state "${deal/-01-/-77-}"

"$solver" --game 47 --deals 3 --jobs 2 > "$tmp/out" 2> /dev/null || fail "three deals did not run"
tail -1 "$tmp/out" | grep -Eq '^won [0-9]+ lost [0-9]+ gaveup [0-9]+ deals 3$' || fail "last line: $(tail -1 "$tmp/out")"
[ "$(grep -c '^deal ' "$tmp/out")" = 3 ] || fail "not one line per deal"

"$solver" --game 47 --state "$deal" --script > "$tmp/script" 2> /dev/null || fail "--state --script failed"
tail -1 "$tmp/script" | grep -q '^won 1 lost 0 gaveup 0 deals 1$' || fail "--state --script summary: $(tail -1 "$tmp/script")"
grep -Eq '^(dragcard|tapcard|tap) ' "$tmp/script" || fail "--state --script printed no script command"

"$solver" --game 47 --deals 2 --json > "$tmp/json" 2> /dev/null || fail "--json failed"
python3 - "$tmp/json" <<'PY' || fail "--json output"
import json, sys
rows = [json.loads(l) for l in open(sys.argv[1])]
assert len(rows) == 3, rows
assert all("verdict" in r and "nodes" in r for r in rows[:2])
assert rows[2]["deals"] == 2 and "won" in rows[2]
PY

# The generated script, replayed by the program itself.
python3 - "$tmp/g.jsonl" "$tmp/replay.script" <<'PY'
import json, sys
d = json.loads(open(sys.argv[1]).readline())
assert set(["game", "deal", "moves", "score", "script"]) <= set(d), d
assert d["script"].startswith("load " + d["deal"])
open(sys.argv[2], "w").write("game %d\n%s\nprint won\n" % (d["game"], d["script"]))
PY
"$program" --headless --data-dir "$tmp/data" --script "$tmp/replay.script" > "$tmp/replay.out" 2> /dev/null || fail "the program did not run the script"
[ "$(tail -1 "$tmp/replay.out")" = 1 ] || fail "the program's replay did not win: $(tail -3 "$tmp/replay.out")"
echo "tarrow-solver command line: all checks held"
