#!/usr/bin/env bash
# The daily challenge and the server's winnable deals, played through the game against the real server:
# challenge 0 won by replaying its deal's solution, the goals it records (equal moves are not enough),
# the badge, the goals surviving a restart, a better second win, the complete mark, a new day clearing
# the goals, the walk through a game's five winnable deals (each counted: the sixth start is
# refused), and the offline table.
#   script_challenge.sh GAME_BINARY SOLVER SERVER_STATE_DIR
# The server is re-seeded for this test (Klondike 1 Card's proven deals, with move targets chosen here)
# and given the fixture's deals back at the end.
set -euo pipefail
game_bin=$1 solver=$2 state=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
export TARROW_SERVER_DIR=$state SDL_AUDIODRIVER=dummy ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
# shellcheck source=reseeding.sh
. "$here/reseeding.sh"
solved=$state/fixture.jsonl.solved
[ -s "$solved" ] || fail "the fixture holds no solved deals (is the solver built?)"
# The solver's scripts tap some places by table coordinates, laid out for this size.
size=1280x800
# play NAME: runs the script $work/NAME.script in the data directory $work/data (kept between runs),
# output to $work/NAME.out, messages to $work/NAME.err; answers the exit status.
play() {
  local rc=0
  "$game_bin" --headless --size "$size" --data-dir "$work/${2:-data}" --server "$base" \
    --script "$work/$1.script" >"$work/$1.out" 2>"$work/$1.err" || rc=$?
  return $rc
}
must_play() {
  local rc=0
  play "$@" || rc=$?
  # The script's own complaint, or else the last words of whatever stopped the program.
  [ "$rc" -eq 0 ] || fail "$1: exit status $rc: $(grep 'script line' "$work/$1.err" || tail -n 5 "$work/$1.err")"
}
# Expects the script to stop at its last line with the message given.
must_stop() {
  local name=$1 message=$2
  local rc=0
  play "$name" "${3:-data}" || rc=$?
  [ "$rc" -eq 2 ] || fail "$name: exit status $rc, wanted 2"
  grep -q "$message" "$work/$name.err" || fail "$name: no '$message' in: $(grep 'script line' "$work/$name.err")"
}
challenges() {
  curl -fsS -H "X-Parse-Application-Id: $app_id" "$base/parse/classes/dailyChallenge2" |
    node -e 'let s="";process.stdin.on("data",d=>s+=d).on("end",()=>{for(const r of JSON.parse(s).results)
      console.log(r.objectId, r.gameNumber, r.gameMoves, r.gameScore,
        require("zlib").gunzipSync(Buffer.from(r.gameWin.base64,"base64")).toString())})'
}

# Seed: the five proven Klondike 1 Card deals, each with a move target L above its solution's M moves
# such that L - M is even (so a replay with (L - M) / 2 undone-and-redone moves ends at exactly L), and
# score target 0; two deals of other games with far higher move counts, so that the Klondike deal is
# challenge 0 (the challenges are sorted by moves).
node -e '
  const fs = require("fs");
  const [solved, all, out] = process.argv.slice(1);
  const lines = [];
  for (const l of fs.readFileSync(solved, "utf8").split("\n").filter(Boolean)) {
    const r = JSON.parse(l);
    let limit = (Math.floor(r.moves / 5) + 1) * 5;
    if ((limit - r.moves) % 2) limit += 5;
    lines.push({game: r.game, deal: r.deal, moves: limit - 5, score: 0, script: []});
  }
  const others = fs.readFileSync(all, "utf8").split("\n").filter(Boolean).map(JSON.parse)
    .filter((r) => r.game === 3 || r.game === 0);
  for (const r of others) lines.push({game: r.game, deal: r.deal, moves: 900, score: 100, script: []});
  fs.writeFileSync(out, lines.map((r) => JSON.stringify(r)).join("\n") + "\n");
' "$solved" "$state/fixture.jsonl" "$work/seed.jsonl"
bash "$root/scripts/server.sh" seed --from "$work/seed.jsonl" >/dev/null
read -r _ game0 moves0 _ deal0 < <(challenges | head -n1)
[ "$game0" = 1 ] || fail "challenge 0 is game $game0, not Klondike 1 Card"
limit=$(((moves0 / 5) * 5 + 5))
# The solution, as script commands (the solver's summary lines left out).
# Half the solver's settling frames are enough for the cards to land, and halve the test's time.
"$solver" --game 1 --state "$deal0" --script 2>/dev/null | grep -E '^(tapcard|dragcard|tap|frames) ' |
  sed 's/^frames 40$/frames 20/' >"$work/solution"
