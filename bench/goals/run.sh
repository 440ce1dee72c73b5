#!/usr/bin/env bash
# Every frame-cost goal in one run, each against its bare counterpart measured in the same
# run, printed as one Markdown table (measured, bare, ratio, goal, met):
#   - the busiest gameplay frames' update at p99 (a drag with hint and line preview; a six-line
#     clear), against 1 % of a 60 Hz frame (bench_platform_frame);
#   - a full gameplay frame on the window's GL path against a bare SDL2 loop drawing the same
#     quads (bench_gl_frame);
#   - start to the first presented frame and peak memory against the minimal SDL2 window,
#     peak memory also against that window drawing textured quads (what drawing at all costs
#     the GL driver), and the longest frame of the first two seconds (bench/startup/run.sh);
#   - the main menu held still, share of one core, against the minimal window
#     (bench/idle_cpu/run.sh);
#   - the worst frame that saves a move while a thread writes the disk and calls fdatasync in
#     a loop: the store's frame (bench_save_frame) and every frame of the six-line clears with
#     the data folder on that disk (bench_platform_frame).
#
#   bench/goals/run.sh [BUILD_DIR]     # default build/release (cmake --preset release first)
#
# The disk-load runs write to BUILD_DIR (it must be on a real disk, not tmpfs). RUNS and HOLD
# are passed on to the start-up runs (default here: RUNS=5 HOLD=3).
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build/release}
for program in bench/bench_platform_frame bench/bench_gl_frame bench/bench_save_frame bench/startup/startup_drawing_window blockpuzzle; do
  [ -x "$build/$program" ] || { echo "goals: $build/$program is missing; build $build first" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/bp-goals.XXXXXX")
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

echo "goals: gameplay frames" >&2
TMPDIR=/dev/shm BLOCKPUZZLE_BENCH_DIR=$(realpath "$build") "$build/bench/bench_platform_frame" \
  --benchmark_filter='BM_Gameplay(DragFrame|SixLineClearFrames)' \
  --benchmark_out="$work/frames.json" --benchmark_out_format=json >/dev/null 2>&1
echo "goals: GL frame" >&2
"$build/bench/bench_gl_frame" --benchmark_filter='BM_Gl(GameplayFrame|BareQuads)/' --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_out="$work/gl.json" --benchmark_out_format=json >/dev/null 2>&1
echo "goals: saving beside the disk load" >&2
(cd "$build" && BLOCKPUZZLE_BENCH_DIR=$PWD ./bench/bench_save_frame --benchmark_filter='BM_SaveFrameStore/disk:1' \
  --benchmark_out="$work/save.json" --benchmark_out_format=json) >/dev/null 2>&1
echo "goals: start-up and memory" >&2
RUNS=${RUNS:-5} HOLD=${HOLD:-3} bench/startup/run.sh "$build" >"$work/startup.md"
echo "goals: idle menu" >&2
bench/idle_cpu/run.sh "$build" >"$work/idle.txt"

python3 - "$work" <<'PY'
import json, re, subprocess, sys
work = sys.argv[1]

def bench(path):
    return {b["name"]: b for b in json.load(open(f"{work}/{path}"))["benchmarks"]}

rows = []
def row(what, measured, bare, ratio, goal, met):
    rows.append(f"| {what} | {measured} | {bare} | {ratio} | {goal} | {'met' if met else '**missed**'} |")

frames = bench("frames.json")
for name, label in [("BM_GameplayDragFrame", "drag frame with hint and line preview"),
                    ("BM_GameplaySixLineClearFrames", "six-line clear frames")]:
    b = next(v for k, v in frames.items() if k.startswith(name + "/") or k == name)
    p99 = b["p99_us"]
    row(f"update, {label}, p99", f"{p99:.0f} µs", "16,667 µs (a 60 Hz frame)", f"{p99 / 16667:.2%}", "≤ 1 %",
        p99 <= 166.7)

gl = bench("gl.json")
for size in ["540x960", "1080x1920"]:
    def median(prefix):  # names run "BM_GlBareQuads/540/960/real_time_median"
        for k, v in gl.items():
            if k.startswith(prefix + size.replace("x", "/") + "/") and k.endswith("_median"):
                return v["real_time"], v["time_unit"]
        raise SystemExit(f"goals: no {prefix} at {size} in bench_gl_frame's output")
    game, unit = median("BM_GlGameplayFrame/")
    bare, _ = median("BM_GlBareQuads/")
    row(f"full gameplay frame, GL, {size}", f"{game:.2f} {unit}", f"{bare:.2f} {unit}", f"{game / bare:.2f} ×",
        "≤ 1.3 ×", game / bare <= 1.3)

for line in open(f"{work}/startup.md"):
    cells = [c.strip() for c in line.strip().strip("|").split("|")]
    if len(cells) != 10 or not cells[1].endswith(" ms") or cells[0].startswith("set-up"):
        continue
    setup = cells[0]
    mm, gm = float(cells[1].split()[0]), float(cells[2].split()[0])
    mk, dk, gk = (float(cells[i].split()[0]) for i in (4, 5, 6))
    longest = float(cells[9].split()[0])
    row(f"start to first frame, {setup}", f"{gm:.0f} ms", f"{mm:.0f} ms", f"{gm / mm:.2f} ×", "≤ 1.5 ×", gm / mm <= 1.5)
    row(f"peak memory, {setup}", f"{gk:.1f} MB", f"{mk:.1f} MB (minimal window)", f"{gk - mk:+.1f} MB",
        "≤ bare + 40 MB", gk - mk <= 40)
    row(f"peak memory, {setup}, against the window drawing quads", f"{gk:.1f} MB", f"{dk:.1f} MB (drawing window)",
        f"{gk - dk:+.1f} MB", "≤ bare + 40 MB", gk - dk <= 40)
    row(f"longest frame of the first 2 s, {setup}", f"{longest:.0f} ms", "–", "–", "no hitch (≤ 16.7 ms)",
        longest <= 16.7)

idle = open(f"{work}/idle.txt").read()
minimal = float(re.search(r"minimal window:\s+([\d.]+)", idle).group(1))
still = float(re.search(r"held still:\s+([\d.]+)", idle).group(1))
row("main menu held still, share of one core", f"{still:.1f} %", f"{minimal:.1f} %",
    f"{still / minimal:.2f} ×" if minimal > 0 else "–", "≤ 5 % of one core", still <= 5)

save = bench("save.json")
b = next(iter(save.values()))
row("worst frame saving a move beside an fdatasync loop (the store's frame)", f"{b['worst_ms']:.2f} ms", "–", "–",
    "≤ 16.7 ms", b["worst_ms"] <= 16.7)
b = next(v for k, v in frames.items() if k.startswith("BM_GameplaySixLineClearFramesBesideDiskLoad"))
row("worst six-line clear frame, data folder beside an fdatasync loop", f"{b['max_us'] / 1000:.2f} ms", "–", "–",
    "≤ 16.7 ms", b["max_us"] <= 16700)

cores = subprocess.run(["nproc"], capture_output=True, text=True).stdout.strip()
load = open("/proc/loadavg").read().split()[0]
print(f"Frame-cost goals, one run: {cores} cores, load average {load} at the end.\n")
print("| what | measured | bare counterpart | ratio | goal | |")
print("|---|---|---|---|---|---|")
print("\n".join(rows))
PY
