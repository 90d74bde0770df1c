#!/usr/bin/env bash
# Desktop figures of tarrow-solitaire side by side with a popular open-source patience program, in
# one interleaved run on one virtual display (Xvfb, software OpenGL):
#   - start to first drawn table, windowed (both, timed by what reaches the screen) and headless (ours);
#   - idle CPU over IDLE seconds with the table shown (ours with a still and with an animated wallpaper);
#   - CPU of a scripted 2.5 s card drag (xdotool drives the same drag in both);
#   - peak RSS (VmHWM) at the end of each windowed run, and headless for ours.
# Figures are reported, never asserted. The peer (AisleRiot, Debian's "aisleriot") and xdotool are
# installed here when missing; they are for measuring only.
#
# usage: bench/desktop/peer_bench.sh [--rounds N] [--idle S] [--display :N] [--no-peer] LABEL=BINARY...
#   e.g. bench/desktop/peer_bench.sh before=/tmp/old/tarrow-solitaire after=build/rel/app/tarrow-solitaire
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rounds=3
idle=30
display=:117
peer=1
programs=()
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --idle) idle=$2; shift 2 ;;
    --display) display=$2; shift 2 ;;
    --no-peer) peer=0; shift ;;
    *=*) programs+=("$1"); shift ;;
    *) echo "usage: $0 [--rounds N] [--idle S] [--display :N] [--no-peer] LABEL=BINARY..." >&2; exit 2 ;;
  esac
