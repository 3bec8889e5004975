#!/usr/bin/python3
"""Checks the programs of the Windows kit as Explorer and Windows read them:
the icon (16, 32 and 48 pixels, 32 bits with alpha), the version
resource (the release's version, the copyright of LICENSE) and the manifest
(common controls 6, per-monitor DPI awareness, the Windows versions).

    program_resources_test.py <repo> <dist folder>
"""
import io
import os
import re
import sys
import unittest
import xml.etree.ElementTree as ET
import zipfile

import pefile
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "python"))
from pe_resources import icon_file, resource  # noqa: E402

REPO, DIST = sys.argv[1:3]
del sys.argv[1:3]

PROGRAMS = ["gaugeview.exe", "gaugeview.com", "gaugehost.exe", "gauinfo.exe"]
RT_MANIFEST = 24
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
WINDOWS_7 = "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"


def release():
    with open(os.path.join(REPO, "frame", "module_versions.h")) as f:
        return re.search(r'^#define GAUGE_RELEASE_VERSION_TEXT "([0-9.]+)"$', f.read(),
                         re.M).group(1)


def copyright_line():
    with open(os.path.join(REPO, "LICENSE")) as f:
        return next(line.strip() for line in f if line.startswith("Copyright "))


def kit_programs():
    path = os.path.join(DIST, "gaugeview-%s-windows.zip" % release())
    with zipfile.ZipFile(path) as z:
        return {name: pefile.PE(data=z.read(name)) for name in PROGRAMS}


class Programs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.programs = kit_programs()

    def test_icon_at_16_32_and_48_pixels_round_on_see_through(self):
        for name, pe in self.programs.items():
            with self.subTest(program=name):
                kind, entries, ico = icon_file(pe)
                self.assertEqual(kind, 1)
                self.assertEqual(sorted((w, h, bits) for w, h, _, _, bits in entries),
                                 [(16, 16, 32), (32, 32, 32), (48, 48, 32)])
                with Image.open(io.BytesIO(ico)) as im:
                    for n in (16, 32, 48):
                        picture = im.ico.getimage((n, n)).convert("RGBA")
                        self.assertEqual(picture.getpixel((0, 0))[3], 0, "a corner shows")
                        self.assertEqual(picture.getpixel((n - 1, n - 1))[3], 0)
                        self.assertEqual(picture.getpixel((n // 2, n // 2))[3], 255)

    def test_version_resource_from_the_release_and_the_licence(self):
        version = release()
        words = tuple(int(w) for w in version.split("."))
        for name, pe in self.programs.items():
            with self.subTest(program=name):
                fixed = pe.VS_FIXEDFILEINFO[0]
                self.assertEqual((fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
                                  fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF), words)
                strings = {}
                for info in pe.FileInfo[0]:
                    if info.Key == b"StringFileInfo":
                        for table in info.StringTable:
                            strings.update({k.decode(): v.decode()
                                            for k, v in table.entries.items()})
                self.assertEqual(strings["FileVersion"], version)
                self.assertEqual(strings["ProductVersion"], version)
                self.assertEqual(strings["ProductName"], "gaugeview")
                self.assertEqual(strings["OriginalFilename"], name)
                self.assertEqual(strings["LegalCopyright"], copyright_line())
                self.assertTrue(strings["FileDescription"])

    def test_manifest_common_controls_6_per_monitor_dpi_and_windows_versions(self):
        for name, pe in self.programs.items():
            with self.subTest(program=name):
                root = ET.fromstring(resource(pe, RT_MANIFEST, 1))
                identity = root.find(ASM_V1 + "assemblyIdentity")
                self.assertEqual(identity.get("version"), release())
                controls = [a for a in root.iter() if a.tag.endswith("assemblyIdentity")
                            and a.get("name") == "Microsoft.Windows.Common-Controls"]
                self.assertEqual([c.get("version") for c in controls], ["6.0.0.0"])
                settings = {e.tag.split("}")[1]: e.text for e in root.iter()
                            if e.tag.endswith("}dpiAware") or e.tag.endswith("}dpiAwareness")}
                self.assertEqual(settings["dpiAware"], "true/pm")
                self.assertEqual([v.strip() for v in settings["dpiAwareness"].split(",")],
                                 ["PerMonitorV2", "PerMonitor"])
                systems = {e.get("Id") for e in root.iter() if e.tag.endswith("}supportedOS")}
                self.assertLessEqual({WINDOWS_7, WINDOWS_10}, systems)
                levels = [e.get("level") for e in root.iter()
                          if e.tag.endswith("}requestedExecutionLevel")]
                self.assertEqual(levels, ["asInvoker"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
