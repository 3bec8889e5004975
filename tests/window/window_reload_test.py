#!/usr/bin/env python3
"""Tests of the live window reloads what changes under it: a library
rebuilt, a panel.cfg edited, a scenario rewritten.

Its command line, and how a case runs, waits and keeps its folder:
tests/support/python/window_case.py.
"""

import os
import shutil
import subprocess
import sys
import time

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "python"))
from checks import check  # noqa: E402
from live_gauges import (FLAPS, FLAP_LAMP, HEIGHT_NEEDLE, MARKER, VEXLO, flaps_ack,  # noqa: E402
                         raise_altitude)
from window_case import DEMO_CFG, DEMO_TITLE, ROOT, run_cases  # noqa: E402
from window_harness import copy_build  # noqa: E402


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


if __name__ == "__main__":
    sys.exit(run_cases(globals()))
