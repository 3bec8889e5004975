#!/usr/bin/python3
"""Checks the Windows kit that ./build.sh leaves in dist/.

    kit_test.py <repo> <dist folder> <windows build folder> <scratch folder>

Its entries and where each comes from, the programs' form (32-bit, only
DLLs that every Windows has), the readme, and its bytes: packed again at
another moment in another folder, and packed from tools built afresh in
another folder, it must be the same.
"""
import os
import re
import shutil
import subprocess
import sys
import time
import unittest
import zipfile

import gauge_facts
from kit_examples import comment_of, kit_commands
from licence_files import check_licence_files
from readme_form import check_readme_form

REPO, DIST, BUILD, SCRATCH = sys.argv[1:5]
del sys.argv[1:5]
sys.path.insert(0, os.path.join(REPO, "tests", "support", "python"))
import gauge_list  # noqa: E402
# Where the host build writes the live window's menus and keys.
HOST_BUILD = os.path.join(REPO, "build", "host")

# Each program and its subsystem: 2 a window program, 3 a console program.
PROGRAMS = {"gaugeview.exe": 2, "gaugeview.com": 3, "gaugehost.exe": 3, "gauinfo.exe": 3}
SOURCES = {
    "gaugeview.exe": os.path.join(BUILD, "panel_host", "gaugeview.exe"),
    "gaugeview.com": os.path.join(BUILD, "panel_host", "gaugeview.com"),
    "gaugehost.exe": os.path.join(BUILD, "panel_host", "gaugehost.exe"),
    "gauinfo.exe": os.path.join(BUILD, "tools", "gauinfo", "gauinfo.exe"),
    "readme.txt": None,
    "license.txt": None,
    "notices.txt": None,
    "examples/approach.txt": os.path.join(REPO, "examples", "approach.txt"),
    "examples/approach_animated.txt": os.path.join(REPO, "examples", "approach_animated.txt"),
    "examples/flap_lights.txt": os.path.join(REPO, "examples", "flap_lights.txt"),
    "examples/pedestal.txt": os.path.join(REPO, "examples", "pedestal.txt"),
    "examples/sample_panel.png": os.path.join(REPO, "examples", "sample_panel.png"),
    **{"examples/FS98/Gauges/" + gau: os.path.join(DIST, gau)
       for gau in gauge_list.released(REPO)},
    "examples/FS98/Aircraft/Demo/panel/panel.cfg":
        os.path.join(REPO, "examples", "demo_panel", "panel.cfg"),
    "examples/FS98/Aircraft/Demo/panel/panel.bmp":
        os.path.join(REPO, "examples", "demo_panel", "panel.bmp"),
}
# The DLLs of Windows itself, there on every Windows since XP.
# comdlg32 holds the open dialog, shell32 the dropped files and the user's
# Pictures folder.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "comdlg32.dll",
               "shell32.dll", "advapi32.dll", "msvcrt.dll"}


def read(path):
    with open(path, "rb") as f:
        return f.read()


def release():
    text = read(os.path.join(REPO, "frame", "module_versions.h")).decode("ascii")
    return re.search(r'^#define GAUGE_RELEASE_VERSION_TEXT "([0-9.]+)"$', text, re.M).group(1)


def kit_path(folder=DIST):
    return os.path.join(folder, "gaugeview-%s-windows.zip" % release())


