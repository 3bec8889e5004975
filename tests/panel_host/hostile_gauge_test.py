#!/usr/bin/python3
"""The hostile gauge libraries (fixtures/hostile_gauge.cpp) through the real
gaugeview.exe under Wine: each through a frame, --info, a scenario with a
click and a panel window beside two good gauges, then eight of them at once.
Every run must end within TIME_BOUND and hold gaugeview's promise whatever
the library does:

  one gauge      exit status 2 (never 0; never 3, which is for a service
                 gaugeview does not provide), and a line of the error output
                 naming the library's file and the routine it was in
  panel window   exit status 1, the frame written, the hostile gauge's
                 panel.cfg line listed with a message naming its file, and
                 the good gauges' pixels exactly those of the same window
                 without the hostile line
  every run      nothing of it left running once it has ended: no process
                 started by the run (told by a variable of the environment
                 every Wine process of the run inherits), gaugeview.exe, the
                 library's threads or the process it spawned

    hostile_gauge_test.py <repo> <wine prefix> <gaugeview.exe> <fixtures> <dist> <scratch>
                          [fixture ...]
"""
import collections
import concurrent.futures
import os
import re
import shutil
import struct
import subprocess
import sys
import threading

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "python"))
import wine_run  # noqa: E402
from wine_run import wine_processes  # noqa: E402

TIME_BOUND = 60  # seconds a run may take, Wine's start included
PARALLEL = 8
AT_ONCE = 8

# The routine a message names, by the words gaugeview uses for it: the one
# the library's code was in, or the last one it ran when the host went down
# between routines (a write over the host's memory found after the routine
# returned).
ROUTINES = {
    "update": r"(during|in|after) the (gauge's )?update routine",
    "entry": r"during the library's entry routine",
    # A thread of the library's own runs between routines: the last one the
    # host entered is named, which may be the unloading at the end (the
    # thread then faults in the code being unloaded, during or after it).
    "thread": r"(during|in|after) the (gauge's )?(install|update|draw|kill) routine"
              r"|(during|after) the library's entry routine",
}

# `may_finish`: the act need not take the run down (a thread or a process
# of the library's own, which the host's end takes with it). Such a run may
# also end as a run of a sound gauge does (status 0, its frame written),
# as long as nothing of it is left running.
Case = collections.namedtuple("Case", "fixture routine may_finish", defaults=[False])
TABLE = [
    Case("hostile_exit_update", "update"),  # ExitProcess(0)
    Case("hostile_terminate_update", "update"),  # TerminateProcess(itself, 0)
    Case("hostile_exit_entry", "entry"),  # ExitProcess(0) as it is loaded
    Case("hostile_overwrite_services_update", "update"),  # -4 KB to +64 KB of the table
    Case("hostile_endless_thread_install", "thread", True),  # a thread that never ends
    Case("hostile_crashing_thread_install", "thread", True),  # writes to 0 at 200 ms
    Case("hostile_throw_update", "update"),  # a C++ exception nothing catches
    Case("hostile_spawn_install", "thread", True),  # hostile_sleeper.exe, left running
    Case("hostile_raise_update", "update"),  # RaiseException, not continuable
    Case("hostile_far_return_update", "update"),  # ret 0x4000
    Case("hostile_mid_instruction_update", "update"),  # update_fn one byte into `mov ebp, esp`
    Case("hostile_endless_update", "update"),  # jmp to itself
]
MODES = ("frame", "info", "scenario", "panel")
SLEEPER = "hostile_sleeper.exe"

SCENARIO = "click 2 2\nupdate 2\ndraw scenario.png\n"

# The panel window: a good gauge before the hostile one and one after it.
# The hostile line is the fourth; the reference window is the same without it.
GOOD = [("ferrow_LE_lights", 10, 10, 37, 15), ("Vexlo", 20, 40, 302, 302)]
PANEL_SIZE = (340, 360)
HOSTILE_LINE = "gauge01=%s, 100, 10"
HOSTILE_LINE_NUMBER = 4


def panel_cfg(hostile):
    lines = ["[Window00]", "file=panel.bmp", "gauge00=%s, %d, %d" % GOOD[0][:3]]
    if hostile:
        lines.append(HOSTILE_LINE % hostile)
    lines.append("gauge02=%s, %d, %d" % GOOD[1][:3])
    return "\r\n".join(lines) + "\r\n"


