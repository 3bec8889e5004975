#!/usr/bin/env python3
"""Tests of the live window's view: the menus' keys, the fit to a small
screen, zooming, resizing and Record GIF.

Its command line, and how a case runs, waits and keeps its folder:
tests/support/python/window_case.py.
"""

import os
import re
import sys

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "python"))
from checks import check  # noqa: E402
from gif_timing import read_gif  # noqa: E402
from live_gauges import (EIGHT_GAUGES, FLAPS, HEIGHT_NEEDLE, MARKER, RIGHT_KNOB,  # noqa: E402
                         VEXLO, flaps_ack, raise_altitude)
from picture_compare import count_differences  # noqa: E402
from readout_checks import check_last_readout_line, check_sliders_shown  # noqa: E402
from window_case import DEMO_VEXLO, demo_background_cfg, panel_reference, run_cases  # noqa: E402
from x_server import XServer  # noqa: E402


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
    w = c.window("eight", ["--panel-cfg", cfg, "--gauges", c.args.dist,
                                 "--window-section", "Window00"], EIGHT_TITLE)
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
               r"\(1 frame\)")


if __name__ == "__main__":
    sys.exit(run_cases(globals()))
