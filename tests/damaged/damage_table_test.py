#!/usr/bin/python3
"""Runs every damaged library of damaged_libraries.TABLE through gaugeview
(a frame, --info, a scenario with clicks, a panel window) and gauinfo, eight
runs at once, and checks how each run ends: the row's exit status, the
damaged file named in the error output, no crash report, no control bytes or
bytes outside printable ASCII in anything printed, and an end within the time
bound.

    damage_table_test.py <wine prefix> <gaugeview.exe> <gauinfo> <dist> <scratch> [row ...]
"""
import concurrent.futures
import os
import re
import signal
import struct
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import damaged_libraries  # noqa: E402

RUN_WINE = os.path.join(HERE, "..", "..", "scripts", "run-wine.sh")
TIME_BOUND = 45  # seconds a run may take, Wine's start included
PARALLEL = 8

# What a crash, a sanitizer or Wine's debugger prints.
CRASH_TEXT = re.compile(r"Unhandled exception|Backtrace|wine: |err:|terminate called|"
                        r"Segmentation|core dumped|AddressSanitizer|runtime error:|"
                        r"page fault|winedbg")
# Printable ASCII, tab and line feed.
CLEAN = re.compile(rb"^[\t\n\x20-\x7e]*$")

SCENARIO = """update
click 10 230
click 40 230
click 40 280
click 50 265
update
draw scenario.png
call kill
"""


def write_background(path, width=320, height=320):
    row = bytes([40, 40, 40]) * width
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def prepare(scratch, row, dist):
    """The row's folder: its library, a scenario and a panel.cfg naming it."""
    name = row.name
    folder = os.path.join(scratch, name)
    os.makedirs(folder, exist_ok=True)
    damaged_libraries.write(row, dist, os.path.join(folder, name + ".gau"))
    with open(os.path.join(folder, "clicks.txt"), "w") as f:
        f.write(SCENARIO)
    write_background(os.path.join(folder, "panel.bmp"))
    with open(os.path.join(folder, "panel.cfg"), "w", newline="") as f:
        f.write("[Window00]\r\nfile=panel.bmp\r\ngauge00=%s, 0, 0\r\n" % name)
    return folder


def runs(exe, gauinfo, folder, name):
    """(run name, command) of every run of one row."""
    gau = os.path.join(folder, name + ".gau")
    return {
        "frame": [RUN_WINE, PREFIX, exe, gau, "--out", os.path.join(folder, "frame.png")],
        "info": [RUN_WINE, PREFIX, exe, gau, "--info"],
        "scenario": [RUN_WINE, PREFIX, exe, gau, os.path.join(folder, "clicks.txt"),
                     "--out-dir", folder],
        "panel": [RUN_WINE, PREFIX, exe, "--panel-cfg", os.path.join(folder, "panel.cfg"),
                  "--gauges", folder, "--out", os.path.join(folder, "window.png")],
        "gauinfo": [gauinfo, gau],
    }


def run(command, folder=None, bound=TIME_BOUND):
    """(exit status or None on a hang, stdout, stderr, seconds), run in
    `folder`, where whatever a run writes stays."""
    start = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               start_new_session=True, cwd=folder)
    try:
        out, err = process.communicate(timeout=bound)
        status = process.returncode
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        out, err = process.communicate()
        status = None
    return status, out, err, time.monotonic() - start


def judge(row, run_name, want, result):
    """The faults of one run, as a list of texts (empty when it ended as it must)."""
    status, out, err, _ = result
    faults = []
    if status is None:
        return ["did not end within %d s" % TIME_BOUND]
    if status != want:
        faults.append("exit %d, expected %d" % (status, want))
    text = (out + err).decode("latin-1")
    if CRASH_TEXT.search(text):
        faults.append("crash text: " + CRASH_TEXT.search(text).group(0))
    if not CLEAN.match(out + err):
        faults.append("prints control bytes or bytes outside ASCII")
    if want != 0 and (row.name + ".gau").encode() not in err:
        faults.append("the error output does not name " + row.name + ".gau")
    return faults


def main():
    global PREFIX
    PREFIX, exe, gauinfo, dist, scratch = (os.path.abspath(a) for a in sys.argv[1:6])
    only = set(sys.argv[6:])
    rows = [r for r in damaged_libraries.TABLE if not only or r.name in only]
    # The first Wine start makes the prefix; runs at once then find it made.
    run([RUN_WINE, PREFIX, exe, "--help"])
    jobs = []
    for row in rows:
        folder = prepare(scratch, row, dist)
        for run_name, command in runs(exe, gauinfo, folder, row.name).items():
            want = getattr(row.expect, run_name)
            if want is not None:
                jobs.append((row, run_name, want, command, folder))
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(PARALLEL) as pool:
        results = pool.map(lambda job: run(job[3], job[4]), jobs)
        for (row, run_name, want, _, _), result in zip(jobs, results):
            faults = judge(row, run_name, want, result)
            status = "hang" if result[0] is None else str(result[0])
            print("%-28s %-9s exit %-4s %5.1f s  %s" % (row.name, run_name, status, result[3],
                                                       "; ".join(faults) or "ok"))
            if faults:
                failed += 1
                print("    stderr: " + result[2].decode("latin-1").strip()[:600])
    print("damage table: %d runs, %d failed" % (len(jobs), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
