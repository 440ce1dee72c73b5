#!/usr/bin/env bash
# Draws the README's screenshots with the headless game: the menu (its daily card after a
# daily game), a classic, a hexagonal and a bomb game, the shop, the leaderboard, the more-games
# panel, the login dialog, the settings panel, a game
# with "Shapes on blocks" on, the statistics, a piece held mid-drag, a line clear three
# frames in, the scissor's overlay and the game-over card, in the dark and the light theme,
# into docs/screenshots/.
# The local profile server runs beside it on a free port, so the promotion places show its
# demo catalogue.
# Usage: tools/screenshots.sh [BUILD_DIR]   (default build/dev; CI runs it)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/dev}"
bin="$build/blockpuzzle"
out=docs/screenshots
mkdir -p "$out"
data="$(mktemp -d)"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$data"
}
trap cleanup EXIT

"$build/tools/profile_server/blockpuzzle-profile-server" --port 0 --database :memory: --demo-players 30 \
  > "$data/server.log" 2>&1 &
server_pid=$!
url=""
for _ in $(seq 50); do
  url=$(sed -n 's/^serving on \(http:[^ ]*\).*/\1/p' "$data/server.log")
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "screenshots: the profile server did not start" >&2; cat "$data/server.log" >&2; exit 1; }

# A dozen drops spread over the square board (a drop that does not fit is refused, as in play).
moves() {
  local slot=0
  for cell in "8 0" "8 4" "7 7" "6 1" "5 5" "4 0" "3 6" "2 2" "1 7" "0 0" "6 4" "2 5"; do
    echo "drag $slot $cell"
    slot=$(( (slot + 1) % 3 ))
  done
}

# Six drops over the hexagonal board.
hexa_moves() {
  for drop in "0 4 4" "1 6 2" "2 2 5" "0 7 3" "1 3 2" "2 5 7"; do echo "drag $drop"; done
}

# Opens a panel from the menu, photographs it and closes it again.
panel_shot() {  # $1: picture name, $2: button that opens it, $3: its close button, $4: seconds to settle
  printf 'tap %s\nwait %s\nscreenshot %s\ntap %s\nwait 1\n' "$2" "$4" "$out/$1.png" "$3"
}

shots() {  # $1: theme suffix
  cat <<SCRIPT
spawn MainScreen
wait 1.5
setdate 2026-12-26
tap btn_daily
wait 1
$(moves)
wait 1
tap btn_setting
wait 0.8
tap SettingPanel/btn_rateOrHome
wait 2
screenshot $out/menu-$1.png
$(panel_shot "shop-$1" btn_shop content/btn_close 1)
$(panel_shot "rank-$1" btn_rank Panel/btn_close 2)
$(panel_shot "more-$1" btn_moreGame card/btn_return 2)
$(panel_shot "login-$1" btn_facebook SocialLoginDialog/btn_cancel 1)
mode classic
spawn GamePlay
wait 1
$(moves)
wait 1
screenshot $out/classic-$1.png
mode hexa
spawn GamePlay_hex
wait 1
$(hexa_moves)
wait 1
screenshot $out/hexa-$1.png
mode bomb
spawn GamePlay
wait 1
$(moves)
wait 1
screenshot $out/bomb-$1.png
tap btn_setting
wait 0.8
tap SettingPanel/btn_rateOrHome
wait 2
SCRIPT
}

# The settings panel, then a game with "Shapes on blocks" on (square board in the dark theme,
# hexagonal in the light one); the switch goes off again afterwards.
symbols() {  # $1: theme suffix, $2: mode, $3: screen
  cat <<SCRIPT
spawn MainScreen
wait 1.5
tap btn_setting
wait 0.8
screenshot $out/settings-$1.png
tap SettingPanel/patterns_row/btn_patterns
wait 0.5
tap SettingPanel/btn_close
wait 1
mode $2
spawn $3
wait 1
$(if [ "$2" = hexa ]; then hexa_moves; else moves; fi)
wait 1
screenshot $out/symbols-$1.png
tap btn_setting
wait 0.8
tap SettingPanel/btn_rateOrHome
wait 2
tap btn_setting
wait 0.8
tap SettingPanel/patterns_row/btn_patterns
wait 0.5
tap SettingPanel/btn_close
wait 1
SCRIPT
}

