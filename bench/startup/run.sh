#!/usr/bin/env bash
# Start-up and memory of the game against a minimal SDL2 program that opens the same window
# and draws one frame (minimal_window.cpp). For each video set-up it measures, RUNS times:
#   - the wall time from starting the program to its first presented frame (both programs
#     write "first frame presented" then; BLOCKPUZZLE_EXIT_AFTER_FIRST_FRAME=1 ends them there);
#   - the peak memory (maximum resident set size) of the program after running HOLD seconds,
#     and of the same minimal window drawing textured quads at 60 Hz (drawing_window.cpp):
#     drawing at all costs a GL driver memory that a window which only clears never spends;
#   - for the game, the longest frame of its first two seconds after the first presented one
#     (frame_gaps.cpp, preloaded into the memory runs; HOLD must leave it those two seconds);
# and prints the medians and the ratio game / minimal as a Markdown table.
#
#   bench/startup/run.sh [BUILD_DIR]        # default build/release; RUNS=10 HOLD=3
#
# Set-ups: SDL's offscreen video driver with the renderer SDL picks (what the game gets there),
# the same with SDL's software renderer, and the X11 display when DISPLAY is set. Sound goes
# to SDL's dummy driver unless SDL_AUDIODRIVER says otherwise.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build/release}
runs=${RUNS:-10}
hold=${HOLD:-3}
probe=$build/bench/startup/startup_probe
minimal=$build/bench/startup/startup_minimal_window
drawing=$build/bench/startup/startup_drawing_window
gaps=$build/bench/startup/libstartup_frame_gaps.so
game=$build/blockpuzzle
for program in "$probe" "$minimal" "$drawing" "$game" "$gaps"; do
  [ -x "$program" ] || { echo "run.sh: $program is missing; build $build first" >&2; exit 1; }
done
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

work=$(mktemp -d "${TMPDIR:-/tmp}/bp-startup.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The game starts as on a player's second run: its data folder exists (made by the warm-up run).
game_cmd=("$game" --data-dir "$work/data" --config "$work/no-settings.ini")

# Prints one value ("first_frame_ms" or "peak_rss_kb") of one probe run, under the set-up's
# environment (env_vars of run_setup) plus any VAR=value given before the probe's arguments.
measure() {  # $1: value name, then [VAR=value...] and the probe's arguments
  local name=$1
  shift
  local line
  line=$(env "${env_vars[@]}" "$@") || { echo "run.sh: probe failed: $*" >&2; exit 1; }
  sed -n "s/.*$name=\([0-9.]*\).*/\1/p" <<<"$line"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

run_setup() {  # $1: label, $2...: environment for both programs
  local label=$1
  shift
  local -a env_vars=("$@")
  local renderer
  renderer=$(env "${env_vars[@]}" BLOCKPUZZLE_EXIT_AFTER_FIRST_FRAME=1 "$minimal" 2>&1 | sed -n 's/^renderer: //p')
  # Warm-up: page cache, font cache, the game's data folder.
  env "${env_vars[@]}" BLOCKPUZZLE_EXIT_AFTER_FIRST_FRAME=1 "$probe" -- "$minimal" >/dev/null
  env "${env_vars[@]}" BLOCKPUZZLE_EXIT_AFTER_FIRST_FRAME=1 "$probe" -- "${game_cmd[@]}" >/dev/null

  local -a min_ms=() game_ms=() min_kb=() draw_kb=() game_kb=() game_gap=()
  for ((i = 0; i < runs; ++i)); do
    min_ms+=("$(measure first_frame_ms BLOCKPUZZLE_EXIT_AFTER_FIRST_FRAME=1 "$probe" -- "$minimal")")
    game_ms+=("$(measure first_frame_ms BLOCKPUZZLE_EXIT_AFTER_FIRST_FRAME=1 "$probe" -- "${game_cmd[@]}")")
  done
  for ((i = 0; i < runs; ++i)); do
    min_kb+=("$(measure peak_rss_kb "$probe" --hold "$hold" -- "$minimal")")
    draw_kb+=("$(measure peak_rss_kb "$probe" --hold "$hold" -- "$drawing")")
    rm -f "$work/gaps"
    game_kb+=("$(measure peak_rss_kb LD_PRELOAD="$gaps" BLOCKPUZZLE_FRAME_GAPS_OUT="$work/gaps" \
                 "$probe" --hold "$hold" -- "${game_cmd[@]}")")
    game_gap+=("$(sed -n 's/.*longest_frame_ms=\([0-9.]*\).*/\1/p' "$work/gaps" 2>/dev/null || echo -1)")
  done
  local mm gm mk dk gk gg
  mm=$(printf '%s\n' "${min_ms[@]}" | median)
  gm=$(printf '%s\n' "${game_ms[@]}" | median)
  mk=$(printf '%s\n' "${min_kb[@]}" | median)
  dk=$(printf '%s\n' "${draw_kb[@]}" | median)
  gk=$(printf '%s\n' "${game_kb[@]}" | median)
  gg=$(printf '%s\n' "${game_gap[@]}" | median)
  awk -v l="$label ($renderer)" -v mm="$mm" -v gm="$gm" -v mk="$mk" -v dk="$dk" -v gk="$gk" -v gg="$gg" 'BEGIN {
    printf "| %s | %.0f ms | %.0f ms | %.2f | %.1f MB | %.1f MB | %.1f MB | %+.1f MB | %+.1f MB | %.0f ms |\n",
      l, mm, gm, gm / mm, mk / 1024, dk / 1024, gk / 1024, (gk - mk) / 1024, (gk - dk) / 1024, gg }'
}

echo "Start-up to the first presented frame and peak memory after ${hold} s, medians of $runs runs"
echo "($(nproc) cores; $(uname -sr))."
echo
echo "| set-up (renderer) | minimal: first frame | game: first frame | ratio | minimal: peak RSS | drawing: peak RSS | game: peak RSS | game − minimal | game − drawing | game: longest frame of the first 2 s |"
echo "|---|---|---|---|---|---|---|---|---|---|"
run_setup "offscreen" SDL_VIDEODRIVER=offscreen
run_setup "offscreen, software renderer" SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software
if [ -n "${DISPLAY:-}" ]; then
  run_setup "X11 display $DISPLAY" SDL_VIDEODRIVER=x11
else
  echo
  echo "(DISPLAY is not set: no run on an X display.)"
fi
