#!/usr/bin/python3
"""The panel window preview of the real gaugeview.exe under Wine, on the
example panel and on broken ones.

    panel_window_test.py <repo> <wine prefix> <gaugeview.exe> <dist> <scratch> [Class ...]

The expected frame of a window is built from single-gauge runs of the same
gaugeview: each gauge's headless frame drawn over the window at its place
(--panel, --at) in the order of the gauges' numbers; a gauge given a size
is drawn over pure black and scaled here, nearest pixel. Every pixel of the
window is compared.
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
MAKE_PANEL = os.path.join(REPO, "examples", "make_sample_panel.py")
MARKER = (255, 0, 255)


def gaugeview(*args):
    run = subprocess.run([os.path.join(REPO, "scripts", "run-wine.sh"), PREFIX, EXE, *args],
                         capture_output=True, text=True, timeout=240)
    return run.returncode, run.stdout, run.stderr


def scratch(*parts):
    path = os.path.join(SCRATCH, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def rgb(path):
    with Image.open(path) as im:
        return im.convert("RGB")


class Expected:
    """Builds a window's expected frame by single-gauge runs."""

    def __init__(self, test, name, background):
        self.test, self.name, self.step = test, name, 0
        self.current = scratch(name, "expected_0.png")
        background.save(self.current)

    def gauge(self, library, x, y, size=None):
        self.step += 1
        out = scratch(self.name, "expected_%d.png" % self.step)
        if size is None:
            status, _, err = gaugeview(os.path.join(DIST, library + ".gau"), "--panel",
                                       self.current, "--at", "%d,%d" % (x, y), "--out", out)
            self.test.assertEqual(status, 0, err)
        else:
            native = {"ferrow_LE_lights": (37, 15), "Vexlo": (302, 302)}[library]
            black = scratch(self.name, "black_%d.png" % self.step)
            Image.new("RGB", native).save(black)
            alone = scratch(self.name, "alone_%d.png" % self.step)
            status, _, err = gaugeview(os.path.join(DIST, library + ".gau"), "--panel", black,
                                       "--out", alone)
            self.test.assertEqual(status, 0, err)
            gauge = rgb(alone)
            window = rgb(self.current)
            w, h = size
            for py in range(h):
                for px in range(w):
                    p = gauge.getpixel((px * native[0] // w, py * native[1] // h))
                    inside = 0 <= x + px < window.width and 0 <= y + py < window.height
                    if p != (0, 0, 0) and inside:
                        window.putpixel((x + px, y + py), p)
            window.save(out)
        self.current = out
        return rgb(out)


def differences(a, b):
    if a.size != b.size:
        return "sizes %s and %s" % (a.size, b.size)
    da, db = a.tobytes(), b.tobytes()
    wrong = [i // 3 for i in range(0, len(da), 3) if da[i:i + 3] != db[i:i + 3]]
    if not wrong:
        return None
    first = wrong[0]
    return "%d pixels differ, the first at (%d, %d)" % (len(wrong), first % a.width,
                                                        first // a.width)


_example_frame = []


def example_expected(test, name):
    """The example window's expected frame, built once for every test that
    draws that window."""
    if not _example_frame:
        e = Expected(test, name, rgb(os.path.join(EXAMPLE, "panel.bmp")))
        e.gauge("Vexlo", 470, 150)
        e.gauge("ferrow_LE_lights", 300, 80, (74, 30))
        _example_frame.append(e.gauge("Ostrel_PedestalLights", 0, 0))
    return _example_frame[0]


def write_cfg(folder, body, name="panel.cfg"):
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name)
    with open(path, "w", newline="") as f:
        f.write(body)
    return path


def outline_holds(test, frame, x, y, w, h):
    for px in range(x, x + w):
        for py in (y, y + h - 1):
            test.assertEqual(frame.getpixel((px, py)), MARKER, (px, py))
    for py in range(y, y + h):
        for px in (x, x + w - 1):
            test.assertEqual(frame.getpixel((px, py)), MARKER, (px, py))


class Example(unittest.TestCase):
    def test_example_window_is_its_gauges_over_its_background(self):
        out = scratch("example", "window00.png")
        status, stdout, err = gaugeview("--panel-cfg", os.path.join(EXAMPLE, "panel.cfg"),
                                        "--gauges", DIST, "--out", out)
        self.assertEqual(status, 0, err)
        self.assertEqual(err, "")
        self.assertIn("3 of 3 gauges drawn", stdout)
        self.assertIsNone(differences(rgb(out), example_expected(self, "example")))

    def test_simulator_layout_24_bit_background_and_any_case(self):
        # <sim>/Aircraft/<aircraft>/panel/panel.cfg with <sim>/Gauges found
        # without regard to case, and the same window in other spellings.
        sim = os.path.join(SCRATCH, "sim")
        shutil.rmtree(sim, ignore_errors=True)
        panel = os.path.join(sim, "AIRCRAFT", "Demo Jet", "Panel")
        os.makedirs(panel)
        os.makedirs(os.path.join(sim, "gauges"))
        for library in ["Vexlo", "ferrow_LE_lights", "Ostrel_PedestalLights"]:
            shutil.copy(os.path.join(DIST, library + ".gau"),
                        os.path.join(sim, "gauges", library.upper() + ".gau"))
        subprocess.run(["/usr/bin/python3", MAKE_PANEL, "--window", "--bits", "24",
                        os.path.join(panel, "Panel.Bmp")], check=True)
        cfg = write_cfg(panel, "\r\n".join([
            "[WINDOW TITLES]", "window00=Main", "", "[window00]", "FILE=panel.bmp",
            "Gauge00 = vexlo!PEMRY brannic Vexlo Radar Altimeter ,470,150 // comment",
            "gaugex=not a gauge line, so not read", "a line that is no key",
            "GAUGE02=OSTREL_PEDESTALLIGHTS, 0, 0",
            "gauge1=Ferrow_le_lights.Ferrow_LE_flap_lights, +300, 80, 74, 30", "",
            "[Window01]", "gauge00=nothing_at_all, 0, 0", ""]), name="PANEL.CFG")
        out = scratch("sim_frame.png")
        status, _, err = gaugeview("--panel-cfg", cfg, "--out", out)
        self.assertEqual(status, 0, err)
        self.assertEqual(err, cfg + ":10: warning: gauge1: gauge numbers are written with two "
                         "digits: did you mean gauge01?\n")
        self.assertIsNone(differences(rgb(out), example_expected(self, "sim")))

    def test_background_named_from_the_panel_folder(self):
        # file=..\<folder>\panel.bmp leads on from the panel.cfg's folder, as
        # the simulator joins the name to it; the window is the example's.
        top = os.path.join(SCRATCH, "relative")
        shutil.rmtree(top, ignore_errors=True)
        os.makedirs(os.path.join(top, "Shared"))
        shutil.copy(os.path.join(EXAMPLE, "panel.bmp"), os.path.join(top, "Shared", "panel.bmp"))
        with open(os.path.join(EXAMPLE, "panel.cfg"), encoding="utf-8") as f:
            body = f.read().replace("file=panel.bmp", "file=..\\Shared\\PANEL.BMP")
        cfg = write_cfg(os.path.join(top, "panel"), body)
        out = scratch("relative.png")
        status, _, err = gaugeview("--panel-cfg", cfg, "--gauges", DIST, "--out", out)
        self.assertEqual(status, 0, err)
        self.assertEqual(err, "")
        self.assertIsNone(differences(rgb(out), example_expected(self, "relative")))

    def test_background_as_image_editors_write_it(self):
        # The example background as ImageMagick writes an 8-bit BMP by
        # default, run-length coded, and as 32 bits: the same window.
        folder = os.path.join(SCRATCH, "forms")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for name, options in [("rle8.bmp", ["-type", "palette", "-compress", "RLE", "BMP3:"]),
                              ("rgb32.bmp", ["-type", "truecolormatte", ""])]:
            with self.subTest(form=name):
                out_bmp = os.path.join(folder, name)
                subprocess.run(["convert", os.path.join(EXAMPLE, "panel.bmp"), *options[:-1],
                                options[-1] + out_bmp], check=True)
                with open(os.path.join(EXAMPLE, "panel.cfg"), encoding="utf-8") as f:
                    body = f.read().replace("file=panel.bmp", "file=" + name)
                cfg = write_cfg(folder, body, name + ".cfg")
                out = scratch("forms_%s.png" % name)
                status, _, err = gaugeview("--panel-cfg", cfg, "--gauges", DIST, "--out", out)
                self.assertEqual(status, 0, err)
                self.assertIsNone(differences(rgb(out), example_expected(self, "forms")))

    def test_names_outside_ascii(self):
        # The panel.cfg, its background and the gauge libraries in folders
        # named in Chinese, the background too: found, read and drawn alike.
        top = os.path.join(SCRATCH, "飞机")
        shutil.rmtree(top, ignore_errors=True)
        panel = os.path.join(top, "面板")
        gauges = os.path.join(top, "仪表")
        os.makedirs(panel)
        os.makedirs(gauges)
        for library in ["Vexlo", "ferrow_LE_lights", "Ostrel_PedestalLights"]:
            shutil.copy(os.path.join(DIST, library + ".gau"), gauges)
        shutil.copy(os.path.join(EXAMPLE, "panel.bmp"), os.path.join(panel, "背景.bmp"))
        with open(os.path.join(EXAMPLE, "panel.cfg"), encoding="utf-8") as f:
            body = f.read().replace("file=panel.bmp", "file=背景.bmp")
        cfg = write_cfg(panel, body)
        out = os.path.join(panel, "窗口.png")
        status, stdout, err = gaugeview("--panel-cfg", cfg, "--gauges", gauges, "--out", out)
        self.assertEqual(status, 0, err)
        self.assertEqual(err, "")
        self.assertIn("wrote %s: [Window00] of %s, 800 by 600 pixels, 3 of 3 gauges drawn"
                      % (out, cfg), stdout)
        self.assertIsNone(differences(rgb(out), example_expected(self, "outside_ascii")))


class Broken(unittest.TestCase):
    def test_missing_and_foreign_gauges_are_outlined_and_listed(self):
        folder = os.path.join(SCRATCH, "broken")
        shutil.rmtree(folder, ignore_errors=True)
        gauges = os.path.join(folder, "gauges")
        os.makedirs(gauges)
        shutil.copy(os.path.join(DIST, "Vexlo.gau"), gauges)
        shutil.copy(os.path.join(DIST, "ferrow_LE_lights.gau"), gauges)
        with open(os.path.join(gauges, "text.gau"), "w") as f:
            f.write("this is text, not a library\n")
        shutil.copy(os.path.join(EXAMPLE, "panel.bmp"), folder)
        cfg = write_cfg(folder, "\n".join([
            "[Window00]", "file=panel.bmp",
            "gauge00=Vexlo, 470, 150",
            "gauge01=nosuch, 100, 300, 120, 60",
            "gauge02=ferrow_LE_lights!Some other gauge, 300, 80",
            "gauge03=text, 250, 500",
            "gauge04=Vexlo, 900, 50", ""]))
        out = scratch("broken_frame.png")
        status, _, err = gaugeview("--panel-cfg", cfg, "--gauges", gauges, "--out", out)
        self.assertEqual(status, 1, err)
        self.assertIn(cfg + ":4: gauge01=nosuch, 100, 300, 120, 60: no gauge library nosuch.gau in "
                      + gauges, err)
        self.assertIn(cfg + ":5: gauge02=ferrow_LE_lights!Some other gauge, 300, 80: ", err)
        self.assertIn("holds the gauge \"Ferrow_LE_flap_lights\", not \"Some other gauge\"", err)
        self.assertIn(cfg + ":6: gauge03=text, 250, 500: ", err)
        self.assertIn("text.gau: not a gauge library: it is a text file\n", err)
        self.assertIn(cfg + ":7: warning: gauge04=Vexlo, 900, 50: the gauge (302 by 302 at 900, "
                      "50) lies wholly outside the 800 by 600 window, so nothing of it shows: x "
                      "and y are the window's pixels from its top-left corner, x from 0 to 799 "
                      "and y from 0 to 599\n", err)
        frame = rgb(out)
        e = Expected(self, "broken", rgb(os.path.join(folder, "panel.bmp")))
        want = e.gauge("Vexlo", 470, 150)
        # The gauge that was found is drawn exactly; the rest of the window
        # is the background but for the three outlines.
        for x in range(470, 772):
            for y in range(150, 452):
                self.assertEqual(frame.getpixel((x, y)), want.getpixel((x, y)), (x, y))
        outline_holds(self, frame, 100, 300, 120, 60)
        # The library is a gauge of known size, only not of that name.
        outline_holds(self, frame, 300, 80, 37, 15)
        outline_holds(self, frame, 250, 500, len("text - NOT A GAUGE") * 6 + 5, 13)
        # Inside an outline: the dark band and lit glyph pixels, nothing else.
        inner = {frame.getpixel((x, y)) for x in range(101, 219) for y in range(301, 311)}
        self.assertEqual(inner, {MARKER, (40, 0, 40)})
        self.assertEqual(frame.getpixel((150, 330)), want.getpixel((150, 330)))

    def test_background_that_cannot_be_read(self):
        folder = os.path.join(SCRATCH, "backgrounds")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        with open(os.path.join(folder, "text.bmp"), "w") as f:
            f.write("not a picture\n")
        with Image.open(os.path.join(EXAMPLE, "panel.bmp")) as im:
            im.convert("RGB").save(os.path.join(folder, "thirty_two.bmp"))
        with open(os.path.join(folder, "thirty_two.bmp"), "r+b") as f:
            f.seek(30)
            f.write(b"\x04\x00")  # a JPEG inside, which Windows does not draw
        cases = [
            ("file=nothing.bmp", "2: file=nothing.bmp: no such bitmap beside the panel.cfg"),
            ("file=text.bmp", "2: file=text.bmp: "),
            ("file=thirty_two.bmp", "compression 4 with 24 bits a pixel"),
            ("size_mm=800", "1: [Window00] has no file= line naming its background bitmap"),
            ("file=" + os.path.join(EXAMPLE, "panel.bmp"),
             "2: file=%s: an absolute path; the simulator looks for the background in the "
             "panel.cfg's folder" % os.path.join(EXAMPLE, "panel.bmp")),
            ("file=C:\\panel.bmp", "an absolute path"),
        ]
        for n, (line, message) in enumerate(cases):
            with self.subTest(line=line):
                cfg = write_cfg(folder, "[Window00]\n%s\ngauge00=Vexlo, 470, 150\n" % line,
                                "case%d.cfg" % n)
                out = scratch("background_%d.png" % n)
                status, _, err = gaugeview("--panel-cfg", cfg, "--gauges", DIST, "--out", out)
                self.assertEqual(status, 1, err)
                self.assertIn(message, err)
                frame = rgb(out)
                # A grey panel with a grid, as large as the gauges reach,
                # outlined and labelled as a gauge not drawn is.
                self.assertEqual(frame.size, (772, 452))
                outline_holds(self, frame, 0, 0, 772, 452)
                band = {frame.getpixel((x, y)) for x in range(1, 771) for y in range(1, 11)}
                self.assertEqual(band, {MARKER, (40, 0, 40)})
                for x, y, want in [(10, 13, (120, 120, 120)), (50, 17, (110, 110, 110)),
                                   (469, 449, (128, 128, 128))]:
                    self.assertEqual(frame.getpixel((x, y)), want)
        grid = Image.new("RGB", (772, 452), (128, 128, 128))
        for y in range(452):
            for x in range(772):
                if x % 50 == 0 or y % 50 == 0:
                    grid.putpixel((x, y), (110, 110, 110))
                elif x % 10 == 0 or y % 10 == 0:
                    grid.putpixel((x, y), (120, 120, 120))
        want = Expected(self, "on_grid", grid).gauge("Vexlo", 470, 150)
        got = rgb(scratch("background_0.png"))
        # Beyond the outline and the label's band, the grid and the gauge.
        self.assertIsNone(differences(got.crop((1, 11, 771, 451)), want.crop((1, 11, 771, 451))))


class Scenario(unittest.TestCase):
    """A scenario on the whole example window: lines for the window, clicks
    at window pixels, and lines for one gauge after its gaugeNN."""

    LINES = [
        "set altitude 3000 ft", "update",
        "gauge00 click 50 230 times 14",            # the knob, in the gauge's pixels
        "click 520 380",                            # the same knob half, in the window's
        "expect reached 3",
        "gauge00 click 50 265", "click 510 430",    # disarm, then arm at window pixels
        "expect reached 4",
        "update",
        "gauge00 expect needle bitmap 0x2006 value 200",
        "gauge00 expect shown bitmap 0x2012", "gauge00 expect hidden bitmap 0x2009",
        "gauge01 expect hidden element 1",
        "expect var altitude 3000 ft within 0.001",
        "draw armed.png",
    ]

    def run_window(self, lines, *extra):
        folder = os.path.join(SCRATCH, "scenario")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "s%d.txt" % len(os.listdir(folder)))
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        status, out, err = gaugeview("--panel-cfg", os.path.join(EXAMPLE, "panel.cfg"),
                                     "--gauges", DIST, path, "--out-dir", folder, *extra)
        return path, status, out, err

    def test_draw_writes_the_whole_window_in_the_state_the_lines_left(self):
        path, status, out, err = self.run_window(self.LINES)
        self.assertEqual(status, 0, err)
        self.assertIn(path + ": 7 of 7 expectations met, 1 frame written", out)
        # The same state from a run of the gauge alone over the background,
        # then the other two gauges over it as the window draws them.
        alone = scratch("scenario", "alone.txt")
        with open(alone, "w") as f:
            f.write("\n".join(["set altitude 3000 ft", "update", "click 50 230 times 15",
                               "click 50 265", "click 40 280", "update",
                               "draw alone.png"]) + "\n")
        background = scratch("scenario", "background.png")
        rgb(os.path.join(EXAMPLE, "panel.bmp")).save(background)
        status, _, err = gaugeview(os.path.join(DIST, "Vexlo.gau"), alone, "--panel", background,
                                   "--at", "470,150", "--out-dir", os.path.dirname(alone))
        self.assertEqual(status, 0, err)
        e = Expected(self, "scenario_ref", rgb(scratch("scenario", "alone.png")))
        e.gauge("ferrow_LE_lights", 300, 80, (74, 30))
        want = e.gauge("Ostrel_PedestalLights", 0, 0)
        got = rgb(os.path.join(SCRATCH, "scenario", "armed.png"))
        self.assertIsNone(differences(got, want))

    def test_failed_expectations_and_lines_that_cannot_be_carried_out(self):
        path, status, _, err = self.run_window(["update", "gauge00 expect needle bitmap 0x2006 "
                                                "value 10"])
        self.assertEqual(status, 1, err)
        self.assertIn(path + ":2: expected the needle of bitmap 0x2006 to show 10, got 0", err)
        cases = [
            ("gauge09 click 1 1", "the window has no gauge numbered 9"),
            ("expect needle bitmap 0x2006 value 0",
             "expect needle is for one gauge of the window: begin the line with its gaugeNN"),
            ("gauge00 set altitude 10", "set is for the whole window"),
            ("gauge00 draw x.png", "draw is for the whole window"),
            ("draw ../outside.png", "the frame ../outside.png would be written outside the "
             "output folder: its '..' climbs out of the folder"),
        ]
        for line, message in cases:
            with self.subTest(line=line):
                path, status, _, err = self.run_window(["update", line])
                self.assertEqual(status, 2, err)
                self.assertIn(path + ":2: " + message, err)

    def test_animate_makes_a_gif_of_the_whole_window(self):
        gif = os.path.join(SCRATCH, "scenario", "window.gif")
        _, status, out, err = self.run_window(self.LINES[:-1] + ["update 8"], "--animate", gif)
        self.assertEqual(status, 0, err)
        self.assertIn("animation: 10 passes drawn, 10 kept", out)
        with Image.open(gif) as im:
            self.assertEqual(im.size, (800, 600))
            self.assertEqual(im.n_frames, 10)


class BadInput(unittest.TestCase):
    def test_malformed_gauge_lines_name_their_line_and_write_nothing(self):
        folder = os.path.join(SCRATCH, "bad_lines")
        shutil.rmtree(folder, ignore_errors=True)
        cases = [
            ("gauge00=Vexlo, 470", "gauge00=Vexlo, 470: 2 fields"),
            ("gauge00=Vexlo, 1, 2, 3", "gauge00=Vexlo, 1, 2, 3: 4 fields"),
            ("gauge00=Vexlo, a, 2", "x 'a' is not a whole number"),
            ("gauge00=Vexlo, 1, 2.5", "y '2.5' is not a whole number"),
            ("gauge00=Vexlo, 1, 2, 0, 10", "width 0 is not a positive size"),
            ("gauge00=, 1, 2", "no library name"),
            ("gauge00=Vexlo!, 1, 2", "no gauge name after '!'"),
            ("gauge00=sub/Vexlo, 1, 2", "is not a plain file name"),
            ("gauge00=..\\Vexlo, 1, 2", "no library name"),
            ("gauge00=Vexlo, 1, 2\ngauge0=Vexlo, 3, 4", "gauge0 gives gauge number 0 again (line 3"),
            ("gauge00=Vexlo.gau, 10, 10",
             "gauge00=Vexlo.gau, 10, 10: the library is named without its .gau: "
             "gauge00=Vexlo, 10, 10"),
            ("gauge00=Vex\0lo, 10, 10", "the library name 'Vex\\x00lo' is not a plain file name"),
        ]
        for n, (line, message) in enumerate(cases):
            with self.subTest(line=line):
                cfg = write_cfg(folder, "[Window00]\nfile=panel.bmp\n%s\n" % line, "c%d.cfg" % n)
                out = scratch("bad_%d.png" % n)
                status, _, err = gaugeview("--panel-cfg", cfg, "--gauges", DIST, "--out", out)
                self.assertEqual(status, 2, err)
                where = cfg + ":%d: " % (3 + line.count("\n"))
                self.assertIn(where, err)
                self.assertIn(message, err)
                self.assertIn("(a gauge line reads name, x, y or name, x, y, width, height)"
                              if "again" not in message else "again", err)
                self.assertFalse(os.path.exists(out))

    def test_what_stops_a_window_before_it_is_drawn(self):
        cfg = os.path.join(EXAMPLE, "panel.cfg")
        out = scratch("stopped.png")
        cases = [
            (["--panel-cfg", cfg, "--gauges", DIST, "--window-section", "Window05"],
             cfg + ": no section [Window05]"),
            (["--panel-cfg", cfg + ".missing", "--gauges", DIST],
             cfg + ".missing: cannot open the panel.cfg: no such file"),
            (["--panel-cfg", cfg], "does not lie in <simulator>/Aircraft/<aircraft>/panel/"),
            (["--panel-cfg", cfg, "--gauges", os.path.join(SCRATCH, "no_folder")],
             "no such folder of gauge libraries"),
            (["--panel-cfg", cfg, "--gauges", DIST, "dist/Vexlo.gau"],
             "a panel window takes no gauge library and one scenario at most"),
            (["--panel-cfg", cfg, "--gauges", DIST, os.path.join(SCRATCH, "none.txt")],
             "--out names the one frame of a run without a scenario"),
            (["--panel-cfg", cfg, "--gauges", DIST, "--at", "1,2"],
             "unknown option --at with --panel-cfg"),
            (["--panel-cfg"], "--panel-cfg needs a value"),
        ]
        for name, text in [("empty.cfg", b""), ("comments.cfg", b"; nothing yet\r\n\r\n")]:
            with open(scratch(name), "wb") as f:
                f.write(text)
            cases.append((["--panel-cfg", scratch(name), "--gauges", DIST],
                          scratch(name) + ": the file is empty" +
                          (" (it holds only blank lines" if text else ": a panel.cfg names")))
        for args, message in cases:
            with self.subTest(args=args):
                if os.path.exists(out):
                    os.remove(out)
                status, _, err = gaugeview(*args, "--out", out) if args[-1] != "--panel-cfg" \
                    else gaugeview(*args)
                self.assertEqual(status, 2, err)
                self.assertIn(message, err)
                self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    unittest.main(verbosity=2)