# A tutorial step's piece held over its gap (pointer X Y puts the anchor cell under the
# lifted piece), then let go and caught three frames into the clear.
drag_and_clear() {  # $1: theme suffix, $2 $3: pointer
  cat <<SCRIPT
hold 1 $2 $3
screenshot $out/drag-$1.png
release
frames 3
screenshot $out/clear-$1.png
wait 2
SCRIPT
}

# The scissor's overlay over a Survival game, then the game-over card when its time runs out.
scissor_and_game_over() {  # $1: theme suffix
  cat <<SCRIPT
mode timer
spawn GamePlay
wait 1.5
tap Btn_Scissor
wait 0.6
screenshot $out/scissor-$1.png
tap maskOfScissor/btn_close
wait 0.5
drag 0 4 4
wait 70
screenshot $out/gameover-$1.png
tap btn_home
wait 1.5
SCRIPT
}

{
  # First launch: accept the terms; the tutorial that follows shows the drag and the clear,
  # and the back key leaves it.
  echo "wait 1"
  echo "tap Panel/btn_accept"
  echo "wait 1.5"
  # Its row in the light theme (the in-game settings switch it), its column in the dark one.
  echo "tap head/btn_setting"
  echo "wait 0.8"
  echo "tap SettingPanel/theme_row/btn_theme"
  echo "wait 0.5"
  echo "tap SettingPanel/btn_close"
  echo "wait 1"
  drag_and_clear light 360 680
  echo "tap head/btn_setting"
  echo "wait 0.8"
  echo "tap SettingPanel/theme_row/btn_theme"
  echo "wait 0.5"
  echo "tap SettingPanel/btn_close"
  echo "wait 1"
  drag_and_clear dark 504 752
  # The back key closes the tutorial's closing card, then leaves the tutorial.
  echo "back"
  echo "wait 1"
  echo "back"
  echo "wait 1"
  # A scissor from the shop's free video, for the overlay's pictures.
  echo "tap btn_shop"
  echo "wait 1"
  echo "tap btn_freeScissor"
  echo "wait 8"
  echo "tap RewardedVideo/btn_closeAd"
  echo "wait 1"
  echo "tap content/btn_close"
  echo "wait 1"
  scissor_and_game_over dark
  # The first game over asks for a rating once the player leaves the card.
  echo "tap ResUs/card/header/btn_close"
  echo "wait 1"
  shots dark
  symbols dark classic GamePlay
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
  symbols light hexa GamePlay_hex
  scissor_and_game_over light
  echo "quit"
} | "$bin" --headless --data-dir "$data/game" --seed 11 --screen 540x960 --script - \
    --profile-server "$url" --promotion-media-base "$url/promotion/" \
    --catalogue-url "$url/promotion/V2/GameAndroid.xml"

# The statistics after a classic game, in a data folder of their own.
{
  echo "wait 1"
  echo "tap Panel/btn_accept"
  echo "wait 1"
  echo "back"
  echo "wait 1"
  # A classic game of the dozen drops (its lines and time count; it has not ended).
  echo "tap btn_classic"
  echo "wait 1.5"
  moves
  echo "wait 1"
  echo "tap btn_setting"
  echo "wait 0.8"
  echo "tap SettingPanel/btn_rateOrHome"
  echo "wait 2"
  for theme in dark light; do
    echo "spawn MainScreen"
    echo "wait 1.5"
    echo "tap btn_stats"
    echo "wait 1.5"
    echo "screenshot $out/stats-$theme.png"
    echo "tap Statistics/btn_close"
    echo "wait 1"
    echo "tap btn_setting"
    echo "wait 0.8"
    echo "tap SettingPanel/theme_row/btn_theme"
    echo "wait 0.5"
    echo "tap SettingPanel/btn_close"
    echo "wait 1"
  done
  echo "quit"
} | "$bin" --headless --data-dir "$data/stats" --seed 11 --screen 540x960 --script - > /dev/null

# Every picture must exist and be more than a blank frame.
for f in menu shop rank more login classic hexa bomb settings symbols stats drag clear scissor gameover; do
  for t in dark light; do
    size=$(stat -c %s "$out/$f-$t.png")
    if [ "$size" -lt 20000 ]; then
      echo "screenshots: $out/$f-$t.png looks empty ($size bytes)" >&2
      exit 1
    fi
  done
done
echo "screenshots: written to $out/"
