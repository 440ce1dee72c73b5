#!/usr/bin/env bash
# Checks the game's window as a desktop user meets it, under a virtual X server (Xvfb) driven
# by xdotool: the window's icon, F11 and Alt+Enter, the size and place kept for the next
# start, a kept place that is off every display, and drawing at the window's pixel size.
# Each start has fresh XDG folders under WORK_DIR; the game is stopped as a logout stops it.
#
#   tools/check-window.sh GAME_PROGRAM WORK_DIR
set -euo pipefail
game=$1
work=$2

say() { echo "check-window: $*"; }
fail() {
  echo "check-window: FAILED: $*" >&2
  [ -f "$work/game.err" ] && tail -20 "$work/game.err" >&2
  exit 1
}
for tool in Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null || { say "$tool is not installed (tools/install-deps.sh test); skipping"; exit 0; }
done

mkdir -p "$work/home"
xvfb="" game_pid=""
cleanup() {
  [ -z "$game_pid" ] || kill -9 "$game_pid" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

# A display of its own: Xvfb picks a free number and writes it to the file.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"

home=$work/home
log=$home/state/blockpuzzle/blockpuzzle.log
placement=$home/state/blockpuzzle/window.json
wid=""

start_game() {
  : >"$work/game.err"
  (cd "$home" && exec env HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
     XDG_STATE_HOME="$home/state" XDG_CACHE_HOME="$home/cache" SDL_AUDIODRIVER=dummy \
     "$game" "$@" 2>>"$work/game.err") &
  game_pid=$!
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Block Puzzle$' | head -1) || fail "no game window"
  wait_for_log "first frame presented"
}
stop_game() {
  kill -TERM "$game_pid"
  wait "$game_pid" || fail "the game did not end cleanly on SIGTERM"
  game_pid=""
}
# Waits until the run's log has a line with the text (the newest run's lines only).
wait_for_log() {
  for _ in $(seq 200); do
    [ -f "$log" ] && tail -n "+$((log_start + 1))" "$log" | grep -qF "$1" && return 0
    sleep 0.1
  done
  fail "the log never said '$1'"
}
mark_log() { log_start=$( [ -f "$log" ] && wc -l <"$log" || echo 0); }
geometry() {  # "WxH at X,Y" of the game window
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  echo "${WIDTH}x${HEIGHT} at ${X},${Y}"
}
expect_geometry() {
  local now
  for _ in $(seq 50); do now=$(geometry); [ "$now" = "$1" ] && return 0; sleep 0.1; done
  fail "$2: the window is $now, expected $1"
}

# First start: the default size, centred on the display, with the game's icon, drawn at its
# pixel size.
mark_log
start_game
expect_geometry "540x960 at 370,32" "first start"
xprop -id "$wid" _NET_WM_ICON | grep -q "Icon (64 x 64)" || fail "the window has no 64 x 64 icon (_NET_WM_ICON)"
wait_for_log "drawing at 540x960 pixels"
say "first start: 540x960, centred, with its icon"

# F11 and Alt+Enter switch fullscreen.
mark_log
xdotool key --window "$wid" F11
wait_for_log "window: fullscreen"
xdotool key --window "$wid" alt+Return
wait_for_log "window: windowed"
say "F11 and Alt+Enter switch fullscreen"

# Moved and resized, then stopped: the next start opens there.
xdotool windowmove "$wid" 100 50
xdotool windowsize "$wid" 600 800
expect_geometry "600x800 at 100,50" "moved and resized"
sleep 0.3
stop_game
grep -q '"width":600' "$placement" || fail "window.json does not keep the size: $(cat "$placement")"
mark_log
start_game
expect_geometry "600x800 at 100,50" "second start"
say "size and place kept: $(geometry)"

# Left in fullscreen: the next start is fullscreen.
xdotool key --window "$wid" F11
wait_for_log "window: fullscreen"
stop_game
mark_log
start_game
wait_for_log "(fullscreen)"
stop_game
say "fullscreen kept"

# Kept on a display that is gone: centred on the one there is.
echo '{"x":5000,"y":4000,"width":540,"height":960,"fullscreen":false}' >"$placement"
mark_log
start_game
expect_geometry "540x960 at 370,32" "a place off every display"
wait_for_log "does not fit today's displays"
stop_game
say "a place off every display: centred instead"
say "all fine"
