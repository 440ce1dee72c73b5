#!/usr/bin/env bash
# Builds the libFuzzer programs (the `fuzz` preset: clang, address and undefined-behaviour
# sanitizers) and runs each one for a bounded time on a copy of its seeds in
# fuzz/corpus/<name>/, several at once. Any crash, leak, hang or sanitizer report fails
# the run (exit status 1); the input that caused it is kept under build/fuzz/artifacts/.
# Prints one line of figures per program. See docs/reliability.md.
#
#   tools/fuzz.sh                      every program, 40 s each, as many at once as CPUs
#   tools/fuzz.sh saved_game layout    only these
#   FUZZ_SECONDS=300 FUZZ_JOBS=1 tools/fuzz.sh saved_game
#   FUZZ_NO_BUILD=1 tools/fuzz.sh      use the programs already built
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH=${FUZZ_SECONDS:-40}
JOBS=${FUZZ_JOBS:-$(nproc)}
RSS_LIMIT_MB=${FUZZ_RSS_LIMIT_MB:-2048}
# One input running longer than this counts as a hang.
INPUT_TIMEOUT=${FUZZ_INPUT_TIMEOUT:-30}
BUILD_DIR=build/fuzz
ARTIFACTS="$BUILD_DIR/artifacts"

if [ -z "${FUZZ_NO_BUILD:-}" ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz
  echo "fuzz: built in $SECONDS s"
fi

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for program in "$BUILD_DIR"/fuzz/fuzz_*; do
    [ -x "$program" ] && [ -f "$program" ] && targets+=("${program##*/fuzz_}")
  done
fi
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no fuzz programs in $BUILD_DIR/fuzz" >&2; exit 1; }
[ "$JOBS" -gt ${#targets[@]} ] && JOBS=${#targets[@]}

# Seeds are copied here, so the programs never write into the repository; their data
# folders go here too (in memory when /dev/shm exists: the preference store syncs often).
scratch=${TMPDIR:-/tmp}
[ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && scratch=/dev/shm
WORK=$(mktemp -d "$scratch/blockpuzzle-fuzz.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$ARTIFACTS" "$WORK/tmp"

# Runs one program on a copy of its seeds; writes its log and exit status into $WORK.
run_one() {
  local name=$1 program="$BUILD_DIR/fuzz/fuzz_$1" corpus="$WORK/$1/corpus"
  mkdir -p "$corpus"
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$corpus/"
  local options=(-max_total_time="$SECONDS_EACH" -rss_limit_mb="$RSS_LIMIT_MB" -timeout="$INPUT_TIMEOUT"
                 -print_final_stats=1 -close_fd_mask=3 -artifact_prefix="$ARTIFACTS/$name-")
  [ -f "fuzz/dict/$name.dict" ] && options+=(-dict="fuzz/dict/$name.dict")
  local status=0
  if [ ! -x "$program" ]; then
    echo "no program $program" > "$WORK/$name.log"
    status=127
  else
    TMPDIR="$WORK/tmp" ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
      UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}" \
      "$program" "${options[@]}" "$corpus" > "$WORK/$name.log" 2>&1 || status=$?
  fi
  echo "$status" > "$WORK/$name.status"
}

echo "fuzz: ${#targets[@]} programs, ${SECONDS_EACH} s each, $JOBS at a time"
started=$SECONDS
running=0
for name in "${targets[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$JOBS" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
echo "fuzz: ran in $((SECONDS - started)) s"

failed=0
printf '%-20s %8s %9s %7s %8s  %s\n' program runs exec/s cov corpus result
for name in "${targets[@]}"; do
  log="$WORK/$name.log"
  status=$(cat "$WORK/$name.status" 2>/dev/null || echo 127)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
  seeds=$(find "fuzz/corpus/$name" -type f 2>/dev/null | wc -l)
  grown=$(find "$WORK/$name/corpus" -type f 2>/dev/null | wc -l)
  result=ok
  if [ "$status" != 0 ]; then
    result="FAILED (exit $status)"
    failed=1
  fi
  printf '%-20s %8s %9s %7s %8s  %s\n' "$name" "${runs:--}" "${speed:--}" "${cov:--}" "$seeds>$grown" "$result"
done

if [ "$failed" != 0 ]; then
  for name in "${targets[@]}"; do
    [ "$(cat "$WORK/$name.status" 2>/dev/null || echo 127)" = 0 ] && continue
    echo
    echo "==== $name: the report ===="
    # The sanitizer's or libFuzzer's report, without the thousands of progress lines.
    grep -vE '^#[0-9]+ +(NEW|REDUCE|pulse|RELOAD)' "$WORK/$name.log" | tail -60
  done
  echo
  echo "fuzz: FAILED; the inputs are in $ARTIFACTS (replay: $BUILD_DIR/fuzz/fuzz_<name> <file>)" >&2
  exit 1
fi
echo "fuzz: every program ran clean"