first=$(grep -m1 -E '^(tapcard|dragcard|tap) ' "$work/solution")
plain_moves=$(grep -cE '^(tapcard|dragcard|tap) ' "$work/solution")
detours=$(((limit - plain_moves) / 2))
[ "$detours" -ge 1 ] || fail "move target $limit leaves no room below it ($plain_moves moves)"

# First win, with detours: exactly the move target, so goal 1 is not met; goals 0 and 2 are.
{
  echo "wait online 30"
  echo "print badge"
  echo "challenge 0"
  echo "frames 5"
  echo "print game"
  echo "$first"
  echo "frames 20"
  for _ in $(seq 1 "$detours"); do
    printf 'key ctrl+z\nframes 20\n%s\nframes 20\n' "$first"
  done
  tail -n +3 "$work/solution"
  echo "frames 150"
  echo "print won"
  echo "print moves"
  echo "print challenges"
  echo "print badge"
  # The challenge's result, not the win sheet: it has no new-deal button.
  echo "widget Button_redeal"
} >"$work/win1.script"
must_stop win1 "no widget 'Button_redeal'"
mapfile -t out <"$work/win1.out"
[ "${out[0]}" = "ip_challenge_0.png" ] || fail "badge before the win: ${out[0]}"
[ "${out[1]}" = 1 ] || fail "challenge 0 started game ${out[1]}"
[ "${out[2]}" = 1 ] || fail "the replayed solution did not win"
[ "${out[3]}" = "$limit" ] || fail "moves ${out[3]}, wanted exactly the target $limit"
read -r g m s g0 g1 g2 _ <<<"${out[4]}"
[ "$g $m $s" = "1 $limit 0" ] || fail "challenge 0 record: ${out[4]}"
[ "$g0$g1$g2" = "101" ] || fail "goals after a win at exactly the move target: $g0 $g1 $g2"
[ "${out[7]}" = "ip_challenge_0.png" ] || fail "badge after a partial win: ${out[7]}"

# A restart keeps the goals; a second, plain replay has fewer moves and meets goal 1 too.
{
  echo "wait online 30"
  echo "print challenges"
  echo "challenge 0"
  echo "frames 5"
  cat "$work/solution"
  echo "frames 150"
  echo "print moves"
  echo "print challenges"
  echo "print badge"
  echo "widget Button_menu"
  echo "frames 5"
  echo "widget doChallengeButton"
  echo "frames 5"
  echo "screenshot ${TARROW_SHOT_DIR:-$work}/challenge_complete.png"
  # A complete challenge shows no play button.
  echo "widget playButton_0"
} >"$work/win2.script"
must_stop win2 "no widget 'playButton_0' can be touched"
mapfile -t out <"$work/win2.out"
[ "$(cut -d' ' -f4-6 <<<"${out[0]}")" = "1 0 1" ] || fail "goals after a restart: ${out[0]}"
[ "${out[3]}" = "$plain_moves" ] || fail "plain replay: ${out[3]} moves, wanted $plain_moves"
[ "$(cut -d' ' -f4-6 <<<"${out[4]}")" = "1 1 1" ] || fail "goals after the better win: ${out[4]}"
[ "${out[7]}" = "ip_challenge_1.png" ] || fail "badge with one challenge complete: ${out[7]}"
printf 'wait online 30\nchallenge 0\n' >"$work/again.script"
must_stop again "challenge 0 is complete"

