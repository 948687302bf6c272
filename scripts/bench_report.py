#!/usr/bin/env python3
"""Runs the liquid benchmarks in one go and prints every figure with its ratio.

    make bench-report                      # builds build-bench/, then runs this
    scripts/bench_report.py [--build DIR] [--cpu N] [--filter REGEX]

The programs run one after the other, pinned to one core (--cpu, default 2) so that the worlds
a benchmark steps in lockstep share it; their JSON output is kept in DIR/bench-report/.
"""
import argparse
import json
import os
import subprocess
import sys

PROGRAMS = [
    ("platform_bench", "PourRaw|PourPlatform|Settled"),
    ("game_bench", "PourGame|GameSession"),
    ("platform_bench", "Frame|Display|Offscreen|Discs"),
]


def run(build, program, filt, cpu, out_dir):
    out = os.path.join(out_dir, f"{program}-{filt.split('|')[0].lower()}.json")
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


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build-bench")
    ap.add_argument("--cpu", type=int, default=2)
    ap.add_argument("--filter", default=None, help="run only benchmarks matching this (all programs)")
    a = ap.parse_args()
    out_dir = os.path.join(a.build, "bench-report")
    os.makedirs(out_dir, exist_ok=True)
    runs = [(p, a.filter) for p in dict.fromkeys(p for p, _ in PROGRAMS)] if a.filter else PROGRAMS
    for program, filt in runs:
        try:
            benches = run(a.build, program, filt, a.cpu, out_dir)
        except subprocess.CalledProcessError as e:
            print(f"{program}: failed ({e.returncode})", file=sys.stderr)
            return 1
        for b in benches:
            print_bench(b)
    return 0


if __name__ == "__main__":
    sys.exit(main())
