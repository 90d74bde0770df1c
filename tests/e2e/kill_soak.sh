#!/usr/bin/env bash
# Crash consistency: the program plays scripted Klondike 1 Card games (a sorted deal won by 52 taps,
# then a new game, and so on) while this driver kills it with SIGKILL at random moments. After every
# kill the next start must load, and
# - the position is one the game passed through: the last one printed before the kill, or the one the
#   action in flight led to (a kill loses at most the move in flight);
# - the turn count matches that position;
# - the statistics never go backwards, no game is counted lost, and every win reached is counted.
#
#   kill_soak.sh BINARY [KILLS] [SEED] [SECONDS]
# KILLS (default 6) kills are made; the run fails when they are not all made within SECONDS
# (default 600). The suite runs a few; `kill_soak.sh build/app/tarrow-solitaire 200` is the soak.
set -euo pipefail
bin=$1
kills=${2:-6}
seed=${3:-$$}
budget=${4:-600}
RANDOM=$seed
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data="$work/data"
run() { "$bin" --headless --size 640x400 --data-dir "$data" --script "$@"; }
fail() {
  echo "kill_soak (seed $seed, after $made kills): $*" >&2
  [ -f "$work/out.txt" ] && { echo "--- output of the killed run:" >&2; tail -n 6 "$work/out.txt" >&2; }
  exit 1
}

sorted='-9'
for column in 6 7 8 9; do
  for rank in 13 12 11 10 9 8 7 6 5 4 3 2 1; do
    sorted+=$(printf -- '-%02d-%03d-1' "$column" $(((column - 6) * 13 + rank)))
  done
done
# The taps that win the sorted deal: every ace, then every two, and so on.
taps=()
for rank in $(seq 1 13); do for suit in 0 1 2 3; do taps+=($((suit * 13 + rank))); done; done

# The positions and turn counts of the game, from one run without kills.
declare -A position turnsAt
{
  printf '%s\n' "game 1" "frames 5" "load $sorted" "frames 60" "print state" "print turns"
  for serial in "${taps[@]}"; do printf '%s\n' "tapcard $serial" "frames 20" "print state" "print turns"; done
} >"$work/reference.script"
mkdir -p "$data"
run "$work/reference.script" >"$work/reference.txt" 2>"$work/reference.err" || {
  cat "$work/reference.err"
  exit 1
}
k=0
while read -r state && read -r turns; do
  position[$state]=$k
  turnsAt[$k]=$turns
  k=$((k + 1))
done <"$work/reference.txt"
[ "$k" -eq 53 ] || { echo "the reference game printed $k positions, not 53"; exit 1; }
rm -rf "$data"

# Progress is an ordinal: game g has a fresh deal (g*54), then the sorted deal with k cards moved
# (g*54 + 1 + k); k = 52 is won.
ordinal=0
wonGames=0
maxStats=(0 0 0 0)
made=0

checkStats() {
  local line=$1 where=$2
  local w1 starts w2 wins w3 losses w4 streak w5 cash
  read -r w1 starts w2 wins w3 losses w4 streak w5 cash <<<"$line"
  [ "$w1 $w2 $w3 $w4 $w5" = "starts wins losses streak cash" ] || fail "$where: bad stats line '$line'"
  local now=("$starts" "$wins" "$losses" "$streak") i
  for i in 0 1 2 3; do
    [ "${now[$i]}" -ge "${maxStats[$i]}" ] || fail "$where: statistics went back: '$line' after ${maxStats[*]}"
    maxStats[$i]=${now[$i]}
  done
  [ "$losses" -eq 0 ] || fail "$where: a game was counted lost: '$line'"
  [ "$wins" -ge "$wonGames" ] || fail "$where: $wonGames games were won, but the store counts $wins: '$line'"
  return 0
}

