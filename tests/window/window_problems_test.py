#!/usr/bin/env python3
"""The live window's problems and texts as a panel designer meets them:
the real gaugeview.exe under Wine in its own X server, as the other window
tests run it (window_case.py: one Wine prefix and X display a case).

    window_problems_test.py --case <name> --exe gaugeview.exe --dist <folder> --work <folder>

A panel.cfg opened from the File menu lists each of its problems in the
readout (read back from the window's log and from the screen) and a click
on one outlines the gauge it names; titles saved in Windows-1252, UTF-8 and
UTF-16 show in their letters in the window's title.
"""

import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "support", "python"))
from live_gauges import VEXLO  # noqa: E402
from checks import check  # noqa: E402
from picture_compare import count_colour  # noqa: E402
from window_harness import ALERT_TEXT, WINDOW_TIMEOUT  # noqa: E402
from window_case import run_cases  # noqa: E402
from window_open_test import open_by_dialog  # noqa: E402

TITLE = "Überkopf"
SELECTION = (0, 200, 255)  # the outline of what the selected problem names
SELECTION_WIDTH = 3
PROBLEM_ROW = r"window: problem (\d+) row at \((-?\d+), (-?\d+)\) on the screen, (\d+) by (\d+)"

# A window of the usual mistakes: gauge01 left out, gauge5 not of two
# digits (and so gauge03 and gauge04 left out), a gauge wholly outside the
# 800 by 600 background, a library that is not there.
MISTAKES = """[Window Titles]
Window00={title}

[Window00]
file=panel.bmp
gauge00=Vexlo, 470, 150
gauge02=ferrow_LE_lights, 300, 80
gauge5=Ostrel_PedestalLights, 0, 0
gauge06=ferrow_LE_lights, 900, 700
gauge07=nothing_here, 20, 20
"""


def simulator(c, name, background=True):
    """A simulator's tree with the three gauges in its Gauges folder and a
    panel folder of its own; the panel folder."""
    sim = os.path.join(c.work, name)
    panel = os.path.join(sim, "Aircraft", "Demo", "panel")
    os.makedirs(panel)
    os.makedirs(os.path.join(sim, "Gauges"))
    if background:
        shutil.copy(os.path.join(ROOT, "examples", "demo_panel", "panel.bmp"), panel)
    for gau in ("Vexlo.gau", "ferrow_LE_lights.gau", "Ostrel_PedestalLights.gau"):
        shutil.copy(c.dist(gau), os.path.join(sim, "Gauges", gau))
    return panel


def write_cfg(panel, data):
    path = os.path.join(panel, "panel.cfg")
    with open(path, "wb") as f:
        f.write(data)
    return path


def windows_name(path):
    return "Z:" + path.replace("/", "\\")


def open_panel_from_menu(w, cfg):
    """File, Open panel.cfg... (Alt+F, P), the file's name typed into the
    system's dialog."""
    w.xdotool("key", "alt+f")
    open_by_dialog(w, "p", "Open panel.cfg", windows_name(cfg))


def window_title(w):
    return subprocess.run(["xdotool", "getwindowname", w.id], env=w.x.env(), capture_output=True,
                          text=True, timeout=30).stdout.strip()


def wait_title(w, want):
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                            "^" + re.escape(want) + "$"], env=w.x.env(), capture_output=True,
                           text=True, timeout=WINDOW_TIMEOUT)
    check(found.returncode == 0, f"no window titled {want!r}; it is titled {window_title(w)!r}")


def listed_problems(w, since):
    """The problems the window logged after `since`: (number, what it
    names, text) each."""
    count = int(w.wait_log(r"window: problems: (\d+)\n", since=since).group(1))
    problems = []
    for n in range(1, count + 1):
        m = w.wait_log(rf"window: problem {n}(?:, ([^:]+))?: (.*)\n", since=since)
        problems.append((n, m.group(1), m.group(2)))
    return problems


def problem_rows(w, since, count):
    """Where the window's last layout after `since` puts each problem's
    first row on the screen."""
    rows = {}
    while len(rows) < count:
        m = w.wait_log(PROBLEM_ROW, since=since)
        rows[int(m.group(1))] = tuple(int(v) for v in m.groups()[1:])
        since = m.end()
    return rows


