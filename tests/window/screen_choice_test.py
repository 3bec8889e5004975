#!/usr/bin/python3
"""A panel.cfg in the live window as its designer opens it: the whole
screen, 1024 by 768 without --screen; the Window menu shows the window last
opened alone, its gauge taking clicks at its own pixels, and goes back to
the whole screen; the View menu shows the screen at another size, the
altitude flown kept. The real gaugeview.exe under Wine in Xvfb on the real
dist/*.gau.

Its command line, and how a case runs, waits and keeps its folder:
tests/support/python/window_case.py.
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "python"))
from checks import check  # noqa: E402
from live_gauges import HEIGHT_NEEDLE, RIGHT_KNOB, raise_altitude  # noqa: E402
from screen_panel import make_panel  # noqa: E402
from window_case import run_cases  # noqa: E402
from window_harness import WINDOW_TIMEOUT  # noqa: E402


def screen_title(width, height):
    return f"the panel of panel.cfg, {width} by {height}"


def menu(w, menu_key, item_key, title, area):
    """Chooses a menu item by its letters; waits for the view it shows to
    be opened under `title` and laid out at `area`."""
    since = w.mark()
    w.xdotool("key", menu_key)
    w.xdotool("key", item_key)
    w.wait_log(r'window: opened "' + re.escape(title) + '"\n', since=since)
    w.laid_out(since, lambda: w.area == area)
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                            "^" + re.escape(title) + "$"], env=w.x.env(),
                           capture_output=True, text=True, timeout=WINDOW_TIMEOUT)
    check(found.returncode == 0, f"no window titled {title!r}")


def case_screen_alone_and_sizes(c):
    cfg = make_panel(os.path.join(c.work, "panel"))
    w = c.window("choice", ["--panel-cfg", cfg, "--gauges", c.args.dist],
                 screen_title(1024, 768))
    check(w.area == (1024, 768), f"the screen is {w.area}")
    raise_altitude(w, 300)
    w.key("shift+2", r"window: Window01 opened")

    # The radio stack alone: its 200 by 151 background, the radar
    # altimeter at half its size, so gauge pixel (50, 230) is window pixel
    # (25, 115).
    menu(w, "alt+w", "a", "Radio & Nav", (200, 151))
    w.wait_needle(HEIGHT_NEEDLE, 91, "gauge00 Vexlo: ")
    knob = (RIGHT_KNOB[0] // 2, RIGHT_KNOB[1] // 2)
    w.click(*knob, r"click at window \(25, 115\) left: gauge00 Vexlo at gauge \(50, 230\): "
                   r"mouse list entry 3")

    menu(w, "alt+w", "w", screen_title(1024, 768), (1024, 768))
    menu(w, "alt+v", "8", screen_title(800, 600), (800, 600))
    w.key("shift+2", r"window: Window01 opened")
    w.wait_needle(HEIGHT_NEEDLE, 91, "Window01 gauge00 Vexlo: ")
    w.close(0)


if __name__ == "__main__":
    sys.exit(run_cases(globals()))
