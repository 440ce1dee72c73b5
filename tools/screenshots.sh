#!/usr/bin/env bash
# Draws the README's screenshots with the headless game: the menu, a classic, a hexagonal and
# a bomb game and the shop, in the dark and the light theme, into docs/screenshots/.
# Usage: tools/screenshots.sh [BINARY]   (default build/dev/blockpuzzle; CI runs it)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build/dev/blockpuzzle}"
out=docs/screenshots
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# A dozen drops spread over the square board (a drop that does not fit is refused, as in play).
moves() {
  local slot=0
  for cell in "8 0" "8 4" "7 7" "6 1" "5 5" "4 0" "3 6" "2 2" "1 7" "0 0" "6 4" "2 5"; do
    echo "drag $slot $cell"
    slot=$(( (slot + 1) % 3 ))
  done
}

shots() {  # $1: theme suffix
  cat <<SCRIPT
spawn MainScreen
wait 2
screenshot $out/menu-$1.png
tap btn_shop
wait 1
screenshot $out/shop-$1.png
tap content/btn_close
wait 1
mode classic
spawn GamePlay
wait 1
$(moves)
wait 1
screenshot $out/classic-$1.png
mode hexa
spawn GamePlay_hex
wait 1
drag 0 4 4
drag 1 6 2
drag 2 2 5
drag 0 7 3
drag 1 3 2
drag 2 5 7
wait 1
screenshot $out/hexa-$1.png
mode bomb
spawn GamePlay
wait 1
$(moves)
wait 1
screenshot $out/bomb-$1.png
SCRIPT
}

{
  # First launch: accept the terms; the back key leaves the tutorial that follows.
  echo "wait 1"
  echo "tap Panel/btn_accept"
  echo "wait 1"
  echo "back"
  echo "wait 1"
  shots dark
  # The settings panel's switch turns the light theme on.
  echo "spawn MainScreen"
  echo "wait 1.5"
  echo "tap btn_setting"
  echo "wait 0.8"
  echo "tap SettingPanel/theme_row/btn_theme"
  echo "wait 0.5"
  echo "tap SettingPanel/btn_close"
  echo "wait 1"
  shots light
  echo "quit"
} | "$bin" --headless --data-dir "$data" --seed 11 --screen 540x960 --script -

# Every picture must exist and be more than a blank frame.
for f in menu shop classic hexa bomb; do
  for t in dark light; do
    size=$(stat -c %s "$out/$f-$t.png")
    if [ "$size" -lt 20000 ]; then
      echo "screenshots: $out/$f-$t.png looks empty ($size bytes)" >&2
      exit 1
    fi
  done
done
echo "screenshots: written to $out/"
