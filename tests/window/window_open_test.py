#!/usr/bin/env python3
"""Tests of files opened from the live window: the Open dialogs and files
dropped on it.

Its command line, and how a case runs, waits and keeps its folder:
tests/support/python/window_case.py.
"""

import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "python"))
from checks import check  # noqa: E402
from live_gauges import (FLAPS, FLAP_LAMP, HEIGHT_NEEDLE, VEXLO, altitude_ack,  # noqa: E402
                         flaps_ack, raise_altitude)
from window_case import DEMO_TITLE, ROOT, run_cases  # noqa: E402
from window_harness import WINDOW_TIMEOUT  # noqa: E402

XDND_DROP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "xdnd_drop.py")


def open_by_dialog(w, key, title, name):
    """Opens the File menu's dialog by its key and types `name` into its file
    name box."""
    w.xdotool("key", key)
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                            "^" + re.escape(title) + "$"], env=w.x.env(), capture_output=True,
                           text=True, timeout=WINDOW_TIMEOUT)
    ids = found.stdout.split()
    check(found.returncode == 0 and ids, f"no dialog titled {title!r}")
    w.xdotool("windowfocus", "--sync", ids[0])
    # The pointer rests on the dialog: with no window manager the keys go
    # to the window under it.
    w.xdotool("mousemove", "--window", ids[0], "40", "40")
    w.xdotool("type", "--delay", "20", name)
    w.xdotool("key", "Return")


def case_open_gauge(c):
    """Ctrl+O opens a gauge library chosen in the system's dialog, which
    starts in the folder of the gauge open (its name with a space and a
    letter outside ASCII), in place of the gauge shown: the window takes its
    title and size. A file that is no gauge library is refused and shown,
    and the gauge open runs on."""
    ref = c.reference("ferrow_LE_lights.gau", ["set flaps 8200", "update"], 2)
    folder = os.path.join(c.work, "Gauges é")
    os.makedirs(folder)
    radar = os.path.join(folder, "radar altimeter.gau")
    shutil.copy(c.dist("Vexlo.gau"), radar)
    shutil.copy(c.dist("ferrow_LE_lights.gau"), os.path.join(folder, "flap lights.gau"))
    with open(os.path.join(folder, "broken.gau"), "wb") as f:
        f.write(b"MZ no gauge library")
    w = c.window("open", [radar, "--zoom", "2"], VEXLO)
    raise_altitude(w, 300)
    w.wait_needle(HEIGHT_NEEDLE, 91)
    in_folder = r".*Gauges é[\\/]"

    open_by_dialog(w, "ctrl+o", "Open gauge", "broken.gau")
    w.wait_log(rf"window: open refused: {in_folder}broken\.gau: ")
    w.xdotool("mousemove", str(w.origin[0] + w.readout[0] + 200),
              str(w.origin[1] + w.readout[1] + 5))
    w.run_passes(2)  # the radar altimeter runs on
    w.key("Up", altitude_ack(310))

    since = w.mark()
    open_by_dialog(w, "ctrl+o", "Open gauge", "flap lights.gau")
    w.wait_log(rf"window: opened gauge {in_folder}flap lights\.gau\n", since=since)
    w.laid_out(since, lambda: w.area == ref.size)
    title = subprocess.run(["xdotool", "getwindowname", w.id], env=c.x.env(),
                           capture_output=True, text=True, timeout=30).stdout.strip()
    check(title == FLAPS, f"the window is titled {title!r} after the open, expected {FLAPS!r}")
    w.xdotool("mousemove", str(w.origin[0] + 5), str(w.origin[1] + 5))
    for value in range(1000, 8001, 1000):
        w.key("shift+Right", flaps_ack(value))
    w.key("Right", flaps_ack(8100))
    w.key("Right", flaps_ack(8200))
    w.wait_element(FLAP_LAMP, True)
    w.wait_gauge_area(ref)
    w.close(0)


