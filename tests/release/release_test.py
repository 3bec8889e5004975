#!/usr/bin/python3
"""Checks the release package that ./build.sh leaves in dist/.

    release_test.py <repo> <dist folder> <scratch folder>

The zip is opened by two readers that are not the one that wrote it
(Info-ZIP's unzip -t and Python's zipfile), every entry is compared with
the file of the same name in dist/, the readme is checked line by line,
and the package is made again from the same files at another moment in
another folder, which must give the same bytes.
"""
import os
import re
import shutil
import subprocess
import sys
import time
import unittest
import zipfile

from licence_files import check_licence_files
from readme_form import check_readme_form

REPO, DIST, SCRATCH = sys.argv[1:4]
del sys.argv[1:4]
sys.path.insert(0, os.path.join(REPO, "tests", "support", "python"))
import gauge_list  # noqa: E402

GAUGES = gauge_list.released(REPO)
ENTRIES = GAUGES + ["readme.txt", "license.txt", "notices.txt"]
# What the readme tells of each gauge that ships.
DISPLAY_NAMES = {
    "Vexlo": "Pemry Brannic Vexlo Radar Altimeter",
    "ferrow_LE_lights": "Ferrow_LE_flap_lights",
    "Ostrel_PedestalLights": "Ostrel_PedestalLights by Tavimak",
}


def read(path):
    with open(path, "rb") as f:
        return f.read()


def versions():
    text = read(os.path.join(REPO, "frame", "module_versions.h")).decode("ascii")
    found = dict(re.findall(r'^#define (\w+_VERSION_TEXT) "([0-9.]+)"$', text, re.M))
    return found


def package_path():
    return os.path.join(DIST, "cockpit-gauges-%s.zip" % versions()["GAUGE_RELEASE_VERSION_TEXT"])


class Package(unittest.TestCase):
    def test_unzip_finds_no_fault(self):
        run = subprocess.run(["unzip", "-t", package_path()], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertIn("No errors detected", run.stdout)

    def test_entries_in_order_flat_and_fixed(self):
        with zipfile.ZipFile(package_path()) as z:
            self.assertIsNone(z.testzip())
            infos = z.infolist()
            self.assertEqual([i.filename for i in infos], ENTRIES)
            for i in infos:
                with self.subTest(entry=i.filename):
                    self.assertEqual(i.date_time, (2026, 12, 21, 0, 0, 0))
                    self.assertEqual(i.extra, b"", "an extra field carries machine data")
                    self.assertEqual(i.external_attr >> 16, 0o100644)
                    self.assertEqual(i.compress_type, zipfile.ZIP_DEFLATED)

    def test_every_entry_is_the_file_in_dist(self):
        out = os.path.join(SCRATCH, "unzipped")
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
        subprocess.run(["unzip", "-q", "-o", package_path(), "-d", out], check=True)
        with zipfile.ZipFile(package_path()) as z:
            for name in ENTRIES:
                with self.subTest(entry=name):
                    want = read(os.path.join(DIST, name))
                    self.assertEqual(z.read(name), want)
                    self.assertEqual(read(os.path.join(out, name)), want)
        self.assertEqual(sorted(os.listdir(out)), sorted(ENTRIES))


class Licence(unittest.TestCase):
    def test_carries_the_licence_and_the_notices_of_what_the_gauges_are_made_with(self):
        check_licence_files(self, REPO, package_path(), {"gauges.txt": ["Liberation Sans"]})


class Readme(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with zipfile.ZipFile(package_path()) as z:
            cls.raw = z.read("readme.txt")
        cls.text = cls.raw.decode("ascii")
        cls.lines = cls.text.split("\r\n")

    def test_plain_ascii_crlf_at_most_78_columns(self):
        check_readme_form(self, self.raw)

    def test_versions_are_the_headers(self):
        v = versions()
        text = self.text
        self.assertIn("Release " + v["GAUGE_RELEASE_VERSION_TEXT"], text)
        for gauge in gauge_list.gauges(REPO):
            if gauge.ships == "release":
                key = gauge.version + "_VERSION_TEXT"
                self.assertRegex(text, r"\r\n  %s +%s\r\n" % (re.escape(gauge.file),
                                                                re.escape(v[key])))

    def test_names_each_gauge_and_a_complete_window(self):
        self.assertEqual([name + ".gau" for name in DISPLAY_NAMES], GAUGES,
                         "the readme must tell of every gauge that ships, and of no other")
        for library, display in DISPLAY_NAMES.items():
            self.assertIn(library + ".gau", self.text)
            self.assertIn(display, self.text)
        window = self.text[self.text.index("  [Window00]"):]
        window = window[:window.index("\r\n\r\n")].split("\r\n")
        keys = [line.strip().split("=", 1)[0] for line in window[1:]]
        self.assertIn("file", keys)
        gauge_lines = [l.strip() for l in window if l.strip().startswith("gauge")]
        self.assertEqual([l.split("=")[1].split(",")[0] for l in gauge_lines],
                         list(DISPLAY_NAMES))
        self.assertEqual([l.split("=")[0] for l in gauge_lines], ["gauge00", "gauge01", "gauge02"])
        for heading in ["Installing", "Using the radar altimeter", "Versions", "Source"]:
            self.assertIn("\r\n" + heading + "\r\n", self.text)


class Reproducible(unittest.TestCase):
    def pack(self, folder):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for name in GAUGES:
            shutil.copy(os.path.join(DIST, name), folder)
            os.utime(os.path.join(folder, name))  # another time stamp on disk
        env = dict(os.environ, TZ="Pacific/Kiritimati")
        env.pop("SOURCE_DATE_EPOCH", None)
        subprocess.run([os.path.join(REPO, "scripts", "make-release.sh"), folder], check=True,
                       env=env, stdout=subprocess.DEVNULL)
        return read(os.path.join(folder, os.path.basename(package_path())))

    def test_packing_again_gives_the_same_bytes(self):
        first = self.pack(os.path.join(SCRATCH, "pack-a"))
        time.sleep(1.1)
        old = os.umask(0o077)
        try:
            second = self.pack(os.path.join(SCRATCH, "pack-bb", "deeper"))
        finally:
            os.umask(old)
        self.assertEqual(first, second)
        self.assertEqual(first, read(package_path()))

    def test_a_missing_library_stops_the_packing(self):
        folder = os.path.join(SCRATCH, "pack-missing")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        shutil.copy(os.path.join(DIST, GAUGES[0]), folder)
        run = subprocess.run([os.path.join(REPO, "scripts", "make-release.sh"), folder],
                             capture_output=True, text=True)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("ferrow_LE_lights.gau is missing", run.stderr)
        self.assertFalse([f for f in os.listdir(folder) if f.endswith(".zip")])


if __name__ == "__main__":
    unittest.main(verbosity=2)
