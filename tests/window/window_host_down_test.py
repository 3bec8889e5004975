#!/usr/bin/env python3
"""Tests of a gauge that takes its host down: the live window opens again
without it, outlines it as a fault, and takes it back once rebuilt.

Its command line, and how a case runs, waits and keeps its folder:
tests/support/python/window_case.py.
"""

import os
import re
import shutil
import subprocess
import sys
import time

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "python"))
from checks import Failure, check  # noqa: E402
from live_gauges import MARKER, RIGHT_KNOB, raise_flaps_past_8190  # noqa: E402
from picture_compare import count_colour, count_differences  # noqa: E402
from window_case import DEMO_VEXLO, demo_background_cfg, run_cases  # noqa: E402
from window_harness import (ALERT_TEXT, OUTLINE, STEP_TIMEOUT, WINDOW_TIMEOUT, Window,  # noqa: E402
                            copy_build)
from x_server import XServer  # noqa: E402


HOSTILE = "hostile_exit_update"
HOSTILE_NAME = "hostile gauge"  # its gauge's name
EMPTY_TITLE = "gaugeview - nothing loaded"
EMPTY_GREY = (96, 96, 96)
# The panel: flap lights before the hostile line, the radar altimeter after
# it; no width and height for the hostile gauge: its outline takes the
# size of its label, a sound library under its name its own. The
# background is the example panel's made 800 by 800, so that the window,
# opened as high as the frame, also holds the readout's block of that
# library's gauge once it is drawn: the reload lays nothing out anew.
HOSTILE_AT = (40, 40)
HOSTILE_LINE = f"gauge01={HOSTILE}, {HOSTILE_AT[0]}, {HOSTILE_AT[1]}"  # line 4
HOSTILE_PANEL = f"""[Window00]
file=panel.bmp
gauge00=ferrow_LE_lights, 300, 80
{HOSTILE_LINE}
gauge02=Vexlo, {DEMO_VEXLO[0]}, {DEMO_VEXLO[1]}
"""


def host_ended(library):
    """What gaugeview says of `library` when it took its host down at its
    first update."""
    return (rf"{re.escape(library)}: during the update routine: the gauge host ended "
            rf"\(exit status 0\)")


def hostile_panel(c, name, library):
    """A panel.cfg of HOSTILE_PANEL in a folder `name`, beside a Gauges
    folder holding the radar altimeter, the flap lights and `library` under
    the hostile gauge's name: (panel.cfg, its window's title, the Gauges
    folder, the library's path there)."""
    cfg = demo_background_cfg(c, name, HOSTILE_PANEL)
    background = os.path.join(os.path.dirname(cfg), "panel.bmp")
    tall = Image.new("RGB", (800, 800), (40, 60, 40))
    tall.paste(Image.open(background).convert("RGB"), (0, 0))
    tall.save(background)
    gauges = os.path.join(c.work, name, "Gauges")
    os.makedirs(gauges)
    for gauge in ("Vexlo.gau", "ferrow_LE_lights.gau"):
        shutil.copyfile(c.dist(gauge), os.path.join(gauges, gauge))
    placed = os.path.join(gauges, HOSTILE + ".gau")
    shutil.copyfile(library, placed)
    return cfg, f"[Window00] of {name}.cfg", gauges, placed


def panel_frame(c, cfg, gauges, expect):
    """The --panel-cfg frame of `cfg`, drawn headless; `expect` its status."""
    n = c.references
    c.references += 1
    frame = os.path.join(c.work, f"ref_{n}.png")
    c.wine.headless("--panel-cfg", cfg, "--gauges", gauges, "--out", frame, expect=expect)
    return Image.open(frame).convert("RGB")


def hostile_window(c, name, args):
    """gaugeview --window with `args`, its window not yet open."""
    if c.x is None:
        c.x = XServer()
    w = Window(c.x, c.wine, c.work, name, args)
    c.windows.append(w)
    return w


