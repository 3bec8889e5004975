#!/usr/bin/env python3
"""Tests of gaugeview's live window: the real gaugeview.exe under Wine, in a
real X server (Xvfb), driven with xdotool and captured with ImageMagick's
import, on the real .gau files. Each case starts its own X server on a free
display number and uses its own Wine prefix, and ends what it started by
process id.

    window_test.py --case <name> --exe gaugeview.exe --dist <folder> --work <folder>

The window prints every change it shows on the console ("window: ..."), so a
case follows the log for the state and compares screenshots of the gauge
area with headless frames of the same state at the same zoom.
"""

import argparse
import io
import os
import re
import signal
import shutil
import subprocess
import sys
import time

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
RUN_WINE = os.path.join(ROOT, "scripts", "run-wine.sh")

VEXLO = "Pemry Brannic Vexlo Radar Altimeter"
FLAPS = "Ferrow_LE_flap_lights"
PEDESTAL = "Ostrel_PedestalLights by Tavimak"

OUTLINE = (255, 0, 255)
ALERT_TEXT = (170, 0, 0)

# Mouse areas of the radar altimeter (gauge pixels) and points inside them.
RIGHT_KNOB = (50, 230)  # entry 3, only in the right half
LEFT_KNOB = (10, 230)   # entry 2, only in the left half
ARM = (40, 280)         # entry 4
DISARM = (50, 265)      # entry 5
VEXLO_AREAS = {2: (0, 210, 33, 45), 3: (30, 210, 33, 45), 4: (30, 276, 26, 15),
               5: (43, 258, 26, 15)}

WINDOW_TIMEOUT = 120  # a new Wine prefix can take a while to show its first window
STEP_TIMEOUT = 30


class Failure(Exception):
    pass


def check(ok, message):
    if not ok:
        raise Failure(message)


DEFAULT_DISPLAYS = "71-99"


def display_range():
    text = os.environ.get("GAUGEVIEW_TEST_DISPLAYS", DEFAULT_DISPLAYS)
    first, _, last = text.partition("-")
    return range(int(first), int(last or first) + 1)


