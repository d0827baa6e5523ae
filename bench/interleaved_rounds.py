#!/usr/bin/env python3
"""Runs benchmark programs in interleaved rounds and prints medians.

Each round runs every program once, in a new random order, over the same
benchmarks (Google Benchmark's --benchmark_filter), each benchmark once with
--benchmark_min_time.  For every program and benchmark it prints the median
and the spread (lowest, highest) of the real time over the rounds, and, when
--against names a benchmark, the median over the rounds of each round's own
ratio to it: the figure the minutes' ups and downs of a shared machine touch
least.

  interleaved_rounds.py --rounds 12 --filter 'one_thread/10000000/|all_cores/10000000/' \\
      --against plain_sine_loop/10000000/real_time old=/tmp/bench_old new=build/bench/bench/calkowanie_bench
"""
import argparse
import json
import re
import random
import statistics
import subprocess


def run_once(program, pattern, min_time):
    out = subprocess.run(
        [program, f"--benchmark_filter={pattern}", f"--benchmark_min_time={min_time}",
         "--benchmark_format=json", "--benchmark_enable_random_interleaving=true"],
        check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
            times[b["name"]] = b["real_time"] * scale
    return times


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--filter", required=True)
    parser.add_argument("--min-time", default="0.3")
    parser.add_argument("--against", help="benchmark name the ratios are taken to")
    parser.add_argument("programs", nargs="+", help="label=path")
    args = parser.parse_args()
    programs = dict(p.split("=", 1) for p in args.programs)
    pattern = args.filter
    if args.against:
        pattern = f"{pattern}|^{re.escape(args.against)}$"
    results = {label: [] for label in programs}
    for r in range(args.rounds):
        order = list(programs)
        random.shuffle(order)
        for label in order:
            results[label].append(run_once(programs[label], pattern, args.min_time))
        print(f"round {r + 1} done", flush=True)
    for label, rounds in results.items():
        print(f"== {label}")
        for name in rounds[0]:
            times = [t[name] for t in rounds if name in t]
            line = (f"  {name:55s} median {statistics.median(times):11.6f} ms"
                    f"  (lowest {min(times):11.6f}, highest {max(times):11.6f})")
            if args.against and args.against in rounds[0]:
                ratios = [t[name] / t[args.against] for t in rounds]
                line += f"  ratio median {statistics.median(ratios):.4f}"
                line += f" ({min(ratios):.4f} to {max(ratios):.4f})"
            print(line)


if __name__ == "__main__":
    main()
