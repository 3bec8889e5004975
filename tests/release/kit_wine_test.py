#!/usr/bin/python3
"""The Windows kit as a Windows user meets it, under Wine: unpacked into
C:\\Program Files\\Gauge View of a Wine prefix of its own, run by `wine` with
Windows paths on a simulator tree under C:\\FS98, from a folder whose name
holds spaces and characters outside ASCII. Nothing is written beside the
programs.

    kit_wine_test.py <repo> <dist folder> <scratch folder>

One prefix serves every case; it is removed when all of them pass.
"""
import io
import os
import re
import shutil
import subprocess
import sys
import time
import unittest
import zipfile

from PIL import Image

from kit_examples import comment_of, kit_commands

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "python"))
import live_gauges  # noqa: E402
from checks import Failure  # noqa: E402
from gif_timing import panel_delays, read_gif  # noqa: E402
from picture_compare import count_colour, count_differences  # noqa: E402
from readout_checks import check_last_readout_line, check_sliders_shown  # noqa: E402
from window_harness import ALERT_TEXT, Window, copy_build  # noqa: E402
from wine_prefix import Wine  # noqa: E402
from x_server import XServer  # noqa: E402

REPO, DIST, SCRATCH = sys.argv[1:4]
del sys.argv[1:4]
with open(os.path.join(REPO, "frame", "module_versions.h"), encoding="ascii") as header:
    RELEASE = re.search(r'^#define GAUGE_RELEASE_VERSION_TEXT "([0-9.]+)"$', header.read(),
                        re.M).group(1)
KIT = os.path.join(DIST, "gaugeview-%s-windows.zip" % RELEASE)

PREFIX = os.path.join(SCRATCH, "prefix")
DRIVE_C = os.path.join(PREFIX, "drive_c")
KIT_DIR = os.path.join(DRIVE_C, "Program Files", "Gauge View")
EXE = "C:\\Program Files\\Gauge View\\gaugeview.exe"
GAUINFO = "C:\\Program Files\\Gauge View\\gauinfo.exe"
# The user's folder, and its Windows name.
WORK = os.path.join(DRIVE_C, "users", "Désirée", "Mes vols 飞机")
WORK_WIN = "C:\\users\\Désirée\\Mes vols 飞机"
# The simulator tree, written in other cases than the panel.cfg and the
# command lines use, as Windows folders often are.
PANEL_CFG = "C:\\FS98\\Aircraft\\Demo Jet\\panel\\panel.cfg"

# The X server's screen: a small one, which a large panel window must fit.
SCREEN = (1024, 768)
# Every program runs in the kit's prefix (the live window's helpers take
# their environment from this one).
os.environ.update(WINEPREFIX=PREFIX, WINEDEBUG="-all", WINEARCH="win32",
                  WINEDLLOVERRIDES="mscoree,mshtml=", LC_ALL="C.UTF-8")
ENV = dict(os.environ)
VEXLO = live_gauges.VEXLO


def window_names():
    run = subprocess.run(["xdotool", "search", "--name", "", "getwindowname", "%@"],
                         capture_output=True, text=True, env=ENV)
    return set(run.stdout.splitlines())


def wait_for_window(name):
    for _ in range(120):
        found = subprocess.run(["xdotool", "search", "--name", name], capture_output=True,
                               text=True, env=ENV).stdout.split()
        if found:
            return found[0]
        time.sleep(0.25)
    return None


def wine(*args, cwd=None):
    run = subprocess.run(["wine", *args], capture_output=True, cwd=cwd or WORK, env=ENV,
                         timeout=120)
    return run.returncode, run.stdout.decode("utf-8"), run.stderr.decode("utf-8")


def listing(folder):
    found = []
    for top, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(top, name)
            found.append((os.path.relpath(path, folder), os.path.getsize(path),
                          os.path.getmtime(path)))
    return sorted(found)


