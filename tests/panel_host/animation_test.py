#!/usr/bin/python3
"""./gaugeview ... --animate <file.gif>: the real gaugeview.exe under Wine
draws the passes and writes the GIF itself (giflib); Pillow reads it back.

    animation_test.py <repo> <gaugeview.exe> <dist> <scratch>

The script runs with its own Wine prefix, as the user's command does.
"""
import os
import subprocess
import sys
import unittest

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "python"))
from gif_timing import panel_delays, read_gif  # noqa: E402

REPO, EXE, DIST, SCRATCH = sys.argv[1:5]
del sys.argv[1:5]
SCENARIOS = os.path.join(REPO, "tests", "panel_host", "scenarios")
os.makedirs(SCRATCH, exist_ok=True)


def gaugeview(*args):
    env = dict(os.environ, GAUGEVIEW_EXE=EXE)
    run = subprocess.run([os.path.join(REPO, "gaugeview"), *args], capture_output=True,
                         text=True, timeout=240, env=env)
    return run.returncode, run.stdout, run.stderr


def rgb(path):
    with Image.open(path) as im:
        return im.convert("RGB")


class FlapLights(unittest.TestCase):
    """Few colours: one exact table, every frame the pass's PNG exactly."""

    def run_flaps(self, name, *extra):
        gif = os.path.join(SCRATCH, name + ".gif")
        status, out, err = gaugeview(os.path.join(DIST, "ferrow_LE_lights.gau"),
                                     os.path.join(SCENARIOS, "flap_animated.txt"), "--out-dir",
                                     SCRATCH, "--zoom", "4", "--animate", gif, *extra)
        self.assertEqual(status, 0, out + err)
        return gif, out

    def test_every_pass_at_the_panels_pace(self):
        gif, out = self.run_flaps("flaps")
        self.assertIn("18 passes drawn, 18 kept", out)
        info, frames, delays = read_gif(gif)
        self.assertEqual(len(frames), 18)
        self.assertEqual(delays, panel_delays(18, 1))
        self.assertEqual(delays[:9], [6, 5, 6, 5, 6, 5, 6, 5, 6])
        self.assertEqual(sum(delays), 100)  # 18 passes, one second
        self.assertEqual(info.get("loop"), 0)
        self.assertEqual(info.get("version"), b"GIF89a")
        for pass_number in (5, 15):
            png = rgb(os.path.join(SCRATCH, "flap_anim_pass%02d.png" % pass_number))
            self.assertEqual(frames[pass_number - 1].size, (148, 60))
            self.assertEqual(frames[pass_number - 1].tobytes(), png.tobytes(), pass_number)
        self.assertNotEqual(frames[4].tobytes(), frames[14].tobytes())

    def test_every_nth_pass(self):
        gif, out = self.run_flaps("flaps_every4", "--animate-every", "4")
        self.assertIn("18 passes drawn, 5 kept", out)
        _, frames, delays = read_gif(gif)
        self.assertEqual(len(frames), 5)  # passes 1, 5, 9, 13, 17
        self.assertEqual(delays, panel_delays(5, 4))
        self.assertEqual(delays, [22, 22, 23, 22, 22])
        png = rgb(os.path.join(SCRATCH, "flap_anim_pass05.png"))
        self.assertEqual(frames[1].tobytes(), png.tobytes())

    def test_the_same_run_makes_the_same_gif(self):
        made = []
        for n in (1, 2):
            gif, _ = self.run_flaps("again%d" % n)
            with open(gif, "rb") as f:
                made.append(f.read())
        self.assertEqual(made[0], made[1])


class Approach(unittest.TestCase):
    """The radar altimeter's frames hold more than 256 colours: quantised."""

    def test_approach_frames_close_to_their_pngs(self):
        gif = os.path.join(SCRATCH, "approach.gif")
        status, out, err = gaugeview(os.path.join(DIST, "Vexlo.gau"),
                                     os.path.join(REPO, "examples", "approach.txt"), "--out-dir",
                                     SCRATCH, "--animate", gif)
        self.assertEqual(status, 0, out + err)
        _, frames, delays = read_gif(gif)
        self.assertEqual(len(frames), 404)
        self.assertEqual(delays, panel_delays(404, 1))
        # approach.txt draws its frames at passes 1, 3, 203, 378 and 404.
        for name, pass_number in [("approach_1_cruise", 1), ("approach_2_armed", 3),
                                  ("approach_4_decision_height", 378),
                                  ("approach_5_touchdown", 404)]:
            with self.subTest(frame=name):
                png = rgb(os.path.join(SCRATCH, name + ".png"))
                got = frames[pass_number - 1]
                self.assertGreater(len(png.getcolors(1 << 16)), 256)
                a, b = png.tobytes(), got.tobytes()
                off = [max(abs(a[i + c] - b[i + c]) for c in range(3))
                       for i in range(0, len(a), 3)]
                self.assertLessEqual(max(off), 16)
                self.assertGreater(off.count(0), 0.95 * len(off))


class BadInput(unittest.TestCase):
    def test_refused(self):
        flap = os.path.join(DIST, "ferrow_LE_lights.gau")
        scenario = os.path.join(SCENARIOS, "flap_animated.txt")
        cases = [
            ([flap, scenario, "--animate"], "--animate needs a value"),
            ([flap, scenario, "--animate", os.path.join(SCRATCH, "x.png")],
             "--animate writes a GIF"),
            ([flap, "--animate", os.path.join(SCRATCH, "x.gif")],
             "an animation needs a scenario to play"),
            ([flap, scenario, "--animate", os.path.join(SCRATCH, "x.gif"), "--animate-every",
              "0"], "--animate-every wants a number from 1 up"),
            ([flap, os.path.join(SCENARIOS, "no_pass.txt"), "--animate",
              os.path.join(SCRATCH, "x.gif")], "no_pass.txt: no update pass, so nothing to animate"),
        ]
        for args, message in cases:
            with self.subTest(args=args[1:]):
                status, _, err = gaugeview(*args)
                self.assertEqual(status, 2, err)
                self.assertIn(message, err)
                self.assertFalse(os.path.exists(os.path.join(SCRATCH, "x.gif")))


if __name__ == "__main__":
    unittest.main(verbosity=2)