def write_background(path):
    width, height = PANEL_SIZE
    pixels = bytes([40, 60, 40]) * width * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def run(command, folder, tag):
    """One run of the test, bounded to TIME_BOUND, Wine's server kept up
    between the runs."""
    return wine_run.run(command, folder, tag, TIME_BOUND,
                        env=dict(os.environ, RUN_WINE_LINGER="900"))


# ------------------------------------------------------------------ the runs


class Job:
    """One run of one fixture in one mode, in a folder of its own holding its
    copy of the library (and of the sleeper it may start)."""

    def __init__(self, case, mode, folder):
        self.case, self.mode, self.folder = case, mode, folder
        self.result = None
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        gauges = folder
        if mode == "panel":
            gauges = os.path.join(folder, "gauges")
            os.makedirs(gauges)
            for name, *_ in GOOD:
                shutil.copy(os.path.join(DIST, name + ".gau"), gauges)
            write_background(os.path.join(folder, "panel.bmp"))
            with open(os.path.join(folder, "panel.cfg"), "w", newline="") as f:
                f.write(panel_cfg(case.fixture))
        self.library = os.path.join(gauges, case.fixture + ".gau")
        shutil.copy(os.path.join(FIXTURES, case.fixture + ".gau"), self.library)
        shutil.copy(os.path.join(FIXTURES, SLEEPER), gauges)
        self.frame = os.path.join(folder, "frame.png")
        self.command = [RUN_WINE, PREFIX, EXE] + {
            "frame": [self.library, "--out", self.frame],
            "info": [self.library, "--info"],
            "scenario": [self.library, os.path.join(folder, "clicks.txt"), "--out-dir", folder],
            "panel": ["--panel-cfg", os.path.join(folder, "panel.cfg"), "--gauges", gauges,
                      "--out", self.frame],
        }[mode]
        if mode == "scenario":
            with open(os.path.join(folder, "clicks.txt"), "w") as f:
                f.write(SCENARIO)
        self.tag = "hostile-%d-%s-%s" % (os.getpid(), case.fixture, os.path.basename(folder))

    def run(self):
        self.result = run(self.command, self.folder, self.tag)
        return self


def naming_lines(err, fixture):
    return [line for line in err.splitlines() if fixture + ".gau" in line]


def judge(job, reference):
    """The faults of one run, as texts (none when it ended as it must)."""
    case, r = job.case, job.result
    faults = []
    if r.status is None:
        faults.append("did not end within %d s" % TIME_BOUND)
    want = 1 if job.mode == "panel" else 2
    finished = case.may_finish and r.status == 0
    if r.status is not None and r.status != want and not finished:
        faults.append("exit %d, expected %d" % (r.status, want))
    named = naming_lines(r.err, case.fixture)
    if finished:
        drawn = os.path.join(job.folder, "scenario.png") if job.mode == "scenario" else job.frame
        if job.mode != "info" and not os.path.isfile(drawn):
            faults.append("exit 0 without its frame")
        if job.mode == "panel":
            faults += frame_faults(job.frame, reference)
    elif job.mode == "panel":
        listed = [line for line in named
                  if re.search(r"panel\.cfg:%d: %s: .*%s\.gau" % (
                      HOSTILE_LINE_NUMBER, re.escape(HOSTILE_LINE % case.fixture),
                      re.escape(case.fixture)), line)]
        if not listed:
            faults.append("the error output does not list panel.cfg:%d with a message naming "
                          "%s.gau" % (HOSTILE_LINE_NUMBER, case.fixture))
        faults += frame_faults(job.frame, reference)
    elif not named:
        faults.append("no line of the error output names %s.gau" % case.fixture)
    elif not any(re.search(ROUTINES[case.routine], line) for line in named):
        faults.append("no line naming %s.gau names the %s routine" % (case.fixture, case.routine))
    if r.left:
        faults.append(("running at the time bound: " if r.status is None else "left running: ")
                      + "; ".join("%d %s" % p for p in r.left))
    if case.fixture == "hostile_spawn_install":
        faults += child_faults(job)
    return faults


def child_faults(job):
    """The spawning library's child makes <library>.started once it runs:
    without it the check of what was left running proved nothing."""
    if os.path.exists(job.library + ".started"):
        return []
    return ["the library's child (%s, started from its install routine) never ran" % SLEEPER]


def frame_faults(path, reference):
    if not os.path.isfile(path) or os.path.getsize(path) == 0:
        return ["the frame was not written"]
    try:
        with Image.open(path) as im:
            frame = im.convert("RGB")
    except OSError as e:
        return ["the frame does not read as a picture: %s" % e]
    if frame.size != reference.size:
        return ["the frame is %s, the window without the hostile gauge %s" % (
            frame.size, reference.size)]
    faults = []
    for name, x, y, w, h in GOOD:
        box = (x, y, x + w, y + h)
        if frame.crop(box).tobytes() != reference.crop(box).tobytes():
            faults.append("%s's pixels differ from the window without the hostile gauge" % name)
    return faults


