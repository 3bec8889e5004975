#!/usr/bin/env python3
"""File, Recent files in the live window: the real gaugeview.exe under Wine
in its own X server, as the other window tests run it (window_case.py).

    window_recent_test.py --case <name> --exe gaugeview.exe --dist <folder> --work <folder>

The window reads the files opened last from the user's registry as a menu
opens (not at every pass): a file opened in this run is listed at once.
"""

import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "support", "python"))
from live_gauges import FLAPS  # noqa: E402
from window_case import run_cases  # noqa: E402
from window_open_test import open_by_dialog  # noqa: E402


def case_recent_in_this_run(c):
    """Started with the flap lights, then a radar altimeter opened by the
    Open dialog: File, Recent files, 2 opens the flap lights again (1 is the
    radar altimeter, opened last), and 2 then the radar altimeter: the list
    follows each open of this run."""
    folder = os.path.join(c.work, "Opened in this run")
    os.makedirs(folder)
    radar = os.path.join(folder, "radar.gau")
    shutil.copy(c.dist("Vexlo.gau"), radar)
    w = c.window("recent", [c.dist("ferrow_LE_lights.gau")], FLAPS)

    def back_to_the_window():
        # The keys go to the window under the pointer (no window manager).
        w.xdotool("mousemove", str(w.origin[0] + w.readout[0] + 200),
                  str(w.origin[1] + w.readout[1] + 5))
        w.xdotool("windowfocus", "--sync", w.id)

    since = w.mark()
    open_by_dialog(w, "ctrl+o", "Open gauge", "Z:" + radar.replace("/", "\\"))
    here = r".*Opened in this run[\\/]radar\.gau"
    w.wait_log(rf"window: opened gauge {here}\n", since=since)
    # Each open puts its file first: the second is the one before.
    for number, opened in (("2", r".*ferrow_LE_lights\.gau"), ("2", here)):
        back_to_the_window()
        since = w.mark()
        for key in ("alt+f", "f", number):
            w.xdotool("key", key)
        w.wait_log(rf"window: opened gauge {opened}\n", since=since)
    w.close(0)

if __name__ == "__main__":
    run_cases(globals())
