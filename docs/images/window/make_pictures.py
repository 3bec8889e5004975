#!/usr/bin/python3
"""Redraws the live window's pictures in this folder: the radar altimeter's
approach example in gaugeview's live window (zoom 2) on an X server of its
own (Xvfb), paused in the descent while armed, and paused again once the
alert has fired with the mouse areas outlined (O); and the example panel
window with its File menu open (Alt+F). Needs the Windows build
(./build.sh), Xvfb, xdotool and ImageMagick, as the window tests do.

    docs/images/window/make_pictures.py
"""
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "support", "python"))
import live_gauges  # noqa: E402
from checks import Failure  # noqa: E402
from window_harness import Window  # noqa: E402
from wine_prefix import Wine  # noqa: E402
from x_server import XServer  # noqa: E402


def capture(w, path):
    subprocess.run(["import", "-window", w.id, path], env=w.x.env(), check=True, timeout=60)
    print("wrote", os.path.relpath(path, ROOT))


def capture_menu_open(w, keys, path):
    """The window with a menu opened by `keys`, the menu (a window of its
    own) taken from the screen once it is drawn and stays."""
    x, y, width, height = w.geometry()  # its frame and menu bar included
    box = (x, y, x + width, y + height)
    before = w.x.screenshot().crop(box)
    w.xdotool("key", keys)
    deadline = time.time() + 30
    last = before
    while True:
        time.sleep(0.5)
        shot = w.x.screenshot().crop(box)
        if shot.tobytes() != before.tobytes() and shot.tobytes() == last.tobytes():
            break
        if time.time() > deadline:
            raise Failure(f"{keys} opened no menu that stayed")
        last = shot
    shot.save(path)
    print("wrote", os.path.relpath(path, ROOT))
    # The first Escape closes the menu, the second leaves the menu bar; the
    # window stays.
    w.xdotool("key", "Escape", "Escape")


def panel_menu(x, wine, work, dist):
    """The example panel window, its File menu open."""
    w = Window(x, wine, work, "panel_menu",
               ["--panel-cfg", os.path.join("examples", "demo_panel", "panel.cfg"),
                "--gauges", dist])
    try:
        w.wait_open("Main Panel")  # the pointer on the readout, which has the keys
        w.run_passes(2)
        w.key("space", r"window: paused at pass")  # a readout that stays as it is
        capture_menu_open(w, "alt+f", os.path.join(HERE, "panel_file_menu.png"))
        w.close(0)
    finally:
        w.kill()


def main():
    exe = os.path.join(ROOT, "build", "windows", "panel_host", "gaugeview.exe")
    # Paths relative to the top of the tree: the readout shows the scenario's.
    os.chdir(ROOT)
    dist = os.environ.get("DIST_DIR", "dist")
    work = tempfile.mkdtemp(prefix="window-pictures-")
    x = XServer()
    wine = Wine(os.path.join(work, "prefix"), exe)
    w = None
    try:
        w = Window(x, wine, work, "approach",
                   [os.path.join(dist, "Vexlo.gau"),
                    os.path.join("examples", "approach.txt"), "--zoom", "2",
                    # the scenario's own frames, kept out of the tree
                    "--out-dir", os.path.join(work, "frames")])
        w.wait_open(live_gauges.VEXLO)
        w.xdotool("mousemove", "0", "0")  # no pointer over the picture
        w.wait_log(r"needle element 1 \(bitmap 0x2000\) value 458,", timeout=120)
        w.key("space", r"window: paused at pass")
        capture(w, os.path.join(HERE, "vexlo_approach.png"))
        w.key("space", r"window: running at pass")
        w.wait_log(r"key event 0x1002C value 0 received", timeout=120)
        w.key("space", r"window: paused at pass")
        w.key("o", r"window: outlines on")
        live_gauges.wait_vexlo_outlines(w, (0, 0), labels=True)
        capture(w, os.path.join(HERE, "vexlo_alert_outlines.png"))
        w.close(0)
        panel_menu(x, wine, work, dist)
    finally:
        if w:
            w.kill()
        wine.stop_server()
        x.stop()
        subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()
