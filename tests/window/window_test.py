#!/usr/bin/env python3
"""Tests of gaugeview's live window: the real gaugeview.exe under Wine, in a
real X server (Xvfb), driven with xdotool and captured with ImageMagick's
import, on the real .gau files. Each case starts its own X server on a free
display number and its own Wine server, and ends what it started by process
id.

    window_test.py --prepare --exe gaugeview.exe --work <folder> [--thin-prefix <folder>]
    window_test.py --case <name> --exe gaugeview.exe --dist <folder> [--fixtures <folder>]
                   --work <folder>

The window prints every change it shows on the console ("window: ..."), and a
line for every input it handles. A case sends one input at a time and waits
for the window's line for it before the next; it then waits for the state the
log or the screen shows (a needle's value, a lamp, the gauge area equal to a
headless frame of the same state at the same zoom), never for a number of
passes to go by in some time: a busy machine runs fewer passes between two
inputs, or none. Where a case needs passes to have run, it steps them.

Every case works in <work>/<case>: its logs, the headless frames it compares
with, the screenshots of a mismatch. A failing case keeps the folder and names
it; a passing one removes it.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time
import traceback

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "support", "python"))
from gif_timing import read_gif  # noqa: E402
from live_gauges import (ARM, DISARM, EIGHT_GAUGES, FLAP_LAMP, FLAPS, GREEN_LAMP,  # noqa: E402
                         HEIGHT_NEEDLE, LEFT_KNOB, MARKER, ORANGE_BODY, ORANGE_LAMP, PEDESTAL,
                         RIGHT_KNOB, VEXLO, VEXLO_AREAS, altitude_ack, click_line, flaps_ack,
                         raise_altitude, wait_vexlo_outlines)
from window_harness import (ALERT_TEXT, OUTLINE, RUN_WINE, STEP_TIMEOUT,  # noqa: E402
                            WINDOW_TIMEOUT, Failure, Wine, Window, XServer, check,
                            check_last_readout_line, check_sliders_shown, copy_build,
                            count_colour, count_differences, difference_mask, own_prefix,
                            prepare_shared_prefix)


class Case:
    def __init__(self, args):
        self.args = args
        self.work = os.path.abspath(os.path.join(args.work, args.case))
        self.x = None
        self.windows = []
        self.references = 0
        shared = prepare_shared_prefix(os.path.abspath(args.work), args.exe)
        prefix = os.path.join(self.work, "prefix")
        # A new run starts clean: what a run that failed before kept goes.
        subprocess.run([RUN_WINE, "--stop", prefix], timeout=120)
        shutil.rmtree(self.work, ignore_errors=True)
        self.wine = Wine(own_prefix(shared, prefix), args.exe)

    def dist(self, name):
        return os.path.join(self.args.dist, name)

    def fixture(self, name):
        check(self.args.fixtures, "this case needs --fixtures")
        path = os.path.join(self.args.fixtures, name)
        check(os.path.isfile(path), f"{path} is missing: build the windows preset (./build.sh)")
        return path

    def scenario_frame(self, lines, arguments):
        """The headless frame after a scenario of `lines`, run with what
        `arguments(scenario file)` gives. Made before the windows open: a
        console program started while a window is open can take the keyboard
        focus from it."""
        n = self.references
        self.references += 1
        scenario = os.path.join(self.work, f"ref_{n}.txt")
        frame = os.path.join(self.work, f"ref_{n}.png")
        with open(scenario, "w") as f:
            f.write("\n".join(lines + [f"draw {os.path.basename(frame)}"]) + "\n")
        self.wine.headless(*arguments(scenario), "--out-dir", self.work)
        return Image.open(frame).convert("RGB")

    def reference(self, library, lines, zoom, extra=()):
        """The headless frame of `library` after a scenario of `lines`, at `zoom`."""
        return self.scenario_frame(
            lines, lambda scenario: [self.dist(library), scenario, "--zoom", str(zoom), *extra])

    def window(self, name, args, title, cwd=None):
        if self.x is None:
            self.x = XServer()
        w = Window(self.x, self.wine, self.work, name, args, cwd)
        self.windows.append(w)
        w.wait_open(title)
        return w

    def report(self, failure):
        """What a failing case saw: its message, the screen, each window's
        last lines and errors; all of it kept in the case's folder."""
        print(f"FAIL: {self.args.case}: {failure}")
        if not isinstance(failure, Failure):
            traceback.print_exception(failure, file=sys.stdout)
        if self.x and self.x.process and self.x.process.poll() is None:
            try:
                self.x.screenshot().save(os.path.join(self.work, "screen-at-failure.png"))
            except (subprocess.SubprocessError, OSError) as e:
                print(f"  (no screenshot: {e})")
        for w in self.windows:
            lines = w.text().splitlines()
            print(f"  {w.name}.log, its last {min(25, len(lines))} of {len(lines)} lines:")
            for line in lines[-25:]:
                print(f"    {line}")
            errors = w.errors().strip()
            if errors:
                print(f"  {w.name}.err:")
                for line in errors.splitlines()[-10:]:
                    print(f"    {line}")
        print(f"  the logs, the headless frames and the screenshots are in {self.work}")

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

    w.key("o", r"window: outlines on")
    wait_vexlo_outlines(w, (0, 0), labels=True)
    w.key("o", r"window: outlines off")
    w.wait_gauge_area(ref)
    w.close(0)


def next_setting(setting):
    """The decision height one step of the right knob half above `setting`."""
    return min(2500, setting + (10 if setting < 100 else 20 if setting < 500 else 100))


def case_knob_clicks(c):
    """Clicks on the knob halves at zoomed positions move the marker a step
    each; holding the button repeats, and the release stops it; the pointer
    takes the areas' shapes."""
    z = 3
    ref = c.reference("Vexlo.gau", ["click 50 230 times 3", "click 10 230", "update"], z)
    c.x = XServer(1600, 1200)  # the frame at zoom 3 and the readout beside it, unscrolled
    w = c.window("knob", [c.dist("Vexlo.gau"), "--zoom", str(z)], VEXLO)
    w.move(*LEFT_KNOB, r"pointer over mouse list entry 2: shape 2, down arrow")
    w.move(*RIGHT_KNOB, r"pointer over mouse list entry 3: shape 1, up arrow")
    w.move(150, 150, r"pointer over no mouse area: arrow")

    for setting in (10, 20, 30):
        w.click(*RIGHT_KNOB, r"click at gauge \(50, 230\) left: mouse list entry 3")
        w.wait_needle(MARKER, setting)
    w.click(*LEFT_KNOB, r"click at gauge \(10, 230\) left: mouse list entry 2")
    w.wait_needle(MARKER, 20)
    w.wait_gauge_area(ref)

    # Held down: the press, then one held action a pass after a short delay,
    # and none after the release.
    w.press(*RIGHT_KNOB, r"click at gauge \(50, 230\) left: mouse list entry 3")
    w.wait_needle(MARKER, 100, at_least=True)
    released = w.release()
    m = re.search(r"held for (\d+) passes: mouse list entry 3", released)
    check(m, f"the release did not tell the held actions:\n{released}")
    held = int(m.group(1))
    check(held >= 7, f"only {held} held actions (the press gives 30, 100 takes 7 more)")
    setting = 20
    for _ in range(1 + held):
        setting = next_setting(setting)
    w.wait_needle(MARKER, setting)
    w.run_passes(3)
    check(w.needle(MARKER) == str(setting),
          f"the marker: expected {setting} three passes after the release, got {w.needle(MARKER)}")
    w.close(0)