def opened_again_without(w, cfg, title, library, since=0):
    """Waits for the panel window on `cfg` to open again (after the log's
    place `since`) without `library`, which took its host down: the gauge
    listed as not drawn with the message naming it, which the error output
    gives too. Returns the place and size of its outline (frame pixels)."""
    # The new host lists the gauge before its window opens: a window opened
    # before the host went down is not the one looked for.
    w.wait_log(rf"window: not drawn: {re.escape(cfg)}:4: {HOSTILE_LINE}: "
               + host_ended(library) + r"\n", WINDOW_TIMEOUT, since=since)
    start = w.read
    w.wait_open(title)
    m = w.wait_log(rf"window: gauge01 {HOSTILE} at \({HOSTILE_AT[0]}, {HOSTILE_AT[1]}\), (\d+) by "
                   r"(\d+) \(its own 0 by 0\), not drawn\n", since=start)
    said = host_ended(library) + "; the window opens again without it"
    check(re.search(rf"^gaugeview: {said}$", w.errors(), re.M),
          f"the error output does not say /{said}/:\n{w.errors()}")
    return (*HOSTILE_AT, int(m.group(1)), int(m.group(2)))


def wait_fault_outline(w, box):
    """Waits until the frame shows the outline of a gauge not drawn at
    `box` (frame pixels, zoom 1): every edge pixel OUTLINE, and the label's
    letters in OUTLINE inside."""
    x, y, width, height = box
    deadline = time.time() + STEP_TIMEOUT
    while True:
        got = w.gauge_area(w.screenshot())
        edges = [got.crop(b) for b in ((x, y, x + width, y + 1),
                                       (x, y + height - 1, x + width, y + height),
                                       (x, y, x + 1, y + height),
                                       (x + width - 1, y, x + width, y + height))]
        missing = sum(e.width * e.height - count_colour(e, OUTLINE) for e in edges)
        label = count_colour(got.crop((x + 1, y + 1, x + width - 1, y + height - 1)), OUTLINE)
        if missing == 0 and label > 100:
            return got
        if time.time() > deadline:
            got.save(os.path.join(w.work, "mismatch-got.png"))
            raise Failure(f"the outline at {box}: {missing} of its edge pixels not {OUTLINE}, "
                          f"{label} label pixels inside (mismatch-got.png)")
        time.sleep(0.2)


def gauge_hosts(w):
    """The process ids of the run's gauge hosts now running: those that have
    gaugehost.exe mapped (a host runs on gaugeview's command line, so its
    command line does not tell it)."""
    hosts = []
    for pid, _ in w.processes():
        try:
            with open(f"/proc/{pid}/maps") as f:
                if "/gaugehost.exe" in f.read():
                    hosts.append(pid)
        except OSError:
            pass  # gone as we looked
    return hosts


def check_host_running(w):
    """The run's processes, as its tag tells them, hold its gauge host: so
    "nothing left running" after it has ended says something."""
    check(gauge_hosts(w), f"no gauge host among the run's processes: {w.processes()}")


def case_host_down_panel(c):
    """A panel window whose hostile gauge ends its host at the first pass
    opens again without it: the gauge outlined as a fault where it lies and
    listed as not drawn, with the message naming its library, which the
    error output gives once; the other gauges run on (passes, a click on
    the radar altimeter's knob, the flap lamps) and closing gives 1, the
    gauge listed again; nothing of the run is left running."""
    cfg, title, gauges, library = hostile_panel(c, "hostile", c.fixture(HOSTILE + ".gau"))
    ref = panel_frame(c, cfg, gauges, expect=1)
    w = hostile_window(c, "host_down", ["--panel-cfg", cfg, "--gauges", gauges])
    box = opened_again_without(w, cfg, title, library)
    check(box[2:] == (167, 13), f"the outline is {box[2]} by {box[3]}, not the size of its "
                                f"label, {HOSTILE} - FAULT")
    check_host_running(w)
    wait_fault_outline(w, box)
    w.wait_gauge_area(ref)  # the other gauges as the headless run draws them
    w.run_passes(5)
    vx, vy = DEMO_VEXLO
    w.click(vx + RIGHT_KNOB[0], vy + RIGHT_KNOB[1],
            r"gauge02 Vexlo at gauge \(50, 230\): mouse list entry 3")
    w.wait_needle(MARKER, 10, "gauge02 Vexlo: ")
    raise_flaps_past_8190(w, "gauge00 ferrow_LE_lights: ")
    w.run_passes(18)  # a second more: the window stays open, nothing goes down again
    wait_fault_outline(w, box)
    w.close(1)
    errors = w.errors()
    check(errors.count("the window opens again") == 1,
          f"the host was started again more than once:\n{errors}")
    check(re.search(rf"^{re.escape(cfg)}:4: {HOSTILE_LINE}: {host_ended(library)}$", errors,
                    re.M), f"closing did not list the gauge not drawn:\n{errors}")
    w.check_nothing_left()


