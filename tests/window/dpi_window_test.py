#!/usr/bin/python3
"""The live window on a screen of 144 DPI (150 %), as Wine gives one when
its prefix says so: the readout column, its margins and sliders scaled by
1.5 from their 96-DPI measures, its text in a font half as tall again, and
the window fitted to them; the frame's view is the gauge's pixels as ever.
The case opens the window at 96 DPI, then sets its prefix to 144 and opens
it again.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "python"))
from checks import check  # noqa: E402
from live_gauges import VEXLO  # noqa: E402
from readout_checks import check_sliders_shown  # noqa: E402
from window_case import run_cases  # noqa: E402
from wine_prefix import RUN_WINE  # noqa: E402

DPI = 144
# The readout's measures at 96 DPI (engine/live/readout_text.h) and at 144.
WIDTH, MARGIN, SLIDER = 380, 8, 26
SCALED_WIDTH, SCALED_MARGIN, SCALED_SLIDER = 570, 12, 39


def set_dpi(prefix, dpi):
    for key in (r"HKCU\Control Panel\Desktop", r"HKCC\Software\Fonts"):
        done = subprocess.run([RUN_WINE, prefix, "reg", "add", key, "/v", "LogPixels", "/t",
                               "REG_DWORD", "/d", str(dpi), "/f"], capture_output=True,
                              text=True, timeout=300)
        check(done.returncode == 0, f"reg add {key} failed: {done.stdout}{done.stderr}")
    subprocess.run([RUN_WINE, "--stop", prefix], timeout=120)


def line_step(w):
    """The distance between two sliders' tops: a line of text, a slider and
    the gap below it."""
    tops = sorted(box[1] for box in w.sliders.values())
    return tops[1] - tops[0]


def case_dpi(c):
    steps = {}
    for dpi in (96, DPI):
        if dpi != 96:
            set_dpi(c.wine.prefix, dpi)
        w = c.window(f"at-{dpi}", [c.dist("Vexlo.gau")], VEXLO)
        check_sliders_shown(w)
        width, margin, slider = ((WIDTH, MARGIN, SLIDER) if dpi == 96 else
                                 (SCALED_WIDTH, SCALED_MARGIN, SCALED_SLIDER))
        rx, ry, rw, rh = w.readout_view
        check(rw == width, f"at {dpi} DPI the readout is {rw} wide, expected {width}")
        ox, oy = w.origin
        for name, (sx, sy, sw, sh) in w.sliders.items():
            check((sx - ox - rx, sw, sh) == (margin, width - 2 * margin, slider),
                  f"at {dpi} DPI the {name} slider is at {sx - ox - rx} in the readout, "
                  f"{sw} by {sh}, expected {margin}, {width - 2 * margin} by {slider}")
        # The frame's view shows the gauge's own pixels at every DPI.
        check(w.area == (302, 302), f"at {dpi} DPI the gauge area is {w.area}")
        steps[dpi] = line_step(w)
        w.close(0)
        c.wine.stop_server()
    # Text half as tall again (a font's heights round): the line grows by
    # about half, the slider and the gap by exactly half.
    text_96 = steps[96] - SLIDER - 4
    text_144 = steps[DPI] - SCALED_SLIDER - 6
    check(abs(text_144 - 1.5 * text_96) <= 2,
          f"a line of the readout is {text_144} high at {DPI} DPI, {text_96} at 96")


if __name__ == "__main__":
    sys.exit(run_cases(globals()))
