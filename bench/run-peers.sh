#!/usr/bin/env bash
# Times Kanvo's shapes and flood fills (bench/shapes_bench, 32-bit) against
# the 64-bit OpenCV 4.6 (single-threaded) and Cairo (antialiasing off), its
# blits and stretches (bench/blit_bench) against memcpy, pixman and OpenCV,
# each peer library in a program of its own (bench/peers, built here
# natively), its whole-image operations (bench/image_bench) against memset
# and memcpy of the same bytes, and its fill objects (bench/fill_data_bench)
# against Cairo's gradients and memcpy; prints per job the median and the
# range of the per-round ratios (bench/ratios.py tells how they are taken and
# checked).
#
#   bench/run-peers.sh [--docs] [KANVO_BUILD_DIR] [ROUNDS] [JOBS_REGEX]
#
# --docs rewrites the table in docs/host-image-library.md. KANVO_BUILD_DIR: a
# linux-i686 build (default build/linux-i686); ROUNDS default 7. Needs,
# besides the 32-bit build's packages, python3 and for amd64:
# libopencv-imgproc-dev libcairo2-dev libpixman-1-dev libbenchmark-dev g++
# cmake ninja-build.
set -euo pipefail
cd "$(dirname "$0")/.."
docs=()
if [ "${1:-}" = --docs ]; then
    docs=(--docs docs/host-image-library.md)
    shift
fi
build=${1:-build/linux-i686}
rounds=${2:-7}
jobs=${3:-.}
peers_dir=build/bench-peers-amd64

cmake --build "$build" --target shapes_bench blit_bench image_bench process_bench \
    fill_data_bench memory_bench >/dev/null
cmake -S bench/peers -B "$peers_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$peers_dir" >/dev/null

exec python3 bench/ratios.py --kanvo "$build/bin/shapes_bench" --blits "$build/bin/blit_bench" \
    --opencv "$peers_dir/opencv_bench" --cairo "$peers_dir/cairo_bench" \
    --pixman "$peers_dir/pixman_bench" --process "$build/bin/process_bench" \
    --images "$build/bin/image_bench" --fills "$build/bin/fill_data_bench" \
    --memory "$build/bin/memory_bench" \
    --rounds "$rounds" --jobs "$jobs" "${docs[@]}"
