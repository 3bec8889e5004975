#!/usr/bin/python3
"""Writing a gauge, as a gauge author meets the tree: on a scratch copy of it.

    authoring_test.py <repo> <scratch folder> <gaugeview.exe> <wine prefix> <sources folder>

The scratch copy holds the repository's files as they are checked out; its
host build draws the pictures and its Windows build makes the libraries,
with the real cross compiler, the real artwork generator and the real check
of each built library. On it:
- scripts/new-gauge writes a gauge that builds, loads under Wine, draws and
  passes its own scenario, leaves the shipped libraries as they were, and is
  taken out again leaving every file as it was;
- a picture edited rebuilds the one library that embeds it, from the
  Windows build alone;
- each mistake a gauge author can make in the tables is refused by the build
  with the file, the entry and what is wrong.
"""
import filecmp
import json
import os
import re
import shutil
import subprocess
import sys
import unittest

from PIL import Image

REPO, SCRATCH, GAUGEVIEW, PREFIX, SOURCES = map(os.path.abspath, sys.argv[1:6])
del sys.argv[1:6]
TREE = os.path.join(SCRATCH, "tree")
LIBRARIES = {"radar_altimeter": "Vexlo.gau", "flap_lights": "ferrow_LE_lights.gau",
             "pedestal_lights": "Ostrel_PedestalLights.gau"}


def run(args, cwd=TREE):
    return subprocess.run(args, cwd=cwd, capture_output=True, text=True, check=False)


def build_host():
    configure = run(["cmake", "-S", ".", "-B", "build/host", "--preset", "host"])
    if configure.returncode != 0:
        return configure
    return run(["cmake", "--build", "build/host", "--target", "pictures", "frame_facts_json"])


def build_windows(*targets):
    """The Windows build alone, as an author runs it: it brings the host
    build's pictures up to date itself."""
    configure = run(["cmake", "-S", ".", "-B", "build/windows", "--preset", "windows",
                     "-DGAUGE_SOURCES_DIR=" + SOURCES])
    if configure.returncode != 0:
        return configure
    return run(["cmake", "--build", "build/windows", "--target", *targets])


def library_bytes():
    found = {}
    for folder, gau in LIBRARIES.items():
        with open(os.path.join(TREE, "build", "windows", folder, gau), "rb") as f:
            found[gau] = f.read()
    return found


def tree_files():
    """Every file of the scratch tree outside its build folder."""
    found = set()
    for root, dirs, names in os.walk(TREE):
        if root == TREE:
            dirs[:] = [d for d in dirs if d != "build"]
        dirs[:] = [d for d in dirs if d != "__pycache__"]
        found.update(os.path.relpath(os.path.join(root, n), TREE) for n in names)
    return found


class Edited:
    """Files of the scratch tree changed for one case: each (path, old, new)
    replaces old (which must be there once) by new; put back on leaving."""

    def __init__(self, *changes):
        self.changes = changes
        self.saved = {}

    def __enter__(self):
        for path, old, new in self.changes:
            full = os.path.join(TREE, path)
            if path not in self.saved:
                with open(full, encoding="utf-8") as f:
                    self.saved[path] = f.read()
            with open(full, encoding="utf-8") as f:
                text = f.read()
            assert text.count(old) == 1, (path, old)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text.replace(old, new))
        return self

    def __exit__(self, *_):
        for path, text in self.saved.items():
            with open(os.path.join(TREE, path), "w", encoding="utf-8") as f:
                f.write(text)


def line_of(path, text):
    with open(os.path.join(TREE, path), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if text in line:
                return number
    raise AssertionError("%s holds no line with %r" % (path, text))


def setUpModule():
    shutil.rmtree(SCRATCH, ignore_errors=True)
    os.makedirs(TREE)
    listed = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "-z"], cwd=REPO,
                            capture_output=True, check=True).stdout.decode().split("\0")
    for name in filter(None, listed):
        if os.path.isfile(os.path.join(REPO, name)):
            os.makedirs(os.path.dirname(os.path.join(TREE, name)), exist_ok=True)
            shutil.copy2(os.path.join(REPO, name), os.path.join(TREE, name))
    for step in (build_host(), build_windows(*LIBRARIES)):
        if step.returncode != 0:
            raise RuntimeError("the scratch tree does not build:\n" + step.stdout + step.stderr)


