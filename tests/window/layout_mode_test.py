#!/usr/bin/env python3
"""The live window's layout mode: the real gaugeview.exe under Wine in a
real X server, a panel window's gauges moved, sized and added with the
mouse and the keys, the panel.cfg saved and read back, and the frame
compared, every pixel, with the --panel-cfg frame of the file as saved.

Its command line, and how a case runs, waits and keeps its folder:
tests/support/python/window_case.py.
"""

import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support", "python"))
sys.path.insert(0, HERE)
import window_host_down_test as host_down  # noqa: E402
from live_gauges import RIGHT_KNOB  # noqa: E402
from window_case import demo_background_cfg, panel_reference, run_cases  # noqa: E402
from checks import Failure, check  # noqa: E402
from window_harness import PLACE, WINDOW_TIMEOUT, Window  # noqa: E402
from x_server import XServer  # noqa: E402

# The example window without its pedestal overlay, which lies over the
# whole window and so would be the gauge every click selects.
RADAR = "gauge00=Vexlo!Pemry Brannic Vexlo Radar Altimeter, 470, 150"
LAMPS = "gauge01=ferrow_LE_lights.Ferrow_LE_flap_lights, 300, 80, 74, 30"
PANEL = ("// laid out by hand\r\n[Window Titles]\r\nWindow00=Main Panel\r\n\r\n"
         "[Window00]\r\nfile=panel.bmp\r\nsize_mm=800 ; kept\r\n"
         f"{RADAR}\r\n; the lamps\r\n{LAMPS}\r\n")
TITLE = "Main Panel"


def drop_journals(cfg):
    """The layout journal beside `cfg` that a failed run of this case left,
    where the window would take its changes up."""
    try:
        os.remove(cfg + ".layout-journal")
    except FileNotFoundError:
        pass


def layout_window(c, name, zoom=1):
    cfg = demo_background_cfg(c, name, "")
    drop_journals(cfg)
    with open(cfg, "wb") as f:
        f.write(PANEL.encode())
    w = c.window(name, ["--panel-cfg", cfg, "--window-section", "Window00", "--gauges",
                        c.args.dist, "--zoom", str(zoom)],
                 TITLE)
    w.key("F3", r"window: layout mode on")
    return w, cfg


def saved(w, cfg):
    w.key("ctrl+s", r"window: layout: saved ")
    with open(cfg, "rb") as f:
        return f.read().decode()


