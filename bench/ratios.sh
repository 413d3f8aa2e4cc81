#!/bin/sh
# Prints the speed table: each figure of bench-ratios against its anchor, as
# the median of consecutive runs with the spread (least and most) of the ratio.
# Usage: bench/ratios.sh [BUILD_DIR [RUNS]]   (default build/release, 5 runs)
# Build first: cmake --build BUILD_DIR --target bench-ratios
set -eu
build=${1:-build/release}
runs=${2:-5}
program="$build/out/bench-ratios"
[ -x "$program" ] || program="$build/bench/bench-ratios"
[ -x "$program" ] || { echo "bench-ratios is not built in $build" >&2; exit 1; }
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$program" --benchmark_repetitions="$runs" --benchmark_format=json >"$json" 2>/dev/null
python3 - "$json" <<'PY'
import json, statistics, sys

# What each pair stands for, and its goal as a ratio (None: an absolute goal,
# printed in the note).
ROWS = [
    ("QuerySet", "status set with its verify / the same change and rule pass on a context", "us", 14),
    ("QueryOpen", "query handle opened and closed / a context created", "us", 2),
    ("ContextCreate", "context created / memcpy of its item table and DEVMODE", "us", 20),
    ("ParseCompile", "model parsed and compiled / the reader's pass over the file", "us", None),
    ("VectorJob", "vector job, 100 pages / write(2) of its bytes", "ms", 4),
    ("RasterPage", "raster page / write(2) of its bytes", "ms", None),
    ("RasterOpBand", "source AND destination over a 24-bit band / memcpy of the band", "ms", None),
    ("ContextCommand", "`voxt context` CPU / /bin/true CPU (goal: at most 4 ms)", "ms", None),
]
with open(sys.argv[1]) as f:
    runs = [b for b in json.load(f)["benchmarks"] if b.get("run_type") == "iteration" and "ratio" in b]
print("| what | now | anchor | ratio (median, least-most) | goal |")
print("|---|---|---|---|---|")
for name, what, unit, goal in ROWS:
    mine = [b for b in runs if b["name"].split("/")[0] == name]
    if not mine:
        print(f"| {what} | not measured | | | |")
        continue
    scale = 1.0 if unit == "us" else 1e-3
    ours = statistics.median(b["ours_us"] for b in mine) * scale
    anchor = statistics.median(b["anchor_us"] for b in mine) * scale
    ratios = [b["ratio"] for b in mine]
    spread = f"{statistics.median(ratios):.2f} ({min(ratios):.2f}-{max(ratios):.2f})"
    extra = f", {mine[0]['MB']:.1f} MB" if "MB" in mine[0] else ""
    goal_text = f"at most {goal}" if goal is not None else "-"
    print(f"| {what} | {ours:.3g} {unit}{extra} | {anchor:.3g} {unit} | {spread} | {goal_text} |")
PY