SPARE_ROW = ('inline constexpr Picture FLAP_LAMPS_SPARE = {"ferrow_LE_lights.gau", 0x2001, '
             '"flap_lamps_spare.bmp", 37, 15, true};\n')
FLAP_LIT_ROW = '"ferrow_LE_lights.gau", 0x2000, "flap_lamps_lit.bmp"'
LIT_ROUTINE = "        {FLAP_LAMPS_LIT, draw_flap_lamps_lit},\n"
UNLIT_ROUTINE = "        {FLAP_LAMPS_UNLIT, draw_flap_lamps_unlit},\n"
PEDESTAL_ROUTINE = "        {PEDESTAL_OVERLAY, draw_pedestal},\n"
TABLE = "gauge_facts/picture_table.h"


class Refusals(unittest.TestCase):
    """Each mistake: what is changed, the build step that refuses it, and
    the message it gives (a function of the changed tree)."""

    CASES = [
        ("a picture name breaking the rule",
         [(TABLE, '"flap_lamps_lit.bmp"', '"Flap_lamps_lit.bmp"')], build_host,
         lambda: '%s:%d: FLAP_LAMPS_LIT: the picture name "Flap_lamps_lit.bmp" breaks the '
                 'rule: lower-case letters, digits and underscores, beginning with a letter, '
                 'then .bmp' % (TABLE, line_of(TABLE, "Flap_lamps_lit.bmp"))),
        ("a picture row out of form",
         [(TABLE, FLAP_LIT_ROW, '"ferrow_LE_lights.gau", 8192, "flap_lamps_lit.bmp"')], build_host,
         lambda: '%s:%d: FLAP_LAMPS_LIT: the row does not read' % (
             TABLE, line_of(TABLE, "FLAP_LAMPS_LIT ="))),
        ("a drawing routine missing",
         [("artwork/pictures.cpp", LIT_ROUTINE, "")], build_host,
         lambda: "artwork/pictures.cpp: no drawing routine for flap_lamps_lit.bmp "
                 "(ferrow_LE_lights.gau 0x2000), which the picture table holds"),
        ("drawing routines out of the table's order",
         [("artwork/pictures.cpp", UNLIT_ROUTINE + LIT_ROUTINE, LIT_ROUTINE + UNLIT_ROUTINE)],
         build_host,
         lambda: "artwork/pictures.cpp: the drawing routine for flap_lamps_unlit.bmp "
                 "(ferrow_LE_lights.gau 0x1000) is out of the picture table's order"),
        ("a drawing routine the table does not hold",
         [("artwork/pictures.cpp", LIT_ROUTINE, LIT_ROUTINE +
           '        {{"ferrow_LE_lights.gau", 0x2001, "flap_lamps_spare.bmp", 37, 15, true},'
           ' draw_flap_lamps_lit},\n')], build_host,
         lambda: "artwork/pictures.cpp: a drawing routine for flap_lamps_spare.bmp "
                 "(ferrow_LE_lights.gau 0x2001), which the picture table does not hold"),
        ("a bitmap id the resources lack",
         [("flap_lights/flap_lights_gauge.cpp", "LIT_BITMAP = gauge_pictures::FLAP_LAMPS_LIT.id",
           "LIT_BITMAP = 0x2005")], lambda: build_windows("flap_lights"),
         lambda: "ferrow_LE_lights.gau: element 1 (icon) names bitmap 0x2005, which the "
                 "library's resources do not hold (they hold 0x1000, 0x2000)"),
        ("a resource no element names",
         [(TABLE, "\n// Every picture", SPARE_ROW + "\n// Every picture"),
          (TABLE, "PEDESTAL_OVERLAY,\n};", "PEDESTAL_OVERLAY, FLAP_LAMPS_SPARE,\n};"),
          ("artwork/pictures.cpp", PEDESTAL_ROUTINE, PEDESTAL_ROUTINE +
           "        {FLAP_LAMPS_SPARE, draw_flap_lamps_lit},\n")],
         lambda: build_windows("flap_lights"),
         lambda: "ferrow_LE_lights.gau: bitmap resource 0x2001 (%s:%d: FLAP_LAMPS_SPARE, "
                 "flap_lamps_spare.bmp) is named by no element" % (
                     TABLE, line_of(TABLE, "FLAP_LAMPS_SPARE ="))),
        ("a line of the gauge list out of form",
         [("scripts/gauge-libraries.txt", "flap_lights ferrow_LE_lights.gau FLAP_LIGHTS release",
           "flap_lights ferrow_LE_lights.gau release")], lambda: build_windows("flap_lights"),
         lambda: 'scripts/gauge-libraries.txt:%d: the line "flap_lights ferrow_LE_lights.gau '
                 'release" does not read "<folder> <file>.gau <VERSION> release|dist"' % line_of(
                     "scripts/gauge-libraries.txt", "flap_lights ferrow_LE_lights.gau")),
    ]

    def test_each_mistake_stops_the_build_with_its_file_and_entry(self):
        for what, changes, step, message in self.CASES:
            with self.subTest(what):
                with Edited(*changes):
                    expected = message()
                    result = step()
                output = " ".join((result.stdout + result.stderr).split())
                self.assertNotEqual(result.returncode, 0, what)
                self.assertIn(" ".join(expected.split()), output)

    def test_a_refused_library_is_not_left_behind(self):
        gau = os.path.join(TREE, "build", "windows", "flap_lights", "ferrow_LE_lights.gau")
        with Edited(("flap_lights/flap_lights_gauge.cpp",
                     "LIT_BITMAP = gauge_pictures::FLAP_LAMPS_LIT.id", "LIT_BITMAP = 0x2005")):
            self.assertNotEqual(build_windows("flap_lights").returncode, 0)
            self.assertFalse(os.path.exists(gau))
        self.assertEqual(build_windows("flap_lights").returncode, 0)
        self.assertTrue(os.path.exists(gau))