def pack(build, dist, folder):
    """The kit packed in `folder` from the programs of `build` and the
    gauges of `dist`, with another time zone, umask and file times."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for gauge in gauge_list.released(REPO):
        shutil.copy(os.path.join(dist, gauge), folder)
        os.utime(os.path.join(folder, gauge))  # another time stamp on disk
    env = dict(os.environ, TZ="Pacific/Kiritimati")
    env.pop("SOURCE_DATE_EPOCH", None)
    old = os.umask(0o077)
    try:
        subprocess.run([os.path.join(REPO, "scripts", "make-kit.sh"), build, folder], check=True,
                       env=env, stdout=subprocess.DEVNULL)
    finally:
        os.umask(old)
    return read(kit_path(folder))


class Package(unittest.TestCase):
    def test_unzip_finds_no_fault(self):
        run = subprocess.run(["unzip", "-t", kit_path()], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertIn("No errors detected", run.stdout)

    def test_entries_in_order_and_fixed_each_from_its_source(self):
        with zipfile.ZipFile(kit_path()) as z:
            infos = z.infolist()
            self.assertEqual([i.filename for i in infos], list(SOURCES))
            for i in infos:
                with self.subTest(entry=i.filename):
                    self.assertEqual(i.date_time, (2026, 12, 21, 0, 0, 0))
                    self.assertEqual(i.extra, b"", "an extra field carries machine data")
                    self.assertEqual(i.external_attr >> 16, 0o100644)
                    source = SOURCES[i.filename]
                    if source:
                        self.assertEqual(z.read(i), read(source))

    def test_programs_are_32_bit_and_import_only_system_dlls(self):
        out = os.path.join(SCRATCH, "programs")
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
        with zipfile.ZipFile(kit_path()) as z:
            z.extractall(out, list(PROGRAMS))
        for name, subsystem in PROGRAMS.items():
            with self.subTest(program=name):
                dump = subprocess.run(["i686-w64-mingw32-objdump", "-p", os.path.join(out, name)],
                                      capture_output=True, text=True, check=True).stdout
                self.assertIn("file format pei-i386", dump)
                self.assertRegex(dump, r"Magic\s+010b")  # PE32, a 32-bit program
                self.assertRegex(dump, r"Subsystem\s+0000000%d" % subsystem)
                dlls = {d.lower() for d in re.findall(r"DLL Name: (\S+)", dump)}
                self.assertIn("kernel32.dll", dlls)
                self.assertLessEqual(dlls, SYSTEM_DLLS, "imports beyond Windows' own")


class GaugeFacts(unittest.TestCase):
    """The kit's readme explains the gauges as the source README does."""

    @classmethod
    def setUpClass(cls):
        with zipfile.ZipFile(kit_path()) as z:
            cls.kit = z.read("readme.txt").decode("ascii").replace("\r\n", "\n")
        cls.readme = read(os.path.join(REPO, "README.md")).decode("utf-8")

    def test_each_fact_the_readme_gives_the_kit_gives_alike(self):
        for name, (in_readme, in_kit, order) in gauge_facts.FACTS.items():
            with self.subTest(fact=name):
                want = gauge_facts.fact(in_readme, self.readme)
                self.assertIsNotNone(want, "the README no longer says it")
                self.assertEqual(gauge_facts.fact(in_kit, self.kit, order), want)

    def test_the_click_areas_and_their_see_through_part(self):
        areas = gauge_facts.readme_areas(self.readme)
        self.assertEqual([a[0] for a in areas],
                         ["left knob half", "right knob half", "disarm", "arm"])
        self.assertEqual(gauge_facts.kit_areas(self.kit), areas)


class Licence(unittest.TestCase):
    def test_carries_the_licence_and_the_notices_of_what_the_programs_link(self):
        check_licence_files(self, REPO, kit_path(), {
            "programs.txt": ["GIFLIB", "Eric S. Raymond", "stb_image", "MinGW-w64",
                             "Zope Public License", "GCC RUNTIME LIBRARY EXCEPTION",
                             "libstdc++"],
            "gauges.txt": ["Liberation Sans"],
        })