class KitWine(Wine):
    """gaugeview.exe of the kit, run by `wine` by its Windows path."""

    def command(self, *args):
        return ["wine", self.exe, *args]


def relinked(data, stamp):
    """The library as another build of it: another link time in its
    header."""
    data = bytearray(data)
    pe = int.from_bytes(data[0x3C:0x40], "little")
    data[pe + 8:pe + 12] = stamp.to_bytes(4, "little")
    return bytes(data)


class Kit(unittest.TestCase):
    passed = True

    @classmethod
    def setUpClass(cls):
        shutil.rmtree(PREFIX, ignore_errors=True)
        os.makedirs(PREFIX)
        # An X server of our own (the windows of a start as Explorer makes
        # one need it); the Wine session begins on it.
        cls.x = XServer(*SCREEN)
        ENV["DISPLAY"] = cls.x.display
        cls.windows = []
        cls.wine = KitWine(PREFIX, EXE)
        # A server of the prefix's own that lasts until the end, and its
        # session begun by a program whose output goes nowhere (the system
        # programs it starts would hold a pipe open).
        subprocess.run(["wineserver", "-p"], env=ENV, check=True)
        subprocess.run(["wine", "cmd", "/c", "exit"], env=ENV, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        os.makedirs(KIT_DIR)
        with zipfile.ZipFile(KIT) as z:
            z.extractall(KIT_DIR)
        os.makedirs(WORK)
        examples = os.path.join(KIT_DIR, "examples", "FS98")
        panel = os.path.join(DRIVE_C, "FS98", "AIRCRAFT", "Demo Jet", "Panel")
        shutil.copytree(os.path.join(examples, "Aircraft", "Demo", "panel"), panel)
        os.rename(os.path.join(panel, "panel.cfg"), os.path.join(panel, "PANEL.CFG"))
        gauges = os.path.join(DRIVE_C, "FS98", "GAUGES")
        os.makedirs(gauges)
        for name in os.listdir(os.path.join(examples, "Gauges")):
            shutil.copy(os.path.join(examples, "Gauges", name), os.path.join(gauges, name.upper()))
        cls.kit_before = listing(KIT_DIR)
        # Wine links the user's Pictures folder to the Unix home: here it is
        # a folder of the prefix's own, as on Windows.
        users = [u for u in os.listdir(os.path.join(DRIVE_C, "users")) if u != "Public"]
        cls.user = users[0]
        pictures = os.path.join(DRIVE_C, "users", cls.user, "Pictures")
        if os.path.islink(pictures):
            os.unlink(pictures)
        os.makedirs(pictures, exist_ok=True)

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["wineserver", "-k"], env=ENV)
        subprocess.run(["wineserver", "-w"], env=ENV)
        cls.x.stop()
        if cls.passed:
            shutil.rmtree(PREFIX, ignore_errors=True)

    def run(self, result=None):
        result = super().run(result)
        if result is not None and not result.wasSuccessful():
            Kit.passed = False
        return result

    def tearDown(self):
        for w in self.windows:
            w.kill()
        self.windows.clear()
        self.assertEqual(listing(KIT_DIR), self.kit_before, "written beside the programs")

    def window(self, name, args, title):
        """The live window (--window and `args`) run by wine from the kit,
        in the user's folder; its log in the scratch folder."""
        logs = os.path.join(SCRATCH, "windows")
        os.makedirs(logs, exist_ok=True)
        w = Window(self.x, self.wine, logs, name, args, cwd=WORK)
        self.windows.append(w)
        try:
            w.wait_open(title)
        except Failure as failure:
            self.fail("%s\n%s%s" % (failure, w.text()[-2000:], w.errors()[-2000:]))
        return w

    def test_typed_in_cmd_gaugeview_is_the_console_twin(self):
        """cmd finds gaugeview.com before gaugeview.exe: the console program,
        which prints what the window program prints with its output
        redirected, and ends with the same status."""
        missing = "C:\\FS98\\Gauges\\Missing.gau"
        for args in (["/?"], [missing], ["C:\\FS98\\Gauges\\Vexlo.gau", "--info"]):
            with self.subTest(args=args):
                typed = wine("cmd", "/c", "gaugeview", *args, cwd=KIT_DIR)
                com = wine(EXE[:-len("exe")] + "com", *args)
                exe = wine(EXE, *args)
                self.assertEqual(typed, exe)
                self.assertEqual(com, exe)
        status, _, err = exe
        self.assertEqual(status, 0, err)
        status, _, err = wine(EXE, missing)
        self.assertEqual(status, 2)
        self.assertIn("Missing.gau: cannot open the gauge library: no such file", err)

    def test_usage_asked_as_windows_programs_ask(self):
        status, out, err = wine(EXE, "/?")
        self.assertEqual(status, 0, err)
        self.assertIn("usage: gaugeview <file.gau>", out)
        status, panel_out, err = wine(EXE, "--panel-cfg", PANEL_CFG, "/?")
        self.assertEqual(status, 0, err)
        self.assertIn("usage: gaugeview --panel-cfg", panel_out)
        status, info_out, err = wine(GAUINFO, "--help")
        self.assertEqual(status, 0, err)
        # Each usage fits a console 80 columns wide and sends a kit user to
        # the readme beside the programs.
        for usage in (out, panel_out, info_out):
            for line in usage.splitlines():
                with self.subTest(line=line):
                    self.assertLessEqual(len(line), 79)
        for usage in (out, panel_out):
            self.assertIn("readme.txt beside\ngaugeview.exe", usage)
        # The readme names every option each program knows, in the part
        # about that use of it.
        with open(os.path.join(KIT_DIR, "readme.txt"), encoding="ascii") as f:
            readme = f.read()
        for usage, heading in ((out, "gaugeview: one gauge"),
                               (panel_out, "gaugeview: a panel window"), (info_out, "gauinfo")):
            part = readme[readme.index("\n%s\n" % heading):]
            part = part[:part.index("\n\n\n")]
            options = set(re.findall(r"^ +(--[a-z-]+)", usage, re.M)) - {"--panel-cfg"}
            self.assertGreater(len(options), 1)
            for option in sorted(options):
                with self.subTest(heading=heading, option=option):
                    self.assertRegex(part, r"\n  %s\b" % re.escape(option))

    def test_each_examples_command_runs_in_the_kit(self):
        """The command each example names for the kit, run in a copy of the
        kit unpacked into a folder of the user's own."""
        folder = os.path.join(WORK, "Gauge View kit")
        shutil.copytree(KIT_DIR, folder)
        for top, _, files in os.walk(os.path.join(folder, "examples")):
            for name in files:
                if not name.endswith((".txt", ".cfg")):
                    continue
                with open(os.path.join(top, name), encoding="ascii") as f:
                    commands = kit_commands(f.read(), comment_of(name))
                self.assertEqual(len(commands), 1, name)
                words = commands[0]
                with self.subTest(example=name, command=" ".join(words)):
                    status, out, err = wine(EXE, *words[1:], cwd=folder)
                    self.assertEqual(status, 0, out + err)
                    self.assertIn("wrote ", out)

    def test_panel_window_finds_the_simulators_gauges(self):
        status, out, err = wine(EXE, "--panel-cfg", PANEL_CFG, "--out", "window.png")
        self.assertEqual(status, 0, out + err)
        self.assertIn("wrote window.png: [Window00] of %s, 800 by 600 pixels, 3 of 3 gauges "
                      "drawn" % PANEL_CFG, out)
        status, out, err = wine(EXE, "--panel-cfg", PANEL_CFG, "--gauges", "c:/fs98/gauges",
                                "--out", WORK_WIN + "\\named.png")
        self.assertEqual(status, 0, out + err)
        with open(os.path.join(WORK, "window.png"), "rb") as a, \
                open(os.path.join(WORK, "named.png"), "rb") as b:
            self.assertEqual(a.read(), b.read())
        with Image.open(os.path.join(WORK, "window.png")) as im:
            self.assertEqual(im.size, (800, 600))

    def test_a_missing_gauge_is_named_as_the_user_wrote_the_path(self):
        cfg = os.path.join(DRIVE_C, "FS98", "AIRCRAFT", "Demo Jet", "Panel", "missing.cfg")
        with open(cfg, "w") as f:
            f.write("[Window00]\nfile=panel.bmp\ngauge00=Nothere, 0, 0\n")
        status, out, err = wine(EXE, "--panel-cfg", PANEL_CFG.replace("panel.cfg", "missing.cfg"),
                                "--out", "missing.png")
        self.assertEqual(status, 1, out + err)
        self.assertIn("no gauge library Nothere.gau in C:\\FS98\\GAUGES", err)

    def test_runs_from_a_folder_named_outside_ascii(self):
        folder = os.path.join(DRIVE_C, "Outils de Désirée", "Vue des jauges 飞机")
        shutil.copytree(KIT_DIR, folder)
        before = listing(folder)
        exe = "C:\\Outils de Désirée\\Vue des jauges 飞机\\gaugeview.exe"
        status, out, err = wine(exe, "C:\\FS98\\Gauges\\Vexlo.gau", "--out", "dial.png")
        self.assertEqual(status, 0, out + err)
        self.assertIn("wrote dial.png", out)
        with Image.open(os.path.join(WORK, "dial.png")) as im:
            self.assertEqual(im.size, (302, 302))
        self.assertEqual(listing(folder), before, "written beside the programs")

    def start_as_explorer_does(self, *files):
        """gaugeview.exe started on a console of its own, as a double-click
        or a file dropped on its icon starts it."""
        subprocess.run(["wine", "start", "/unix", os.path.join(KIT_DIR, "gaugeview.exe"),
                        *files], cwd=WORK, env=ENV, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)

    def close(self, window, name):
        subprocess.run(["xdotool", "key", "--window", window, "Escape"], env=ENV)
        for _ in range(80):
            if name not in window_names():
                return
            time.sleep(0.25)
        self.fail("the window %s stayed open after Escape" % name)

    def test_double_clicked_it_opens_an_empty_window_and_no_console(self):
        self.start_as_explorer_does()
        name = "gaugeview - nothing loaded"
        window = wait_for_window(name)
        self.assertIsNotNone(window, "no window opened")
        time.sleep(1)
        # A console program started so gets a console window named after
        # it; gaugeview.exe is a window program and gets none.
        self.assertFalse([n for n in window_names() if "gaugeview.exe" in n.lower()],
                         window_names())
        self.close(window, name)

    def test_a_file_dropped_on_the_icon_opens_in_the_window(self):
        """Each kind by its extension: a gauge library and a panel.cfg open
        in the live window; a scenario, which needs a gauge to play on,
        opens an empty window that says so in red."""
        cases = [
            (os.path.join(DRIVE_C, "FS98", "GAUGES", "VEXLO.GAU"), VEXLO, False),
            (PANEL_CFG, "Main Panel", False),
            (os.path.join(KIT_DIR, "examples", "approach.txt"), "gaugeview - nothing loaded",
             True),
        ]
        for path, name, refused in cases:
            with self.subTest(path=path):
                self.start_as_explorer_does(path)
                window = wait_for_window(name)
                self.assertIsNotNone(window, "no window opened")
                self.assertFalse([n for n in window_names() if "gaugeview.exe" in n.lower()])
                if refused:
                    red = 0
                    for _ in range(40):
                        shot = subprocess.run(["import", "-window", window, "png:-"], env=ENV,
                                              capture_output=True, timeout=60).stdout
                        with Image.open(io.BytesIO(shot)) as picture:
                            red = count_colour(picture.convert("RGB"), ALERT_TEXT)
                        if red:
                            break
                        time.sleep(0.25)
                    self.assertGreater(red, 0, "the window shows no refusal in red")
                self.close(window, name)

    def test_gif_frames_and_delays(self):
        status, out, err = wine(EXE, "C:\\FS98\\Gauges\\ferrow_LE_lights.gau",
                                "C:\\Program Files\\Gauge View\\examples\\flap_lights.txt",
                                "--animate", "Volets ë.GIF", "--animate-every", "2")
        self.assertEqual(status, 0, out + err)
        self.assertIn("animation: 13 passes drawn, 7 kept", out)
        self.assertIn("wrote Volets ë.GIF: 7 frames, 37 by 15 pixels, every 2nd pass", out)
        info, frames, delays = read_gif(os.path.join(WORK, "Volets ë.GIF"))
        self.assertEqual(info.get("loop"), 0)
        self.assertEqual(len(frames), 7)
        self.assertEqual(delays, panel_delays(7, 2))
        # Frame 6 is pass 11, lit, as the scenario's second frame (pass 11) is.
        with Image.open(os.path.join(WORK, "flap_lights_2_lit.png")) as png:
            self.assertEqual(frames[5].tobytes(), png.convert("RGB").tobytes())

    def test_live_reload_of_a_build_copied_over_the_open_file(self):
        """The gauge author's loop: a build copied over the library the
        window has open is loaded in the window, which keeps the flown
        altitude; the window runs a copy in the user's temp folder."""
        build = os.path.join(WORK, "Ma jauge", "build")
        os.makedirs(build)
        library = os.path.join(build, "Vexlo.gau")
        gauges = os.path.join(KIT_DIR, "examples", "FS98", "Gauges")
        with open(os.path.join(gauges, "Vexlo.gau"), "rb") as f:
            vexlo = relinked(f.read(), os.getpid())
        with open(os.path.join(gauges, "ferrow_LE_lights.gau"), "rb") as f:
            flaps = f.read()
        with open(library, "wb") as f:
            f.write(vexlo)
        w = self.window("reload", [WORK_WIN + "\\Ma jauge\\build\\Vexlo.gau"], VEXLO)
        self.assertTrue(self.wine.temp_copies(vexlo), "no copy of the library in the temp folder")
        live_gauges.raise_altitude(w, 300)
        w.wait_needle(live_gauges.HEIGHT_NEEDLE, 91)
        copy_build(flaps, library)
        w.wait_log(r'window: reloaded "%s"' % live_gauges.FLAPS)
        rebuilt = relinked(vexlo, os.getpid() + 1)
        copy_build(rebuilt, library)
        w.wait_log(r'window: reloaded "%s"' % VEXLO)
        w.wait_needle(live_gauges.HEIGHT_NEEDLE, 91)  # the altitude flown is kept
        self.assertTrue(self.wine.temp_copies(rebuilt))
        w.close(0)
        self.assertFalse(self.wine.temp_copies(rebuilt), "the copy stayed in the temp folder")

    def test_a_large_panel_window_fits_the_small_screen(self):
        """An eight-gauge 800 x 600 panel window, opened by its Windows path
        (its gauges found in C:\\FS98\\Gauges) on the 1024 x 768 screen,
        titled from its [Window Titles]: opened at zoom 1 and 2, and zoomed
        from the View menu, the window lies within the screen, the sliders
        in view, and the readout scrolls to its last line."""
        # In the tree's own AIRCRAFT: Wine finds a name's first folder
        # whatever its case, so a second "Aircraft" would hide it.
        panel = os.path.join(DRIVE_C, "FS98", "AIRCRAFT", "Eight", "panel")
        os.makedirs(panel)
        shutil.copy(os.path.join(KIT_DIR, "examples", "FS98", "Aircraft", "Demo", "panel",
                                 "panel.bmp"), panel)
        with open(os.path.join(panel, "panel.cfg"), "w") as f:
            f.write("[Window Titles]\nWindow00=Eight Gauges\n\n" + live_gauges.EIGHT_GAUGES)
        for zoom in (1, 2):
            with self.subTest(zoom=zoom):
                w = self.window("eight-%d" % zoom,
                                ["--panel-cfg", "C:\\FS98\\Aircraft\\Eight\\panel\\panel.cfg",
                                 "--zoom", str(zoom)], "Eight Gauges")
                w.check_on_screen()
                check_sliders_shown(w)
                since = w.mark()
                w.wheel(w.readout_point(100, 200), 5, 60)
                w.laid_out(since, lambda: w.readout_scroll[0] == w.readout_scroll[1])
                check_last_readout_line(w)
                if zoom == 1:
                    # Zoomed in from the View menu by its keys, laid out
                    # again within the screen.
                    since = w.mark()
                    w.xdotool("key", "alt+v")
                    w.xdotool("key", "i")
                    w.wait_log(r"window: zoom 2\n", since=since)
                    w.laid_out(since, lambda: w.zoom == 2)
                    w.check_on_screen()
                w.close(0)

    def test_live_reload_of_an_edited_panel_cfg(self):
        """The panel designer's loop: the panel.cfg edited while its window
        runs (the flap lights moved) is reloaded in the window, which then
        shows the new panel at the altitude flown."""
        panel = os.path.join(DRIVE_C, "FS98", "AIRCRAFT", "Reload Jet", "panel")
        shutil.copytree(os.path.join(KIT_DIR, "examples", "FS98", "Aircraft", "Demo", "panel"),
                        panel)
        cfg = os.path.join(panel, "panel.cfg")
        with open(cfg, encoding="ascii") as f:
            text = f.read()
        moved = text.replace("ferrow_LE_lights.Ferrow_LE_flap_lights, 300, 80,",
                             "ferrow_LE_lights.Ferrow_LE_flap_lights, 200, 90,")
        self.assertNotEqual(moved, text)
        with open(os.path.join(panel, "moved.cfg"), "w", encoding="ascii") as f:
            f.write(moved)
        with open(os.path.join(WORK, "flown.txt"), "w", encoding="ascii") as f:
            f.write("set altitude 300 ft\nupdate\ndraw moved.png\n")
        folder = "C:\\FS98\\Aircraft\\Reload Jet\\panel\\"
        status, out, err = wine(EXE, "--panel-cfg", folder + "moved.cfg", "flown.txt")
        self.assertEqual(status, 0, out + err)
        with Image.open(os.path.join(WORK, "moved.png")) as im:
            want = im.convert("RGB")

        w = self.window("panel-reload", ["--panel-cfg", folder + "panel.cfg"], "Main Panel")
        live_gauges.raise_altitude(w, 300)
        w.wait_needle(live_gauges.HEIGHT_NEEDLE, 91, "gauge00 Vexlo: ")
        copy_build(moved.encode("ascii"), cfg)
        w.wait_log(r'window: reloaded "Main Panel": frame 800 by 600, 3 of 3 gauges drawn')
        w.wait_gauge_area(want)  # the lights at their new place, the needle at 300 ft
        w.close(0)

    def test_save_frame_into_the_pictures_folder(self):
        """Ctrl+S, and Save frame from the File menu by its keys, write the
        frame as shown into the gaugeview folder of the user's Pictures
        (made when missing) as the first names not taken, and nothing into
        the current folder."""
        reference = os.path.join(WORK, "reference.png")
        status, out, err = wine(EXE, "C:\\FS98\\Gauges\\VEXLO.GAU", "--out", "reference.png")
        self.assertEqual(status, 0, out + err)
        pictures_win = "C:\\users\\%s\\Pictures\\gaugeview" % self.user
        pictures = os.path.join(DRIVE_C, "users", self.user, "Pictures", "gaugeview")
        shutil.rmtree(pictures, ignore_errors=True)
        work_before = listing(WORK)
        w = self.window("pictures", ["C:\\FS98\\Gauges\\VEXLO.GAU"], VEXLO)
        saved = w.key("ctrl+s", r"window: saved (.*)\n").group(1)
        self.assertEqual(saved, pictures_win + "\\frame-001.png")
        since = w.mark()
        w.xdotool("key", "alt+f")
        w.xdotool("key", "s")
        saved = w.wait_log(r"window: saved (.*)\n", since=since).group(1)
        self.assertEqual(saved, pictures_win + "\\frame-002.png")
        with Image.open(reference) as want:
            want = want.convert("RGB")
        for name in ("frame-001.png", "frame-002.png"):
            with Image.open(os.path.join(pictures, name)) as got:
                self.assertEqual(count_differences(got.convert("RGB"), want), 0, name)
        w.close(0)
        self.assertEqual(listing(WORK), work_before, "written into the current folder")

    def test_record_gif_into_the_pictures_folder(self):
        """Ctrl+G starts and stops a recording of the passes shown, written
        as the next free recording-NNN.gif of the Pictures folder: here the
        flap lights from unlit to lit by the keys, each frame exact."""
        with open(os.path.join(WORK, "lights.txt"), "w", encoding="ascii") as f:
            f.write("set flaps 0\nupdate\ndraw unlit.png\nset flaps 9000\nupdate\n"
                    "draw lit.png\n")
        status, out, err = wine(EXE, "C:\\FS98\\Gauges\\FERROW_LE_LIGHTS.GAU", "lights.txt")
        self.assertEqual(status, 0, out + err)
        want = []
        for name in ("unlit.png", "lit.png"):
            with Image.open(os.path.join(WORK, name)) as im:
                want.append(im.convert("RGB"))
        pictures = os.path.join(DRIVE_C, "users", self.user, "Pictures", "gaugeview")
        os.makedirs(pictures, exist_ok=True)
        taken = os.path.join(pictures, "recording-001.gif")
        with open(taken, "wb") as f:
            f.write(b"taken")
        w = self.window("gif", ["C:\\FS98\\Gauges\\FERROW_LE_LIGHTS.GAU"], live_gauges.FLAPS)
        # An update first: the frame shown before it is the gauge as
        # installed, its lamps as its records start them.
        w.wait_element(live_gauges.FLAP_LAMP, False)
        w.key("ctrl+g", r"window: recording GIF")
        for value in range(1000, 9001, 1000):
            w.key("shift+Right", live_gauges.flaps_ack(value))
        w.wait_element(live_gauges.FLAP_LAMP, True)
        w.run_passes(2)  # the lit lamps drawn and recorded
        recorded = w.key("ctrl+g", r"window: recorded (.*) \((\d+) frames\)")
        self.assertEqual(recorded.group(1), "C:\\users\\%s\\Pictures\\gaugeview\\"
                         "recording-002.gif" % self.user)
        w.close(0)
        with open(taken, "rb") as f:
            self.assertEqual(f.read(), b"taken")
        info, frames, _ = read_gif(os.path.join(pictures, "recording-002.gif"))
        self.assertEqual(info.get("loop"), 0)
        self.assertEqual(len(frames), int(recorded.group(2)))
        self.assertEqual(count_differences(frames[0], want[0]), 0)
        self.assertEqual(count_differences(frames[-1], want[1]), 0)

    def test_pictures_goes_where_it_is_told(self):
        w = self.window("told", ["C:\\FS98\\Gauges\\VEXLO.GAU", "--pictures",
                                 WORK_WIN + "\\Captures d'écran"], VEXLO)
        saved = w.key("ctrl+s", r"window: saved (.*)\n").group(1)
        self.assertEqual(saved, WORK_WIN + "\\Captures d'écran\\frame-001.png")
        self.assertTrue(os.path.isfile(os.path.join(WORK, "Captures d'écran", "frame-001.png")))
        w.close(0)

if __name__ == "__main__":
    unittest.main(verbosity=2)
