#!/usr/bin/env bash
# The long soak: the automatic player (src/app/automation/auto_player.h) plays GAMES whole
# games of every mode in the release build, one process per mode, each with its own seed,
# restarting the program half-way now and then, and checks the game after every move.
# Every finished game's replay is then played again by the program itself
# (blockpuzzle --replay FILE --check SCORE) and must end with the same score.
# Prints the figures of every mode and the total; exits non-zero on the first broken rule.
#
#   tools/soak.sh                 200 games per mode, seeds 1..5
#   GAMES=50 SEED=100 tools/soak.sh
#   BUILD_DIR=build/other tools/soak.sh   (a release build folder of your own)
set -euo pipefail
cd "$(dirname "$0")/.."

GAMES=${GAMES:-200}
SEED=${SEED:-1}
MODES=(classic plus bomb hexa timer)

if [ -n "${BUILD_DIR:-}" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD_DIR" --target blockpuzzle_tests blockpuzzle >/dev/null
else
  BUILD_DIR=build/release
  cmake --preset release >/dev/null
  cmake --build --preset release --target blockpuzzle_tests blockpuzzle >/dev/null
fi
TESTS="$BUILD_DIR/tests/blockpuzzle_tests"

LOGS=$(mktemp -d)
trap 'rm -rf "$LOGS"' EXIT
echo "soak: $GAMES games per mode (${MODES[*]}), seeds $SEED..$((SEED + ${#MODES[@]} - 1)), $TESTS"

start=$(date +%s)
pids=()
for i in "${!MODES[@]}"; do
  mode=${MODES[$i]}
  BLOCKPUZZLE_SOAK_GAMES=$GAMES BLOCKPUZZLE_SOAK_MODE=$mode BLOCKPUZZLE_SOAK_SEED=$((SEED + i)) \
    BLOCKPUZZLE_KEEP_REPLAYS="$LOGS/replays-$mode" \
    "$TESTS" --gtest_filter='SoakTest.WholeGamesOfEveryModeKeepTheGameConsistent' >"$LOGS/$mode.out" 2>"$LOGS/$mode.err" &
  pids+=($!)
done
failed=0
for i in "${!MODES[@]}"; do
  if ! wait "${pids[$i]}"; then
    failed=1
    echo "soak: ${MODES[$i]} FAILED:"
    grep -A20 -E "Failure|autoplay" "$LOGS/${MODES[$i]}.out" | head -60
  fi
done

# Each kept replay is named <n>-<mode>-<score>.replay: the program must replay it to that score.
replayed=0
for file in "$LOGS"/replays-*/*.replay; do
  [ -e "$file" ] || continue
  score=${file##*-}
  score=${score%.replay}
  if ! "$BUILD_DIR/blockpuzzle" --replay "$file" --check "$score" >/dev/null 2>"$LOGS/replay.err"; then
    failed=1
    echo "soak: the replay $(basename "$file") does not end with its score:"
    cat "$LOGS/replay.err"
  fi
  replayed=$((replayed + 1))
done
echo "soak: $replayed finished games replayed by --replay --check"
elapsed=$(($(date +%s) - start))

grep -h -E '^autoplay [a-z]+:' "$LOGS"/*.out || true
grep -h -E '^autoplay:' "$LOGS"/*.out | awk -v t="$elapsed" '
  { games += $3; moves += $5; ms = $7 + 0; if (ms > slowest) { slowest = ms; during = $0; sub(/.*ms /, "", during) } }
  END { printf "soak: games %d moves %d slowest-frame %.2f ms %s, %d s\n", games, moves, slowest, during, t }'
exit $failed
