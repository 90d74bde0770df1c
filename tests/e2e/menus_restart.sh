#!/usr/bin/env bash
# Everything the player changes in the menus survives a restart: a favourite, the options, the card
# faces and back, a still wallpaper, then their own picture as wallpaper and card back.
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
picture=$(dirname "$bin")/../resources/atlases/ippreview.png
[ -f "$picture" ] || { echo "no picture at $picture"; exit 1; }
run() { "$bin" --headless --data-dir "$work/data" --script - 2>"$work/err.txt"; }

first=$(printf '%s\n' "menu" "select 50" "widget favorite" "widget exitMenuButton" \
  "menu" "widget optionsButton" "widget soundBox" "widget okayButton" \
  "menu" "widget customizeButton" "widget easyRead" "widget classicback" "select 3" "widget okayButton" \
  "print prefs" "print wallpaper" | run)
second=$(printf '%s\n' "print prefs" "print wallpaper" "menu" "print menu" | run)
expected_first=$'0111000100001\n3'
if [ "$first" != "$expected_first" ]; then
  echo "changes: expected"; echo "$expected_first"; echo "got"; echo "$first"; cat "$work/err.txt"; exit 1
fi
case "$second" in
  "$expected_first"$'\n'"Yukon|Aces Up|"*) ;;
  *) echo "after a restart:"; echo "$second"; cat "$work/err.txt"; exit 1 ;;
esac

third=$(printf '%s\n' "menu" "widget customizeButton" "select 8" "pick $picture" "widget customback" \
  "pick $picture" "widget okayButton" "print prefs" "print wallpaper" | run)
fourth=$(printf '%s\n' "print prefs" "print wallpaper" | run)
expected_third=$'0111000101100\n8'
if [ "$third" != "$expected_third" ] || [ "$fourth" != "$expected_third" ]; then
  echo "own pictures: expected"; echo "$expected_third"; echo "got"; echo "$third"; echo "after a restart"; echo "$fourth"
  cat "$work/err.txt"; exit 1
fi
for f in tws_wallpaper.jpg tws_cardback.jpg; do
  [ -s "$work/data/$f" ] || { echo "no $f written"; exit 1; }
done
