#!/usr/bin/env python3
"""Runs the liquid benchmarks in one go and prints every figure with its ratio.

    make bench-report                      # builds build-bench/, then runs this
    scripts/bench_report.py [--build DIR] [--cpu N] [--filter REGEX]
    scripts/bench_report.py --table FILE.json...   # the tables of JSON kept from a run, no run

At the end it prints the settled piles' table: the game's frame and the anchors at each count.

The programs run one after the other, pinned to one core (--cpu, default 2) so that the worlds
a benchmark steps in lockstep share it; their JSON output is kept in DIR/bench-report/.
"""
import argparse
import json
import os
import re
import subprocess
import sys

PROGRAMS = [
    ("platform_bench", "PourRaw|PourPlatform"),
    ("game_bench", "PourGame|Settled|GameSession"),
    ("platform_bench", "Frame|Display|Offscreen|Discs"),
]


def run(build, program, filt, cpu, out_dir):
    # Named for the filter's first part, in characters a file name takes (a filter such as
    # "Settled/r:10/n:650/" has slashes).
    tag = re.sub(r"[^a-z0-9_.-]+", "_", filt.split("|")[0].lower()).strip("_")
    out = os.path.join(out_dir, f"{program}-{tag}.json")
    cmd = ["taskset", "-c", str(cpu), os.path.join(build, "bench", program),
           f"--benchmark_filter={filt}", "--benchmark_format=json", f"--benchmark_out={out}",
           "--benchmark_out_format=json"]
    if os.path.exists(out):
        os.remove(out)
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        with open(out) as f:
            return json.load(f)["benchmarks"]
    except (OSError, ValueError, KeyError):
        return []  # nothing matched the filter


def counters(b):
    skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads",
            "iterations", "real_time", "cpu_time", "time_unit", "family_index",
            "per_family_instance_index", "aggregate_name", "aggregate_unit", "label"}
    return {k: v for k, v in b.items() if k not in skip and isinstance(v, (int, float))}


def print_bench(b):
    c = counters(b)
    print(f"\n{b['name']}  ({b['real_time']:.3g} {b['time_unit']})")
    times = sorted(k for k in c if k.endswith("_med_ms"))
    for k in times:
        p99 = c.get(k.replace("_med_ms", "_p99_ms"))
        print(f"  {k[:-7]:<34} median {c[k]:8.3f} ms   p99 {p99 if p99 is not None else float('nan'):8.3f} ms")
    rest = sorted(k for k in c if not k.endswith(("_med_ms", "_p99_ms")))
    for k in rest:
        print(f"  {k:<34} {c[k]:10.4g}")


# The settled piles' worlds, in the order of the table (bench/game/settled_bench.cpp).
SETTLED_WORLDS = [("bullet30_", "raw Bullet 30"), ("bullet_", "raw Bullet, platform settings"), ("box2d_", "raw Box2D"),
                  ("platform_", "platform"), ("grid_", "grid"), ("game_", "game frame")]


def holds(c, prefix):
    """A pile holds: median nearest-neighbour distance of at least 0.9 diameter, none through."""
    return c.get(prefix + "nn/diam", 0) >= 0.9 and c.get(prefix + "through_end", 1) == 0


def print_settled(benches):
    """How the cost grows: one row per radius and count, each world's median step (ms) with its
    pile's nn/diam and particles through, 'holds' or not; then the game's frame over each anchor."""
    rows = []
    for b in benches:
        if not b["name"].startswith("BM_Settled/"):
            continue
        parts = dict(p.split(":") for p in b["name"].split("/")[1:] if ":" in p)
        rows.append((int(parts["n"]), int(parts["r"]), counters(b)))
    if not rows:
        return
    rows.sort()
    print("\nsettled piles: median ms of the 100 stream steps (nn/diam, through at the end; * = holds)")
    print("| r | n | " + " | ".join(name for _, name in SETTLED_WORLDS) +
          " | game / Box2D | game / Bullet 30 | game / platform | game / grid |")
    print("| --- " * (len(SETTLED_WORLDS) + 6) + "|")
    for n, r, c in rows:
        cells = []
        for prefix, _ in SETTLED_WORLDS:
            med = next((v for k, v in c.items() if k.startswith(prefix + "settled_") and k.endswith("_med_ms")), None)
            if med is None:
                cells.append("")
                continue
            mark = "*" if holds(c, prefix) else ""
            cells.append(f"{med:.2f} ({c.get(prefix + 'nn/diam', 0):.2f}, {int(c.get(prefix + 'through_end', 0))}){mark}")
        ratios = [f"{c[k]:.2f}" if k in c else "" for k in
                  ("game_x_box2d", "game_x_bullet30", "game_x_platform", "game_x_grid")]
        print(f"| {r / 100:.2f} | {n} | " + " | ".join(cells + ratios) + " |")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build-bench")
    ap.add_argument("--cpu", type=int, default=2)
    ap.add_argument("--filter", default=None, help="run only benchmarks matching this (all programs)")
    ap.add_argument("--table", nargs="+", metavar="JSON", help="print the tables of these outputs only")
    a = ap.parse_args()
    if a.table:
        benches = []
        for path in a.table:
            with open(path) as f:
                benches += json.load(f)["benchmarks"]
        print_settled(benches)
        return 0
    out_dir = os.path.join(a.build, "bench-report")
    os.makedirs(out_dir, exist_ok=True)
    runs = [(p, a.filter) for p in dict.fromkeys(p for p, _ in PROGRAMS)] if a.filter else PROGRAMS
    everything = []
    for program, filt in runs:
        try:
            benches = run(a.build, program, filt, a.cpu, out_dir)
        except subprocess.CalledProcessError as e:
            print(f"{program}: failed ({e.returncode})", file=sys.stderr)
            return 1
        for b in benches:
            print_bench(b)
        everything += benches
    print_settled(everything)
    return 0


if __name__ == "__main__":
    sys.exit(main())
