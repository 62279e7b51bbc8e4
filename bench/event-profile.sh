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

# profile NAME BENCHMARK FUNCTION: counts inside FUNCTION only, symbols bound
# at the start (no lazy binding inside the counts).
profile() {
    LD_BIND_NOW=1 valgrind --tool=callgrind --toggle-collect="$3" \
        --callgrind-out-file="$work/$1.out" "$bench" --benchmark_filter="^$2\$" \
        --benchmark_min_time=0 >/dev/null 2>"$work/$1.err"
}
profile line KanvoEventLine 'host::Frame::RunFrame()'
profile peer PeerDirectCalls '(anonymous namespace)::PeerLines()'
profile event KanvoPixelLoop 'ActLoopThroughImage(RunData*, int, int)'
profile plain PlainPixelLoop '(anonymous namespace)::PlainLoop(HostImage&)'

exec python3 - "$work" "$top" <<'PY'
import collections, re, sys

work, top = sys.argv[1], int(sys.argv[2])

def read(name, counter):
    """Instructions counted in each function (without those it called), and
    how many times `counter` was called."""
    names, costs = {}, collections.Counter()
    fn, cfn, calls, after_calls = None, None, 0, False
    with open(f"{work}/{name}.out") as out:
        for line in out:
            m = re.match(r"(c?fn)=\((\d+)\)(?: (.*))?", line)
            if m:
                key, ident, text = m.groups()
                if text:
                    names[ident] = text.strip()
                if key == "fn":
                    fn = names[ident]
                else:
                    cfn = names[ident]
                continue
            m = re.match(r"calls=(\d+)", line)
            if m:
                if cfn.startswith(counter):
                    calls += int(m.group(1))
                after_calls = True  # the next cost line is the call's, inclusive
                continue
            m = re.match(r"(?:[+-]?\d+|\*) (\d+)", line)
            if m and fn is not None:
                if after_calls:
                    after_calls = False
                else:
                    costs[fn] += int(m.group(1))
    return costs, calls

# Each is counted by a routine called once per line or event (a pass of the
# plain loop locks the buffer once), so that warm-up runs count too.
def show(title, name, counter, units):
    costs, calls = read(name, counter)
    count = calls * units
    each = sum(costs.values()) / count
    print(f"{title}: {each:.0f} instructions")
    for function, cost in costs.most_common(top):
        short = re.sub(r"\s*\[.*\]$", "", function)
        short = re.sub(r"^/[^:]*:", "", short)
        print(f"  {cost / count:8.1f}  {short[:110]}")
    return each

line = show("per event line (Kanvo)", "line", "CndIsInsideImage(", 1)
peer = show("per line, the routines called directly (peer)", "peer", "CndIsInsideImage(", 1)
event = show("per pixel event (Kanvo loop)", "event", "CndOnCallback(", 1)
plain = show("per pixel, plain C++ loop", "plain", "HostImage::LockBuffer(", 640 * 480)
print(f"line / peer: {line / peer:.2f}   event / plain: {event / plain:.2f}")
PY
