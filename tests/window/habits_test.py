#!/usr/bin/env python3
"""The live window's habits of a Windows program: the real gaugeview.exe
under Wine in its own X server, as window_test.py runs it (its Case).

    habits_test.py --case <name> --exe gaugeview.exe --dist <folder> --work <folder>

Esc closes a menu without closing the window, Ctrl+Q closes it; Edit, Copy
frame puts the frame as shown on the clipboard as a bitmap (read back from
the X clipboard with xclip).
"""

import io
import os
import re
import subprocess
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "support", "python"))
from live_gauges import HEIGHT_NEEDLE, VEXLO, raise_altitude  # noqa: E402
from window_cases import run  # noqa: E402
from window_harness import WINDOW_TIMEOUT, check, count_differences  # noqa: E402
from window_test import Case  # noqa: E402


def case_escape_in_a_menu(c):
    """The Esc that closes a menu, and the one that leaves the menu bar, are
    the menu's: the window runs on; Ctrl+Q (File, Exit) closes it."""
    w = c.window("escape", [c.dist("Vexlo.gau")], VEXLO)
    for keys in (["alt+f"], ["alt+f", "Down"], ["alt+v"]):
        for key in keys:
            w.xdotool("key", key)
        w.xdotool("key", "Escape")
        w.xdotool("key", "Escape")
        w.run_passes(1)  # the window runs on, its keys its own again
    check(w.process.poll() is None, "an Esc that closed a menu closed the window")
    # The Esc that closes a dialog is the dialog's.
    w.xdotool("key", "ctrl+o")
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                            "^Open gauge$"], env=c.x.env(), capture_output=True, text=True,
                           timeout=WINDOW_TIMEOUT)
    dialog = found.stdout.split()
    check(found.returncode == 0 and dialog, "no Open gauge dialog")
    w.xdotool("windowfocus", "--sync", dialog[0])
    w.xdotool("mousemove", "--window", dialog[0], "40", "40")
    w.xdotool("key", "Escape")
    w.xdotool("mousemove", str(w.origin[0] + w.readout[0] + 200),
              str(w.origin[1] + w.readout[1] + 5))
    w.xdotool("windowfocus", "--sync", w.id)
    w.run_passes(1)
    check(w.process.poll() is None, "the Esc that closed the Open dialog closed the window")
    since = w.mark()
    w.xdotool("key", "ctrl+q")
    status = w.process.wait(60)
    check(status == 0, f"gaugeview exited with {status} after Ctrl+Q")
    check("closed after" in w.text()[since:], "Ctrl+Q did not close the window as Exit does")


def clipboard_picture(c):
    got = subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/bmp", "-o"],
                         env=c.x.env(), capture_output=True, timeout=30)
    check(got.returncode == 0 and got.stdout,
          f"no bitmap on the X clipboard: {got.stderr.decode(errors='replace')}")
    return Image.open(io.BytesIO(got.stdout)).convert("RGB")


def case_copy_frame(c):
    """Ctrl+C (Edit, Copy frame) puts the frame as shown, at the zoom, on the
    clipboard as a bitmap: every pixel as the headless frame has it; the
    menu's item does the same."""
    z = 2
    ref = c.reference("Vexlo.gau", ["set altitude 300 ft", "update"], z)
    w = c.window("copy", [c.dist("Vexlo.gau"), "--zoom", str(z)], VEXLO)
    raise_altitude(w, 300)
    w.wait_needle(HEIGHT_NEEDLE, 91)
    w.wait_gauge_area(ref)
    size = rf"{ref.size[0]} by {ref.size[1]}"
    w.key("ctrl+c", rf"window: copied the frame to the clipboard, {size}\n")
    got = clipboard_picture(c)
    check(got.size == ref.size and count_differences(got, ref) == 0,
          f"the clipboard holds a {got.size} picture, not the {ref.size} frame as shown")
    since = w.mark()
    w.xdotool("key", "alt+e")
    w.xdotool("key", "c")
    w.wait_log(rf"window: copied the frame to the clipboard, {size}\n", since=since)
    w.close(0)


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


if __name__ == "__main__":
    run(CASES, Case)
