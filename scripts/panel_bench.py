#!/usr/bin/env python3
"""The panel benchmark: how gaugeview copes with many gauges in one window.

Headless: a 1600 by 1200 panel window of 1, 10, 50 and 200 radar altimeters
previewed with --panel-cfg (the time of the run, best of three, and the
peak memory of its processes, the gauge host's included). Live: an 800 by 600 panel window of 1 and 50
radar altimeters under Xvfb while the altitude key is held down (every
needle moves every pass): the new pictures a second that reach the screen
(counted by build/host/bench/screen_frames/screen_frames, which reads the
window's gauge area off the screen), and the pace the window says it held.
Prints one table of each. Not a test; run on demand:

    scripts/panel_bench.py [--exe gaugeview.exe] [--dist folder] [--headless-only]

Wine's server is kept up for the runs (wineserver -p) in a prefix of the
benchmark's own, build/wine-bench, so the times are the program's.
"""
import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "support", "python"))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import frame_facts  # noqa: E402
import wine_run  # noqa: E402
from checks import Failure  # noqa: E402
from window_harness import Window  # noqa: E402
from wine_prefix import RUN_WINE, Wine  # noqa: E402
from x_server import XServer  # noqa: E402

PREFIX = os.path.join(ROOT, "build", "wine-bench")
SCREEN_FRAMES = os.path.join(ROOT, "build", "host", "bench", "screen_frames", "screen_frames")
# The radar altimeter's side, as the host build's facts give its dial.
try:
    DIAL = frame_facts.load().picture("vexlo_dial.bmp")["width"]
except frame_facts.FactsMissing as problem:
    sys.exit(f"panel_bench.py: {problem}")


