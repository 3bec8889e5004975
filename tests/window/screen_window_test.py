#!/usr/bin/python3
"""The whole panel in the live window (--screen with --window), the real
gaugeview.exe under Wine in Xvfb on the real dist/*.gau: a radio stack
hidden at the start opens with Shift+2, as in the simulator, and a click on
its gauge where the screen shows it reaches that gauge; closed again, the
click reaches nothing.

Its command line, and how a case runs, waits and keeps its folder:
tests/support/python/window_case.py.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "python"))
from live_gauges import MARKER, RIGHT_KNOB  # noqa: E402
from screen_panel import make_panel  # noqa: E402
from window_case import run_cases  # noqa: E402

TITLE = "the panel of panel.cfg, 800 by 600"


def case_screen_shift_keys(c):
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


if __name__ == "__main__":
    sys.exit(run_cases(globals()))
