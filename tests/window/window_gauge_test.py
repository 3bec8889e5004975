#!/usr/bin/env python3
"""Tests of a gauge flown by hand in the live window: its title and
pixels, clicks on its knob halves, its lamps from clicks and keys, the
flap lights' keys and slider, a gauge over a panel picture, and the window
closed from outside.

Its command line, and how a case runs, waits and keeps its folder:
tests/support/python/window_case.py.
"""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "python"))
from checks import Failure, check  # noqa: E402
from live_gauges import (ARM, DISARM, FLAPS, FLAP_LAMP, GREEN_LAMP, HEIGHT_NEEDLE,  # noqa: E402
                         LEFT_KNOB, MARKER, ORANGE_BODY, ORANGE_LAMP, PEDESTAL, RIGHT_KNOB, VEXLO,
                         altitude_ack, click_line, flaps_ack, raise_altitude,
                         raise_flaps_past_8190, wait_vexlo_outlines)
from picture_compare import count_colour, count_differences  # noqa: E402
from window_case import ROOT, run_cases  # noqa: E402
from window_harness import ALERT_TEXT, STEP_TIMEOUT  # noqa: E402
from x_server import XServer  # noqa: E402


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


if __name__ == "__main__":
    sys.exit(run_cases(globals()))