def case_host_down_gauge(c):
    """A gauge's own window on a library that ends its host at the first
    pass opens again empty, its notice (red) saying why the library was
    refused; closing it ends the run with the fault's status, 2, and
    nothing of the run is left running."""
    os.makedirs(c.work, exist_ok=True)
    library = os.path.join(c.work, HOSTILE + ".gau")
    shutil.copyfile(c.fixture(HOSTILE + ".gau"), library)
    w = hostile_window(c, "host_down_gauge", [library])
    # The first host opens the gauge's window before its first pass.
    w.wait_open(EMPTY_TITLE, passing_over=True)
    w.wait_log(rf"window: open refused: {host_ended(library)}\n")
    shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], env=c.x.env(),
                           capture_output=True, text=True, timeout=30).stdout.split()
    titles = [subprocess.run(["xdotool", "getwindowname", i], env=c.x.env(),
                             capture_output=True, text=True, timeout=30).stdout.strip()
              for i in shown]
    check(HOSTILE_NAME not in titles, f"the first host's window still shows: {titles}")
    said = host_ended(library) + "; the window opens again without it"
    check(re.search(rf"^gaugeview: {said}$", w.errors(), re.M),
          f"the error output does not say /{said}/:\n{w.errors()}")
    check_host_running(w)
    check(w.area == (320, 240), f"the empty window's frame is {w.area}")
    deadline = time.time() + STEP_TIMEOUT
    while True:
        shot = w.screenshot()
        frame = w.gauge_area(shot)
        grey = count_colour(frame, EMPTY_GREY) == frame.width * frame.height
        rx, ry = w.origin[0] + w.readout[0], w.origin[1] + w.readout[1]
        red = count_colour(shot.crop((rx, ry, rx + 380, ry + 400)), ALERT_TEXT)
        if grey and red > 100:
            break
        if time.time() > deadline:
            shot.save(os.path.join(c.work, "mismatch-got.png"))
            raise Failure(f"the empty window: its frame all {EMPTY_GREY}: {grey}; {red} pixels "
                          f"of the notice's red in the readout (mismatch-got.png)")
        time.sleep(0.2)
    w.close(2)
    check(w.errors().count("the window opens again") == 1,
          f"the host was started again more than once:\n{w.errors()}")
    w.check_nothing_left()


def case_host_down_rebuilt(c):
    """The library left out is rebuilt (a sound gauge library written over
    it): the panel window's live reload loads it, in the same host, and
    draws it in place of its fault outline; rebuilt hostile again, it takes
    that host down, and the window opens once more without it."""
    cfg, title, gauges, library = hostile_panel(c, "hostile", c.fixture(HOSTILE + ".gau"))
    good_cfg, _, good_gauges, _ = hostile_panel(c, "good", c.fixture("fixture_good.gau"))
    with open(c.fixture("fixture_good.gau"), "rb") as f:
        good = f.read()
    with open(c.fixture(HOSTILE + ".gau"), "rb") as f:
        hostile = f.read()
    ref_fault = panel_frame(c, cfg, gauges, expect=1)
    ref_good = panel_frame(c, good_cfg, good_gauges, expect=0)
    check(count_differences(ref_fault, ref_good) > 0, "the two panels' frames are the same")
    w = hostile_window(c, "rebuilt", ["--panel-cfg", cfg, "--gauges", gauges])
    box = opened_again_without(w, cfg, title, library)
    wait_fault_outline(w, box)
    w.wait_gauge_area(ref_fault)
    hosts = gauge_hosts(w)
    check(hosts, f"no gauge host among the run's processes: {w.processes()}")

    copy_build(good, library)
    w.wait_log(rf'window: reloaded "{re.escape(title)}": frame 800 by 800, 3 of 3 gauges drawn')
    w.wait_gauge_area(ref_good)  # the fixture's picture where the outline was
    w.run_passes(5)
    check(gauge_hosts(w) == hosts, f"the gauge hosts were {hosts} before the reload, are "
                                   f"{gauge_hosts(w)}")

    since = w.mark()
    copy_build(hostile, library)
    box = opened_again_without(w, cfg, title, library, since)
    wait_fault_outline(w, box)
    w.wait_gauge_area(ref_fault)
    check(w.errors().count("the window opens again") == 2,
          f"the error output does not say twice that the window opens again:\n{w.errors()}")
    w.close(1)
    w.check_nothing_left()


if __name__ == "__main__":
    sys.exit(run_cases(globals()))
