#!/usr/bin/env bash
# Times Kanvo's shapes and flood fills (bench/shapes_bench, 32-bit) against
# OpenCV 4.6 (single-threaded) and Cairo (antialiasing off), both in their
# i386 builds inside Kanvo's run (when installed) and in their amd64 builds
# (bench/peers, built here natively), the two programs run alternately.
# Prints, per job, the median time of each and Kanvo's time divided by the
# faster peer's.
#
#   bench/run-peers.sh [KANVO_BUILD_DIR] [ROUNDS]
#
# KANVO_BUILD_DIR: a linux-i686 build with shapes_bench (default
# build/linux-i686). Needs, besides the 32-bit build's packages:
#   amd64: libopencv-imgproc-dev libcairo2-dev libbenchmark-dev g++ cmake ninja-build
#   i386 (optional, for the in-run peers): libopencv-imgproc-dev:i386 libcairo2-dev:i386
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/linux-i686}
rounds=${2:-3}
kanvo="$build/bin/shapes_bench"
peers_dir=build/bench-peers-amd64
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

[ -x "$kanvo" ] || cmake --build "$build" --target shapes_bench
cmake -S bench/peers -B "$peers_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$peers_dir" >/dev/null

# Alternate the two programs so that both see the same machine, round after
# round; each repeats every job and Google Benchmark keeps the median.
args=(--benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_format=json)
for round in $(seq "$rounds"); do
    echo "round $round of $rounds" >&2
    "$kanvo" "${args[@]}" >"$out/kanvo-$round.json" 2>/dev/null
    "$peers_dir/peers_bench" "${args[@]}" >"$out/peers-$round.json" 2>/dev/null
done

python3 - "$out" "$rounds" <<'PY'
import json, statistics, sys
out, rounds = sys.argv[1], int(sys.argv[2])
times = {}  # (job, who) -> medians of each round, in ms
for r in range(1, rounds + 1):
    for prog, arch in (("kanvo", "i386"), ("peers", "amd64")):
        for b in json.load(open(f"{out}/{prog}-{r}.json"))["benchmarks"]:
            if b.get("aggregate_name") != "median":
                continue
            job, who = b["run_name"].split("/")
            if who != "Kanvo":
                who = f"{who} {arch}"
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
            times.setdefault((job, who), []).append(b["real_time"] * scale)
jobs = ["Star", "Ellipse", "Lines9", "FloodGradient", "FloodMaze"]
print(f"{'job':14} {'Kanvo':>9} {'fastest peer':>22} {'peer ms':>9} {'ratio':>7}   all peers (ms)")
for job in jobs:
    if (job, "Kanvo") not in times:
        continue
    kanvo = statistics.median(times[(job, "Kanvo")])
    peers = {who: statistics.median(v) for (j, who), v in times.items() if j == job and who != "Kanvo"}
    if not peers:
        continue
    best = min(peers, key=peers.get)
    others = ", ".join(f"{w} {t:.3f}" for w, t in sorted(peers.items()))
    print(f"{job:14} {kanvo:9.3f} {best:>22} {peers[best]:9.3f} {kanvo / peers[best]:7.3f}   {others}")
PY
