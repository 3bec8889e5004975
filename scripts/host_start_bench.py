#!/usr/bin/python3
"""What a run of gaugeview costs, side by side for two or more builds in one
run (the machine is shared: figures taken at different times do not
compare). Each round runs every build's `gaugeview.exe <library> --info`
once, in turn, under Wine with a warm server, and times the whole command
as a user's shell sees it; rounds are back to back, then again with a pause
between calls (a server that idled). Prints the median and the spread of
each build.

    scripts/host_start_bench.py [--rounds N] [--pause SECONDS]
                                [--library dist/Vexlo.gau] EXE [EXE...]

Each EXE is a gaugeview.exe; name them in the order to print.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RUN_WINE = os.path.join(ROOT, "scripts", "run-wine.sh")


def one_call(prefix, exe, library):
    start = time.perf_counter()
    done = subprocess.run([RUN_WINE, prefix, exe, library, "--info"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=False)
    took = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("%s ended with %d: %s" % (exe, done.returncode, done.stderr.decode()))
    return took


def rounds(prefix, exes, library, count, pause):
    times = {exe: [] for exe in exes}
    for _ in range(count):
        for exe in exes:
            if pause:
                time.sleep(pause)
            times[exe].append(one_call(prefix, exe, library))
    return times


def show(title, times):
    print(title)
    for exe, seen in times.items():
        ms = sorted(t * 1000 for t in seen)
        print("  %-48s median %6.0f ms  (%4.0f to %4.0f, %d calls)" %
              (os.path.relpath(exe, ROOT), statistics.median(ms), ms[0], ms[-1], len(ms)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--pause", type=float, default=4.0)
    parser.add_argument("--library", default=os.path.join(ROOT, "dist", "Vexlo.gau"))
    parser.add_argument("exes", nargs="+")
    args = parser.parse_args()
    prefix = os.path.join(ROOT, "build", "wine-prefixes", "host-start-bench")
    os.environ.setdefault("RUN_WINE_LINGER", "60")
    for exe in args.exes:  # the prefix made and the server started
        one_call(prefix, exe, args.library)
    show("back to back:", rounds(prefix, args.exes, args.library, args.rounds, 0))
    show("%g s between calls:" % args.pause,
         rounds(prefix, args.exes, args.library, max(args.rounds // 2, 3), args.pause))
    subprocess.run([RUN_WINE, "--stop", prefix], check=False)


if __name__ == "__main__":
    main()