def write_bmp(path, width, height):
    """A plain 24-bit background: blue-grey bands, so no two rows match."""
    row_bytes = (width * 3 + 3) & ~3
    rows = []
    for y in range(height):
        shade = 40 + (y * 60) // height
        rows.append(bytes((shade + 10, shade, shade - 10)) * width + b"\0" * (row_bytes - width * 3))
    pixels = b"".join(reversed(rows))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def make_window(folder, gauges, width, height):
    """A panel.cfg of `gauges` radar altimeters spread over the window."""
    os.makedirs(folder, exist_ok=True)
    write_bmp(os.path.join(folder, "panel.bmp"), width, height)
    lines = ["[Window00]", "file=panel.bmp"]
    columns = max(1, (width - DIAL) // 61 + 1)
    for i in range(gauges):
        x = (i % columns) * 61
        y = ((i // columns) * 47) % max(1, height - DIAL + 1)
        lines.append(f"gauge{i:02d}=Vexlo, {x}, {y}")
    cfg = os.path.join(folder, "panel.cfg")
    with open(cfg, "w") as f:
        f.write("\n".join(lines) + "\n")
    return cfg


def wine_env():
    env = dict(os.environ)
    env["WINEPREFIX"] = PREFIX
    env["WINEDEBUG"] = "-all"
    return env


def host_peak_kib(tag):
    """The largest peak resident size (KiB) of the processes of the run
    tagged `tag`: gaugeview.exe and the gauge host it starts, which
    /usr/bin/time does not see, as it is not gaugeview's to wait for."""
    peak = 0
    for pid, _ in wine_run.tagged_processes(tag):
        try:
            with open("/proc/%s/status" % pid) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        peak = max(peak, int(line.split()[1]))
        except OSError:
            continue
    return peak


def headless(exe, dist, cfg, out):
    """Seconds and peak MiB of one --panel-cfg run (best of three)."""
    best = None
    for round_number in range(3):
        env = wine_env()
        env[wine_run.TAG] = tag = "panel-bench-%d-%d" % (os.getpid(), round_number)
        # Into a file, not a pipe: Wine's own processes keep a pipe open.
        with tempfile.TemporaryFile("w+") as err:
            run_it = subprocess.Popen(["/usr/bin/time", "-f", "%e %M", RUN_WINE, PREFIX, exe,
                                       "--panel-cfg", cfg, "--gauges", dist, "--out", out],
                                      stdout=subprocess.DEVNULL, stderr=err, env=env)
            peak = 0
            while run_it.poll() is None:
                peak = max(peak, host_peak_kib(tag))
                time.sleep(0.01)
            err.seek(0)
            lines = err.read().strip().splitlines()
        seconds, kib = lines[-1].split()
        kib = max(int(kib), peak)
        run = (run_it.returncode, float(seconds), kib / 1024.0, lines[:-1])
        if best is None or run[1] < best[1]:
            best = run
    return best


def open_window(exe, dist, cfg, work, x, name, bench="panel_bench"):
    """The live window of `cfg`, opened; a window that does not open ends
    the benchmark `bench` with what it printed."""
    window = Window(x, Wine(PREFIX, exe), work, name,
                    ["--panel-cfg", cfg, "--gauges", dist])
    try:
        # The pointer then rests on the readout: the keys go to the
        # window under it (no window manager).
        window.wait_open("[Window00] of panel.cfg")
    except Failure as failure:
        window.kill()
        raise SystemExit(f"{bench}: the live window did not open: {failure}\n"
                         f"{window.text()[-2000:]}{window.errors()[-2000:]}")
    return window


def live_window(exe, dist, cfg, work, seconds, x):
    """New pictures a second on the screen, the pace held and a tick's cost."""
    window = open_window(exe, dist, cfg, work, x, f"live-{os.path.basename(os.path.dirname(cfg))}")
    try:
        (cx, cy), (gw, gh) = window.origin, window.area
        env = x.env()
        time.sleep(2)
        presses = int(seconds * 25) + 50
        keys = subprocess.Popen(["xdotool", "key", "--delay", "40", "--repeat", str(presses), "Up"],
                                env=env)
        time.sleep(0.5)
        counted = subprocess.run([SCREEN_FRAMES, str(cx), str(cy), str(gw), str(gh), str(seconds)],
                                 capture_output=True, text=True, env=env, timeout=seconds + 60)
        keys.wait()
        window.xdotool("key", "Escape")
        window.process.wait(60)
        text = window.text()
        held = re.search(r"([\d.]+) passes a second held", text)
        cost = re.search(r"took ([\d.]+) ms on average", text)
        shown = re.search(r"([\d.]+) a second", counted.stdout)
        number = lambda m: float(m.group(1)) if m else float("nan")
        return number(shown), number(held), number(cost)
    finally:
        window.kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", default=os.path.join(ROOT, "build", "windows", "panel_host",
                                                      "gaugeview.exe"))
    parser.add_argument("--dist", default=os.path.join(ROOT, "dist"))
    parser.add_argument("--headless-only", action="store_true")
    parser.add_argument("--live-only", action="store_true")
    parser.add_argument("--seconds", type=float, default=6.0, help="of each live count")
    args = parser.parse_args()
    sys.stdout.reconfigure(line_buffering=True)
    exe = os.path.abspath(args.exe)
    dist = os.path.abspath(args.dist)
    for need in (exe, os.path.join(dist, "Vexlo.gau")):
        if not os.path.exists(need):
            raise SystemExit(f"panel_bench: {need} is not there; run ./build.sh first")
    os.makedirs(PREFIX, exist_ok=True)
    work = tempfile.mkdtemp(prefix="panel-bench-")
    try:
        # The server stays up between the runs; the first start makes the prefix.
        subprocess.run(["wineserver", "-p"], env=wine_env(), check=True)
        subprocess.run([RUN_WINE, PREFIX, exe, "--help"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, env=wine_env())
        print(f"gaugeview: {exe}\nlibraries: {dist}\n")
        if not args.live_only:
            print("Headless --panel-cfg, 1600 by 1200 window of radar altimeters (best of 3)")
            print(f"{'gauges':>6} {'exit':>4} {'seconds':>8} {'peak MiB':>9} "
                  f"{'ms/gauge':>9} {'MiB/gauge':>10}")
            first = None
            for gauges in (1, 10, 50, 200):
                cfg = make_window(os.path.join(work, f"h{gauges}"), gauges, 1600, 1200)
                status, seconds, mib, errors = headless(exe, dist, cfg,
                                                        os.path.join(work, f"h{gauges}.png"))
                if first is None:
                    first = (seconds, mib)
                more = max(1, gauges - 1)
                per_ms = 1000 * (seconds - first[0]) / more if gauges > 1 else float("nan")
                per_mib = (mib - first[1]) / more if gauges > 1 else float("nan")
                print(f"{gauges:>6} {status:>4} {seconds:>8.2f} {mib:>9.1f} {per_ms:>9.1f} "
                      f"{per_mib:>10.2f}")
                for line in errors[:2]:
                    print(f"       {line}")
            print("(ms and MiB per gauge: beyond the one-gauge window, per added gauge)")
        if args.headless_only:
            return
        if not os.path.exists(SCREEN_FRAMES):
            raise SystemExit(f"panel_bench: {SCREEN_FRAMES} is not built; run ./build.sh")
        print("\nLive --window, 800 by 600 window of radar altimeters, altitude key held down")
        print(f"{'gauges':>6} {'new pictures/s on screen':>25} {'passes/s held':>14} "
              f"{'ms a tick':>10}")
        # Wine's server and desktop start afresh on the benchmark's display.
        subprocess.run(["wineserver", "-k"], env=wine_env())
        # Display numbers of its own, away from the tests' (71-99).
        x = XServer(1600, 1400, displays=range(150, 200))
        try:
            for gauges in (1, 50):
                cfg = make_window(os.path.join(work, f"l{gauges}"), gauges, 800, 600)
                shown, held, cost = live_window(exe, dist, cfg, work, args.seconds, x)
                print(f"{gauges:>6} {shown:>25.1f} {held:>14.2f} {cost:>10.1f}")
        finally:
            x.stop()
        print("(ms a tick: the window's own figure, a timer tick's passes with their draw and "
              "the paint)")
    finally:
        subprocess.run(["wineserver", "-k"], env=wine_env())
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