def drag(w, start, end, ack, modifier=None):
    """Drags from gauge pixel `start` to `end` in steps, the button held."""
    since = w.mark()
    sx, sy = w.screen_point(*start)
    ex, ey = w.screen_point(*end)
    if modifier:
        w.xdotool("keydown", modifier)
    w.xdotool("mousemove", str(sx), str(sy), "mousedown", "1")
    for i in range(1, 5):
        w.xdotool("mousemove", str(sx + (ex - sx) * i // 4), str(sy + (ey - sy) * i // 4))
    w.xdotool("mouseup", "1")
    if modifier:
        w.xdotool("keyup", modifier)
    return w.wait_log(ack, since=since)


def same_frame_as_saved(c, w, cfg, zoom=1):
    """Layout mode off (no question: all is saved) and the frame is the
    --panel-cfg frame of the file as saved."""
    w.key("F3", r"window: layout mode off")
    # The readout grows with a gauge added: the frame's view as laid out last.
    laid_out = list(re.finditer(r"window: laid out: " + PLACE, w.text()))
    if laid_out:
        w.take_places(laid_out[-1], 1)
    w.wait_gauge_area(panel_reference(c, cfg, zoom))


def case_layout_drag(c):
    """A gauge dragged 40 units right and 20 down lands there in the saved
    file and in the frame; every other byte of the file stays. At zoom 2 a
    unit is two pixels."""
    w, cfg = layout_window(c, "layout_drag", zoom=2)
    drag(w, (310, 90), (350, 110),
         r"window: layout: gauge01 ferrow_LE_lights at 340, 100, 74 by 30 "
         r"\(pixels 680, 200, 148 by 60\)")  # no edge within the snap's reach
    got = saved(w, cfg)
    check(got == PANEL.replace("300, 80, 74, 30", "340, 100, 74, 30"), f"the file saved:\n{got}")
    check(os.path.isfile(cfg + ".bak"), "no backup kept")
    same_frame_as_saved(c, w, cfg, zoom=2)
    w.close(0)


def case_layout_arrows(c):
    """Tab selects the gauges in their order; an arrow moves the selection
    one unit, Shift and an arrow ten; Ctrl+Z undoes the last."""
    w, cfg = layout_window(c, "layout_arrows")
    w.key("Tab", r"window: layout: gauge00 Vexlo at 470, 150")
    w.key("Right", r"window: layout: gauge00 Vexlo at 471, 150")
    w.key("shift+Right", r"window: layout: gauge00 Vexlo at 481, 150")
    w.key("shift+Down", r"window: layout: gauge00 Vexlo at 481, 160")
    w.key("Up", r"window: layout: gauge00 Vexlo at 481, 159")
    w.key("Tab", r"window: layout: gauge01 ferrow_LE_lights at 300, 80")
    w.key("shift+Left", r"window: layout: gauge01 ferrow_LE_lights at 290, 80")
    w.key("ctrl+z", r"window: layout: undo: gauge01 ferrow_LE_lights at 300, 80")
    # In layout mode a click on the radar altimeter's knob selects the gauge
    # and reaches none of its mouse areas; out of it, the knob takes it.
    knob = (481 + RIGHT_KNOB[0], 159 + RIGHT_KNOB[1])
    since = w.mark()
    drag(w, knob, knob, r"window: layout: gauge00 Vexlo at 481, 159")
    check("click at window" not in w.text()[since:], "a click in layout mode reached a gauge")
    got = saved(w, cfg)
    check(got == PANEL.replace("470, 150", "481, 159"), f"the file saved:\n{got}")
    same_frame_as_saved(c, w, cfg)
    w.click(*knob, r"click at window \(531, 389\) left: gauge00 Vexlo at gauge \(50, 230\): "
                   r"mouse list entry 3")
    w.close(0)


def case_layout_corner(c):
    """A corner handle's drag writes the size into the line: the lamps,
    drawn at 74 by 30, dragged by their bottom-right corner 20 right and 10
    down."""
    w, cfg = layout_window(c, "layout_corner")
    w.key("Tab", r"window: layout: gauge00 ")
    w.key("Tab", r"window: layout: gauge01 ferrow_LE_lights at 300, 80, 74 by 30")
    corner = (300 + 73, 80 + 29)
    drag(w, corner, (corner[0] + 20, corner[1] + 10),
         r"window: layout: gauge01 ferrow_LE_lights at 300, 80, 94 by 40")
    got = saved(w, cfg)
    check(got == PANEL.replace("300, 80, 74, 30", "300, 80, 94, 40"), f"the file saved:\n{got}")
    same_frame_as_saved(c, w, cfg)
    w.close(0)


def case_layout_add(c):
    """The gauge list (Insert) holds every library of the Gauges folder;
    Enter there adds the one chosen at the pointer, at the window's next
    number, in the spelling of the window's last gauge line."""
    w, cfg = layout_window(c, "layout_add")
    drag(w, (100, 300), (100, 300), r"window: layout: no gauge selected")  # the pointer there
    m = w.key("Insert", r"window: layout: gauge list of 3 libraries at \((\d+), (\d+)\), "
                        r"(\d+) by (\d+) on the screen")
    x, y = int(m.group(1)), int(m.group(2))
    w.xdotool("mousemove", str(x + 60), str(y + 60))  # the keys go where the pointer is
    w.key("Return", r"window: layout: added: gauge02 ferrow_LE_lights at 100, 300, 37 by 15")
    sx, sy = w.readout_point(20, 20)
    w.xdotool("mousemove", str(sx), str(sy))
    got = saved(w, cfg)
    check(got == PANEL + "gauge02=ferrow_LE_lights, 100, 300\r\n", f"the file saved:\n{got}")
    same_frame_as_saved(c, w, cfg)
    w.close(0)


def case_layout_close_asks(c):
    """Closing with unsaved changes asks first: Yes saves them and the
    window closes; with nothing unsaved it closes without a word."""
    w, cfg = layout_window(c, "layout_close")
    w.key("Tab", r"window: layout: gauge00 Vexlo at 470, 150")
    w.key("Left", r"window: layout: gauge00 Vexlo at 469, 150")
    w.key("Escape", r"window: layout: unsaved changes: asking before closing")
    # The question lies over the window's middle, where the keys then go.
    x, y = w.origin[0] + w.client[0] // 2, w.origin[1] + w.client[1] // 2
    w.xdotool("mousemove", str(x), str(y))
    w.xdotool("key", "Return")  # Yes: save them
    try:
        status = w.process.wait(60)
    except subprocess.TimeoutExpired:
        raise Failure("the window did not close once the question was answered")
    check(status == 0, f"gaugeview exited with {status}")
    with open(cfg, "rb") as f:
        got = f.read().decode()
    check(got == PANEL.replace("470, 150", "469, 150"), f"the file saved:\n{got}")


def case_layout_changed_on_disk(c):
    """The panel.cfg rewritten by another program over unsaved changes is
    told: Yes reloads it, the changes dropped, and the window shows the
    other program's layout; the file is then as that program left it."""
    w, cfg = layout_window(c, "layout_disk")
    w.key("Tab", r"window: layout: gauge00 Vexlo at 470, 150")
    w.key("Left", r"window: layout: gauge00 Vexlo at 469, 150")
    theirs = PANEL.replace("300, 80, 74, 30", "200, 60, 74, 30")
    since = w.mark()
    with open(cfg, "wb") as f:
        f.write(theirs.encode())
    w.wait_log(r"window: layout: .* changed on the disk over unsaved changes", since=since)
    x, y = w.origin[0] + w.client[0] // 2, w.origin[1] + w.client[1] // 2
    w.xdotool("mousemove", str(x), str(y))
    w.key("Return", r"window: layout: reloaded, the changes dropped")  # Yes
    sx, sy = w.readout_point(20, 20)
    w.xdotool("mousemove", str(sx), str(sy))
    same_frame_as_saved(c, w, cfg)
    with open(cfg, "rb") as f:
        check(f.read().decode() == theirs, "the other program's file was written over")
    w.close(0)


def case_layout_host_down(c):
    """A gauge that takes its host down while the layout is edited loses no
    change: the window opens again without it, in layout mode, with the
    changes and their history, which then save as made."""
    told = "hostile_exit_when_told_update"
    cfg, _, gauges, library = host_down.hostile_panel(c, "host_down", c.fixture(told + ".gau"))
    drop_journals(cfg)
    text = host_down.HOSTILE_PANEL.replace(host_down.HOSTILE, told)
    with open(cfg, "w") as f:
        f.write(text)
    os.rename(os.path.join(gauges, host_down.HOSTILE + ".gau"), os.path.join(gauges, told + ".gau"))
    title = "[Window00] of host_down.cfg"
    if c.x is None:
        c.x = XServer()
    # The host's current folder, where the hostile gauge looks for its word.
    w = Window(c.x, c.wine, c.work, "host_down",
               ["--panel-cfg", cfg, "--window-section", "Window00", "--gauges", gauges],
               cwd=c.work)
    c.windows.append(w)
    signal = os.path.join(c.work, "hostile_exit_now")
    w.wait_open(title)
    w.key("F3", r"window: layout mode on")
    w.key("Tab", r"window: layout: gauge00 ferrow_LE_lights at 300, 80")
    w.key("shift+Right", r"window: layout: gauge00 ferrow_LE_lights at 310, 80")
    w.key("Down", r"window: layout: gauge00 ferrow_LE_lights at 310, 81")
    since = w.mark()
    with open(signal, "w"):
        pass  # the hostile gauge ends its host at its next update
    w.wait_log(r"window: layout mode on: the unsaved changes of .* taken up from its journal",
               WINDOW_TIMEOUT, since=since)
    check(os.path.exists(cfg + ".layout-journal"), "no journal beside the panel.cfg")
    os.remove(signal)
    w.wait_open(title + " *")  # unsaved changes
    w.key("ctrl+z", r"window: layout: undo: ")
    got = saved(w, cfg)
    check(got == text.replace("gauge00=ferrow_LE_lights, 300, 80",
                              "gauge00=ferrow_LE_lights, 310, 80"), f"the file saved:\n{got}")
    check(not os.path.exists(cfg + ".layout-journal"), "the journal left once saved")
    w.close(1)  # the hostile gauge listed as not drawn


if __name__ == "__main__":
    sys.exit(run_cases(globals()))