done
[ ${#programs[@]} -gt 0 ] || { echo "$0: name at least one LABEL=BINARY of tarrow-solitaire" >&2; exit 2; }

need_apt=()
command -v xdotool >/dev/null || need_apt+=(xdotool)
command -v Xvfb >/dev/null || need_apt+=(xvfb)
[ "$peer" = 1 ] && [ ! -x /usr/games/sol ] && need_apt+=(aisleriot)
if [ ${#need_apt[@]} -gt 0 ]; then
  echo "installing ${need_apt[*]} for the measurement" >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need_apt[@]}" >/dev/null
fi

work=$(mktemp -d /tmp/peer-bench-XXXXXX)
cc -O2 -o "$work/xwait" "$here/xwait.c" -lX11
Xvfb "$display" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display SDL_AUDIODRIVER=dummy GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
sleep 1

ms() { date +%s%3N; }
# CPU time of every thread of a process, in nanoseconds.
cpu_ns() { awk '{ s += $1 } END { printf "%.0f\n", s }' /proc/"$1"/task/*/schedstat 2>/dev/null || echo 0; }
peak_kb() { awk '/^VmHWM/ { print $2 }' /proc/"$1"/status; }
percent() { awk -v a="$1" -v b="$2" -v s="$3" 'BEGIN { printf "%.2f", (b - a) / (s * 1e9) * 100 }'; }

# A fresh data directory whose table shows wallpaper $1 (2..7 still, 0 and 1 animated): a settings store
# in the text form holding only the wallpaper statistic, which every version reads (newer ones import it).
prepare_data() {
  local dir=$work/data-$2
  rm -rf "$dir"
  mkdir -p "$dir"
  printf 'tarrow-settings 1\nfrrank\t%s\nend 1\n' "$1" >"$dir/settings.store"
  echo "$dir"
}

# Drags from (fx, fy) to (tx, ty), fractions of the window, in 50 steps over 2.5 s, then waits 0.5 s
# for the card to settle; prints the CPU the process used meanwhile, in ms.
drag() {
  local pid=$1 win=$2 fx=$3 fy=$4 tx=$5 ty=$6
  eval "$(xdotool getwindowgeometry --shell "$win")"
  local x0 y0 x1 y1
  x0=$(awk -v a="$X" -v w="$WIDTH" -v f="$fx" 'BEGIN { printf "%d", a + w * f }')
  y0=$(awk -v a="$Y" -v h="$HEIGHT" -v f="$fy" 'BEGIN { printf "%d", a + h * f }')
  x1=$(awk -v a="$X" -v w="$WIDTH" -v f="$tx" 'BEGIN { printf "%d", a + w * f }')
  y1=$(awk -v a="$Y" -v h="$HEIGHT" -v f="$ty" 'BEGIN { printf "%d", a + h * f }')
  xdotool mousemove "$x0" "$y0"
  sleep 0.3
  local before after
  before=$(cpu_ns "$pid")
  xdotool mousedown 1
  for i in $(seq 1 50); do
    xdotool mousemove $((x0 + (x1 - x0) * i / 50)) $((y0 + (y1 - y0) * i / 50))
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.5
  after=$(cpu_ns "$pid")
  awk -v a="$before" -v b="$after" 'BEGIN { printf "%.1f", (b - a) / 1e6 }'
}

# One windowed run: start time, idle CPU, drag CPU, peak RSS. Prints one result line.
windowed_run() {
  local label=$1 title=$2 drag_from_x=$3 drag_from_y=$4 drag_to_x=$5 drag_to_y=$6
  shift 6
  local t0 line win drawn
  t0=$(ms)
  "$@" >"$work/out.txt" 2>"$work/err.txt" &
  app=$!
  if ! line=$("$work/xwait" "$title" 20000); then
    echo "$label: no drawn window titled \"$title\" within 20 s" >&2
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    app=
    return
  fi
  win=$(echo "$line" | cut -d' ' -f1)
  drawn=$(echo "$line" | cut -d' ' -f2)
  xdotool windowsize "$win" 1280 800 2>/dev/null || true
  sleep 3
  local a b idle_pct drag_ms peak
  a=$(cpu_ns "$app")
  sleep "$idle"
  b=$(cpu_ns "$app")
  idle_pct=$(percent "$a" "$b" "$idle")
  drag_ms=$(drag "$app" "$win" "$drag_from_x" "$drag_from_y" "$drag_to_x" "$drag_to_y")
  peak=$(peak_kb "$app")
  local internal
  internal=$(grep -o 'first table drawn after [0-9.]* ms' "$work/err.txt" | grep -o '[0-9.]* ms' || true)
  printf '%-22s start %5d ms%s  idle %6s %%  drag %7s ms CPU  peak RSS %6d KB\n' "$label" $((drawn - t0)) \
    "${internal:+ (own clock: $internal)}" "$idle_pct" "$drag_ms" $((peak))
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=
}

headless_run() {
  local label=$1 bin=$2 dir=$3
  local out
  out=$( { echo quit | TARROW_STARTUP_TIMING=1 /usr/bin/time -f 'peak %M KB' "$bin" --data-dir "$dir" --headless \
           --size 1280x800 --script - >/dev/null; } 2>&1 | grep -E 'first table|peak' | tr '\n' ' ')
  printf '%-22s headless: %s\n' "$label" "$out"
}

echo "peer_bench: $rounds rounds, idle $idle s, display $display, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq 1 "$rounds"); do
  echo "--- round $round"
  for entry in "${programs[@]}"; do
    label=${entry%%=*}
    bin=${entry#*=}
    still=$(prepare_data 3 "$label-still")
    animated=$(prepare_data 1 "$label-animated")
    # Klondike's seventh column: its face-up top card goes to the empty felt below and flies back.
    windowed_run "$label still" "Tarrow Solitaire" 0.855 0.60 0.50 0.85 \
      env TARROW_STARTUP_TIMING=1 "$bin" --data-dir "$still" --size 1280x800
    windowed_run "$label animated" "Tarrow Solitaire" 0.855 0.60 0.50 0.85 \
      env TARROW_STARTUP_TIMING=1 "$bin" --data-dir "$animated" --size 1280x800
    headless_run "$label" "$bin" "$still"
  done
  if [ "$peer" = 1 ]; then
    home=$work/peer-home
    rm -rf "$home"
    mkdir -p "$home"
    # AisleRiot starts with Klondike too: the same drag from its seventh column.
    windowed_run "aisleriot" "Klondike" 0.928 0.81 0.50 0.88 env HOME="$home" /usr/games/sol
  fi
done
