#!/usr/bin/env python3
"""Runs two builds of bench/panel_frame_bench in turn, repetition by
repetition, and prints each benchmark's median time (and counters) side by
side: the machine is shared and noisy, so the two are measured in one run.

    scripts/frame_bench_compare.py BEFORE_EXE AFTER_EXE [--rounds N] [--filter RE]
"""
import argparse
import json
import statistics
import subprocess
import sys


def run(exe, pattern):
    out = subprocess.run([exe, "--benchmark_filter=" + pattern, "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--filter", default="Window|Memory")
    args = parser.parse_args()
    times = {}  # name -> {side: [ms]}
    counters = {}
    order = []
    for _ in range(args.rounds):
        for side, exe in (("before", args.before), ("after", args.after)):
            for b in run(exe, args.filter):
                name = b["name"]
                if name not in times:
                    times[name] = {"before": [], "after": []}
                    order.append(name)
                scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
                times[name][side].append(b["real_time"] * scale)
                for key in ("MiB_per_gauge",):
                    if key in b:
                        counters.setdefault(name, {}).setdefault(side, []).append(b[key])
    print(f"{'benchmark':58} {'before ms':>10} {'after ms':>10}")
    for name in order:
        before = statistics.median(times[name]["before"]) if times[name]["before"] else float("nan")
        after = statistics.median(times[name]["after"]) if times[name]["after"] else float("nan")
        line = f"{name:58} {before:10.3f} {after:10.3f}"
        if name in counters:
            c = counters[name]
            line += "   MiB per gauge: %.3f -> %.3f" % (statistics.median(c.get("before", [0])),
                                                       statistics.median(c.get("after", [0])))
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
