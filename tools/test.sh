#!/usr/bin/env bash
# Installs what is missing, then runs the checks, in this order:
#   0. tree     the includes keep the folder order (tools/check_layers.py) and the generated
#               files match their generators (tools/check_generated.py)
#   1. dev      the debug build and the whole test suite (with PostgreSQL and Redis running)
#   2. install  the .deb and cmake --install, run from throw-away folders (tools/check-install.sh)
#   3. shots    the README's screenshots, drawn by the headless game (tools/screenshots.sh)
#   4. asan     (--all) the whole test suite under the address and undefined-behaviour sanitizers
#   5. tsan     (--all) the tests whose work crosses threads, under ThreadSanitizer
#   6. fuzz     (--all) every fuzz program for a bounded time (tools/fuzz.sh)
# Stops at the first step that fails. Times of the steps are printed at the end.
#
#   tools/test.sh            steps 1 to 3
#   tools/test.sh --all      every step (what .ci/run does)
#   tools/test.sh --quick    the dev step only (also: BLOCKPUZZLE_QUICK=1)
set -euo pipefail
cd "$(dirname "$0")/.."

quick=${BLOCKPUZZLE_QUICK:-}
all=""
for arg in "$@"; do
  case "$arg" in
    --quick) quick=1 ;;
    --all) all=1 ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    *) echo "test.sh: unknown option $arg (try --help)" >&2; exit 2 ;;
  esac
done

tools/install-deps.sh test

timings=()
step() {
  local name=$1
  shift
  local start=$SECONDS
  echo "==== $name"
  "$@"
  timings+=("$(printf '%-6s %4d s' "$name" $((SECONDS - start)))")
}

# Configures, builds and runs the tests of one preset (dev, asan, tsan). The tests run with a
# throw-away PostgreSQL and Redis (tools/services.sh), so the profile server's tests run
# against SQLite and against PostgreSQL + Redis.
preset() {
  cmake --preset "$1"
  cmake --build --preset "$1"
  tools/services.sh run ctest --preset "$1"
}

tree() { python3 tools/check_layers.py && python3 tools/check_generated.py; }
step tree tree
step dev preset dev
if [ -z "$quick" ]; then
  step install tools/check-install.sh
  step shots tools/screenshots.sh build/dev
fi
if [ -z "$quick" ] && [ -n "$all" ]; then
  step asan preset asan
  step tsan preset tsan
  step fuzz tools/fuzz.sh
fi

echo "==== times"
printf '%s\n' "${timings[@]}"