def case_panel_problems(c):
    """Each mistake of a panel.cfg opened from the File menu is listed in
    the window, with its file and line as the console prints it, in red
    rows of the readout; a click on one outlines its gauge in the frame. A
    missing background is listed too."""
    panel = simulator(c, "FS98")
    cfg = write_cfg(panel, MISTAKES.format(title=TITLE).encode("cp1252"))
    w = c.window("problems", [c.dist("Vexlo.gau")], VEXLO)

    since = w.mark()
    open_panel_from_menu(w, cfg)
    w.wait_log(r"window: opened panel\.cfg .*panel\.cfg\n", since=since)
    wait_title(w, TITLE)
    problems = listed_problems(w, since)
    console = w.errors()
    wanted = [
        ("gauge02", 7, "warning: gauge02: the gauge numbers leave out gauge01"),
        ("gauge05", 8, "warning: gauge5: "),
        ("gauge05", 8, "warning: gauge5: the gauge numbers leave out gauge03 to gauge04"),
        ("gauge06", 9, "warning: gauge06=ferrow_LE_lights, 900, 700: the gauge (")]
    for target, line, text in wanted:
        found = [p for p in problems if p[1] == target and
                 f"panel.cfg:{line}: {text}" in p[2]]
        check(found, f"no problem of {target} at line {line} ({text!r}) in {problems}")
    missing = [p for p in problems if p[1] == "gauge07" and ":10: gauge07=nothing_here" in p[2]]
    check(missing, f"the missing library is not listed: {problems}")
    for _, _, text in problems:
        check(text in console, f"the console does not print the problem {text!r}")
    # The readout says how many, and each row is there in red.
    rows = problem_rows(w, since, len(problems))
    shot = w.x.screenshot()
    for n, (x, y, width, height) in rows.items():
        row = shot.crop((x, y, x + width, y + height))
        check(count_colour(row, ALERT_TEXT) > 20, f"problem {n}'s row shows no red text")
    heading = shot.crop((x, rows[1][1] - rows[1][3], x + rows[1][2], rows[1][1]))
    check(count_colour(heading, ALERT_TEXT) > 20, "the problems' heading shows no red text")

    # A click on the gap's row selects gauge02: outlined where it lies.
    gap = next(n for n, target, _ in problems if target == "gauge02")
    x, y, width, height = rows[gap]
    since = w.mark()
    w.xdotool("mousemove", str(x + 40), str(y + height // 2))
    w.xdotool("click", "1")
    m = w.wait_log(rf"window: problem {gap} selected: gauge02 ferrow_LE_lights at \((\d+), (\d+)\), "
                   r"(\d+) by (\d+) of the frame\n", since=since)
    gx, gy, gw, gh = (int(v) for v in m.groups())
    check((gx, gy) == (300, 80), f"gauge02 is said to lie at {(gx, gy)}")
    w.run_passes(1)
    shot = w.x.screenshot()
    ox, oy = w.origin[0] + w.view[0] - w.scroll[0], w.origin[1] + w.view[1] - w.scroll[1]
    wrong = []
    for ring in range(1, SELECTION_WIDTH + 1):
        left, top = ox + gx - ring, oy + gy - ring
        right, bottom = ox + gx + gw - 1 + ring, oy + gy + gh - 1 + ring
        edge = [(px, top) for px in range(left, right + 1)] + \
               [(px, bottom) for px in range(left, right + 1)] + \
               [(left, py) for py in range(top, bottom + 1)] + \
               [(right, py) for py in range(top, bottom + 1)]
        wrong += [p for p in edge if shot.getpixel(p) != SELECTION]
    check(not wrong, f"{len(wrong)} pixels of the selection's outline around gauge02 are not "
                     f"{SELECTION}, the first at {wrong[:3]}")

    # Another panel.cfg, without its background, saved as UTF-8 with a mark.
    bare = simulator(c, "FS98 bare", background=False)
    cfg2 = write_cfg(bare, b"\xef\xbb\xbf" + ("[Window Titles]\nWindow00=" + TITLE +
                                             "\n[Window00]\nfile=panel.bmp\n"
                                             "gauge00=Vexlo, 10, 10\n").encode("utf-8"))
    since = w.mark()
    open_panel_from_menu(w, cfg2)
    w.wait_log(r"window: opened panel\.cfg .*FS98 bare.*panel\.cfg\n", since=since)
    problems = listed_problems(w, since)
    check(len(problems) == 1 and problems[0][1] == "the background" and
          "panel.cfg:4: " in problems[0][2],
          f"the missing background is listed as {problems}")
    w.close(1)


def case_text_forms(c):
    """A title saved in Windows-1252, in UTF-8 and in UTF-16 (with its mark)
    shows as its letters in the window's title; UTF-16 without its mark is
    refused with the hint to save it otherwise."""
    forms = [("cp1252", b""), ("utf-8", b""), ("utf-16-le", b"\xff\xfe")]
    panels = []
    for n, (encoding, mark) in enumerate(forms):
        panel = simulator(c, f"FS98-{n}")
        text = f"[Window Titles]\r\nWindow00={TITLE} {n}\r\n[Window00]\r\nfile=panel.bmp\r\n" \
               "gauge00=Vexlo, 470, 150\r\n"
        panels.append((write_cfg(panel, mark + text.encode(encoding)), f"{TITLE} {n}"))
    w = c.window("texts", [c.dist("Vexlo.gau")], VEXLO)
    for cfg, title in panels:
        since = w.mark()
        open_panel_from_menu(w, cfg)
        w.wait_log(r"window: opened panel\.cfg .*panel\.cfg\n", since=since)
        wait_title(w, title)
        check(window_title(w) == title, f"the window is titled {window_title(w)!r}, "
                                        f"expected {title!r}")
    # Without its mark: refused, and the panel open runs on.
    unmarked = write_cfg(simulator(c, "FS98-x"),
                         "[Window00]\r\nfile=panel.bmp\r\n".encode("utf-16-le"))
    since = w.mark()
    open_panel_from_menu(w, unmarked)
    w.wait_log(r"window: open refused: .*panel\.cfg: saved as UTF-16: save it as ANSI or "
               r"UTF-8 \(it has no byte-order mark\)\n", since=since)
    check(window_title(w) == panels[-1][1], "the refused panel.cfg changed the title")
    w.close(0)


if __name__ == "__main__":
    sys.exit(run_cases(globals()))
