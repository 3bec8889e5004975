#!/usr/bin/env python3
"""The live window's own cost: the processor time the shipped live window
takes, an 800 by 600 panel window of 50 radar altimeters under Xvfb and
Wine, while nothing moves and while the altitude keys are held down (up and
down by turns, every needle moving at every step).

It reads the processor time (user and system) of gaugeview.exe, the gauge
host it starts and Wine's server over each span, as a share of one core, and
the frames the window says it showed. Two builds are run in turns, each
several times, and the medians printed side by side, as this machine is
shared and noisy. Not a test; run on demand:

    scripts/idle_bench.py --before <kit.zip or folder> [--after <kit.zip or folder>]
                          [--runs 3] [--seconds 20]

A kit is a gaugeview-<version>-windows.zip (or the folder it was unpacked
into) as ./build.sh writes it into dist/; --after defaults to the one in
dist/. The gauges are dist/'s. Wine's server runs in a prefix of the
benchmark's own, build/wine-bench.
"""
import argparse
import glob
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "support", "python"))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import panel_bench  # noqa: E402
from x_server import XServer  # noqa: E402

PREFIX = panel_bench.PREFIX
TICKS = os.sysconf("SC_CLK_TCK")
PROGRAMS = ("gaugeview.exe", "gaugehost.exe")


def unpack(kit, work, name):
    """The gaugeview.exe of a kit zip or folder (a zip unpacked into `work`)."""
    if os.path.isfile(kit):
        folder = os.path.join(work, name)
        with zipfile.ZipFile(kit) as z:
            z.extractall(folder)
        kit = folder
    exe = os.path.join(kit, "gaugeview.exe")
    if not os.path.exists(exe) or not os.path.exists(os.path.join(kit, "gaugehost.exe")):
        raise SystemExit(f"idle_bench: {kit} holds no gaugeview.exe and gaugehost.exe")
    return exe


