#!/usr/bin/python3
"""The whole panel in the live window (--screen with --window), the real
gaugeview.exe under Wine in Xvfb on the real dist/*.gau: a radio stack
hidden at the start opens with Shift+2, as in the simulator, and a click on
its gauge where the screen shows it reaches that gauge; closed again, the
click reaches nothing.

    screen_window_test.py --case <name> --exe gaugeview.exe --dist <folder> --work <folder>

The cases run in window_test.py's frame (its Case: a Wine prefix of its
own, an X server, the logs kept when a case fails).
"""
import argparse
import os
import shutil
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_test import Case  # noqa: E402
from live_gauges import MARKER, RIGHT_KNOB  # noqa: E402

PANEL = """[Window Titles]
Window00=Main Panel
Window01=Radio & Nav
Window02=Overhead

[Window00]
file=main.bmp
size_mm=800
position=7
ident=10
gauge00=ferrow_LE_lights, 100, 40

[Window01]
file=radio.bmp
size_mm=400
position=2
visible=0
ident=20
gauge00=Vexlo, 0, 0

[Window02]
file=over.bmp
size_mm=200
position=1
ident=5
"""
TITLE = "the panel of panel.cfg, 800 by 600"


def make_panel(folder):
    os.makedirs(folder, exist_ok=True)
    Image.new("RGB", (400, 150), (90, 90, 100)).save(os.path.join(folder, "main.bmp"))
    Image.new("RGB", (200, 151), (200, 50, 50)).save(os.path.join(folder, "radio.bmp"))
    Image.new("RGB", (200, 50), (40, 40, 160)).save(os.path.join(folder, "over.bmp"))
    with open(os.path.join(folder, "panel.cfg"), "w") as f:
        f.write(PANEL)
    return os.path.join(folder, "panel.cfg")


def case_shift_keys(c):
    """Shift+2 opens the hidden radio stack (Window01); a click on the
    screen over its radar altimeter's right knob half, drawn at half size at
    the upper right, reaches that gauge and moves its marker; Shift+2 closes
    it and the same click reaches nothing."""
    cfg = make_panel(os.path.join(c.work, "panel"))
    w = c.window("screen", ["--panel-cfg", cfg, "--gauges", c.args.dist, "--screen", "800x600"],
                 TITLE)
    # The radio lies at (400, 0), 400 by 302, twice its background's size;
    # its gauge is half its own size there, so gauge pixel (50, 230) is
    # window pixel (25, 115) and screen pixel (450, 230).
    knob = (400 + RIGHT_KNOB[0], RIGHT_KNOB[1])
    w.click(*knob, r"click at screen \(450, 230\) left: no mouse area")
    w.key("shift+2", r"window: Window01 opened")
    w.click(*knob, r"click at screen \(450, 230\) left: Window01 gauge00 Vexlo at gauge "
                   r"\(50, 230\): mouse list entry 3")
    w.wait_needle(MARKER, 10, "Window01 gauge00 Vexlo: ")
    w.key("shift+2", r"window: Window01 closed")
    w.click(*knob, r"click at screen \(450, 230\) left: no mouse area")
    w.close(0)


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--case", choices=sorted(CASES), required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--dist", required=True)
    parser.add_argument("--fixtures")
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    c = None
    try:
        c = Case(args)
        CASES[args.case](c)
    except Exception as failure:  # xdotool's and import's errors are failures too
        if c is None:
            print(f"FAIL: {args.case}: {failure}")
        else:
            c.report(failure)
        return 1
    finally:
        if c is not None:
            c.cleanup()
    shutil.rmtree(c.work, ignore_errors=True)
    print(f"ok: {args.case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