def reference_frame():
    """The panel window without the hostile line, drawn by the same gaugeview."""
    folder = os.path.join(SCRATCH, "reference")
    shutil.rmtree(folder, ignore_errors=True)
    gauges = os.path.join(folder, "gauges")
    os.makedirs(gauges)
    for name, *_ in GOOD:
        shutil.copy(os.path.join(DIST, name + ".gau"), gauges)
    write_background(os.path.join(folder, "panel.bmp"))
    cfg = os.path.join(folder, "panel.cfg")
    with open(cfg, "w", newline="") as f:
        f.write(panel_cfg(None))
    out = os.path.join(folder, "frame.png")
    r = run([RUN_WINE, PREFIX, EXE, "--panel-cfg", cfg, "--gauges", gauges, "--out", out],
            folder, "hostile-%d-reference" % os.getpid())
    if r.status != 0:
        sys.exit("the window without the hostile gauge did not draw (exit %s): %s" % (
            r.status, r.err))
    with Image.open(out) as im:
        return im.convert("RGB")


def report(job, faults):
    r = job.result
    named = naming_lines(r.err, job.case.fixture)
    routine = any(re.search(ROUTINES[job.case.routine], line) for line in named)
    print("%-34s %-9s exit %-4s %5.1f s  file %-3s routine %-3s left %-2d %s" % (
        job.case.fixture, job.mode, "hang" if r.status is None else r.status, r.seconds,
        "yes" if named else "no", "yes" if routine else "no", len(r.left),
        "; ".join(faults) or "ok"))
    if faults:
        print("    stderr: " + r.err.strip().replace("\n", "\n            ")[:800])


def at_once(cases):
    """AT_ONCE runs, one of each fixture's frame, started together."""
    jobs = [Job(case, "frame", os.path.join(SCRATCH, "at_once", case.fixture)) for case in cases]
    start = threading.Barrier(len(jobs))

    def go(job):
        start.wait()
        return job.run()

    with concurrent.futures.ThreadPoolExecutor(len(jobs)) as pool:
        return list(pool.map(go, jobs))


def main():
    global PREFIX, EXE, FIXTURES, DIST, SCRATCH, RUN_WINE
    repo, PREFIX, EXE, FIXTURES, DIST, SCRATCH = (os.path.abspath(a) for a in sys.argv[1:7])
    only = set(sys.argv[7:])
    RUN_WINE = os.path.join(repo, "scripts", "run-wine.sh")
    cases = [c for c in TABLE if not only or c.fixture in only]
    for name in [c.fixture + ".gau" for c in cases] + [SLEEPER]:
        if not os.path.isfile(os.path.join(FIXTURES, name)):
            sys.exit("%s is not in %s: build the windows preset first (./build.sh)" % (
                name, FIXTURES))
    os.makedirs(SCRATCH, exist_ok=True)
    failed = 0
    try:
        # The first Wine start makes the prefix; the runs then find it made.
        run([RUN_WINE, PREFIX, EXE, "--help"], SCRATCH, "hostile-%d-prefix" % os.getpid())
        reference = reference_frame()
        jobs = [Job(case, mode, os.path.join(SCRATCH, case.fixture, mode))
                for case in cases for mode in MODES]
        with concurrent.futures.ThreadPoolExecutor(PARALLEL) as pool:
            for job in pool.map(Job.run, jobs):
                faults = judge(job, reference)
                report(job, faults)
                failed += bool(faults)
        print("== %d hostile runs at once" % min(AT_ONCE, len(cases)))
        together = at_once(cases[:AT_ONCE])
        for job in together:
            faults = judge(job, reference)
            report(job, faults)
            failed += bool(faults)
        ran = len(jobs) + len(together)
        # Nothing of the prefix but Wine's own programs may be left.
        prefix_entry = ("WINEPREFIX=" + PREFIX).encode()
        stray = wine_processes(lambda e: e == prefix_entry)
        if stray:
            print("left running in the prefix: " + "; ".join("%d %s" % p for p in stray))
            failed += 1
        print("hostile gauges: %d runs, %d failed" % (ran, failed))
    finally:
        subprocess.run([RUN_WINE, "--stop", PREFIX], check=False)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