# Cancelled confirmations. Over an ordinary game in progress, a cancelled challenge start leaves it an
# ordinary game (plain score label); over a challenge in progress, a cancelled start of another leaves
# it a challenge; a cancelled winnable start leaves no request behind for the next start.
{
  echo "wait online 30"
  echo "game 1"
  echo "load $deal0"
  echo "$first"
  echo "frames 20"
  echo "challenge 0"
  echo "frames 5"
  echo "key back"
  echo "frames 5"
  echo "print scoretext"
  echo "game 1"
  echo "challenge 0"
  echo "frames 5"
  echo "$first"
  echo "frames 20"
  echo "challenge 1"
  echo "frames 5"
  echo "key back"
  echo "frames 5"
  echo "print game"
  echo "print scoretext"
  echo "winnable"
  echo "frames 5"
  echo "key back"
  echo "frames 5"
  echo "game 1"
  echo "frames 5"
  echo "print state"
  echo "print scoretext"
} >"$work/cancel.script"
must_play cancel cancel
mapfile -t out <"$work/cancel.out"
[[ "${out[0]}" =~ ^-?[0-9,]+$ ]] || fail "cancelled challenge start over a game: score label '${out[0]}'"
[ "${out[1]}" = 1 ] || fail "cancelled challenge start left game ${out[1]}"
[[ "${out[2]}" == score:* ]] || fail "cancelled start over a challenge: score label '${out[2]}'"
! grep -qxF -e "${out[3]}" <(cut -d'"' -f6 "$solved") || fail "a cancelled winnable start still dealt a server deal"
[[ "${out[4]}" =~ ^-?[0-9,]+$ ]] || fail "the start after the cancels: score label '${out[4]}'"

# A new day's challenge clears the goals at the next start.
bash "$root/scripts/server.sh" publish-now >/dev/null
printf 'wait online 30\nprint challenges\nprint badge\n' >"$work/newday.script"
must_play newday
[ "$(cut -d' ' -f4-6 "$work/newday.out" | head -n3 | sort -u)" = "0 0 0" ] || fail "goals after a new day: $(cat "$work/newday.out")"
[ "$(sed -n 4p "$work/newday.out")" = "ip_challenge_0.png" ] || fail "badge after a new day"

# Winnable deals of Klondike 1 Card: each start deals a seeded deal and counts it; another start clears
# the winnable mode; re-deal in winnable mode deals the next one; after five the offer ends.
cut -d'"' -f6 "$solved" | sort >"$work/seeded"
{
  echo "wait online 30"
  echo "game 1"
  # The first deal is asked for once the counts are in: give it time to arrive.
  echo "frames 200"
  # The next deal is fetched ahead over the loopback: real time passes while these frames run.
  for step in winnable "game 1" "button 5" winnable "button 5" winnable winnable; do
    echo "$step"
    echo "frames 5"
    echo "print state"
    echo "frames 200"
  done
  echo "print game"
  echo "winnable"
} >"$work/walk.script"
# No card is touched here: a small table draws faster.
size=480x320 must_stop walk "no winnable deal is offered" walk
mapfile -t out <"$work/walk.out"
in_seeded() { grep -qxF -e "$1" "$work/seeded"; }
for k in 0 3 4 5 6; do in_seeded "${out[$k]}" || fail "winnable start $k dealt a deal not on the server"; done
for k in 1 2; do ! in_seeded "${out[$k]}" || fail "start $k after leaving winnable mode dealt a server deal"; done
[ "$(printf '%s\n' "${out[0]}" "${out[3]}" "${out[4]}" "${out[5]}" "${out[6]}" | sort -u | wc -l)" = 5 ] ||
  fail "the five winnable starts did not deal five different deals"

# Offline: no challenge, no winnable start, and the built-in deal on a game's first start.
offline() {
  "$game_bin" --headless --size "$size" --data-dir "$work/$2" --server "http://127.0.0.1:9" \
    --script "$work/$1.script" >"$work/$1.out" 2>"$work/$1.err" || return $?
}
printf 'wait online 5\nprint badge\ngame 3\nprint state\n' >"$work/off.script"
for run in offA offB; do
  offline off "$run" || fail "offline run failed: $(cat "$work/off.err")"
  mv "$work/off.out" "$work/$run.out"
done
[ "$(head -n1 "$work/offA.out")" = hidden ] || fail "offline badge: $(head -n1 "$work/offA.out")"
# Two fresh installs deal the same first Freecell: the built-in deal, not a shuffle.
[ "$(sed -n 2p "$work/offA.out")" = "$(sed -n 2p "$work/offB.out")" ] || fail "offline first start dealt no built-in deal"
printf 'wait online 5\nwinnable\n' >"$work/off4.script"
rc=0
offline off4 off4 || rc=$?
[ "$rc" = 2 ] && grep -q "no winnable deal is offered" "$work/off4.err" || fail "offline winnable start was not refused"
printf 'wait online 5\nmenu\nframes 5\nwidget doChallengeButton\n' >"$work/off5.script"
rc=0
offline off5 off5 || rc=$?
[ "$rc" = 2 ] && grep -q "no widget 'doChallengeButton'" "$work/off5.err" || fail "offline menu offers the challenge"
echo "challenge and winnable play: ok"