def case_arm_lamp(c):
    """A click on the arm area lights the orange lamp (above the decision
    height, or the alert would fire at the next pass)."""
    z = 2
    up = ["set altitude 300 ft", "update"]
    disarmed = c.reference("Vexlo.gau", up + [click_line(DISARM), "update"], z)
    armed = c.reference("Vexlo.gau", up + [click_line(DISARM), click_line(ARM), "update"], z)
    w = c.window("arm", [c.dist("Vexlo.gau"), "--zoom", str(z)], VEXLO)
    raise_altitude(w, 300)
    w.wait_needle(HEIGHT_NEEDLE, 91)
    w.click(*DISARM, r"click at gauge \(50, 265\) left: mouse list entry 5")
    w.wait_element(ORANGE_LAMP, False)
    w.wait_element(GREEN_LAMP, False)
    w.wait_gauge_area(disarmed)
    w.click(*ARM, r"click at gauge \(40, 280\) left: mouse list entry 4")
    w.wait_element(ORANGE_LAMP, True)
    got = w.wait_gauge_area(armed)
    w.run_passes(18)  # a second of passes: the alert stays quiet above the decision height
    check("key event" not in w.text(), "the alert fired")
    w.wait_gauge_area(armed)
    lamp = got.crop((215 * z, 130 * z, 234 * z, 149 * z))
    check(count_colour(lamp, ORANGE_BODY) > 50 * z * z, "the orange lamp's body does not show")
    w.close(0)


def case_alert_keyboard(c):
    """Lowering the altitude from the keyboard through the decision height
    fires the key event once, and the readout shows it."""
    end = c.reference("Vexlo.gau", [
        "set altitude 300 ft", "update", "click 50 230 times 5", click_line(DISARM),
        click_line(ARM), "update", "set altitude 0", "update", "update"], 1)
    w = c.window("alert", [c.dist("Vexlo.gau")], VEXLO)
    raise_altitude(w, 300)
    w.wait_needle(HEIGHT_NEEDLE, 91)
    for _ in range(5):
        w.click(*RIGHT_KNOB, r"click at gauge \(50, 230\) left: mouse list entry 3")
    w.wait_needle(MARKER, 50)
    w.click(*DISARM, r"mouse list entry 5")
    w.click(*ARM, r"mouse list entry 4")
    w.wait_element(ORANGE_LAMP, True)

    def readout_alert_pixels():
        shot = w.screenshot()
        x0 = w.origin[0] + w.readout[0]
        y0 = w.origin[1] + w.readout[1]
        return count_colour(shot.crop((x0, y0, x0 + 380, y0 + 700)), ALERT_TEXT)

    check(readout_alert_pixels() == 0, "the readout shows a key event before any was sent")
    check("key event" not in w.text(), "a key event was logged before the descent")
    descent = w.mark()
    for ft in range(290, -1, -10):
        w.key("Down", altitude_ack(ft))
    w.wait_log(r"key event 0x1002C value 0 received \(1 in all\)", since=descent)
    w.wait_needle(HEIGHT_NEEDLE, 0)
    w.wait_element(ORANGE_LAMP, False)
    w.wait_element(GREEN_LAMP, True)
    # A second of passes more, and further keys: the alert stays quiet.
    w.run_passes(18)
    w.key("Up", altitude_ack(10))
    w.key("Down", altitude_ack(0))
    w.run_passes(18)
    check(w.text().count("key event 0x1002C") == 1, "the key event was sent more than once")
    deadline = time.time() + STEP_TIMEOUT
    while readout_alert_pixels() == 0:
        check(time.time() < deadline, "the readout does not show the key event")
        time.sleep(0.2)
    w.wait_gauge_area(end)
    w.close(0)


def raise_flaps_past_8190(w, gauge):
    """From 0, the flap variable up by keys to 8000 in steps of 1000 and on
    to 8200 in steps of 100; the lamp icon, logged with `gauge` before it,
    goes from hidden to shown."""
    w.wait_element(FLAP_LAMP, False, gauge)
    for value in range(1000, 8001, 1000):
        w.key("shift+Right", flaps_ack(value))
    for value in (8100, 8200):
        w.key("Right", flaps_ack(value))
    w.wait_element(FLAP_LAMP, True, gauge)