# Moves the known progress to a printed or resumed position: the same one, or the one the next action
# leads to. A fresh deal may also follow the position before the winning tap: the winning tap was
# saved (and its win counted), and a start after a won game deals afresh.
advance() {
  local state=$1 turns=$2 where=$3
  local g=$((ordinal / 54)) s=$((ordinal % 54)) next
  if [ -n "${position[$state]+set}" ]; then
    local k=${position[$state]}
    [ "$turns" = "${turnsAt[$k]}" ] || fail "$where: turn count $turns at the position with $k cards moved"
    next=$((g * 54 + 1 + k))
    [ "$next" -lt "$ordinal" ] && next=$(((g + 1) * 54 + 1 + k))
  else
    [ "${#state}" -eq 470 ] && [ "$turns" = 0 ] ||
      fail "$where: a position the game never passed through (turns $turns): $state"
    next=$(((g + 1) * 54))
    [ "$s" -eq 0 ] && next=$ordinal
  fi
  local ahead=$((next - ordinal))
  if [ "$ahead" -eq 2 ] && [ "$s" -eq 52 ] && [ $((next % 54)) -eq 0 ]; then
    wonGames=$((g + 1))
  elif [ "$ahead" -lt 0 ] || [ "$ahead" -gt 1 ]; then
    fail "$where: position $next after $ordinal (turns $turns): $state"
  fi
  ordinal=$next
  [ $((ordinal % 54)) -eq 53 ] && wonGames=$((ordinal / 54 + 1))
  return 0
}

started=$SECONDS
while [ "$made" -lt "$kills" ]; do
  [ $((SECONDS - started)) -lt "$budget" ] || fail "only $made of $kills kills in ${budget}s"
  # The start after the last kill: it must load, and show where the game was.
  printf '%s\n' "print state" "print turns" "print stats" >"$work/check.script"
  status=0
  run "$work/check.script" >"$work/check.txt" 2>"$work/check.err" || status=$?
  [ "$status" -eq 0 ] || { cat "$work/check.err" >&2; fail "the start after the kill failed with status $status"; }
  { read -r state; read -r turns; read -r stats; } <"$work/check.txt"
  # The first of these starts follows the reference run's clean exit, not a kill.
  advance "$state" "$turns" "start after kill $made"
  checkStats "$stats" "start after kill $made"
  # A start after a won game deals afresh at once; that is the fresh deal of the next game.
  {
    step=$((ordinal % 54))
    if [ "$step" -eq 0 ] || [ "$step" -eq 53 ]; then
      printf '%s\n' "game 1" "frames 5" "print state" "print turns" "print stats"
      printf '%s\n' "load $sorted" "frames 60" "print state" "print turns" "print stats"
      step=1
    fi
    for ((j = step - 1; j < 52; j++)); do
      printf '%s\n' "tapcard ${taps[$j]}" "frames 20" "print state" "print turns" "print stats"
    done
    printf '%s\n' "frames 100" "print stats"
  } >"$work/play.script"
  # Started, then killed after a random time from nothing to about three seconds.
  # The program itself is the background job, so that the kill reaches it and not a shell around it.
  "$bin" --headless --size 640x400 --data-dir "$data" --script "$work/play.script" >"$work/out.txt" \
    2>"$work/err.txt" &
  pid=$!
  sleep "$((RANDOM % 3)).$((RANDOM % 1000))"
  if kill -KILL "$pid" 2>/dev/null; then made=$((made + 1)); fi
  wait "$pid" 2>/dev/null || true
  # What the run printed before it died happened in this order: each position is the next one. A
  # position is printed with its turn count on the next line; one whose count was cut off is left out.
  mapfile -t lines <"$work/out.txt"
  for ((i = 0; i < ${#lines[@]}; i++)); do
    if [[ ${lines[$i]} == starts* ]]; then
      checkStats "${lines[$i]}" "killed run $made"
    elif [ $((i + 1)) -lt ${#lines[@]} ]; then
      advance "${lines[$i]}" "${lines[$((i + 1))]}" "killed run $made"
      i=$((i + 1))
    fi
  done
done
echo "kill_soak: $made kills, $wonGames games won, seed $seed, $((SECONDS - started))s"