class PictureEdit(unittest.TestCase):
    def test_the_windows_build_alone_rebuilds_the_library_of_the_edited_picture(self):
        before = library_bytes()
        with Edited(("artwork/flap_lamps.cpp", "{123, 148, 82}", "{124, 148, 82}")):
            result = build_windows(*LIBRARIES)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            edited = library_bytes()
            self.assertIn("Linking CXX shared library flap_lights/ferrow_LE_lights.gau",
                          result.stdout)
            self.assertNotIn("Linking CXX shared library radar_altimeter", result.stdout)
            self.assertNotIn("Linking CXX shared library pedestal_lights", result.stdout)
        self.assertNotEqual(edited["ferrow_LE_lights.gau"], before["ferrow_LE_lights.gau"])
        self.assertEqual(edited["Vexlo.gau"], before["Vexlo.gau"])
        self.assertEqual(edited["Ostrel_PedestalLights.gau"], before["Ostrel_PedestalLights.gau"])
        # The edit undone, the next build gives the library's old bytes back.
        self.assertEqual(build_windows(*LIBRARIES).returncode, 0)
        self.assertEqual(library_bytes(), before)

    def test_a_build_with_nothing_changed_rebuilds_no_library(self):
        build_windows(*LIBRARIES)
        result = build_windows(*LIBRARIES)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotIn("Linking", result.stdout)


