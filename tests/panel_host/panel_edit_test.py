#!/usr/bin/python3
"""Headless panel.cfg edits (--edit) of the real gaugeview.exe under Wine,
on the example panel with the real gauges.

    panel_edit_test.py <repo> <wine prefix> <gaugeview.exe> <dist> <scratch>

Each edit is checked on the file, byte for byte against the text it must
leave, and on the frame: the window drawn from the edited file is the
window drawn from that text written by hand, every pixel.
"""
import os
import shutil
import subprocess
import sys
import unittest

from PIL import Image

REPO, PREFIX, EXE, DIST, SCRATCH = sys.argv[1:6]
del sys.argv[1:6]
EXAMPLE = os.path.join(REPO, "examples", "demo_panel")


def gaugeview(*args):
    run = subprocess.run([os.path.join(REPO, "scripts", "run-wine.sh"), PREFIX, EXE, *args],
                         capture_output=True, text=True, timeout=240)
    return run.returncode, run.stdout, run.stderr


def example_text():
    with open(os.path.join(EXAMPLE, "panel.cfg"), "rb") as f:
        return f.read()


RADAR = b"gauge00=Vexlo!Pemry Brannic Vexlo Radar Altimeter, 470, 150"
LAMPS = b"gauge01=ferrow_LE_lights.Ferrow_LE_flap_lights, 300, 80, 74, 30"
PEDESTAL = b"gauge02=Ostrel_PedestalLights, 0, 0"


class HeadlessEdits(unittest.TestCase):
    def folder(self, name, text):
        folder = os.path.join(SCRATCH, name)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        shutil.copy(os.path.join(EXAMPLE, "panel.bmp"), folder)
        with open(os.path.join(folder, "panel.cfg"), "wb") as f:
            f.write(text)
        return folder

    def frame(self, folder):
        out = os.path.join(folder, "frame.png")
        status, _, err = gaugeview("--panel-cfg", os.path.join(folder, "panel.cfg"),
                                   "--gauges", DIST, "--out", out)
        self.assertEqual(status, 0, err)
        with Image.open(out) as im:
            return im.convert("RGB").tobytes()

    def edit(self, name, script, want):
        """Runs the script on the example; the file must then be `want`,
        the frame that of `want` written by hand."""
        original = example_text()
        folder = self.folder(name, original)
        with open(os.path.join(folder, "edits.txt"), "w") as f:
            f.write(script)
        status, out, err = gaugeview("--panel-cfg", os.path.join(folder, "panel.cfg"),
                                     "--edit", os.path.join(folder, "edits.txt"))
        self.assertEqual(status, 0, err)
        self.assertIn("written", out)
        with open(os.path.join(folder, "panel.cfg"), "rb") as f:
            self.assertEqual(f.read(), want)
        with open(os.path.join(folder, "panel.cfg.bak"), "rb") as f:
            self.assertEqual(f.read(), original)
        by_hand = self.folder(name + "_by_hand", want)
        self.assertEqual(self.frame(folder), self.frame(by_hand))
        return folder

    def test_remove_renumbers_the_later_gauges(self):
        want = example_text().replace(RADAR + b"\n", b"").replace(
            b"gauge01=ferrow", b"gauge00=ferrow").replace(b"gauge02=Ostrel", b"gauge01=Ostrel")
        self.edit("remove", "remove gauge00\nwrite\n", want)

    def test_add_takes_the_next_number(self):
        want = example_text().replace(
            PEDESTAL + b"\n",
            PEDESTAL + b"\ngauge03=Vexlo!Pemry Brannic Vexlo Radar Altimeter, 20, 30\n")
        self.edit("add", "add Vexlo!Pemry Brannic Vexlo Radar Altimeter at 20 30\nwrite\n", want)

    def test_bring_forward_swaps_the_numbers(self):
        want = example_text().replace(LAMPS, LAMPS.replace(b"gauge01", b"gauge02")).replace(
            PEDESTAL, PEDESTAL.replace(b"gauge02", b"gauge01"))
        self.edit("forward", "forward gauge01\nwrite\n", want)

    def test_shift_move_and_size(self):
        want = example_text().replace(RADAR, RADAR.replace(b"470, 150", b"520, 180")).replace(
            LAMPS, LAMPS.replace(b"300, 80, 74, 30", b"310, 90, 37, 15")).replace(
            PEDESTAL, PEDESTAL.replace(b"0, 0", b"10, 10, 100, 50"))
        self.edit("shift", "shift 10 10\nmove gauge00 by 40 20\nsize gauge01 37 15\n"
                           "size gauge02 100 50\nwrite\n", want)

    def test_bad_input_names_the_line_and_leaves_the_file(self):
        cases = [
            ("jump gauge00\n", "edits.txt:1: unknown command 'jump'"),
            ("move gauge00 1 1\nremove gauge09\nwrite\n", "edits.txt:2: "),
        ]
        for script, message in cases:
            with self.subTest(script=script):
                folder = self.folder("bad", example_text())
                with open(os.path.join(folder, "edits.txt"), "w") as f:
                    f.write(script)
                status, _, err = gaugeview("--panel-cfg", os.path.join(folder, "panel.cfg"),
                                           "--edit", os.path.join(folder, "edits.txt"))
                self.assertEqual(status, 2)
                self.assertIn(message, err)
                with open(os.path.join(folder, "panel.cfg"), "rb") as f:
                    self.assertEqual(f.read(), example_text())
                self.assertFalse(os.path.exists(os.path.join(folder, "panel.cfg.bak")))

    def test_a_read_only_file_is_told_before_any_edit(self):
        folder = self.folder("read_only", example_text())
        cfg = os.path.join(folder, "panel.cfg")
        with open(os.path.join(folder, "edits.txt"), "w") as f:
            f.write("shift 1 1\nwrite\n")
        os.chmod(cfg, 0o444)
        try:
            status, out, err = gaugeview("--panel-cfg", cfg, "--edit",
                                         os.path.join(folder, "edits.txt"))
        finally:
            os.chmod(cfg, 0o644)
        self.assertEqual(status, 2)
        self.assertIn("cannot be saved, so no edit is made", err)
        self.assertIn("read-only", err)
        self.assertEqual(out, "")


if __name__ == "__main__":
    unittest.main()
