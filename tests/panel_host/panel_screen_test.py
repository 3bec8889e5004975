#!/usr/bin/python3
"""The whole panel on one screen (--screen) with the real gaugeview.exe under
Wine and the real dist/*.gau: the windows' places told by --info, a hidden
radio stack opened by its key, a click at a screen pixel reaching the gauge
of that window, the outside view, and the command lines refused.

    panel_screen_test.py <repo> <wine prefix> <gaugeview.exe> <dist> <scratch>

Pixel for pixel composition is the native panel_screen_test's; this one
holds the program's own paths: the options, the scenario lines, the files.
"""
import os
import shutil
import subprocess
import sys
import unittest

from PIL import Image

REPO, PREFIX, EXE, DIST, SCRATCH = sys.argv[1:6]
del sys.argv[1:6]
sys.path.insert(0, os.path.join(REPO, "tests", "support", "python"))
from screen_panel import RADIO, make_panel  # noqa: E402

SKY = (112, 160, 216)


def gaugeview(*args):
    run = subprocess.run([os.path.join(REPO, "scripts", "run-wine.sh"), PREFIX, EXE, *args],
                         capture_output=True, text=True, timeout=240)
    return run.returncode, run.stdout, run.stderr


class Screen(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = os.path.join(SCRATCH, "screen")
        shutil.rmtree(cls.folder, ignore_errors=True)
        cls.cfg = make_panel(cls.folder)

    def test_info_gives_each_windows_place_and_its_gauges_in_units_and_pixels(self):
        status, out, err = gaugeview("--panel-cfg", self.cfg, "--gauges", DIST,
                                     "--screen", "800x600", "--info")
        self.assertEqual(status, 0, err)
        self.assertEqual(err, "")
        self.assertFalse(os.path.exists("screen.png"))
        lines = out.splitlines()
        for line in [
                '[Window00] "Main Panel": on the screen at (0, 300), 800 by 300',
                "[Window00]: 400 by 150 pixels, 800 units across (size_mm)",
                "  gauge00=ferrow_LE_lights, 100, 40: at (100, 40) units, (50, 20) pixels; "
                "37 by 15 units, 18 by 7 pixels (its own 37 by 15)",
                '[Window01] "Radio & Nav": on the screen at (400, 0), 400 by 302, '
                "hidden at the start",
                "  gauge00=Vexlo, 0, 0: at (0, 0) units, (0, 0) pixels; 302 by 302 units, "
                "151 by 151 pixels (its own 302 by 302)",
                '[Window02] "Overhead": on the screen at (300, 0), 200 by 50']:
            self.assertIn(line, lines)
        status, out, err = gaugeview("--panel-cfg", self.cfg, "--gauges", DIST,
                                     "--screen", "1024x768", "--info")
        self.assertEqual(status, 0, err)
        self.assertIn('[Window01] "Radio & Nav": on the screen at (512, 0), 512 by 387, '
                      "hidden at the start", out.splitlines())

    def test_the_radio_opens_by_its_key_and_a_click_on_the_screen_reaches_its_gauge(self):
        scenario = os.path.join(self.folder, "radio.txt")
        with open(scenario, "w") as f:
            f.write("update\n"
                    "expect pixel 790 10 %d %d %d\n" % SKY +
                    "click 420 230\nexpect reached none\n"
                    "draw closed.png\n"
                    "key shift+2\n"
                    "expect pixel 790 10 %d %d %d\n" % RADIO +
                    "click 420 230\nexpect reached 2\n"
                    "window 01 click 10 115\nexpect reached 2\n"
                    "window 01 gauge00 click 20 230\nexpect reached 2\n"
                    "draw open.png\n"
                    "window 01 hide\n"
                    "click 420 230\nexpect reached none\n"
                    "window 01 show\nupdate 2\n"
                    "expect pixel 790 10 %d %d %d\n" % RADIO)
        out_dir = os.path.join(self.folder, "frames")
        status, out, err = gaugeview("--panel-cfg", self.cfg, "--gauges", DIST,
                                     "--screen", "800x600", scenario, "--out-dir", out_dir,
                                     "--animate", os.path.join(out_dir, "screen.gif"))
        self.assertEqual(status, 0, out + err)
        self.assertIn("8 of 8 expectations met, 2 frames written", out)
        closed = Image.open(os.path.join(out_dir, "closed.png")).convert("RGB")
        opened = Image.open(os.path.join(out_dir, "open.png")).convert("RGB")
        self.assertEqual(closed.size, (800, 600))
        # The radio's place shows the sky until it is opened, its background
        # then (right of its gauge, which covers its left 151 pixels).
        for x, y in [(720, 60), (799, 299), (702, 0)]:
            self.assertEqual(closed.getpixel((x, y)), SKY, (x, y))
            self.assertEqual(opened.getpixel((x, y)), RADIO, (x, y))
        with Image.open(os.path.join(out_dir, "screen.gif")) as gif:
            self.assertEqual(gif.size, (800, 600))
            self.assertEqual(gif.n_frames, 3)

    def test_scenario_lines_the_screen_cannot_carry_out_stop_the_run_at_their_line(self):
        for line, message in [
                ("key shift+0", "unknown key 'shift+0': the keys that open and close windows "
                                "are shift+1 (Window00) to shift+9 (Window08)"),
                ("window 05 show", "the panel has no window Window05 (it has 3, Window00 up)"),
                ("key shift+6", "the panel has no window Window05 (it has 3, Window00 up)"),
                ("gauge00 expect shown element 0",
                 "a gauge of the screen is named by its window first: window NN gaugeNN"),
                ("window 01 set flaps 9000", "set is for the whole screen"),
                ("window 01 gauge03 expect shown element 0",
                 "the window has no gauge numbered 3")]:
            scenario = os.path.join(self.folder, "bad.txt")
            with open(scenario, "w") as f:
                f.write("update\n" + line + "\n")
            status, out, err = gaugeview("--panel-cfg", self.cfg, "--gauges", DIST,
                                         "--screen", "800x600", scenario)
            self.assertEqual(status, 2, line)
            self.assertIn(scenario + ":2: ", err, line)
            self.assertIn(message, err, line)

    def test_the_outside_view_is_the_picture_given(self):
        view = os.path.join(self.folder, "view.bmp")
        picture = Image.new("RGB", (2, 2), (250, 10, 10))
        picture.putpixel((1, 0), (10, 250, 10))
        picture.save(view)
        out = os.path.join(self.folder, "view.png")
        status, _, err = gaugeview("--panel-cfg", self.cfg, "--gauges", DIST, "--screen",
                                   "640x480", "--view", view, "--out", out)
        self.assertEqual(status, 0, err)
        frame = Image.open(out).convert("RGB")
        self.assertEqual(frame.getpixel((0, 0)), (250, 10, 10))
        self.assertEqual(frame.getpixel((639, 0)), (10, 250, 10))

    def test_command_lines_and_panels_that_cannot_be_shown_are_refused(self):
        no_main = os.path.join(self.folder, "no_main", "panel.cfg")
        os.makedirs(os.path.dirname(no_main), exist_ok=True)
        with open(no_main, "w") as f:
            f.write("[Window Titles]\nWindow01=Radio\n[Window01]\nfile=radio.bmp\n")
        for args, message in [
                (["--screen", "800"], "--screen takes a screen size such as 800x600, each side "
                                      "16 to 4096, not '800'"),
                (["--screen", "8x600"], "--screen"),
                (["--view", "v.bmp"], "--view is the outside view behind the windows of "
                                      "--screen"),
                (["--screen", "800x600", "--window-section", "Window01"],
                 "--screen shows every window of the panel.cfg"),
                (["--screen", "4000x4000", "--window", "--zoom", "4"],
                 "--zoom 4: 16000 by 16000 pixels is more than gaugeview makes")]:
            status, _, err = gaugeview("--panel-cfg", self.cfg, "--gauges", DIST, *args)
            self.assertEqual(status, 2, args)
            self.assertIn(message, err)
        status, _, err = gaugeview("--panel-cfg", no_main, "--gauges", DIST, "--screen",
                                   "800x600")
        self.assertEqual(status, 2)
        self.assertIn(no_main + ": no section [Window00]", err)


if __name__ == "__main__":
    unittest.main()