class Readme(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with zipfile.ZipFile(kit_path()) as z:
            cls.raw = z.read("readme.txt")
        cls.text = cls.raw.decode("ascii")

    def test_form(self):
        check_readme_form(self, self.raw)

    def test_version_and_sections(self):
        self.assertIn("Version %s." % release(), self.text)
        for heading in ["Contents", "Starting gaugeview", "First steps", "gaugeview: one gauge",
                        "gaugeview: a panel window", "Scenarios", "The live window (--window)",
                        "Save frame and Record GIF", "Live reload", "gauinfo", "Exit status",
                        "Limits"]:
            with self.subTest(heading=heading):
                self.assertRegex(self.text, "\r\n%s\r\n-+\r\n" % re.escape(heading))

    def test_names_every_menu_command_with_its_key_as_the_window_builds_them(self):
        # The items as the window makes them, written by the host build from
        # the window's command table; a checked label without the key, which
        # is that of its item.
        items = read(os.path.join(HOST_BUILD, "window_menu_items.txt")).decode("ascii")
        items = items.splitlines()
        self.assertGreater(len(items), 10)
        menus = self.text[self.text.index("Menus ("):self.text.index("More keys:")]
        self.assertIn(read(os.path.join(HOST_BUILD, "window_menus.txt")).decode("ascii")
                      .replace("\n", "\r\n"), menus)
        words = " ".join(menus.split())  # its notes are wrapped
        for item in items:
            name, _, key = item.replace("&", "").partition("\t")
            with self.subTest(item=name):
                self.assertIn(name, words)
                if key:
                    self.assertRegex(menus, r"%s +%s" % (re.escape(name), re.escape(key)))

    def test_lists_the_keys_without_a_menu_as_the_window_takes_them(self):
        keys = read(os.path.join(HOST_BUILD, "window_keys.txt")).decode("ascii")
        self.assertGreaterEqual(len(keys.splitlines()), 6)
        more = self.text[self.text.index("More keys:"):]
        self.assertIn(keys.replace("\n", "\r\n"), more)

    def test_every_example_path_it_names_is_in_the_kit(self):
        with zipfile.ZipFile(kit_path()) as z:
            names = {n.replace("/", "\\") for n in z.namelist()}
        for path in set(re.findall(r"examples\\[\w\\.]+\.\w+", self.text)):
            with self.subTest(path=path):
                self.assertIn(path, names)


class Examples(unittest.TestCase):
    """Each example in the kit tells a Windows user the command that uses it,
    with paths that are in the kit (the Wine test runs them)."""

    def test_each_names_its_kit_command_with_paths_in_the_kit(self):
        with zipfile.ZipFile(kit_path()) as z:
            names = {n.replace("/", "\\") for n in z.namelist()}
            examples = {n: z.read(n).decode("ascii") for n in z.namelist()
                        if n.endswith((".txt", ".cfg")) and n.startswith("examples/")}
        self.assertEqual(len(examples), 5)
        for name, text in examples.items():
            with self.subTest(example=name):
                commands = kit_commands(text, comment_of(name))
                self.assertEqual(len(commands), 1)
                paths = [w for w in commands[0] if w.startswith("examples\\")]
                self.assertIn(name.replace("/", "\\"), paths)
                for path in paths:
                    self.assertIn(path, names)
                self.assertNotIn("/", " ".join(commands[0]))


class Reproducible(unittest.TestCase):
    def test_packing_again_gives_the_same_bytes(self):
        first = pack(BUILD, DIST, os.path.join(SCRATCH, "pack-a"))
        time.sleep(1.1)
        second = pack(BUILD, DIST, os.path.join(SCRATCH, "pack-bb", "deeper"))
        self.assertEqual(first, second)
        self.assertEqual(first, read(kit_path()))

    def test_programs_built_afresh_elsewhere_give_the_same_kit(self):
        build = os.path.join(SCRATCH, "build-elsewhere", "windows")
        shutil.rmtree(os.path.dirname(build), ignore_errors=True)
        artwork = os.path.join(os.path.dirname(BUILD), "host", "artwork", "pictures")
        subprocess.run(["cmake", "-S", REPO, "-B", build, "--preset", "windows",
                        "-DGAUGE_ARTWORK_DIR=" + artwork], check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", build, "-j", os.environ.get("GAUGE_JOBS", "4"),
                        "--target", "gaugeview", "gaugeview_console", "gauinfo"], check=True,
                       stdout=subprocess.DEVNULL)
        again = pack(build, DIST, os.path.join(SCRATCH, "pack-elsewhere"))
        self.assertEqual(again, read(kit_path()))
        shutil.rmtree(os.path.dirname(build), ignore_errors=True)


if __name__ == "__main__":
    unittest.main(verbosity=2)
