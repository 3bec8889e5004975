#!/usr/bin/env python3
"""The live window's habits of a Windows program: the real gaugeview.exe
under Wine in its own X server, as the other window tests run it
(window_case.py).

    window_habits_test.py --case <name> --exe gaugeview.exe --dist <folder> --work <folder>

Esc closes a menu without closing the window, Ctrl+Q closes it; Edit, Copy
frame puts the frame as shown on the clipboard as a bitmap (read back from
the X clipboard with xclip).
"""

import io
import os
import re
import shutil
import subprocess
import sys
import time

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "support", "python"))
from live_gauges import FLAPS, HEIGHT_NEEDLE, VEXLO, raise_altitude  # noqa: E402
from checks import check  # noqa: E402
from picture_compare import count_differences  # noqa: E402
from window_harness import WINDOW_TIMEOUT  # noqa: E402
from window_case import run_cases  # noqa: E402
from window_open_test import open_by_dialog  # noqa: E402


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


EMPTY_TITLE = "gaugeview - nothing loaded"
SETTINGS = r"HKCU\Software\gaugeview"
OPEN_WITH = r"HKCU\Software\Classes\gaugeview.gau\shell\open\command"


def registry(c, key):
    """The text values of `key` in the case's prefix, as `reg export` writes
    them (UTF-16): {name: text}, "(Default)" for the key's own; None when
    there is no such key."""
    out = os.path.join(c.work, "exported.reg")
    if os.path.exists(out):
        os.remove(out)
    got = subprocess.run(["wine", "reg", "export", key, "Z:" + out.replace("/", "\\"), "/y"],
                         env=dict(os.environ, WINEPREFIX=c.wine.prefix, WINEDEBUG="-all"),
                         capture_output=True, timeout=120)
    if got.returncode != 0 or not os.path.exists(out):
        return None
    with open(out, "rb") as f:
        text = f.read().decode("utf-16")
    values = {}
    for line in text.splitlines():
        m = re.match(r'^(?:"((?:[^"\\]|\\.)*)"|@)="((?:[^"\\]|\\.)*)"$', line)
        if m:
            unescape = lambda t: re.sub(r"\\(.)", r"\1", t)  # noqa: E731
            values["(Default)" if m.group(1) is None else unescape(m.group(1))] = \
                unescape(m.group(2))
    return values


def start_from_icon(c):
    """gaugeview.exe started as a double-click starts it: on a console of
    its own, which it lets go (so it prints nothing we could read); the X
    window of the empty window it opens."""
    subprocess.run(["wine", "start", "/unix", c.wine.exe], env=dict(c.x.env(),
                   WINEPREFIX=c.wine.prefix, WINEDEBUG="-all"), stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    return find_window(c, EMPTY_TITLE)


def find_window(c, title):
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                            "^" + re.escape(title) + "$"], env=c.x.env(), capture_output=True,
                           text=True, timeout=WINDOW_TIMEOUT)
    ids = found.stdout.split()
    check(found.returncode == 0 and ids, f"no window titled {title!r}")
    return ids[0]


def geometry(c, window):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=c.x.env(),
                         capture_output=True, text=True, check=True, timeout=30).stdout
    values = dict(line.split("=", 1) for line in out.split())
    return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def keys(c, window, *names):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], env=c.x.env(), timeout=30)
    x, y, width, _ = geometry(c, window)
    subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + 10)], env=c.x.env(),
                   timeout=30)
    for name in names:
        subprocess.run(["xdotool", "key", name], env=c.x.env(), timeout=30)


def wait_until(what, done, timeout=WINDOW_TIMEOUT):
    deadline = time.time() + timeout
    while not done():
        check(time.time() < deadline, f"{what} within {timeout} s")
        time.sleep(0.2)


