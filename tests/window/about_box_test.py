#!/usr/bin/python3
"""Help > About as a user opens it (Alt+H, then A): a box that shows the
program's own icon, the one its title bar and Explorer show, found pixel for
pixel in a screenshot of the box (every opaque pixel of the 32-pixel icon).
The box's text (versions, gauges, copyright) is compiled in from the same
sources as the version resource, which tests/release/program_resources_test.py
reads back.
"""
import io
import os
import re
import subprocess
import sys
import time

import pefile
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "python"))
from checks import Failure, check  # noqa: E402
from live_gauges import VEXLO  # noqa: E402
from pe_resources import icon_file  # noqa: E402
from window_case import run_cases  # noqa: E402
from window_harness import STEP_TIMEOUT  # noqa: E402

TITLE = "About gaugeview"


def host_icon(exe):
    """The 32-pixel image of icon 1 of the gauge host, which runs the window."""
    pe = pefile.PE(os.path.join(os.path.dirname(os.path.abspath(exe)), "gaugehost.exe"))
    _, _, ico = icon_file(pe)
    with Image.open(io.BytesIO(ico)) as im:
        return im.ico.getimage((32, 32)).convert("RGBA")


def find_box(x):
    """The About box's window and its place on the screen, once it is open."""
    end = time.monotonic() + STEP_TIMEOUT
    while time.monotonic() < end:
        found = subprocess.run(["xdotool", "search", "--name", f"^{TITLE}$"], env=x.env(),
                               capture_output=True, text=True, timeout=30).stdout.split()
        if found:
            geometry = subprocess.run(["xdotool", "getwindowgeometry", found[0]], env=x.env(),
                                      capture_output=True, text=True, timeout=30).stdout
            place = re.search(r"Position: (-?\d+),(-?\d+).*\n.*Geometry: (\d+)x(\d+)", geometry)
            if place:
                return found[0], tuple(int(v) for v in place.groups())
        time.sleep(0.2)
    raise Failure(f"no window titled {TITLE!r} opened after Alt+H, A")


def icon_shown(shot, icon):
    """Whether every opaque pixel of `icon` shows at some place of `shot`."""
    opaque = [(p, icon.getpixel(p)[:3]) for p in
              ((i, j) for j in range(icon.height) for i in range(icon.width))
              if icon.getpixel(p)[3] == 255]
    check(len(opaque) > 100, f"the icon has only {len(opaque)} opaque pixels")
    (ax, ay), colour = opaque[len(opaque) // 2]
    pixels = shot.load()
    for y in range(ay, shot.height - icon.height + ay + 1):
        for x in range(ax, shot.width - icon.width + ax + 1):
            if pixels[x, y] == colour and all(
                    pixels[x - ax + i, y - ay + j] == c for (i, j), c in opaque):
                return True
    return False


def case_about(c):
    icon = host_icon(c.args.exe)
    w = c.window("about", [c.dist("Vexlo.gau")], VEXLO)
    w.xdotool("key", "alt+h")
    time.sleep(0.5)
    w.xdotool("key", "a")
    box, (bx, by, bw, bh) = find_box(c.x)
    shot = w.screenshot().convert("RGB").crop((bx, by, bx + bw, by + bh))
    if not icon_shown(shot, icon):
        shot.save(os.path.join(c.work, "about.png"))
        raise Failure("the About box does not show the program's icon (about.png)")
    w.xdotool("key", "--window", box, "Return")
    w.close(0)


if __name__ == "__main__":
    sys.exit(run_cases(globals()))