def case_open_scenario_and_panel(c):
    """Ctrl+L plays a scenario on the gauge open, from its first line; Ctrl+P
    opens a panel.cfg in a simulator tree, its gauges found in the tree's
    Gauges folder, and the window takes its title; a scenario is refused on
    a panel window, which runs on."""
    sim = os.path.join(c.work, "FS98")
    panel = os.path.join(sim, "Aircraft", "Demo", "panel")
    os.makedirs(panel)
    os.makedirs(os.path.join(sim, "Gauges"))
    for name in ("panel.cfg", "panel.bmp"):
        shutil.copy(os.path.join(ROOT, "examples", "demo_panel", name), panel)
    for name in ("Vexlo.gau", "ferrow_LE_lights.gau", "Ostrel_PedestalLights.gau"):
        shutil.copy(c.dist(name), os.path.join(sim, "Gauges", name))
    scenario = os.path.join(c.work, "approach.txt")
    with open(scenario, "w") as f:
        f.write("set altitude 300 ft\nupdate 2\nexpect needle bitmap 0x2000 value 91\n"
                "draw at_300.png\n")
    # Its frame goes with the window's pictures (made when missing), not
    # into the current folder.
    pictures = os.path.join(c.work, "pictures")
    started_in = os.path.join(c.work, "started_in")
    os.makedirs(started_in)
    w = c.window("open_more", [c.dist("Vexlo.gau"), "--pictures", pictures], VEXLO,
                 cwd=started_in)

    open_by_dialog(w, "ctrl+l", "Open scenario", "Z:" + scenario.replace("/", "\\"))
    w.wait_log(r"window: opened scenario .*approach\.txt\n")
    w.wait_log(r"approach\.txt:4: wrote " + re.escape(os.path.join(pictures, "at_300.png")))
    w.wait_log(r"approach\.txt: 1 of 1 expectations met")
    check(os.path.isfile(os.path.join(pictures, "at_300.png")), "the scenario's frame is missing")
    check(os.listdir(started_in) == [], "the scenario wrote into the current folder")

    since = w.mark()
    open_by_dialog(w, "ctrl+p", "Open panel.cfg",
                   "Z:" + os.path.join(panel, "panel.cfg").replace("/", "\\"))
    w.wait_log(r"window: opened panel\.cfg .*panel\.cfg\n", since=since)
    w.laid_out(since, lambda: w.area == (800, 600))
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                            "^" + re.escape(DEMO_TITLE) + "$"], env=c.x.env(),
                           capture_output=True, text=True, timeout=WINDOW_TIMEOUT)
    check(found.returncode == 0, f"no window titled {DEMO_TITLE!r} after the open")
    w.wait_log(r"window: gauge00 Vexlo: needle element 1", since=since)

    open_by_dialog(w, "ctrl+l", "Open scenario", "Z:" + scenario.replace("/", "\\"))
    w.wait_log(r"window: open refused: .*approach\.txt: a scenario plays on one gauge")
    w.xdotool("mousemove", str(w.origin[0] + 5), str(w.origin[1] + 5))
    w.run_passes(2)  # the panel window runs on
    w.close(0)


def drop(w, *paths):
    """Drops the files on the window's frame, as a file manager does."""
    x, y = w.origin[0] + 20, w.origin[1] + 20
    dropped = subprocess.run(["/usr/bin/python3", XDND_DROP, w.id,
                              str(x), str(y), *paths], env=w.x.env(), capture_output=True,
                             text=True, timeout=60)
    check(dropped.returncode == 0, f"the drop of {paths} failed: {dropped.stderr}")


def case_drop_files(c):
    """A file dropped on the window opens by its kind: a gauge library
    replaces the gauge (its path with a space and a letter outside ASCII), a
    scenario plays on it, a file of another kind is refused and what runs
    runs on; of several files dropped the first is opened."""
    folder = os.path.join(c.work, "Dropped é")
    os.makedirs(folder)
    flaps = os.path.join(folder, "flap lights.gau")
    shutil.copy(c.dist("ferrow_LE_lights.gau"), flaps)
    scenario = os.path.join(folder, "flaps up.txt")
    with open(scenario, "w") as f:
        f.write("set flaps 8200\nupdate 2\nexpect shown element 1\n")
    picture = os.path.join(folder, "panel.png")
    with open(picture, "wb") as f:
        f.write(b"not opened")
    w = c.window("drop", [c.dist("Vexlo.gau")], VEXLO)

    since = w.mark()
    drop(w, flaps)
    w.wait_log(r"window: opened gauge .*Dropped é[\\/]flap lights\.gau\n", since=since)
    w.laid_out(since, lambda: w.area == (37, 15))
    drop(w, scenario)
    w.wait_log(r"window: opened scenario .*Dropped é[\\/]flaps up\.txt\n")
    w.wait_log(r"flaps up\.txt: 1 of 1 expectations met")
    drop(w, picture, flaps)
    w.wait_log(r"window: 2 files dropped: the first is opened\n")
    w.wait_log(r"window: open refused: .*panel\.png: gaugeview opens gauge libraries")
    w.xdotool("mousemove", str(w.origin[0] + 5), str(w.origin[1] + 5))
    w.run_passes(2)
    w.close(0)


if __name__ == "__main__":
    sys.exit(run_cases(globals()))
