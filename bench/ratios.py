#!/usr/bin/env python3
"""Kanvo's time over its peer's, taken round by round.

Each job pairs a Kanvo benchmark with a peer's (OpenCV, Cairo, or another
Kanvo benchmark it is judged against) or stands alone with a goal in time.
In every round each pair runs back to back on one CPU, each side in a
process of its own that starts with untimed warm-up runs; the order of the
two alternates from round to round. The round's ratio is Kanvo's median time
over the peer's, and the report gives the median and the range of these
per-round ratios (never a ratio of medians). After each run the pixels each
side covered are compared (job_check.h): a pair whose results differ beyond
the job's tolerance is reported as differing, without a ratio.

    bench/ratios.py --kanvo BIN --blits BIN --images BIN --process BIN --fills BIN
                    --memory BIN --opencv BIN --cairo BIN --pixman BIN [--rounds N] [--cpu C]
                    [--jobs REGEX] [--docs FILE]

--kanvo is the shapes program, --blits the blits program (which also times
memcpy), --images the whole-image program (which also times memset and
memcpy), --process the image-processing program, --fills the fill objects'
program, --memory the external-memory program (the plug-in's routines
through their jump tables); a job with side="blits", side="images",
side="process", side="fills" or side="memory" takes its Kanvo side from one
of the latter.

--docs rewrites the table between the markers of FILE (the speed section of
docs/host-image-library.md).
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

# pairs: (peer program, benchmark name[, label in the table]).
# check: ("same",) identical pixels; ("near", f): at most a fraction f of the
# larger count differs; ("empty",): nothing drawn (jobs without a peer);
# ("self",): the job checks its own result and fails its run when wrong.
# goal: ("ratio", r) Kanvo's time at most r times the peer's, ("ns", n) at
# most n nanoseconds a call, None: none in numbers. cpus: how many CPUs the
# job's processes get (default 1; 2 for a job whose library works on a
# thread of its own beside the caller's, as it does on any host). warmup:
# the job's untimed seconds a run instead of --warmup (0 for a job of a set
# count of rounds, whose warm-up Google Benchmark would size by its timed
# part alone).
JOBS = [
    dict(job="Star", pairs=[("opencv", "Star/OpenCV"), ("cairo", "Star/Cairo")],
         check=("near", 0.01), goal=("ratio", 0.7),
         about="filled 50-vertex star, half the frame"),
    dict(job="StarOutline9", pairs=[("kanvo", "Star/Kanvo")], check=("same",),
         goal=("ratio", 2.0), about="the star filled with an outline of 9, beside it filled"),
    dict(job="SpikeStarOutline1", pairs=[("kanvo", "SpikeStar/Kanvo")], check=("same",),
         goal=("ratio", 2.0), about="500,000-spike star with a 1-pixel outline, beside it filled"),
    dict(job="Ellipse", pairs=[("opencv", "Ellipse/OpenCV"), ("cairo", "Ellipse/Cairo")],
         check=("near", 0.01), goal=("ratio", 0.7), about="filled ellipse of 1801 x 1001"),
    dict(job="SmallEllipses", pairs=[("opencv", "SmallEllipses/OpenCV"),
                                     ("cairo", "SmallEllipses/Cairo")],
         check=("near", 0.01), goal=("ratio", 1.0), about="1000 filled ellipses of 3 x 3"),
    dict(job="Lines9", pairs=[("opencv", "Lines9/OpenCV"), ("cairo", "Lines9/Cairo")],
         check=("near", 0.01), goal=("ratio", 0.7), about="1000 lines of thickness 9"),
    dict(job="FloodGradient", pairs=[("opencv", "FloodGradient/OpenCV")], check=("same",),
         goal=("ratio", 0.7), about="flood fill over a noisy gradient, 1.45 M pixels"),
    dict(job="FloodMaze", pairs=[("opencv", "FloodMaze/OpenCV")], check=("same",),
         goal=("ratio", 1.0), about="flood fill over a maze of 1-pixel corridors, 1.03 M pixels"),
    dict(job="OutsideEllipse", pairs=[], check=("empty",), goal=("ns", 50),
         about="outlined ellipse outside the image"),
    dict(job="OutsideRectangle", pairs=[], check=("empty",), goal=("ns", 50),
         about="outlined rectangle outside the image"),
    dict(job="OutsideLine9", pairs=[], check=("empty",), goal=("ns", 50),
         about="line of thickness 9 outside the image"),
    dict(job="OutsidePolygon", pairs=[], check=("empty",), goal=("ns", 50),
         about="outlined pentagon outside the image"),
    dict(job="ClippedAwayEllipse", pairs=[], check=("empty",), goal=("ns", 50),
         about="outlined ellipse outside the clipping rectangle"),
    dict(job="HugeOutlineEllipse", pairs=[], check=("empty",), goal=None,
         about="outline-only ellipse of +-2^30, none of it in the image"),
    # Blits (blit_jobs.h): the Kanvo side is the blits program.
    dict(job="BlitCopy", side="blits", pairs=[("memcpy", "Memcpy/memcpy")], check=("same",),
         goal=("ratio", 1.2), about="opaque copy of 1920 x 1080, beside memcpy of its bytes"),
    dict(job="BlitKeyed", side="blits", pairs=[("memcpy", "Memcpy/memcpy")],
         check=("near", 0.6), goal=("ratio", 2.0),
         about="copy keyed on its transparent colour (40 % of it), beside memcpy"),
    dict(job="BlitSemi", side="blits", pairs=[("pixman", "BlitSemi/pixman")],
         check=("near", 0.01), goal=("ratio", 1.0),
         about="50 % semi-transparency, beside pixman OVER x8r8g8b8 with a 50 % mask"),
    dict(job="BlitAdd", side="blits", pairs=[("opencv", "BlitAdd/OpenCV")], check=("same",),
         goal=("ratio", 1.0), about="saturating add, beside OpenCV add"),
    dict(job="BlitSub", side="blits", pairs=[("opencv", "BlitSub/OpenCV")], check=("same",),
         goal=("ratio", 1.0), about="saturating sub, beside OpenCV subtract"),
    dict(job="StretchDown", side="blits", pairs=[("opencv", "StretchDown/OpenCV")],
         check=("near", 0.01), goal=("ratio", 1.0),
         about="resampled stretch to 1280 x 720, beside OpenCV resize INTER_LINEAR"),
    dict(job="StretchUp", side="blits", pairs=[("opencv", "StretchUp/OpenCV")],
         check=("near", 0.01), goal=("ratio", 1.0),
         about="resampled stretch to 3840 x 2160, beside OpenCV resize INTER_LINEAR"),
    dict(job="Shrink16", side="blits", pairs=[("opencv", "Shrink16/OpenCV")],
         check=("near", 0.01), goal=("ratio", 1.0),
         about="resampled 16:1 shrink to 120 x 67, beside OpenCV resize INTER_AREA"),
    # Whole-image operations (image_bench), each checking its own result.
    dict(job="CopyImage", side="images", pairs=[("images", "Memcpy/Peer")],
         check=("self",), goal=("ratio", 1.5), about="copy image into a slot of the same size"),
    dict(job="AddImageWithColour", side="images", pairs=[("images", "Memset/Peer")],
         check=("self",), goal=("ratio", 1.5), about="add image of 1920 x 1080 with a colour"),
    dict(job="DeleteImage", side="images", pairs=[], check=("self",), goal=("ns", 20000),
         about="delete a drawn image"),
    dict(job="DeleteAll16", side="images", pairs=[], check=("self",), goal=("ns", 20000), cpus=2,
         warmup=0,
         about="delete all of 16 drawn images (99 MB, beyond the storage cache), per image; "
               "two CPUs (the blocks beyond the cache are freed on a thread of their own)"),
    dict(job="RemoveAlpha", side="images", pairs=[], check=("self",), goal=("ns", 20000),
         about="remove the alpha plane of a drawn image"),
    dict(job="CreateAlphaKeep", side="process", pairs=[("images", "Memcpy/Peer")],
         check=("self",), goal=("ratio", 1.5),
         about="create alpha keeping the transparency of a 1920 x 1080 sprite"),
    dict(job="CreateAlphaKeepDotted", side="process", pairs=[("images", "Memcpy/Peer")],
         check=("self",), goal=None,
         about="the same with a pixel of the transparent colour every 97 (22,000 runs)"),
    dict(job="ReplaceAll", side="images", pairs=[("images", "Memcpy/Peer")],
         check=("self",), goal=("ratio", 1.5), about="replace colour, every pixel matching"),
    dict(job="ReplaceNone", side="images", pairs=[("images", "Memcpy/Peer")],
         check=("self",), goal=("ratio", 1.0), about="replace colour, no pixel matching"),
    dict(job="FloodWhole", side="images", pairs=[("images", "Memset/Peer")],
         check=("self",), goal=("ratio", 2.0), about="flood fill of a plain image"),
    dict(job="FloodWholeSameColour", side="images", pairs=[("images", "Memset/Peer")],
         check=("self",), goal=("ratio", 2.0),
         about="flood fill of a plain image with its own colour"),
    dict(job="Line1920", side="images", pairs=[("images", "MemsetRow/Peer")],
         check=("self",), goal=("ratio", 3.0), about="1-pixel line across 1920 pixels"),
    # Fill objects (fill_data_bench), each checking its own result but the stars.
    dict(job="LinearFillWith", side="fills",
         pairs=[("cairo", "LinearFillWith/Cairo"),
                ("cairo", "DiagonalLinearFill/Cairo", "Cairo, diagonal")],
         check=("self",), goal=("ratio", 2.0),
         about="horizontal linear gradient over the whole frame, every pixel through SetPixel"),
    dict(job="RadialFillWith", side="fills", pairs=[("cairo", "RadialFillWith/Cairo")],
         check=("self",), goal=("ratio", 2.0),
         about="radial gradient over the whole frame, every pixel through SetPixel"),
    dict(job="TiledFillWith", side="fills", pairs=[("images", "Memcpy/Peer")], check=("self",),
         goal=("ratio", 1.5), about="tiled fill of a 64 x 64 tile over the whole frame, beside memcpy"),
    dict(job="GradientStar", side="fills", pairs=[("kanvo", "Star/Kanvo")], check=("same",),
         goal=None, about="the star filled with a radial gradient, beside it in a plain colour"),
    dict(job="ColourFillStar", side="fills", pairs=[("kanvo", "Star/Kanvo")], check=("same",),
         goal=None, about="the star filled with a colour fill object, beside it in a plain colour"),
    dict(job="OutlineEllipseWhole", side="images",
         pairs=[("images", "FilledEllipseWhole/Kanvo")], check=("self",), goal=("ratio", 1.0),
         about="outline-only ellipse (thickness 1) of the whole image, beside it filled"),
    # Image processing (process_jobs.h): the Kanvo side is the process program.
    # Each side records, of one fresh run's result, the pixels that hold the
    # job's statement: covered by the turned picture; within 1 of the exact
    # convolution; exact for the rest.
    dict(job="Rotate30", side="process",
         pairs=[("opencv", "Rotate30/OpenCV"), ("pixman", "Rotate30/pixman")],
         check=("near", 0.01), goal=("ratio", 1.0),
         about="rotation by 30 degrees with anti-aliasing into its 2201 x 1894 box, beside "
               "OpenCV warpAffine INTER_LINEAR and pixman's bilinear transform of x8r8g8b8"),
    dict(job="ConvolveBox", side="process", pairs=[("opencv", "ConvolveBox/OpenCV")],
         check=("near", 0.001), goal=("ratio", 1.0),
         about="3 x 3 box blur (whole weights, divisor 9), beside OpenCV filter2D"),
    dict(job="ConvolveSharpen", side="process", pairs=[("opencv", "ConvolveSharpen/OpenCV")],
         check=("near", 0.001), goal=("ratio", 1.0),
         about="3 x 3 sharpening of fractional weights, beside filter2D with a float kernel"),
    dict(job="Invert", side="process", pairs=[("opencv", "Invert/OpenCV")], check=("same",),
         goal=("ratio", 1.2), about="invert the colour channels, beside OpenCV bitwise_not"),
    dict(job="Grey", side="process", pairs=[("opencv", "Grey/OpenCV")], check=("same",),
         goal=("ratio", 1.0), about="grey (r + g + b) / 3, beside OpenCV transform"),
    dict(job="PerformAdd", side="process", pairs=[("opencv", "PerformAdd/OpenCV")],
         check=("same",), goal=("ratio", 1.0),
         about="Perform + with a colour, beside OpenCV's saturating add"),
    dict(job="MoveChannels", side="process", pairs=[("opencv", "MoveChannels/OpenCV")],
         check=("same",), goal=("ratio", 1.0),
         about="move channels (r, g, b) to (g, b, r), beside OpenCV mixChannels"),
    dict(job="Resize", side="process", pairs=[("opencv", "Resize/OpenCV")], check=("near", 0.01),
         goal=("ratio", 1.0),
         about="resize image to 1280 x 720 with resampling (copy, new pixels, stretch), "
               "beside OpenCV resize INTER_LINEAR"),
    # External memory (memory_bench): the routines called through the jump
    # tables with services that answer from fixed values; each checks its result.
    dict(job="BlitBinary", side="memory", pairs=[("memory", "BlitImage/Kanvo")],
         check=("self",), goal=("ratio", 1.05),
         about="A82 blit of a 64 x 64 image by its address (checked against the live images), "
               "beside the same blit through A63 by index"),
    dict(job="Blend", side="memory", pairs=[("memory", "PlainBlend/Peer")], check=("self",),
         goal=None, about="E24 Blend through its routine and the expression services, beside "
                          "the same blend in plain C++"),
]

PEER_NAMES = {"opencv": "OpenCV", "cairo": "Cairo", "kanvo": "Kanvo", "pixman": "pixman",
              "memcpy": "memcpy", "images": "Kanvo", "memory": "Kanvo"}


def run(program, name, cpus, masks, warmup, min_time, repetitions):
    """Median real time of benchmark `name` in ns, in a fresh process on `cpus`, and
    the error of a run that failed (None otherwise). A benchmark with settings of
    its own carries them in its name after its own ("/iterations:20/...")."""
    command = ["taskset", "-c", cpus, program,
               f"--benchmark_filter=^{re.escape(name)}(/[a-z_]+(:[0-9.]+)?)*$",
               f"--benchmark_min_warmup_time={warmup}", f"--benchmark_min_time={min_time}",
               f"--benchmark_repetitions={repetitions}",
               "--benchmark_report_aggregates_only=true", "--benchmark_format=json",
               f"--mask_dir={masks}"]
    result = subprocess.run(command, capture_output=True, text=True, check=True)
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    for b in json.loads(result.stdout)["benchmarks"]:
        if b.get("error_occurred"):
            return None, b.get("error_message", "failed")
        if b.get("aggregate_name") == "median":
            return b["real_time"] * scale[b["time_unit"]], None
    raise RuntimeError(f"{name}: no median in the output of {program}")


def read_mask(masks, name):
    with open(os.path.join(masks, name.replace("/", "-") + ".mask"), "rb") as f:
        data = f.read()
    return int.from_bytes(data[8:], "little"), data[:8]


def compare(masks, kanvo_name, peer_name, check):
    """None when the results agree, else what differs."""
    if check[0] == "self":
        return None
    kanvo, kanvo_size = read_mask(masks, kanvo_name)
    kanvo_count = kanvo.bit_count()
    if check[0] == "empty":
        return None if kanvo_count == 0 else f"{kanvo_count} pixels drawn"
    peer, peer_size = read_mask(masks, peer_name)
    if kanvo_size != peer_size:
        return "image sizes differ"
    differing = (kanvo ^ peer).bit_count()
    peer_count = peer.bit_count()
    allowed = 0 if check[0] == "same" else check[1] * max(kanvo_count, peer_count)
    if differing <= allowed:
        return None
    return f"differs: {differing} of {kanvo_count} / {peer_count} pixels"


def format_time(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.3f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.2f} us"
    return f"{ns:.0f} ns"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kanvo", required=True)
    parser.add_argument("--opencv", required=True)
    parser.add_argument("--cairo", required=True)
    parser.add_argument("--blits", required=True)
    parser.add_argument("--pixman", required=True)
    parser.add_argument("--images", required=True)
    parser.add_argument("--process", required=True)
    parser.add_argument("--fills", required=True)
    parser.add_argument("--memory", required=True)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--cpu", type=int, default=os.cpu_count() - 1)
    parser.add_argument("--jobs", default=".")
    parser.add_argument("--warmup", type=float, default=0.2, help="untimed seconds a run")
    parser.add_argument("--min-time", type=float, default=0.2)
    parser.add_argument("--repetitions", type=int, default=3)
    parser.add_argument("--docs")
    args = parser.parse_args()
    programs = {"kanvo": args.kanvo, "opencv": args.opencv, "cairo": args.cairo,
                "blits": args.blits, "pixman": args.pixman, "memcpy": args.blits,
                "images": args.images, "process": args.process, "fills": args.fills,
                "memory": args.memory}
    jobs = [j for j in JOBS if re.search(args.jobs, j["job"])]

    # (job, peer) -> {"kanvo": [ns], "peer": [ns], "ratio": [..], "failed": str}
    results = {}
    with tempfile.TemporaryDirectory() as masks:
        for round_number in range(1, args.rounds + 1):
            print(f"round {round_number} of {args.rounds}", file=sys.stderr)
            for job in jobs:
                kanvo_name = job["job"] + "/Kanvo"
                pairs = job["pairs"] or [(None, None)]
                for peer, peer_name, *_ in pairs:
                    entry = results.setdefault((job["job"], peer_name),
                                               {"kanvo": [], "peer": [], "ratio": [], "failed": None})
                    if entry["failed"]:
                        continue
                    sides = [(job.get("side", "kanvo"), kanvo_name)] + (
                        [(peer, peer_name)] if peer else [])
                    if round_number % 2 == 0:
                        sides.reverse()
                    times = {}
                    cpus = ",".join(str(args.cpu - i) for i in range(job.get("cpus", 1)))
                    for who, name in sides:
                        times[name], error = run(programs[who], name, cpus, masks,
                                                 job.get("warmup", args.warmup), args.min_time,
                                                 args.repetitions)
                        if error:
                            entry["failed"] = f"{name} failed: {error}"
                    if entry["failed"]:
                        continue
                    entry["failed"] = compare(masks, kanvo_name, peer_name, job["check"])
                    entry["kanvo"].append(times[kanvo_name])
                    if peer:
                        entry["peer"].append(times[peer_name])
                        entry["ratio"].append(times[kanvo_name] / times[peer_name])

    lines = [f"Per-round ratios over {args.rounds} rounds, each pair on one CPU "
             "(bench/run-peers.sh):", "",
             "| job | against | Kanvo | peer | ratio: median | range | goal |",
             "|---|---|---|---|---|---|---|"]
    for job in jobs:
        for peer, peer_name, *label in job["pairs"] or [(None, None)]:
            entry = results[(job["job"], peer_name)]
            goal = job["goal"]
            goal_text = ("-" if not goal else f"<= {goal[1]}" if goal[0] == "ratio" else
                         f"<= {goal[1]} ns")
            against = "-" if not peer else label[0] if label else (
                peer_name.split("/")[0] if peer_name.endswith("/Peer") else
                "Kanvo " + peer_name.split("/")[0] if PEER_NAMES[peer] == "Kanvo" else
                PEER_NAMES[peer])
            kanvo_time = format_time(statistics.median(entry["kanvo"])) if entry["kanvo"] else "-"
            if entry["failed"]:
                lines.append(f"| {job['job']} | {against} | {kanvo_time} | - | "
                             f"{entry['failed']} | - | {goal_text} |")
                continue
            if not peer:
                k = entry["kanvo"]
                lines.append(f"| {job['job']} | - | {kanvo_time} | - | - | "
                             f"{format_time(min(k))} - {format_time(max(k))} | {goal_text} |")
                continue
            r = entry["ratio"]
            lines.append(f"| {job['job']} | {against} | {kanvo_time} | "
                         f"{format_time(statistics.median(entry['peer']))} | "
                         f"{statistics.median(r):.2f} | {min(r):.2f} - {max(r):.2f} | "
                         f"{goal_text} |")
    lines += [""] + [f"- {j['job']}: {j['about']}" for j in jobs]
    table = "\n".join(lines)
    print(table)

    if args.docs:
        begin, end = "<!-- ratios: begin -->", "<!-- ratios: end -->"
        text = open(args.docs).read()
        if begin not in text or end not in text:
            sys.exit(f"{args.docs}: no {begin} ... {end} markers")
        head, rest = text.split(begin, 1)
        _, tail = rest.split(end, 1)
        with open(args.docs, "w") as f:
            f.write(head + begin + "\n" + table + "\n" + end + tail)


if __name__ == "__main__":
    main()