def case_remembered_between_runs(c):
    """What a window was closed with is kept in the user's registry (read
    back): its place, size, zoom and readout, each Open dialog's folder,
    the files opened last by kind. Started from its icon, the window opens
    with them, and File, Recent files opens the gauge opened last; File's
    Open with commands write and remove the .gau class."""
    gauges = os.path.join(c.work, "Gauges ü")
    scenarios = os.path.join(c.work, "Scenarios")
    os.makedirs(gauges)
    os.makedirs(scenarios)
    radar = os.path.join(gauges, "radar.gau")
    shutil.copy(c.dist("Vexlo.gau"), radar)
    scenario = os.path.join(scenarios, "climb.txt")
    with open(scenario, "w") as f:
        f.write("set altitude 300 ft\nupdate\nexpect var altitude 300 ft\n")

    def windows(path):
        return "Z:" + path.replace("/", "\\")

    w = c.window("first", [c.dist("ferrow_LE_lights.gau")], FLAPS)
    open_by_dialog(w, "ctrl+o", "Open gauge", windows(radar))
    w.wait_log(r"window: opened gauge .*radar\.gau\n")
    open_by_dialog(w, "ctrl+l", "Open scenario", windows(scenario))
    w.wait_log(r"window: opened scenario .*climb\.txt\n")
    w.key("plus", r"window: zoom 2\n")
    hidden = w.key("F2", r"window: readout hidden\n")
    w.laid_out(hidden.end(), lambda: w.readout is None)
    left_at = w.geometry()
    w.xdotool("key", "ctrl+q")
    check(w.process.wait(60) == 0, "the first window did not close with status 0")
    kept = registry(c, SETTINGS)
    check(kept is not None, f"nothing under {SETTINGS}")
    check(kept.get("Zoom") == "2" and kept.get("Readout shown") == "0",
          f"zoom and readout kept as {kept}")
    for name, path in (("Recent gauge library 1", radar), ("Recent scenario 1", scenario),
                       ("Folder gauge library", gauges), ("Folder scenario", scenarios)):
        check(kept.get(name, "").lower() == windows(path).lower(),
              f"{name} is {kept.get(name)!r}, expected {windows(path)!r}")
    check(kept.get("Recent gauge library 2", "").lower().endswith("ferrow_le_lights.gau"),
          f"the gauge the window started on is not second: {kept}")
    place = [int(v) for v in kept["Window place"].split(",")]
    check(len(place) == 5 and place[2] > 0 and place[3] > 0 and place[4] == 0,
          f"the place is kept as {kept['Window place']!r}")

    window = start_from_icon(c)
    check(geometry(c, window) == left_at,
          f"started from its icon, the window lies at {geometry(c, window)}, not at "
          f"{left_at} where it was closed")
    # File, Recent files, 1: the gauge opened last, at zoom 2 and without
    # the readout: the window is as wide as the frame at zoom 2 and its
    # frame, much narrower than with the readout beside it.
    keys(c, window, "alt+f", "f", "1")
    window = find_window(c, VEXLO)
    wait_until("the window did not take the width of the frame at zoom 2 alone",
               lambda: 2 * 302 <= geometry(c, window)[2] <= 2 * 302 + 40)
    keys(c, window, "alt+f", "a")
    wait_until("File, Add Open with gaugeview wrote no open command",
               lambda: registry(c, OPEN_WITH) is not None)
    command = registry(c, OPEN_WITH).get("(Default)", "")
    check(re.fullmatch(r'"[A-Z]:\\.*\\gaugeview\.exe" "%1"', command),
          f"the open command is {command!r}")
    keys(c, window, "alt+f", "m")
    wait_until("File, Remove Open with gaugeview left the open command",
               lambda: registry(c, OPEN_WITH) is None)
    keys(c, window, "ctrl+q")
    wait_until("the window started from its icon did not close on Ctrl+Q",
               lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                       "^" + re.escape(VEXLO) + "$"], env=c.x.env(),
                                      capture_output=True).returncode != 0)


if __name__ == "__main__":
    sys.exit(run_cases(globals()))
