#!/usr/bin/env bash
# Processor time of the game window left alone, against the bare SDL2 program of the
# start-up benchmark (bench/startup/minimal_window.cpp), which opens the same window and
# then only waits on its events (SDL_WaitEventTimeout, 100 ms). Two game runs: the main
# menu as it is (its title breathes, so it is drawn at the display's rate), and the main
# menu held still (still_menu.cpp: every tween ended after 2 s), on which nothing animates.
# Each program runs for SETTLE seconds, then its user + system time (/proc/<pid>/stat) is
# read over HOLD seconds. Prints the share of one core each used, and the ratios.
#
#   bench/idle_cpu/run.sh build/release      # SETTLE=3 HOLD=10 by default
#
# Video goes to SDL's offscreen driver and sound to the dummy driver unless the environment
# says otherwise.
set -euo pipefail

build=${1:-build/release}
settle=${SETTLE:-3}
hold=${HOLD:-10}
game=$build/blockpuzzle
minimal=$build/bench/startup/startup_minimal_window
still=$build/bench/idle_cpu/idle_still_menu
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/no-settings.ini"
ticks=$(getconf CLK_TCK)

# utime + stime of a process, in clock ticks (fields 14 and 15 after the command name).
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }

# Percent of one core used by the command over the held seconds.
core_percent() {
  "$@" >"$work/out.log" 2>&1 &
  local pid=$!
  sleep "$settle"
  local before after
  before=$(cpu_ticks "$pid")
  sleep "$hold"
  after=$(cpu_ticks "$pid")
  kill -TERM "$pid"
  wait "$pid" || true
  echo "scale=3; 100 * ($after - $before) / $ticks / $hold" | bc
}

echo "cores: $(nproc); video: $SDL_VIDEODRIVER; settle ${settle} s, held ${hold} s"
minimal_pct=$(core_percent "$minimal")
game_pct=$(core_percent "$game" --data-dir "$work/data" --config "$work/no-settings.ini")
still_pct=$(core_percent "$still" "$work/data")
echo "minimal window:             ${minimal_pct} % of one core"
echo "game, main menu:            ${game_pct} % of one core"
echo "game, main menu held still: ${still_pct} % of one core"
if [ "$(echo "$minimal_pct > 0" | bc)" = 1 ]; then
  echo "ratios to the minimal window: menu $(echo "scale=2; $game_pct / $minimal_pct" | bc)," \
    "still menu $(echo "scale=2; $still_pct / $minimal_pct" | bc)"
fi
