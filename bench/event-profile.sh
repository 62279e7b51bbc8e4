#!/usr/bin/env bash
# Instructions per event line and per pixel event of bench/event_bench under
# callgrind (the counts are stable where times are not), each beside its
# bound, and the functions the instructions go to:
#
#   line    Frame::RunFrame, 1000 lines a frame, against PeerLines (the same
#           routines called directly, services answering fixed values)
#   event   ActLoopThroughImage, 640 x 480 events a loop, against PlainLoop
#           (the same work as a plain C++ loop over the pixels)
#
#   bench/event-profile.sh [KANVO_BUILD_DIR] [TOP]
#
# KANVO_BUILD_DIR: a linux-i686 build (default build/linux-i686); TOP: how
# many functions to list for each (default 12). Needs valgrind and python3.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/linux-i686}
top=${2:-12}
bench="$build/bin/event_bench"
cmake --build "$build" --target event_bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# profile NAME BENCHMARK FUNCTION: counts inside FUNCTION only; the
# benchmark's iterations go to NAME.json.
profile() {
    valgrind --tool=callgrind --toggle-collect="$3" --callgrind-out-file="$work/$1.out" \
        "$bench" --benchmark_filter="^$2\$" --benchmark_min_time=0 \
        --benchmark_format=json >"$work/$1.json" 2>"$work/$1.err"
}
profile line KanvoEventLine 'host::Frame::RunFrame()'
profile peer PeerDirectCalls '(anonymous namespace)::PeerLines()'
profile event KanvoPixelLoop 'ActLoopThroughImage(RunData*, int, int)'
profile plain PlainPixelLoop '(anonymous namespace)::PlainLoop(HostImage&)'

exec python3 - "$work" "$top" <<'PY'
import collections, json, re, sys

work, top = sys.argv[1], int(sys.argv[2])

def exclusive_costs(name):
    """Instructions counted in each function (without those it called)."""
    names, costs = {}, collections.Counter()
    fn, after_calls = None, False
    with open(f"{work}/{name}.out") as out:
        for line in out:
            m = re.match(r"(c?fn)=\((\d+)\)(?: (.*))?", line)
            if m:
                key, ident, text = m.groups()
                if text:
                    names[ident] = text.strip()
                if key == "fn":
                    fn = names[ident]
                continue
            if line.startswith("calls="):
                after_calls = True  # the next cost line is the call's, inclusive
                continue
            m = re.match(r"[+-]?\d+ (\d+)", line)
            if m and fn is not None:
                if after_calls:
                    after_calls = False
                else:
                    costs[fn] += int(m.group(1))
    return costs

def runs(name):
    # Each benchmark calls its function once before timing (the warm-up),
    # but the peer's and the plain loop's, which run only when timed.
    with open(f"{work}/{name}.json") as out:
        iterations = json.load(out)["benchmarks"][0]["iterations"]
    return iterations + (1 if name in ("line", "event") else 0)

def per_unit(name, units):
    costs = exclusive_costs(name)
    count = runs(name) * units
    return sum(costs.values()) / count, costs, count

def show(title, name, units):
    each, costs, count = per_unit(name, units)
    print(f"{title}: {each:.0f} instructions")
    for function, cost in costs.most_common(top):
        short = re.sub(r"\s*\[.*\]$", "", function)
        short = re.sub(r"^.*?:(?=[^:/]*(?:::|\())", "", short, count=1) if "/" in short else short
        print(f"  {cost / count:8.1f}  {short[:110]}")
    return each

line = show("per event line (Kanvo)", "line", 1000)
peer = show("per line, the routines called directly (peer)", "peer", 1000)
event = show("per pixel event (Kanvo loop)", "event", 640 * 480)
plain = show("per pixel, plain C++ loop", "plain", 640 * 480)
print(f"line / peer: {line / peer:.2f}   event / plain: {event / plain:.2f}")
PY