def cpu_seconds(pid):
    """User and system time of a process so far, or None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) / TICKS


def wine_server():
    """The pid of the Wine server of the benchmark's prefix."""
    for path in glob.glob("/proc/[0-9]*/comm"):
        pid = path.split("/")[2]
        try:
            with open(path) as f:
                if not f.read().startswith("wineserver"):
                    continue
            with open(f"/proc/{pid}/environ", "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue
        if ("WINEPREFIX=" + PREFIX).encode() in environ:
            return int(pid)
    return None


def program_of(pid):
    """Which of PROGRAMS the process runs: the gauge host keeps the command
    line gaugeview gave it, so the image mapped tells them apart."""
    try:
        with open(f"/proc/{pid}/maps") as f:
            images = {line.split()[-1].rsplit("/", 1)[-1].lower() for line in f
                      if line.rstrip().endswith(".exe")}
    except OSError:
        return None
    for program in reversed(PROGRAMS):
        if program in images:
            return program
    return None


def measured(window):
    """The pids whose time is counted: gaugeview.exe, its gauge host and
    Wine's server."""
    pids = {}
    for pid, _ in window.processes():
        program = program_of(pid)
        if program:
            pids[program] = pid
    server = wine_server()
    if server:
        pids["wineserver"] = server
    missing = [p for p in PROGRAMS + ("wineserver",) if p not in pids]
    if missing:
        raise SystemExit(f"idle_bench: not found running: {', '.join(missing)}")
    return pids


def share_over(pids, seconds, during=None):
    """Each process's share of one core over `seconds` (in per cent)."""
    before = {name: cpu_seconds(pid) for name, pid in pids.items()}
    start = time.monotonic()
    if during:
        during()
    time.sleep(max(0.0, seconds - (time.monotonic() - start)))
    wall = time.monotonic() - start
    after = {name: cpu_seconds(pid) for name, pid in pids.items()}
    return {name: 100.0 * (after[name] - before[name]) / wall for name in pids
            if before[name] is not None and after[name] is not None}


def frames_shown(window):
    """The frames shown, as the window's closing line counts them."""
    m = re.search(r"; (\d+) frames shown \(", window.text())
    return int(m.group(1)) if m else float("nan")


def one_run(exe, dist, cfg, work, seconds, x, name):
    window = panel_bench.open_window(exe, dist, cfg, work, x, name, "idle_bench")
    try:
        pids = measured(window)
        time.sleep(3)  # past the first passes and paints
        idle = share_over(pids, seconds)
        keys = None

        def hold_key():
            nonlocal keys
            # Up and down by turns, 25 steps of 10 ft each way, so that
            # the needles stay where they turn and move at every step.
            keys = subprocess.Popen(["xdotool", "key", "--delay", "40", "--repeat",
                                     str(int(seconds / 2) + 1)] + ["Up"] * 25 + ["Down"] * 25,
                                    env=x.env())
            time.sleep(0.5)

        held = share_over(pids, seconds, hold_key)
        keys.wait()
        window.xdotool("key", "Escape")
        window.process.wait(60)
        steps = len(re.findall(r"^window: altitude .* \(key\)$", window.text(), re.M))
        return idle, held, frames_shown(window) / seconds, steps / seconds
    finally:
        window.kill()


def median(runs, key):
    return statistics.median(r[key] for r in runs)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--before", required=True, help="kit zip or folder")
    parser.add_argument("--after", help="kit zip or folder (default: dist/'s kit)")
    parser.add_argument("--dist", default=os.path.join(ROOT, "dist"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=20.0, help="of each span")
    args = parser.parse_args()
    sys.stdout.reconfigure(line_buffering=True)
    dist = os.path.abspath(args.dist)
    after = args.after
    if after is None:
        kits = sorted(glob.glob(os.path.join(dist, "gaugeview-*-windows.zip")))
        if not kits:
            raise SystemExit("idle_bench: no gaugeview kit in dist/; run ./build.sh first")
        after = kits[-1]
    if not os.path.exists(os.path.join(dist, "Vexlo.gau")):
        raise SystemExit(f"idle_bench: {dist}/Vexlo.gau is not there; run ./build.sh first")
    os.makedirs(PREFIX, exist_ok=True)
    work = tempfile.mkdtemp(prefix="idle-bench-")
    env = panel_bench.wine_env()
    x = None
    try:
        builds = {"before": unpack(os.path.abspath(args.before), work, "before"),
                  "after": unpack(os.path.abspath(after), work, "after")}
        cfg = panel_bench.make_window(os.path.join(work, "panel"), 50, 800, 600)
        subprocess.run(["wineserver", "-k"], env=env)
        x = XServer(1600, 1400, displays=range(150, 200))
        print(f"before: {args.before}\nafter:  {after}\nlibraries: {dist}\n")
        runs = {name: [] for name in builds}
        for n in range(args.runs):
            for name, exe in builds.items():
                idle, held, frames, steps = one_run(exe, dist, cfg, work, args.seconds, x,
                                                    f"{name}-{n}")
                row = {"idle": sum(idle.values()), "held": sum(held.values()), "frames": frames,
                       "steps": steps}
                row.update({"idle " + k: v for k, v in idle.items()})
                row.update({"held " + k: v for k, v in held.items()})
                runs[name].append(row)
                print(f"  run {n + 1} {name:>6}: idle {row['idle']:5.1f} %, key held "
                      f"{row['held']:5.1f} %")
        print(f"\nLive --window, 800 by 600 window of 50 radar altimeters, {args.seconds:g} s "
              f"each, medians of {args.runs} runs (per cent of one core)")
        print(f"{'':<26}{'before':>9}{'after':>9}")
        for key in ("idle", "idle gaugeview.exe", "idle gaugehost.exe", "idle wineserver",
                    "held", "held gaugeview.exe", "held gaugehost.exe", "held wineserver"):
            label = ("nothing moving" if key == "idle" else
                     "altitude keys held" if key == "held" else "  " + key.split(" ", 1)[1])
            print(f"{label:<26}" + "".join(f"{median(runs[b], key):>9.1f}" for b in builds))
        print(f"{'frames shown, a held s':<26}"
              + "".join(f"{median(runs[b], 'frames'):>9.1f}" for b in builds))
        print(f"{'key steps taken a second':<26}"
              + "".join(f"{median(runs[b], 'steps'):>9.1f}" for b in builds))
        print("(frames shown: as the window's closing line counts them, over the seconds the key\n"
              " was held, in which nearly all come; before, it counted every pass. Key steps: the\n"
              " altitude steps the window took while the key was held, as it logs them)")
    finally:
        if x:
            x.stop()
        subprocess.run(["wineserver", "-k"], env=env)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
