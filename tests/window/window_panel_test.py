#!/usr/bin/env python3
"""Tests of the example panel window in the live window: its pixels and
outlines, clicks on each gauge at its place and drawn size, the flap keys.

Its command line, and how a case runs, waits and keeps its folder:
tests/support/python/window_case.py.
"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "python"))
from checks import Failure, check  # noqa: E402
from live_gauges import (FLAP_LAMP, LEFT_KNOB, MARKER, RIGHT_KNOB, VEXLO_AREAS,  # noqa: E402
                         flaps_ack, raise_flaps_past_8190, wait_vexlo_outlines)
from picture_compare import count_differences, difference_mask  # noqa: E402
from window_case import (DEMO_CFG, DEMO_FLAPS, DEMO_TITLE, DEMO_VEXLO,  # noqa: E402
                         demo_background_cfg, panel_reference, run_cases)
from window_harness import STEP_TIMEOUT  # noqa: E402
from x_server import XServer  # noqa: E402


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


if __name__ == "__main__":
    sys.exit(run_cases(globals()))