def case_flap_keyboard(c):
    """The flap lights light above 8190, set from the keyboard."""
    z = 4
    unlit = c.reference("ferrow_LE_lights.gau", ["set flaps 8190", "update"], z)
    lit = c.reference("ferrow_LE_lights.gau", ["set flaps 8191", "update"], z)
    check(count_differences(unlit, lit) > 0, "the lit and unlit frames are the same")
    w = c.window("flaps", [c.dist("ferrow_LE_lights.gau"), "--zoom", str(z)], FLAPS)
    raise_flaps_past_8190(w, "")
    w.wait_gauge_area(lit)
    for value in range(8199, 8189, -1):
        w.key("ctrl+Left", flaps_ack(value))
    w.wait_element(FLAP_LAMP, False)
    w.wait_gauge_area(unlit)
    w.key("ctrl+Right", flaps_ack(8191))
    w.wait_element(FLAP_LAMP, True)
    w.wait_gauge_area(lit)
    # The slider: dragged to its left end the lamps go out.
    x, y, width, height = w.sliders["flaps"]
    since = w.mark()
    w.xdotool("mousemove", str(x + width // 2), str(y + height // 2), "mousedown", "1")
    w.xdotool("mousemove", str(x + 2), str(y + height // 2))
    w.xdotool("mouseup", "1")
    w.wait_log(r"window: flaps 0 \(slider\)", since=since)
    w.wait_element(FLAP_LAMP, False)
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

    # Restarted while paused, the library is loaded afresh (the setting
    # starts from 0 again) and the scenario from its first line, which then
    # runs by steps and on: the same expectation holds.
    w.key("space", r"window: paused at pass \d+")
    restart = w.mark()
    w.key("r", r"window: restart")
    w.key("n", r"window: stepped to pass 1\b")
    # Watched for a second, paused: no pass may run until the next step.
    time.sleep(1.0)
    w.key("n", r"window: stepped to pass 2\b")
    w.key("n", r"window: stepped to pass 3\b")
    w.key("space", r"window: running at pass 3\b")
    w.wait_log(r"paced.txt: 1 of 1 expectations met", since=restart)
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
    w.click(*RIGHT_KNOB, r"click at gauge \(50, 230\) left: mouse list entry 3")
    w.wait_needle(MARKER, 10)
    w.wait_gauge_area(ref)
    w.close(0)
    w = c.window("pedestal", [c.dist("Ostrel_PedestalLights.gau"), "--panel", panel], PEDESTAL)
    w.wait_gauge_area(ped)
    w.click(100, 100, r"click at gauge \(100, 100\) left: no mouse area")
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
DEMO_TITLE = "Main Panel"  # its name in [Window Titles]
DEMO_VEXLO = (470, 150)
DEMO_FLAPS = (300, 80, 74, 30)


def demo_background_cfg(c, name, text):
    """A panel.cfg `name`.cfg of `text`, in a folder of its own beside the
    example panel's background."""
    folder = os.path.join(c.work, name)
    os.makedirs(folder, exist_ok=True)
    shutil.copyfile(os.path.join(ROOT, "examples", "demo_panel", "panel.bmp"),
                    os.path.join(folder, "panel.bmp"))
    cfg = os.path.join(folder, f"{name}.cfg")
    with open(cfg, "w") as f:
        f.write(text)
    return cfg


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
    w.key("o", r"window: outlines on")
    got = wait_vexlo_outlines(w, DEMO_VEXLO, labels=False)
    # Nothing else is outlined: the other two gauges take no clicks.
    changed = count_differences(got, ref)
    perimeter = sum(2 * (bw + bh) * z - 4 for _, _, bw, bh in VEXLO_AREAS.values())
    check(changed < perimeter + 4 * 400, f"{changed} pixels changed with the outlines on")
    w.key("o", r"window: outlines off")
    w.wait_gauge_area(ref)
    w.close(0)


def case_panel_window_clicks(c):
    """A press goes to the topmost gauge with a mouse area at the point, through
    its own mouse list: the right knob half of the radar altimeter under the
    pedestal overlay moves its marker; where no gauge has an area the press
    reaches none; a gauge drawn at another size gets its own pixels."""
    vexlo = "gauge00 Vexlo: "
    w = c.window("panel_clicks", ["--panel-cfg", DEMO_CFG, "--gauges", c.args.dist], DEMO_TITLE)
    vx, vy = DEMO_VEXLO
    right = (vx + RIGHT_KNOB[0], vy + RIGHT_KNOB[1])
    w.move(*right, r"pointer over gauge00 Vexlo mouse list entry 3: shape 1, up arrow")
    w.move(vx + LEFT_KNOB[0], vy + LEFT_KNOB[1],
           r"pointer over gauge00 Vexlo mouse list entry 2: shape 2, down arrow")
    w.move(100, 100, r"pointer over no mouse area: arrow")
    for setting in (10, 20):
        w.click(*right, r"click at window \(520, 380\) left: gauge00 Vexlo at gauge "
                        r"\(50, 230\): mouse list entry 3")
        w.wait_needle(MARKER, setting, vexlo)
    w.click(vx + LEFT_KNOB[0], vy + LEFT_KNOB[1],
            r"gauge00 Vexlo at gauge \(10, 230\): mouse list entry 2")
    w.wait_needle(MARKER, 10, vexlo)
    # Held down, the same gauge's held action repeats at the panel's pace.
    w.press(*right, r"click at window \(520, 380\) left: gauge00 Vexlo")
    w.wait_needle(MARKER, 100, vexlo, at_least=True)
    released = w.release()
    m = re.search(r"held for (\d+) passes: mouse list entry 3", released)
    check(m, f"the release did not tell the held actions:\n{released}")
    check(int(m.group(1)) >= 7, f"only {m.group(1)} held actions")
    # Over the flap lights and the bare pedestal: no gauge there takes clicks.
    fx, fy, _, _ = DEMO_FLAPS
    w.click(fx + 10, fy + 10, r"click at window \(310, 90\) left: no mouse area")
    w.click(100, 100, r"click at window \(100, 100\) left: no mouse area")
    w.close(0)

    # The radar altimeter drawn at twice its size: a window pixel is the
    # gauge pixel it shows, the knob halves twice as large.
    cfg = demo_background_cfg(c, "scaled",
                              "[Window00]\nfile=panel.bmp\ngauge00=Vexlo, 10, 0, 604, 604\n")
    w = c.window("panel_scaled", ["--panel-cfg", cfg, "--gauges", c.args.dist],
                 "[Window00] of scaled.cfg")  # no [Window Titles]: its section and file
    w.click(10 + 2 * RIGHT_KNOB[0] + 1, 2 * RIGHT_KNOB[1] + 1,
            r"click at window \(111, 461\) left: gauge00 Vexlo at gauge \(50, 230\): "
            r"mouse list entry 3")
    w.wait_needle(MARKER, 10, vexlo)
    # Gauge column 29, at window columns 68 and 69, lies in the left half
    # only: the scaling back keeps the halves apart where the window shows them.
    w.click(10 + 2 * 29 + 1, 2 * RIGHT_KNOB[1], r"at gauge \(29, 230\): mouse list entry 2")
    w.wait_needle(MARKER, 0, vexlo)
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
    lamps = (fx, fy, fx + fw, fy + fh)
    deadline = time.time() + STEP_TIMEOUT
    while True:
        got = w.gauge_area(w.screenshot())
        changed = difference_mask(got, ref)
        inside = changed.crop(lamps).histogram()[255]
        outside = changed.histogram()[255] - inside
        if inside > fw * fh // 4 and outside == 0:
            break
        if time.time() > deadline:
            w.keep_mismatch(got, ref)
            raise Failure(f"the window with the flap lamps lit: expected more than "
                          f"{fw * fh // 4} pixels changed in {lamps} and none outside, got "
                          f"{inside} inside and {outside} outside, in {changed.getbbox()} "
                          f"(mismatch-*.png)")
        time.sleep(0.2)
    for value in range(8199, 8189, -1):
        w.key("ctrl+Left", flaps_ack(value))
    w.wait_element(FLAP_LAMP, False, "gauge01 ferrow_LE_lights: ")
    w.wait_gauge_area(ref)
    w.close(0)


def case_live_reload(c):
    """A build copied over the open library is loaded within the window,
    which keeps the flown altitude and flaps and takes the new gauge's title;
    a damaged build is refused and the last good one runs on until the next
    good build. The library runs from a copy in the temp folder, gone at
    exit."""
    ref = c.reference("Vexlo.gau", ["set altitude 300 ft", "update"], 1)
    with open(c.dist("Vexlo.gau"), "rb") as f:
        vexlo = bytearray(f.read())
    # A build of its own: another link time in the header, so that its copy
    # in the shared temp folder is told from those of other cases.
    pe = int.from_bytes(vexlo[0x3C:0x40], "little")
    vexlo[pe + 8:pe + 12] = os.getpid().to_bytes(4, "little")
    vexlo = bytes(vexlo)
    with open(c.dist("ferrow_LE_lights.gau"), "rb") as f:
        flaps = f.read()
    library = os.path.join(c.work, "build", "Vexlo.gau")
    os.makedirs(os.path.dirname(library))
    with open(library, "wb") as f:
        f.write(vexlo)

    w = c.window("reload", [library], VEXLO)
    check(c.wine.temp_copies(vexlo), "the library is not run from a copy in the temp folder")
    raise_altitude(w, 300)
    w.wait_needle(HEIGHT_NEEDLE, 91)
    for value in range(1000, 8001, 1000):
        w.key("shift+Right", flaps_ack(value))
    w.key("Right", flaps_ack(8100))
    w.key("Right", flaps_ack(8200))

    copy_build(flaps, library)
    w.wait_log(rf'window: reloaded "{FLAPS}"')
    w.wait_element(FLAP_LAMP, True)  # the flaps at 8200 were kept
    title = subprocess.run(["xdotool", "getwindowname", w.id], env=c.x.env(),
                           capture_output=True, text=True, timeout=30).stdout.strip()
    check(title == FLAPS, f"the window is titled {title!r} after the reload, expected {FLAPS!r}")

    copy_build(vexlo[:len(vexlo) // 2], library)
    w.wait_log(r"window: reload refused: .*Vexlo\.gau: not a gauge library")
    w.run_passes(2)  # the flap lights run on
    w.key("ctrl+Left", flaps_ack(8199))
    w.wait_element(FLAP_LAMP, True)

    copy_build(vexlo, library)
    w.wait_log(rf'window: reloaded "{VEXLO}"')
    w.wait_needle(HEIGHT_NEEDLE, 91)  # the altitude of 300 ft was kept
    w.wait_gauge_area(ref)
    # F5 reloads by hand.
    w.key("F5", rf'window: reloaded "{VEXLO}"')
    w.wait_needle(HEIGHT_NEEDLE, 91)
    w.close(0)
    check(not c.wine.temp_copies(vexlo), "the library's copy stayed in the temp folder")


def stamped_build(data, stamp):
    """`data` (a library) with `stamp` for its link time: a build of its own,
    of the same size, told from the others' copies in the shared temp folder."""
    data = bytearray(data)
    pe = int.from_bytes(data[0x3C:0x40], "little")
    data[pe + 8:pe + 12] = (stamp & 0xFFFFFFFF).to_bytes(4, "little")
    return bytes(data)


def panel_scenario_reference(c, cfg, gauges, lines, zoom=1):
    """The frame of a panel window after a scenario of `lines` (for the
    whole window), made headless before the windows open."""
    return c.scenario_frame(lines, lambda scenario: ["--panel-cfg", cfg, scenario, "--gauges",
                                                     gauges, "--zoom", str(zoom)])


def case_panel_reload(c):
    """A panel window follows its files: the panel.cfg edited (a gauge moved)
    is reloaded with the flown altitude kept, the frame that of the new
    panel.cfg; a panel.cfg that no longer reads is refused and the old panel
    runs on until the next good edit; a library rebuilt while the panel runs
    is loaded from a private copy, one cut short refused, and a rebuild of
    the same size within the same second of the last is seen; a smaller
    background lays the window out anew."""
    panel = os.path.join(c.work, "Aircraft", "panel")
    gauges = os.path.join(c.work, "Gauges")
    os.makedirs(panel)
    os.makedirs(gauges)
    shutil.copyfile(os.path.join(ROOT, "examples", "demo_panel", "panel.bmp"),
                    os.path.join(panel, "panel.bmp"))
    for name in ("ferrow_LE_lights.gau", "Ostrel_PedestalLights.gau"):
        shutil.copyfile(c.dist(name), os.path.join(gauges, name))
    with open(c.dist("Vexlo.gau"), "rb") as f:
        vexlo = f.read()
    builds = [stamped_build(vexlo, os.getpid() * 4 + i) for i in range(3)]
    library = os.path.join(gauges, "Vexlo.gau")
    with open(library, "wb") as f:
        f.write(builds[0])
    with open(DEMO_CFG) as f:
        original = f.read()
    placed = "gauge00=Vexlo!Pemry Brannic Vexlo Radar Altimeter, 470, 150"
    check(placed in original, "the example panel.cfg no longer places the radar altimeter so")
    moved = original.replace(placed, "gauge00=Vexlo!Pemry Brannic Vexlo Radar Altimeter, 40, 250")
    cfg = os.path.join(panel, "panel.cfg")
    moved_cfg = os.path.join(panel, "moved.cfg")  # for the headless frame only
    with open(moved_cfg, "w") as f:
        f.write(moved)
    with open(cfg, "w") as f:
        f.write(original)
    Image.open(os.path.join(panel, "panel.bmp")).crop((0, 0, 600, 400)).save(
        os.path.join(panel, "small.bmp"))
    small = original.replace("file=panel.bmp", "file=small.bmp")
    small_cfg = os.path.join(panel, "small.cfg")
    with open(small_cfg, "w") as f:
        f.write(small)
    flown = ["set altitude 300 ft", "update"]
    ref_moved = panel_scenario_reference(c, moved_cfg, gauges, flown)
    ref_original = panel_scenario_reference(c, cfg, gauges, flown)
    ref_small = panel_scenario_reference(c, small_cfg, gauges, flown)

    w = c.window("panel_reload", ["--panel-cfg", cfg, "--gauges", gauges], DEMO_TITLE)
    check(c.wine.temp_copies(builds[0]), "the library is not run from a copy in the temp folder")
    raise_altitude(w, 300)
    w.wait_needle(HEIGHT_NEEDLE, 91, "gauge00 Vexlo: ")
    w.wait_gauge_area(ref_original)

    reloaded = r'window: reloaded "Main Panel": frame 800 by 600, 3 of 3 gauges drawn'
    copy_build(moved.encode(), cfg)
    w.wait_log(reloaded)
    w.wait_gauge_area(ref_moved)  # at its new place, at 300 ft

    copy_build(b"[Window00]\nfile=panel.bmp\ngauge00=Vexlo, 40\n", cfg)
    w.wait_log(r"window: reload refused: .*panel\.cfg:3: gauge00=Vexlo, 40: ")
    w.run_passes(2)  # the last good panel runs on
    w.wait_gauge_area(ref_moved)
    copy_build(original.encode(), cfg)
    w.wait_log(reloaded)
    w.wait_gauge_area(ref_original)

    # Rebuilds: one cut short, then whole ones of the same size, the second
    # written within the same second as the first (told by its finer time).
    copy_build(builds[1][:len(builds[1]) // 2], library)
    w.wait_log(r"window: reload refused: .*gauge00=Vexlo!Pemry Brannic Vexlo Radar Altimeter, "
               r"470, 150: .*Vexlo\.gau: not a gauge library")
    w.run_passes(2)
    w.wait_gauge_area(ref_original)
    second = int(time.time()) - 5
    for build, fraction in ((builds[1], 100_000_000), (builds[2], 600_000_000)):
        copy_build(build, library)
        os.utime(library, ns=(second * 10**9, second * 10**9 + fraction))
        w.wait_log(reloaded)
        check(c.wine.temp_copies(build), "the rebuilt library is not run from a copy of its own")
    check(not c.wine.temp_copies(builds[0]), "the first build's copy stayed in the temp folder")
    w.wait_gauge_area(ref_original)

    # A smaller background: the window is laid out anew for the frame.
    before = w.client
    since = w.mark()
    copy_build(small.encode(), cfg)
    w.wait_log(r'window: reloaded "Main Panel": frame 600 by 400, 3 of 3 gauges drawn')
    w.laid_out(since, lambda: w.area == (600, 400))
    w.wait_gauge_area(ref_small)
    check(w.client[0] == before[0] - 200, f"the client area was {before}, is {w.client} for a "
                                          f"frame 200 pixels narrower")
    w.close(0)
    check(not c.wine.temp_copies(builds[2]), "the last build's copy stayed in the temp folder")


def case_scenario_reload(c):
    """A one-gauge window playing a scenario: the scenario file edited is read
    afresh and played from its start; one that no longer reads is refused
    and the last good one plays on."""
    scenario = os.path.join(c.work, "edited.txt")
    with open(scenario, "w") as f:
        f.write("click 50 230 times 2\nupdate 3\nexpect needle bitmap 0x2006 value 20\n")
    w = c.window("scenario_reload", [c.dist("Vexlo.gau"), scenario], VEXLO)
    w.wait_log(r"edited\.txt: 1 of 1 expectations met")

    copy_build(b"click 50 230 times 3\nupdate 3\nexpect needle bitmap 0x2006 value 30\n",
               scenario)
    w.wait_log(rf'window: reloaded "{VEXLO}": frame 302 by 302, scenario .*edited\.txt from '
               r'its start')
    w.wait_log(r"edited\.txt: 1 of 1 expectations met")
    w.wait_needle(MARKER, 30)

    copy_build(b"update -5\n", scenario)
    w.wait_log(r"window: reload refused: .*edited\.txt:1: a number of updates -5 is out of range")
    w.run_passes(2)  # the last good one runs on, flown by hand now
    w.close(0)


def case_menu_keys(c):
    """The menu's commands by their keys and through the menu itself: Save
    frame writes the frame as shown to the next free frame-NNN.png of the
    --pictures folder (made, its path with a space and a letter outside
    ASCII); Reload loads the library afresh."""
    z = 2
    ref = c.reference("Vexlo.gau", ["set altitude 300 ft", "update"], z)
    pictures = os.path.join(c.work, "My Pictures é", "gaugeview")
    elsewhere = os.path.join(c.work, "elsewhere")
    os.makedirs(elsewhere)
    w = c.window("menu", [c.dist("Vexlo.gau"), "--zoom", str(z), "--pictures", pictures], VEXLO,
                 cwd=elsewhere)
    raise_altitude(w, 300)
    w.wait_needle(HEIGHT_NEEDLE, 91)
    w.key("ctrl+s", rf"window: saved {re.escape(os.path.join(pictures, 'frame-001.png'))}\n")
    since = w.mark()
    w.xdotool("key", "alt+f")
    w.xdotool("key", "s")
    w.wait_log(rf"window: saved {re.escape(os.path.join(pictures, 'frame-002.png'))}\n",
               since=since)
    for name in ("frame-001.png", "frame-002.png"):
        saved = Image.open(os.path.join(pictures, name)).convert("RGB")
        check(saved.size == ref.size and count_differences(saved, ref) == 0,
              f"{name} is not the headless frame at zoom {z}")
    check(os.listdir(elsewhere) == [], f"the current folder got {os.listdir(elsewhere)}")
    w.key("F5", rf'window: reloaded "{VEXLO}"')
    w.wait_needle(HEIGHT_NEEDLE, 91)
    since = w.mark()
    w.xdotool("key", "alt+f")
    w.xdotool("key", "r")
    w.wait_log(rf'window: reloaded "{VEXLO}"', since=since)
    w.close(0)

EIGHT_TITLE = "[Window00] of eight.cfg"


def case_fit_small_screen(c):
    """An eight-gauge 800 by 600 panel window on a 1024 by 768 screen opens
    within the screen: the readout beside the frame, scrolled with the wheel
    to its last line and back to its sliders; the frame scrolled sideways,
    shown pixel for pixel where its scroll puts it. At zoom 2 the readout
    stays beside the frame, which scrolls both ways and takes clicks where
    its scroll shows them; the sliders stay in reach."""
    cfg = demo_background_cfg(c, "eight", EIGHT_GAUGES)
    ref1 = panel_reference(c, cfg, 1)
    ref2 = panel_reference(c, cfg, 2)
    c.x = XServer(1024, 768)
    w = c.window("eight", ["--panel-cfg", cfg, "--gauges", c.args.dist], EIGHT_TITLE)
    w.check_on_screen()
    check(w.readout == (w.view[2], 0), f"the readout at {w.readout}, not beside the frame's view "
                                       f"{w.view}")
    scroll, most = w.readout_scroll
    check(scroll == 0 and most > 0, f"the readout scrolled to {scroll} of {most}: it should be "
                                    f"longer than the screen")
    check(w.view[2] < 800 and w.scroll_range == (800 - w.view[2], 0),
          f"the frame's view {w.view} scrolls by {w.scroll_range}")
    check_sliders_shown(w)
    opened_sliders = dict(w.sliders)
    w.wait_gauge_area(ref1)

    # The readout down to its end with the wheel, and back.
    since = w.mark()
    w.wheel(w.readout_point(100, 200), 5, 60)
    w.laid_out(since, lambda: w.readout_scroll[0] == w.readout_scroll[1])
    check(w.readout_scroll[1] == most, f"the readout's range changed: {w.readout_scroll}")
    check(all(box is None for box in w.sliders.values()),
          f"sliders shown with the readout scrolled to its end: {w.sliders}")
    check_last_readout_line(w)
    since = w.mark()
    w.wheel(w.readout_point(100, 200), 4, 60)
    w.laid_out(since, lambda: w.readout_scroll[0] == 0)
    check(w.sliders == opened_sliders, f"the sliders came back at {w.sliders}, not at "
                                       f"{opened_sliders}")
    # The frame sideways to its right end (Shift and the wheel).
    since = w.mark()
    w.wheel((w.origin[0] + 100, w.origin[1] + 100), 5, 40, "shift")
    w.laid_out(since, lambda: w.scroll == (w.scroll_range[0], 0))
    w.wait_gauge_area(ref1)
    # Its scroll bar's left arrow (just below the view's left end) steps it
    # back, and the keys stay the window's (the zoom below).
    since = w.mark()
    w.xdotool("mousemove", str(w.origin[0] + w.view[0] + 4),
              str(w.origin[1] + w.view[1] + w.view[3] + 6), "click", "1")
    w.laid_out(since, lambda: w.scroll == (w.scroll_range[0] - 32, 0))
    w.wait_gauge_area(ref1)

    # Zoom 2: still within the screen, the readout still beside the frame.
    since = w.mark()
    w.key("plus", r"window: zoom 2\n")
    w.laid_out(since, lambda: w.zoom == 2)
    w.check_on_screen()
    check(w.area == (1600, 1200), f"the gauge area at zoom 2 is {w.area}")
    check(w.readout is not None and w.readout[1] == 0 and
          w.readout[0] + w.readout_view[2] <= w.client[0],
          f"the readout at {w.readout_view} is not beside the frame in the {w.client} client area")
    check(w.scroll_range[0] > 0 and w.scroll_range[1] > 0,
          f"the frame at zoom 2 scrolls by {w.scroll_range}")
    check_sliders_shown(w)
    w.wait_gauge_area(ref2)
    vx, vy = DEMO_VEXLO
    w.click(vx + RIGHT_KNOB[0], vy + RIGHT_KNOB[1],
            r"click at window \(520, 380\) left: gauge00 Vexlo at gauge \(50, 230\): "
            r"mouse list entry 3")
    # A slider in reach works: dragged to its right end.
    x, y, width, height = w.sliders["altitude"]
    since = w.mark()
    w.xdotool("mousemove", str(x + 12), str(y + height // 2), "mousedown", "1")
    w.xdotool("mousemove", str(x + width - 2), str(y + height // 2))
    w.xdotool("mouseup", "1")
    w.wait_log(r"window: altitude .*\(slider\)", since=since)

    w.close(0)


def case_zoom_keys(c):
    """+ and - (and the keypad's, and the View menu) zoom the window a whole
    step, within 1 and the largest zoom: the window takes the size of the
    new zoom, its frame's view equal to the headless frame at it, clicks
    mapped at it. F2 hides the readout (the window shrinks to the frame)
    and shows it again."""
    ref2 = c.reference("Vexlo.gau", ["update"], 2)
    ref1 = c.reference("Vexlo.gau", ["click 50 230", "update"], 1)
    w = c.window("zoom", [c.dist("Vexlo.gau")], VEXLO)
    opened_client = w.client
    since = w.mark()
    w.key("plus", r"window: zoom 2\n")
    w.laid_out(since, lambda: w.zoom == 2)
    check(w.area == (604, 604) and w.view == (0, 0, 604, 604) and w.readout == (604, 0),
          f"at zoom 2: gauge area {w.area}, frame's view {w.view}, readout at {w.readout}")
    w.check_on_screen()
    w.wait_gauge_area(ref2)
    w.click(*RIGHT_KNOB, r"click at gauge \(50, 230\) left: mouse list entry 3")
    w.wait_needle(MARKER, 10)
    since = w.mark()
    w.key("KP_Subtract", r"window: zoom 1\n")
    w.laid_out(since, lambda: w.zoom == 1)
    check(w.client == opened_client, f"back at zoom 1 the client area is {w.client}, "
                                     f"not {opened_client}")
    w.wait_gauge_area(ref1)
    w.key("minus", r"window: zoom 1, unchanged \(1 to 16\)")
    since = w.mark()
    w.key("KP_Add", r"window: zoom 2\n")
    w.laid_out(since, lambda: w.zoom == 2)
    since = w.mark()
    w.xdotool("key", "alt+v")
    w.xdotool("key", "o")
    w.wait_log(r"window: zoom 1\n", since=since)
    w.laid_out(since, lambda: w.zoom == 1)
    w.wait_gauge_area(ref1)

    since = w.mark()
    w.key("F2", r"window: readout hidden")
    w.laid_out(since, lambda: w.readout is None)
    check(w.client[0] == 302 and w.view == (0, 0, 302, 302),
          f"with the readout hidden the client area is {w.client}, the frame's view {w.view}")
    check(all(box is None for box in w.sliders.values()), f"sliders shown: {w.sliders}")
    w.wait_gauge_area(ref1)
    since = w.mark()
    w.key("F2", r"window: readout shown")
    w.laid_out(since, lambda: w.readout is not None)
    check(w.client == opened_client and w.readout == (302, 0),
          f"the readout shown again: client area {w.client}, readout at {w.readout}")
    check_sliders_shown(w)
    w.close(0)


def case_resize(c):
    """A resized window is laid out afresh: larger, the readout stays beside
    the frame and Ctrl+F picks the largest whole zoom that shows the frame
    whole; narrow, the readout goes below the frame, which scrolls;
    maximised, it keeps its size through a zoom."""
    ref2 = c.reference("Vexlo.gau", ["update"], 2)
    w = c.window("resize", [c.dist("Vexlo.gau")], VEXLO)
    since = w.mark()
    w.xdotool("windowsize", w.id, "1100", "900")
    w.laid_out(since, lambda: w.client[0] > 1000)
    check(w.readout == (302, 0) and w.view == (0, 0, 302, 302),
          f"resized: the readout at {w.readout}, the frame's view {w.view}")
    since = w.mark()
    w.key("ctrl+f", r"window: zoom 2\n")
    w.laid_out(since, lambda: w.zoom == 2)
    check(w.client[0] > 1000 and w.view == (0, 0, 604, 604) and w.readout == (604, 0),
          f"fitted: client area {w.client}, frame's view {w.view}, readout at {w.readout}")
    w.wait_gauge_area(ref2)
    w.key("ctrl+f", r"window: zoom 2, unchanged")

    since = w.mark()
    w.xdotool("windowsize", w.id, "450", "700")
    w.laid_out(since, lambda: w.client[0] < 500)
    check(w.readout is not None and w.readout[0] == 0 and w.readout[1] > 0,
          f"narrow: the readout at {w.readout}, not below the frame")
    check(w.view[2] < 604 and w.scroll_range[0] == 604 - w.view[2],
          f"narrow: the frame's view {w.view} scrolls by {w.scroll_range}")
    w.wait_gauge_area(ref2)
    since = w.mark()
    w.wheel(w.readout_point(100, 20), 5, 80)
    w.laid_out(since, lambda: w.readout_scroll[0] == w.readout_scroll[1])
    check_last_readout_line(w)

    # Maximised (the window menu's Maximize, by its keys): as wide as the
    # screen, the readout beside the frame again; a zoom keeps the size.
    since = w.mark()
    w.xdotool("key", "alt+space")
    w.xdotool("key", "x")
    w.laid_out(since, lambda: w.client[0] >= c.x.size[0])
    maximised = w.client
    check(w.readout == (604, 0), f"maximised: the readout at {w.readout}")
    since = w.mark()
    w.key("minus", r"window: zoom 1\n")
    w.laid_out(since, lambda: w.zoom == 1)
    check(w.client == maximised and w.readout == (302, 0),
          f"zoomed out maximised: client area {w.client}, not {maximised}; readout at "
          f"{w.readout}")
    w.close(0)


def case_record_gif(c):
    """Ctrl+G records the passes drawn until Ctrl+G again: a GIF of the frame
    at zoom 1, one frame a pass at the panel's pace (the flap lights' few
    colours keep every frame exact); closing the window writes a recording
    going on."""
    refs = [c.reference("ferrow_LE_lights.gau", ["set flaps 8100", "update"], 1),
            c.reference("ferrow_LE_lights.gau", ["set flaps 8200", "update"], 1)]
    pictures = os.path.join(c.work, "pictures")
    w = c.window("gif", [c.dist("ferrow_LE_lights.gau"), "--zoom", "2", "--pictures", pictures],
                 FLAPS)
    for value in range(1000, 8001, 1000):
        w.key("shift+Right", flaps_ack(value))
    w.key("Right", flaps_ack(8100))
    w.key("space", r"window: paused at pass")
    w.key("ctrl+g", r"window: recording GIF\n")
    w.key("n", r"window: stepped to pass")
    w.key("n", r"window: stepped to pass")
    w.key("Right", flaps_ack(8200))
    w.key("n", r"window: stepped to pass")
    gif = os.path.join(pictures, "recording-001.gif")
    w.key("ctrl+g", rf"window: recorded {re.escape(gif)} \(3 frames\)")
    _, frames, delays = read_gif(gif)
    check(delays == [6, 5, 6], f"the GIF's delays are {delays}, expected [6, 5, 6]")
    check(len(frames) == 3, f"the GIF has {len(frames)} frames, expected 3")
    for n, want in enumerate([refs[0], refs[0], refs[1]]):
        check(frames[n].size == want.size and count_differences(frames[n], want) == 0,
              f"frame {n} of the GIF is not the headless frame at zoom 1")
    w.key("ctrl+g", r"window: recording GIF\n")
    w.key("n", r"window: stepped to pass")
    w.close(0)
    w.wait_log(rf"window: recorded {re.escape(os.path.join(pictures, 'recording-002.gif'))} "
               r"\(1 frames\)")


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
    dropped = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "xdnd_drop.py"), w.id,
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


# ---------------------------------------------------------------- a gauge host taken down
#
# A library whose update routine ends the process (ExitProcess(0) at its
# first pass) takes its gauge host down; gaugeview names it and starts a
# host again that leaves it out until its file is rewritten.

HOSTILE = "hostile_exit_update"
HOSTILE_NAME = "hostile gauge"  # its gauge's name
EMPTY_TITLE = "gaugeview - nothing loaded"
EMPTY_GREY = (96, 96, 96)
# The panel: flap lights before the hostile line, the radar altimeter after
# it; no width and height for the hostile gauge: its outline takes the
# size of its label, a sound library under its name its own. The
# background is the example panel's made 800 by 800, so that the window,
# opened as high as the frame, also holds the readout's block of that
# library's gauge once it is drawn: the reload lays nothing out anew.
HOSTILE_AT = (40, 40)
HOSTILE_LINE = f"gauge01={HOSTILE}, {HOSTILE_AT[0]}, {HOSTILE_AT[1]}"  # line 4
HOSTILE_PANEL = f"""[Window00]
file=panel.bmp
gauge00=ferrow_LE_lights, 300, 80
{HOSTILE_LINE}
gauge02=Vexlo, {DEMO_VEXLO[0]}, {DEMO_VEXLO[1]}
"""


def host_ended(library):
    """What gaugeview says of `library` when it took its host down at its
    first update."""
    return (rf"{re.escape(library)}: during the update routine: the gauge host ended "
            rf"\(exit status 0\)")


def hostile_panel(c, name, library):
    """A panel.cfg of HOSTILE_PANEL in a folder `name`, beside a Gauges
    folder holding the radar altimeter, the flap lights and `library` under
    the hostile gauge's name: (panel.cfg, its window's title, the Gauges
    folder, the library's path there)."""
    cfg = demo_background_cfg(c, name, HOSTILE_PANEL)
    background = os.path.join(os.path.dirname(cfg), "panel.bmp")
    tall = Image.new("RGB", (800, 800), (40, 60, 40))
    tall.paste(Image.open(background).convert("RGB"), (0, 0))
    tall.save(background)
    gauges = os.path.join(c.work, name, "Gauges")
    os.makedirs(gauges)
    for gauge in ("Vexlo.gau", "ferrow_LE_lights.gau"):
        shutil.copyfile(c.dist(gauge), os.path.join(gauges, gauge))
    placed = os.path.join(gauges, HOSTILE + ".gau")
    shutil.copyfile(library, placed)
    return cfg, f"[Window00] of {name}.cfg", gauges, placed


def panel_frame(c, cfg, gauges, expect):
    """The --panel-cfg frame of `cfg`, drawn headless; `expect` its status."""
    n = c.references
    c.references += 1
    frame = os.path.join(c.work, f"ref_{n}.png")
    c.wine.headless("--panel-cfg", cfg, "--gauges", gauges, "--out", frame, expect=expect)
    return Image.open(frame).convert("RGB")


def hostile_window(c, name, args):
    """gaugeview --window with `args`, its window not yet open."""
    if c.x is None:
        c.x = XServer()
    w = Window(c.x, c.wine, c.work, name, args)
    c.windows.append(w)
    return w


def opened_again_without(w, cfg, title, library, since=0):
    """Waits for the panel window on `cfg` to open again (after the log's
    place `since`) without `library`, which took its host down: the gauge
    listed as not drawn with the message naming it, which the error output
    gives too. Returns the place and size of its outline (frame pixels)."""
    # The new host lists the gauge before its window opens: a window opened
    # before the host went down is not the one looked for.
    w.wait_log(rf"window: not drawn: {re.escape(cfg)}:4: {HOSTILE_LINE}: "
               + host_ended(library) + r"\n", WINDOW_TIMEOUT, since=since)
    start = w.read
    w.wait_open(title)
    m = w.wait_log(rf"window: gauge01 {HOSTILE} at \({HOSTILE_AT[0]}, {HOSTILE_AT[1]}\), (\d+) by "
                   r"(\d+) \(its own 0 by 0\), not drawn\n", since=start)
    said = host_ended(library) + "; the window opens again without it"
    check(re.search(rf"^gaugeview: {said}$", w.errors(), re.M),
          f"the error output does not say /{said}/:\n{w.errors()}")
    return (*HOSTILE_AT, int(m.group(1)), int(m.group(2)))


def wait_fault_outline(w, box):
    """Waits until the frame shows the outline of a gauge not drawn at
    `box` (frame pixels, zoom 1): every edge pixel OUTLINE, and the label's
    letters in OUTLINE inside."""
    x, y, width, height = box
    deadline = time.time() + STEP_TIMEOUT
    while True:
        got = w.gauge_area(w.screenshot())
        edges = [got.crop(b) for b in ((x, y, x + width, y + 1),
                                       (x, y + height - 1, x + width, y + height),
                                       (x, y, x + 1, y + height),
                                       (x + width - 1, y, x + width, y + height))]
        missing = sum(e.width * e.height - count_colour(e, OUTLINE) for e in edges)
        label = count_colour(got.crop((x + 1, y + 1, x + width - 1, y + height - 1)), OUTLINE)
        if missing == 0 and label > 100:
            return got
        if time.time() > deadline:
            got.save(os.path.join(w.work, "mismatch-got.png"))
            raise Failure(f"the outline at {box}: {missing} of its edge pixels not {OUTLINE}, "
                          f"{label} label pixels inside (mismatch-got.png)")
        time.sleep(0.2)


def gauge_hosts(w):
    """The process ids of the run's gauge hosts now running: those that have
    gaugehost.exe mapped (a host runs on gaugeview's command line, so its
    command line does not tell it)."""
    hosts = []
    for pid, _ in w.processes():
        try:
            with open(f"/proc/{pid}/maps") as f:
                if "/gaugehost.exe" in f.read():
                    hosts.append(pid)
        except OSError:
            pass  # gone as we looked
    return hosts


def check_host_running(w):
    """The run's processes, as its tag tells them, hold its gauge host: so
    "nothing left running" after it has ended says something."""
    check(gauge_hosts(w), f"no gauge host among the run's processes: {w.processes()}")


def case_host_down_panel(c):
    """A panel window whose hostile gauge ends its host at the first pass
    opens again without it: the gauge outlined as a fault where it lies and
    listed as not drawn, with the message naming its library, which the
    error output gives once; the other gauges run on (passes, a click on
    the radar altimeter's knob, the flap lamps) and closing gives 1, the
    gauge listed again; nothing of the run is left running."""
    cfg, title, gauges, library = hostile_panel(c, "hostile", c.fixture(HOSTILE + ".gau"))
    ref = panel_frame(c, cfg, gauges, expect=1)
    w = hostile_window(c, "host_down", ["--panel-cfg", cfg, "--gauges", gauges])
    box = opened_again_without(w, cfg, title, library)
    check(box[2:] == (167, 13), f"the outline is {box[2]} by {box[3]}, not the size of its "
                                f"label, {HOSTILE} - FAULT")
    check_host_running(w)
    wait_fault_outline(w, box)
    w.wait_gauge_area(ref)  # the other gauges as the headless run draws them
    w.run_passes(5)
    vx, vy = DEMO_VEXLO
    w.click(vx + RIGHT_KNOB[0], vy + RIGHT_KNOB[1],
            r"gauge02 Vexlo at gauge \(50, 230\): mouse list entry 3")
    w.wait_needle(MARKER, 10, "gauge02 Vexlo: ")
    raise_flaps_past_8190(w, "gauge00 ferrow_LE_lights: ")
    w.run_passes(18)  # a second more: the window stays open, nothing goes down again
    wait_fault_outline(w, box)
    w.close(1)
    errors = w.errors()
    check(errors.count("the window opens again") == 1,
          f"the host was started again more than once:\n{errors}")
    check(re.search(rf"^{re.escape(cfg)}:4: {HOSTILE_LINE}: {host_ended(library)}$", errors,
                    re.M), f"closing did not list the gauge not drawn:\n{errors}")
    w.check_nothing_left()


def case_host_down_gauge(c):
    """A gauge's own window on a library that ends its host at the first
    pass opens again empty, its notice (red) saying why the library was
    refused; closing it ends the run with the fault's status, 2, and
    nothing of the run is left running."""
    os.makedirs(c.work, exist_ok=True)
    library = os.path.join(c.work, HOSTILE + ".gau")
    shutil.copyfile(c.fixture(HOSTILE + ".gau"), library)
    w = hostile_window(c, "host_down_gauge", [library])
    # The first host opens the gauge's window before its first pass.
    w.wait_open(EMPTY_TITLE, passing_over=True)
    w.wait_log(rf"window: open refused: {host_ended(library)}\n")
    shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], env=c.x.env(),
                           capture_output=True, text=True, timeout=30).stdout.split()
    titles = [subprocess.run(["xdotool", "getwindowname", i], env=c.x.env(),
                             capture_output=True, text=True, timeout=30).stdout.strip()
              for i in shown]
    check(HOSTILE_NAME not in titles, f"the first host's window still shows: {titles}")
    said = host_ended(library) + "; the window opens again without it"
    check(re.search(rf"^gaugeview: {said}$", w.errors(), re.M),
          f"the error output does not say /{said}/:\n{w.errors()}")
    check_host_running(w)
    check(w.area == (320, 240), f"the empty window's frame is {w.area}")
    deadline = time.time() + STEP_TIMEOUT
    while True:
        shot = w.screenshot()
        frame = w.gauge_area(shot)
        grey = count_colour(frame, EMPTY_GREY) == frame.width * frame.height
        rx, ry = w.origin[0] + w.readout[0], w.origin[1] + w.readout[1]
        red = count_colour(shot.crop((rx, ry, rx + 380, ry + 400)), ALERT_TEXT)
        if grey and red > 100:
            break
        if time.time() > deadline:
            shot.save(os.path.join(c.work, "mismatch-got.png"))
            raise Failure(f"the empty window: its frame all {EMPTY_GREY}: {grey}; {red} pixels "
                          f"of the notice's red in the readout (mismatch-got.png)")
        time.sleep(0.2)
    w.close(2)
    check(w.errors().count("the window opens again") == 1,
          f"the host was started again more than once:\n{w.errors()}")
    w.check_nothing_left()


def case_host_down_rebuilt(c):
    """The library left out is rebuilt (a sound gauge library written over
    it): the panel window's live reload loads it, in the same host, and
    draws it in place of its fault outline; rebuilt hostile again, it takes
    that host down, and the window opens once more without it."""
    cfg, title, gauges, library = hostile_panel(c, "hostile", c.fixture(HOSTILE + ".gau"))
    good_cfg, _, good_gauges, _ = hostile_panel(c, "good", c.fixture("fixture_good.gau"))
    with open(c.fixture("fixture_good.gau"), "rb") as f:
        good = f.read()
    with open(c.fixture(HOSTILE + ".gau"), "rb") as f:
        hostile = f.read()
    ref_fault = panel_frame(c, cfg, gauges, expect=1)
    ref_good = panel_frame(c, good_cfg, good_gauges, expect=0)
    check(count_differences(ref_fault, ref_good) > 0, "the two panels' frames are the same")
    w = hostile_window(c, "rebuilt", ["--panel-cfg", cfg, "--gauges", gauges])
    box = opened_again_without(w, cfg, title, library)
    wait_fault_outline(w, box)
    w.wait_gauge_area(ref_fault)
    hosts = gauge_hosts(w)
    check(hosts, f"no gauge host among the run's processes: {w.processes()}")

    copy_build(good, library)
    w.wait_log(rf'window: reloaded "{re.escape(title)}": frame 800 by 800, 3 of 3 gauges drawn')
    w.wait_gauge_area(ref_good)  # the fixture's picture where the outline was
    w.run_passes(5)
    check(gauge_hosts(w) == hosts, f"the gauge hosts were {hosts} before the reload, are "
                                   f"{gauge_hosts(w)}")

    since = w.mark()
    copy_build(hostile, library)
    box = opened_again_without(w, cfg, title, library, since)
    wait_fault_outline(w, box)
    w.wait_gauge_area(ref_fault)
    check(w.errors().count("the window opens again") == 2,
          f"the error output does not say twice that the window opens again:\n{w.errors()}")
    w.close(1)
    w.check_nothing_left()


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--case", choices=sorted(CASES))
    parser.add_argument("--prepare", action="store_true",
                        help="make the shared Wine prefix (and the one of --thin-prefix)")
    parser.add_argument("--thin-prefix", help="with --prepare: a prefix to make over it")
    parser.add_argument("--exe", required=True)
    parser.add_argument("--dist")
    parser.add_argument("--fixtures", help="the folder of the fixture gauge libraries")
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "import", "wine", "wineserver"):
        if not shutil.which(tool):
            print(f"FAIL: {tool} is not installed (scripts/install-deps.sh installs it)")
            return 1
    if args.prepare:
        try:
            shared = prepare_shared_prefix(os.path.abspath(args.work), args.exe)
            if args.thin_prefix:
                own_prefix(shared, os.path.abspath(args.thin_prefix))
        except Failure as failure:
            print(f"FAIL: {failure}")
            return 1
        print(f"ok: the Wine prefix {shared}")
        return 0
    if not args.case or not args.dist:
        parser.error("--case and --dist are needed unless --prepare")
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