class XServer:
    """An Xvfb of our own on the first free display number of the range."""

    def __init__(self, width=1280, height=1024):
        self.process = None
        # More cases may run at once than the range has numbers: wait for one
        # to come free rather than fail.
        deadline = time.time() + 240
        while not self.start(width, height):
            if time.time() > deadline:
                raise Failure("no free X display number in "
                              f"{os.environ.get('GAUGEVIEW_TEST_DISPLAYS', DEFAULT_DISPLAYS)}")
            time.sleep(0.5)

    def start(self, width, height):
        for n in display_range():
            if os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
                continue
            # A key held down longer than the autorepeat delay repeats; on
            # a busy machine xdotool's press and release can lie that far
            # apart, so the delay is made longer than any test.
            process = subprocess.Popen(
                ["Xvfb", f":{n}", "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp",
                 "-ardelay", "100000", "-arinterval", "100000"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # Another test may have started a server on the same number at
            # the same moment: ours is the one whose pid the lock file holds.
            deadline = time.time() + 20
            owned = False
            while time.time() < deadline and process.poll() is None:
                try:
                    with open(f"/tmp/.X{n}-lock") as lock:
                        holder = int(lock.read().strip() or 0)
                except (OSError, ValueError):
                    holder = 0
                if holder == process.pid and os.path.exists(f"/tmp/.X11-unix/X{n}"):
                    owned = True
                    break
                if holder not in (0, process.pid):
                    break
                time.sleep(0.05)
            if owned:
                self.process = process
                self.display = f":{n}"
                return True
            if process.poll() is None:
                process.kill()
            process.wait()
        return False

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        return env

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Wine:
    def __init__(self, prefix, exe):
        self.prefix = prefix
        self.exe = exe

    def headless(self, *args, expect=0):
        """Runs gaugeview without a display; returns its output."""
        result = subprocess.run([RUN_WINE, self.prefix, self.exe, *args],
                                capture_output=True, text=True, timeout=300)
        check(result.returncode == expect,
              f"headless gaugeview {' '.join(args)} exited with {result.returncode}, "
              f"expected {expect}:\n{result.stdout}\n{result.stderr}")
        return result.stdout

    def stop_server(self):
        env = dict(os.environ)
        env["WINEPREFIX"] = os.path.abspath(self.prefix)
        subprocess.run(["wineserver", "-k"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60)


class Window:
    """One gaugeview --window run on an X server."""

    def __init__(self, x, wine, work, name, args, title):
        self.x = x
        self.work = work
        self.log_path = os.path.join(work, f"{name}.log")
        self.err_path = os.path.join(work, f"{name}.err")
        env = x.env()
        env["RUN_WINE_DISPLAY"] = "1"
        self.out = open(self.log_path, "w")
        self.err = open(self.err_path, "w")
        self.process = subprocess.Popen([RUN_WINE, wine.prefix, wine.exe, "--window", *args],
                                        env=env, stdout=self.out, stderr=self.err)
        self.read = 0  # how much of the log the expectations have used
        line = self.wait_log(r'window: opened "(.*)": client area at \((-?\d+), (-?\d+)\)'
                             r'.*gauge area (\d+) by (\d+) \(frame (\d+) by (\d+), zoom (\d+), '
                             r'gauge at (-?\d+),(-?\d+) of it\); readout at \((\d+), (\d+)\)',
                             WINDOW_TIMEOUT)
        g = line.groups()
        check(g[0] == title, f"the window says it is titled {g[0]!r}, expected {title!r}")
        self.origin = (int(g[1]), int(g[2]))
        self.area = (int(g[3]), int(g[4]))
        self.zoom = int(g[7])
        self.gauge_at = (int(g[8]), int(g[9]))
        self.readout = (int(g[10]), int(g[11]))
        # The keys go to the X window once it is mapped and has the focus;
        # with no window manager the focus otherwise follows the pointer, so
        # the pointer rests on the readout too, away from the gauge and the
        # sliders.
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                "^" + re.escape(title) + "$"], env=x.env(), capture_output=True,
                               text=True, timeout=WINDOW_TIMEOUT)
        ids = found.stdout.split()
        check(found.returncode == 0 and ids, f"no visible X window titled {title!r}")
        self.id = ids[0]
        self.xdotool("windowfocus", "--sync", self.id)
        self.xdotool("mousemove", str(self.origin[0] + self.readout[0] + 200),
                     str(self.origin[1] + self.readout[1] + 5))
        self.sliders = {}
        for m in re.finditer(r"window: slider (\w+) at \((-?\d+), (-?\d+)\) on the screen, "
                             r"(\d+) by (\d+)", self.text()):
            self.sliders[m.group(1)] = tuple(int(v) for v in m.groups()[1:])

    def text(self):
        with open(self.log_path) as f:
            return f.read()

    def errors(self):
        with open(self.err_path) as f:
            return f.read()

    def wait_log(self, pattern, timeout=STEP_TIMEOUT, since=None):
        """Waits for a line matching `pattern` after what earlier waits used
        (or after the place `since`, for lines whose order is not fixed)."""
        regex = re.compile(pattern)
        deadline = time.time() + timeout
        start = self.read if since is None else since
        while True:
            log = self.text()
            m = regex.search(log, start)
            if m:
                self.read = max(self.read, m.end())
                return m
            if self.process.poll() is not None:
                raise Failure(f"gaugeview ended (status {self.process.returncode}) before the "
                              f"log showed /{pattern}/:\n{log[-3000:]}\n{self.errors()}")
            if time.time() > deadline:
                raise Failure(f"the log did not show /{pattern}/ within {timeout} s:\n"
                              f"{log[-3000:]}\n{self.errors()}")
            time.sleep(0.05)

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.x.env(), check=True, timeout=30)

    def key(self, *keys):
        for k in keys:
            self.xdotool("key", k)

    def screen_point(self, gx, gy):
        """The screen pixel at the middle of gauge pixel (gx, gy), zoomed."""
        z = self.zoom
        return (self.origin[0] + (self.gauge_at[0] + gx) * z + z // 2,
                self.origin[1] + (self.gauge_at[1] + gy) * z + z // 2)

    def click(self, gx, gy, times=1):
        sx, sy = self.screen_point(gx, gy)
        for _ in range(times):
            self.xdotool("mousemove", str(sx), str(sy), "click", "1")

    def move(self, gx, gy):
        sx, sy = self.screen_point(gx, gy)
        self.xdotool("mousemove", str(sx), str(sy))

    def screenshot(self):
        data = subprocess.run(["import", "-window", "root", "png:-"], env=self.x.env(),
                              capture_output=True, check=True, timeout=60).stdout
        return Image.open(io.BytesIO(data)).convert("RGB")

    def gauge_area(self, shot):
        x, y = self.origin
        return shot.crop((x, y, x + self.area[0], y + self.area[1]))

    def wait_gauge_area(self, reference, timeout=STEP_TIMEOUT):
        """Polls screenshots until the gauge area equals `reference` pixel for pixel."""
        want = reference.convert("RGB")
        check(want.size == tuple(self.area),
              f"the headless frame is {want.size}, the window's gauge area {self.area}")
        deadline = time.time() + timeout
        while True:
            got = self.gauge_area(self.screenshot())
            differ = count_differences(got, want)
            if differ == 0:
                return got
            if time.time() > deadline:
                path = os.path.join(self.work, "mismatch.png")
                got.save(path)
                raise Failure(f"{differ} pixels of the gauge area differ from the headless "
                              f"frame (screenshot in {path})")
            time.sleep(0.2)

    def close(self, expect_exit, timeout=60):
        self.key("Escape")
        try:
            status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("gaugeview did not end within a minute of Escape")
        check(status == expect_exit, f"gaugeview exited with {status}, expected {expect_exit}:\n"
                                     f"{self.text()[-2000:]}\n{self.errors()}")

    def kill(self):
        if self.process.poll() is None:
            os.kill(self.process.pid, signal.SIGKILL)
            self.process.wait()
        self.out.close()
        self.err.close()


def count_differences(a, b):
    if a.size != b.size:
        return a.size[0] * a.size[1]
    pa = a.tobytes()
    pb = b.tobytes()
    if pa == pb:
        return 0
    return sum(1 for i in range(0, len(pa), 3) if pa[i:i + 3] != pb[i:i + 3])


class Case:
    def __init__(self, args):
        self.args = args
        self.work = os.path.abspath(os.path.join(args.work, args.case))
        os.makedirs(self.work, exist_ok=True)
        self.wine = Wine(os.path.join(self.work, "prefix"), args.exe)
        self.x = None
        self.windows = []
        self.references = 0

    def dist(self, name):
        return os.path.join(self.args.dist, name)

    def reference(self, library, lines, zoom, extra=()):
        """The headless frame after a scenario of `lines`, at `zoom`."""
        n = self.references
        self.references += 1
        scenario = os.path.join(self.work, f"ref_{n}.txt")
        frame = os.path.join(self.work, f"ref_{n}.png")
        with open(scenario, "w") as f:
            f.write("\n".join(lines + [f"draw {frame}"]) + "\n")
        self.wine.headless(self.dist(library), scenario, "--zoom", str(zoom), *extra)
        return Image.open(frame).convert("RGB")

    def window(self, name, args, title):
        if self.x is None:
            self.x = XServer()
        w = Window(self.x, self.wine, self.work, name, args, title)
        self.windows.append(w)
        return w

    def cleanup(self):
        for w in self.windows:
            w.kill()
        try:
            self.wine.stop_server()
        finally:
            if self.x:
                self.x.stop()


# ---------------------------------------------------------------- the cases

def case_title_and_pixels(c):
    """The title is the gauge's name; the gauge area equals the headless frame
    at the same zoom; O outlines the mouse areas with their entry numbers."""
    ref = c.reference("Vexlo.gau", ["update"], 2)
    w = c.window("vexlo", [c.dist("Vexlo.gau"), "--zoom", "2"], VEXLO)
    ids = subprocess.run(["xdotool", "search", "--name", "Vexlo"], env=c.x.env(),
                         capture_output=True, text=True, timeout=30).stdout.split()
    names = [subprocess.run(["xdotool", "getwindowname", i], env=c.x.env(), capture_output=True,
                            text=True, timeout=30).stdout.strip() for i in ids]
    check(VEXLO in names, f"no X window is titled {VEXLO!r} (found {names})")
    w.wait_gauge_area(ref)

    w.key("o")
    w.wait_log("window: outlines on")
    wait_vexlo_outlines(w, (0, 0), labels=True)
    w.key("o")
    w.wait_log("window: outlines off")
    w.wait_gauge_area(ref)
    w.close(0)


def case_knob_clicks(c):
    """Clicks on the knob halves at zoomed positions move the marker; holding
    the button repeats; the pointer takes the areas' shapes."""
    z = 3
    args = [c.dist("Vexlo.gau"), "--zoom", str(z)]
    w = c.window("knob", args, VEXLO)
    w.move(*LEFT_KNOB)
    w.wait_log(r"pointer over mouse list entry 2: shape 2, down arrow")
    w.move(*RIGHT_KNOB)
    w.wait_log(r"pointer over mouse list entry 3: shape 1, up arrow")
    w.move(150, 150)
    w.wait_log(r"pointer over no mouse area: arrow")

    w.click(*RIGHT_KNOB, times=3)
    for value in (10, 20, 30):
        w.wait_log(r"needle element 3 \(bitmap 0x2006\) value %d," % value)
    w.click(*LEFT_KNOB)
    w.wait_log(r"click at gauge \(10, 230\) left: mouse list entry 2")
    w.wait_log(r"needle element 3 \(bitmap 0x2006\) value 20,")
    ref = c.reference("Vexlo.gau", ["click 50 230 times 3", "click 10 230", "update"], z)
    w.wait_gauge_area(ref)

    # Held down: the press, then one held action a pass after a short delay.
    sx, sy = w.screen_point(*RIGHT_KNOB)
    mark = w.read
    w.xdotool("mousemove", str(sx), str(sy), "mousedown", "1")
    w.wait_log(r"needle element 3 \(bitmap 0x2006\) value 100,")
    w.xdotool("mouseup", "1")
    held = int(w.wait_log(r"held for (\d+) passes: mouse list entry 3").group(1))
    setting = 20
    for _ in range(1 + held):
        setting = min(2500, setting + (10 if setting < 100 else 20 if setting < 500 else 100))
    check(held >= 5, f"only {held} held actions")
    w.wait_log(r"needle element 3 \(bitmap 0x2006\) value %d," % setting, since=mark)
    time.sleep(0.5)
    values = re.findall(r"needle element 3 \(bitmap 0x2006\) value (\d+),", w.text()[mark:])
    check(values[-1] == str(setting), f"the marker went on to {values[-1]} after the release")
    w.close(0)


def case_arm_lamp(c):
    """A click on the arm area lights the orange lamp (above the decision
    height, or the alert would fire at the next pass)."""
    z = 2
    w = c.window("arm", [c.dist("Vexlo.gau"), "--zoom", str(z)], VEXLO)
    w.key("shift+Up", "shift+Up", "shift+Up")
    w.wait_log(r"needle element 1 \(bitmap 0x2000\) value 91,")
    w.click(*DISARM)
    w.wait_log(r"click at gauge \(50, 265\) left: mouse list entry 5")
    w.wait_log(r"element 4 \(icon, bitmap 0x2012\) hidden")
    w.wait_log(r"element 5 \(icon, bitmap 0x2009\) hidden")
    w.wait_gauge_area(c.reference("Vexlo.gau", ["set altitude 300 ft", "update", "click 50 265",
                                                 "update"], z))
    w.click(*ARM)
    w.wait_log(r"click at gauge \(40, 280\) left: mouse list entry 4")
    w.wait_log(r"element 4 \(icon, bitmap 0x2012\) shown")
    got = w.wait_gauge_area(c.reference("Vexlo.gau", ["set altitude 300 ft", "update",
                                                      "click 50 265", "click 40 280", "update"], z))
    time.sleep(1.0)  # passes go on: the alert stays quiet above the decision height
    check("key event" not in w.text(), "the alert fired")
    w.wait_gauge_area(got)
    lamp = [got.getpixel((x, y)) for x in range(215 * z, 234 * z) for y in range(130 * z, 149 * z)]
    check(lamp.count((170, 85, 0)) > 50 * z * z, "the orange lamp's body does not show")
    w.close(0)


def case_alert_keyboard(c):
    """Lowering the altitude from the keyboard through the decision height
    fires the key event once, and the readout shows it."""
    w = c.window("alert", [c.dist("Vexlo.gau")], VEXLO)
    w.key("shift+Up", "shift+Up", "shift+Up")
    w.wait_log(r"altitude 300.0 ft \(91.44 m\) \(key\)")
    w.wait_log(r"needle element 1 \(bitmap 0x2000\) value 91,")
    w.click(*RIGHT_KNOB, times=5)
    w.wait_log(r"needle element 3 \(bitmap 0x2006\) value 50,")
    w.click(*DISARM)
    w.click(*ARM)
    w.wait_log(r"element 4 \(icon, bitmap 0x2012\) shown")

    def readout_alert_pixels():
        shot = w.screenshot()
        x0 = w.origin[0] + w.readout[0]
        y0 = w.origin[1] + w.readout[1]
        box = shot.crop((x0, y0, x0 + 380, y0 + 700))
        return sum(1 for p in box.getdata() if p == ALERT_TEXT)

    check(readout_alert_pixels() == 0, "the readout shows a key event before any was sent")
    check("key event" not in w.text(), "a key event was logged before the descent")
    mark = w.read
    for _ in range(30):
        w.key("Down")
    w.wait_log(r"key event 0x1002C value 0 received \(1 in all\)", since=mark)
    w.wait_log(r"altitude 0.0 ft \(0.00 m\) \(key\)", since=mark)
    w.wait_log(r"needle element 1 \(bitmap 0x2000\) value 0,", since=mark)
    w.wait_log(r"element 4 \(icon, bitmap 0x2012\) hidden", since=mark)
    w.wait_log(r"element 5 \(icon, bitmap 0x2009\) shown", since=mark)
    # A second of passes more, and further keys: the alert stays quiet.
    time.sleep(1.5)
    w.key("Up", "Down")
    w.wait_log(r"altitude 0.0 ft")
    time.sleep(0.5)
    check(w.text().count("key event 0x1002C") == 1, "the key event was sent more than once")
    deadline = time.time() + STEP_TIMEOUT
    while readout_alert_pixels() == 0:
        check(time.time() < deadline, "the readout does not show the key event")
        time.sleep(0.2)
    w.wait_gauge_area(c.reference("Vexlo.gau", [
        "set altitude 300 ft", "update", "click 50 230 times 5", "click 50 265", "click 40 280",
        "update", "set altitude 0", "update", "update"], 1))
    w.close(0)


def wait_vexlo_outlines(w, origin, labels):
    """Waits until every mouse area of the radar altimeter placed at `origin`
    (window pixels before zoom) is outlined in OUTLINE, with its entry number
    inside the top-left corner where `labels`; returns the last screenshot's
    window area."""
    ox, oy = origin
    z = w.zoom
    deadline = time.time() + STEP_TIMEOUT
    while True:
        got = w.gauge_area(w.screenshot())
        wrong = []
        for entry, (bx, by, bw, bh) in VEXLO_AREAS.items():
            left, top = (ox + bx) * z, (oy + by) * z
            right, bottom = (ox + bx + bw) * z - 1, (oy + by + bh) * z - 1
            edge = [(x, top) for x in range(left, right + 1)] + \
                   [(x, bottom) for x in range(left, right + 1)] + \
                   [(left, y) for y in range(top, bottom + 1)] + \
                   [(right, y) for y in range(top, bottom + 1)]
            wrong += [(entry, p) for p in edge if got.getpixel(p) != OUTLINE]
            if labels:
                label = [got.getpixel((x, y)) for x in range(left + 1, left + 12)
                         for y in range(top + 1, top + 14)]
                if OUTLINE not in label:
                    wrong.append((entry, "no label"))
        if not wrong:
            return got
        check(time.time() < deadline, f"outline pixels missing: {wrong[:10]} ...")
        time.sleep(0.2)


def raise_flaps_past_8190(w, lamp_prefix):
    """From 0, the flap variable up by keys to 8000 in steps of 1000 and on
    to 8200 in steps of 100; the lamp icon, logged with `lamp_prefix`, goes
    from hidden to shown."""
    w.wait_log(lamp_prefix + r"element 1 \(icon, bitmap 0x2000\) hidden")
    for _ in range(8):
        w.key("shift+Right")
    w.wait_log(r"flaps 8000 \(key\)")
    w.key("Right", "Right")
    w.wait_log(r"flaps 8200 \(key\)")
    w.wait_log(lamp_prefix + r"element 1 \(icon, bitmap 0x2000\) shown")


def case_flap_keyboard(c):
    """The flap lights light above 8190, set from the keyboard."""
    z = 4
    # Headless runs first: a console program started in the prefix while the
    # window is open can take the keyboard focus from it.
    unlit = c.reference("ferrow_LE_lights.gau", ["set flaps 8190", "update"], z)
    lit = c.reference("ferrow_LE_lights.gau", ["set flaps 8191", "update"], z)
    check(count_differences(unlit, lit) > 0, "the lit and unlit frames are the same")
    w = c.window("flaps", [c.dist("ferrow_LE_lights.gau"), "--zoom", str(z)], FLAPS)
    raise_flaps_past_8190(w, "")
    w.wait_gauge_area(lit)
    for _ in range(10):
        w.key("ctrl+Left")
    w.wait_log(r"flaps 8190 \(key\)")
    w.wait_log(r"element 1 \(icon, bitmap 0x2000\) hidden")
    w.wait_gauge_area(unlit)
    w.key("ctrl+Right")
    w.wait_log(r"flaps 8191 \(key\)")
    w.wait_log(r"element 1 \(icon, bitmap 0x2000\) shown")
    w.wait_gauge_area(lit)
    # The slider: dragged to its left end the lamps go out.
    x, y, width, height = w.sliders["flaps"]
    w.xdotool("mousemove", str(x + width // 2), str(y + height // 2), "mousedown", "1")
    w.xdotool("mousemove", str(x + 2), str(y + height // 2))
    w.xdotool("mouseup", "1")
    w.wait_log(r"flaps 0 \(slider\)")
    w.wait_log(r"element 1 \(icon, bitmap 0x2000\) hidden")
    w.close(0)


def case_scenario_pace(c):
    """A scenario plays at the panel's pace; pause, step and restart; closing
    kills the gauge and stops the module."""
    scenario = os.path.join(c.work, "paced.txt")
    with open(scenario, "w") as f:
        f.write("click 50 230 times 5\nupdate 36\nexpect needle bitmap 0x2006 value 50\n")
    w = c.window("paced", [c.dist("Vexlo.gau"), scenario, "--trace"], VEXLO)
    took = float(w.wait_log(r"window: scenario finished after ([\d.]+) s \(36 passes\)").group(1))
    check(1.9 <= took <= 10, f"36 passes took {took} s, not about two")
    check("paced.txt: 1 of 1 expectations met, 0 frames written" in w.text(), "summary")

    # Restart loads the library afresh: the setting starts from 0 again, so
    # the same expectation holds.
    w.key("r")
    w.wait_log(r"window: restart")
    w.key("space")
    paused = int(w.wait_log(r"window: paused at pass (\d+)").group(1))
    check(paused < 36, f"paused only at pass {paused}")
    time.sleep(1.0)
    check(not re.search(r"window: (needle|scenario)", w.text()[w.read:]), "passes ran while paused")
    w.key("n", "n", "n")
    w.wait_log(r"window: stepped to pass %d" % (paused + 3))
    w.key("space")
    w.wait_log(r"window: running at pass %d" % (paused + 3))
    w.wait_log(r"paced.txt: 1 of 1 expectations met")
    w.close(0)
    log = w.text()
    closed = log.index("window: closed after")
    tail = log[closed:]
    check(re.search(r"trace: gauge kill routine[\s\S]*trace: gauge module stop routine", tail),
          f"closing did not kill the gauge and stop the module:\n{tail}")
    m = re.search(r"([\d.]+) passes a second held \(asked 18\)", tail)
    check(m and 17.0 <= float(m.group(1)) <= 18.5, f"pace not held: {tail[:300]}")


def case_scenario_exit_status(c):
    """Failed expectations give 1 when the window is closed, a line that
    cannot be carried out 2; messages as in the headless run."""
    failing = os.path.join(c.work, "failing.txt")
    with open(failing, "w") as f:
        f.write("update\nexpect needle bitmap 0x2006 value 10\n")
    w = c.window("failing", [c.dist("Vexlo.gau"), failing], VEXLO)
    w.wait_log(r"failing.txt: 0 of 1 expectations met")
    w.close(1)
    check(f"{failing}:2: expected the needle of bitmap 0x2006 to show 10, got 0" in w.errors(),
          f"no failure message: {w.errors()}")

    broken = os.path.join(c.work, "broken.txt")
    with open(broken, "w") as f:
        f.write("update\ncall kill\nupdate 2\n")
    w = c.window("broken", [c.dist("Vexlo.gau"), broken], VEXLO)
    w.wait_log(r"window: stopped: .*broken.txt:3: cannot update: the gauge is not installed")
    w.close(2)
    check(f"{broken}:3: cannot update" in w.errors(), f"no message: {w.errors()}")


def case_panel_pixels(c):
    """Over a panel picture: the gauge area is the whole frame, equal to the
    headless one, and clicks land at the gauge's place on the panel."""
    panel = os.path.join(ROOT, "examples", "sample_panel.png")
    on_panel = ("--panel", panel, "--at", "40,30")
    ref = c.reference("Vexlo.gau", ["click 50 230", "update"], 1, on_panel)
    ped = c.reference("Ostrel_PedestalLights.gau", ["update"], 1, ("--panel", panel))
    w = c.window("vexlo_panel", [c.dist("Vexlo.gau"), *on_panel], VEXLO)
    check(w.gauge_at == (40, 30), f"the gauge lies at {w.gauge_at} of the frame")
    w.click(*RIGHT_KNOB)
    w.wait_log(r"click at gauge \(50, 230\) left: mouse list entry 3")
    w.wait_log(r"needle element 3 \(bitmap 0x2006\) value 10,")
    w.wait_gauge_area(ref)
    w.close(0)
    w = c.window("pedestal", [c.dist("Ostrel_PedestalLights.gau"), "--panel", panel], PEDESTAL)
    w.wait_gauge_area(ped)
    w.click(100, 100)
    w.wait_log(r"click at gauge \(100, 100\) left: no mouse area")
    w.close(0)



def case_closed_from_outside(c):
    """Its X window destroyed from outside (as xdotool's or a window manager's
    close does it), gaugeview ends as after Escape: the gauge killed, the
    module stopped, the status of the run."""
    w = c.window("outside", [c.dist("Vexlo.gau"), "--trace"], VEXLO)
    w.wait_log(r"trace: gauge update routine")
    w.xdotool("windowclose", w.id)
    try:
        status = w.process.wait(60)
    except subprocess.TimeoutExpired:
        raise Failure("gaugeview still runs a minute after its window was destroyed")
    check(status == 0, f"gaugeview exited with {status}, expected 0:\n{w.errors()}")
    tail = w.text()[w.text().index("window: closed after"):]
    check(re.search(r"trace: gauge kill routine[\s\S]*trace: gauge module stop routine", tail),
          f"closing did not kill the gauge and stop the module:\n{tail}")

# The example panel window: the radar altimeter at (470, 150), the flap
# lights at (300, 80) drawn at 74 by 30 (twice their size), the pedestal
# overlay over the whole 800 by 600 window, drawn last.
DEMO_CFG = os.path.join(ROOT, "examples", "demo_panel", "panel.cfg")
DEMO_TITLE = "[Window00] of panel.cfg"
DEMO_VEXLO = (470, 150)
DEMO_FLAPS = (300, 80, 74, 30)


def panel_reference(c, cfg, zoom):
    """The --panel-cfg frame of a panel window, at `zoom`."""
    n = c.references
    c.references += 1
    frame = os.path.join(c.work, f"ref_{n}.png")
    c.wine.headless("--panel-cfg", cfg, "--gauges", c.args.dist, "--zoom", str(zoom),
                    "--out", frame)
    return Image.open(frame).convert("RGB")


def case_panel_window_pixels(c):
    """A whole panel window: the window's panel area is pixel-identical to the
    --panel-cfg frame at the same zoom; O outlines each gauge's mouse areas
    where the window shows them."""
    z = 2
    ref = panel_reference(c, DEMO_CFG, z)
    c.x = XServer(2048, 1536)
    w = c.window("panel_pixels", ["--panel-cfg", DEMO_CFG, "--gauges", c.args.dist,
                                  "--zoom", str(z)], DEMO_TITLE)
    check(w.area == (800 * z, 600 * z), f"the panel area is {w.area}")
    w.wait_gauge_area(ref)
    log = w.text()
    for line in ["window: gauge00 Vexlo at (470, 150), 302 by 302 (its own 302 by 302)",
                 "window: gauge01 ferrow_LE_lights at (300, 80), 74 by 30 (its own 37 by 15)",
                 "window: gauge02 Ostrel_PedestalLights at (0, 0), 800 by 600"]:
        check(line in log, f"the log does not place the gauge: {line}")
    w.key("o")
    w.wait_log("window: outlines on")
    got = wait_vexlo_outlines(w, DEMO_VEXLO, labels=False)
    # Nothing else is outlined: the other two gauges take no clicks.
    changed = count_differences(got, ref)
    perimeter = sum(2 * (bw + bh) * z - 4 for _, _, bw, bh in VEXLO_AREAS.values())
    check(changed < perimeter + 4 * 400, f"{changed} pixels changed with the outlines on")
    w.key("o")
    w.wait_log("window: outlines off")
    w.wait_gauge_area(ref)
    w.close(0)


def case_panel_window_clicks(c):
    """A press goes to the topmost gauge with a mouse area at the point, through
    its own mouse list: the right knob half of the radar altimeter under the
    pedestal overlay moves its marker; where no gauge has an area the press
    reaches none; a gauge drawn at another size gets its own pixels."""
    w = c.window("panel_clicks", ["--panel-cfg", DEMO_CFG, "--gauges", c.args.dist], DEMO_TITLE)
    vx, vy = DEMO_VEXLO
    w.move(vx + RIGHT_KNOB[0], vy + RIGHT_KNOB[1])
    w.wait_log(r"pointer over gauge00 Vexlo mouse list entry 3: shape 1, up arrow")
    w.move(vx + LEFT_KNOB[0], vy + LEFT_KNOB[1])
    w.wait_log(r"pointer over gauge00 Vexlo mouse list entry 2: shape 2, down arrow")
    w.move(100, 100)
    w.wait_log(r"pointer over no mouse area: arrow")
    w.click(vx + RIGHT_KNOB[0], vy + RIGHT_KNOB[1], times=2)
    w.wait_log(r"click at window \(520, 380\) left: gauge00 Vexlo at gauge \(50, 230\): "
               r"mouse list entry 3")
    w.wait_log(r"gauge00 Vexlo: needle element 3 \(bitmap 0x2006\) value 10,")
    w.wait_log(r"gauge00 Vexlo: needle element 3 \(bitmap 0x2006\) value 20,")
    w.click(vx + LEFT_KNOB[0], vy + LEFT_KNOB[1])
    w.wait_log(r"gauge00 Vexlo: needle element 3 \(bitmap 0x2006\) value 10,")
    # Held down, the same gauge's held action repeats at the panel's pace.
    sx, sy = w.screen_point(vx + RIGHT_KNOB[0], vy + RIGHT_KNOB[1])
    w.xdotool("mousemove", str(sx), str(sy), "mousedown", "1")
    w.wait_log(r"gauge00 Vexlo: needle element 3 \(bitmap 0x2006\) value 100,")
    w.xdotool("mouseup", "1")
    held = int(w.wait_log(r"held for (\d+) passes: mouse list entry 3").group(1))
    check(held >= 7, f"only {held} held actions")
    # Over the flap lights and the bare pedestal: no gauge there takes clicks.
    fx, fy, _, _ = DEMO_FLAPS
    w.click(fx + 10, fy + 10)
    w.wait_log(r"click at window \(310, 90\) left: no mouse area")
    w.click(100, 100)
    w.wait_log(r"click at window \(100, 100\) left: no mouse area")
    w.close(0)

    # The radar altimeter drawn at twice its size: a window pixel is the
    # gauge pixel it shows, the knob halves twice as large.
    folder = os.path.join(c.work, "scaled")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(ROOT, "examples", "demo_panel", "panel.bmp"), "rb") as f:
        bitmap = f.read()
    with open(os.path.join(folder, "panel.bmp"), "wb") as f:
        f.write(bitmap)
    cfg = os.path.join(folder, "scaled.cfg")
    with open(cfg, "w") as f:
        f.write("[Window00]\nfile=panel.bmp\ngauge00=Vexlo, 10, 0, 604, 604\n")
    w = c.window("panel_scaled", ["--panel-cfg", cfg, "--gauges", c.args.dist],
                 "[Window00] of scaled.cfg")
    w.click(10 + 2 * RIGHT_KNOB[0] + 1, 2 * RIGHT_KNOB[1] + 1)
    w.wait_log(r"click at window \(111, 461\) left: gauge00 Vexlo at gauge \(50, 230\): "
               r"mouse list entry 3")
    w.wait_log(r"gauge00 Vexlo: needle element 3 \(bitmap 0x2006\) value 10,")
    # Gauge column 29, at window columns 68 and 69, lies in the left half
    # only: the scaling back keeps the halves apart where the window shows them.
    w.click(10 + 2 * 29 + 1, 2 * RIGHT_KNOB[1])
    w.wait_log(r"at gauge \(29, 230\): mouse list entry 2")
    w.wait_log(r"needle element 3 \(bitmap 0x2006\) value 0,")
    w.close(0)


def case_panel_window_flaps(c):
    """The keyboard sets the flap variable for every gauge of the window:
    above 8190 the flap lamps light, drawn at their place and size; the rest
    of the window stays as it was."""
    ref = panel_reference(c, DEMO_CFG, 1)
    w = c.window("panel_flaps", ["--panel-cfg", DEMO_CFG, "--gauges", c.args.dist], DEMO_TITLE)
    w.wait_gauge_area(ref)
    raise_flaps_past_8190(w, "gauge01 ferrow_LE_lights: ")
    fx, fy, fw, fh = DEMO_FLAPS
    deadline = time.time() + STEP_TIMEOUT
    while True:
        got = w.gauge_area(w.screenshot())
        inside = outside = 0
        for y in range(600):
            for x in range(800):
                if got.getpixel((x, y)) != ref.getpixel((x, y)):
                    if fx <= x < fx + fw and fy <= y < fy + fh:
                        inside += 1
                    else:
                        outside += 1
        if inside > 0:
            break
        check(time.time() < deadline, "the flap lamps did not light in the window")
        time.sleep(0.2)
    check(outside == 0, f"{outside} pixels outside the flap lights changed")
    check(inside > fw * fh // 4, f"only {inside} pixels of the flap lights changed")
    for _ in range(10):
        w.key("ctrl+Left")
    w.wait_log(r"flaps 8190 \(key\)")
    w.wait_log(r"gauge01 ferrow_LE_lights: element 1 \(icon, bitmap 0x2000\) hidden")
    w.wait_gauge_area(ref)
    w.close(0)


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--case", required=True, choices=sorted(CASES))
    parser.add_argument("--exe", required=True)
    parser.add_argument("--dist", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "import", "wine"):
        if subprocess.run(["sh", "-c", f"command -v {tool}"], capture_output=True).returncode:
            print(f"FAIL: {tool} is not installed (scripts/install-deps.sh installs it)")
            return 1
    c = Case(args)
    try:
        CASES[args.case](c)
    except Failure as failure:
        print(f"FAIL: {args.case}: {failure}")
        return 1
    finally:
        c.cleanup()
    # A Wine prefix takes about 600 MB and each case has its own: a passing
    # case lets its prefix go (a failing one keeps it, with its logs, to look at).
    shutil.rmtree(c.wine.prefix, ignore_errors=True)
    print(f"ok: {args.case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