class NewGauge(unittest.TestCase):
    ARGS = ["flap_dial", "--display", "Flap Dial", "--size", "120x120", "--default-size", "40",
            "--needle", "flap:330", "--icon", "lamp:330>8190"]

    # Two gauges written one after the other: one with a needle and an icon,
    # one of a static image alone; each with the colours its frame must show.
    GAUGES = [
        (ARGS, [(24, 28, 32), (255, 176, 0), (230, 230, 230)],
         'gauge "Flap Dial", 120 by 120 pixels, default size 40'),
        (["plain", "--display", "Plain", "--size", "32x24"], [(24, 28, 32), (170, 170, 170)],
         'gauge "Plain", 32 by 24 pixels, default size 32'),
    ]

    def play(self, gau, *args):
        return run([os.path.join(REPO, "scripts", "run-wine.sh"), PREFIX, GAUGEVIEW, gau] +
                   list(args))

    def test_written_built_loaded_drawn_passed_and_removed(self):
        files_before = tree_files()
        copies = os.path.join(SCRATCH, "before")
        shutil.rmtree(copies, ignore_errors=True)
        shutil.copytree(TREE, copies, ignore=shutil.ignore_patterns("build", "__pycache__"))
        shipped = library_bytes()

        for args, _, _ in self.GAUGES:
            made = run([os.path.join(TREE, "scripts", "new-gauge")] + args)
            self.assertEqual(made.returncode, 0, made.stderr)
        names = [args[0] for args, _, _ in self.GAUGES]
        built = build_windows(*names, *LIBRARIES)
        self.assertEqual(built.returncode, 0, built.stdout + built.stderr)
        self.assertEqual(library_bytes(), shipped, "the shipped libraries stay as they were")
        # The facts the packing scripts read give each new gauge its version.
        with open(os.path.join(TREE, "build", "host", "frame_facts.json"), encoding="utf-8") as f:
            versions = json.load(f)["versions"]
        self.assertEqual(list(versions), ["RELEASE", "VEXLO", "FLAP_LIGHTS", "PEDESTAL_LIGHTS",
                                          "FLAP_DIAL", "PLAIN"])
        self.assertEqual((versions["FLAP_DIAL"], versions["PLAIN"]), ("1.0.0.0", "1.0.0.0"))

        for (args, colours, info_line), name in zip(self.GAUGES, names):
            with self.subTest(name):
                gau = os.path.join(TREE, "build", "windows", name, name + ".gau")
                frames = os.path.join(SCRATCH, "frames", name)
                shutil.rmtree(frames, ignore_errors=True)
                os.makedirs(frames)
                played = self.play(gau, os.path.join(TREE, name, "scenario.txt"),
                                   "--out-dir", frames)
                self.assertEqual(played.returncode, 0, played.stdout + played.stderr)
                met = re.search(r"(\d+) of (\d+) expectations met", played.stdout)
                self.assertTrue(met and met.group(1) == met.group(2) and int(met.group(1)) > 0,
                                played.stdout)
                self.assertNotIn("warning", played.stderr)
                with Image.open(os.path.join(frames, name + ".png")) as png:
                    shown = set(png.convert("RGB").getdata())
                # The face, its rim, and at the last step the needle and the lit lamp.
                for colour in colours:
                    self.assertIn(colour, shown)
                self.assertIn(info_line, self.play(gau, "--info").stdout)

        # Taken out in the order they were written, the first while the
        # second is still there.
        for name in names:
            removed = run([os.path.join(TREE, "scripts", "new-gauge"), "--remove", name])
            self.assertEqual(removed.returncode, 0, removed.stderr)
        self.assertEqual(tree_files(), files_before)
        _, mismatch, errors = filecmp.cmpfiles(TREE, copies, sorted(files_before), shallow=False)
        self.assertEqual(mismatch + errors, [])

    def test_bad_requests_are_refused_and_write_nothing(self):
        files_before = tree_files()
        cases = [
            (["Flap"] + self.ARGS[1:], "the name 'Flap' breaks the rule"),
            (["flap_lights"] + self.ARGS[1:], "flap_lights/ is there already"),
            (["vexlo"] + self.ARGS[1:],
             "vexlo.gau would be the file Vexlo.gau of radar_altimeter/ on Windows"),
            (self.ARGS[:4] + ["120"], "--size: <width>x<height>, each 16 to 1024 pixels"),
            (self.ARGS[:1] + self.ARGS[3:], "--display is missing"),
            (self.ARGS[:3] + self.ARGS[5:], "--size is missing"),
            (["flap_dial"], "--display is missing"),
            (self.ARGS[:-2] + ["--icon", "lamp:330"], "--icon lamp:330: expected"),
            (self.ARGS + ["--needle", "lamp:2"], "each element needs a name of its own"),
            (["--remove", "flap_lights"], "flap_lights/ was not written by scripts/new-gauge"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = run([os.path.join(TREE, "scripts", "new-gauge")] + args)
                self.assertEqual(result.returncode, 2)
                self.assertIn(message, result.stderr)
        self.assertEqual(tree_files(), files_before)


if __name__ == "__main__":
    unittest.main()
