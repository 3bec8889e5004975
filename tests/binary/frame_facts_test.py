#!/usr/bin/python3
"""The description of the records that the scripts read instead of copies of
their own (the host build's frame_facts.json), and gau_cost.py's click rule
on the shipped radar altimeter's mouse list.

    frame_facts_test.py <Vexlo.gau>
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "scripts"))
sys.path.insert(0, os.path.join(ROOT, "tests", "support", "python"))
import frame_facts  # noqa: E402
import gau_cost  # noqa: E402
from gauge_list import gauges  # noqa: E402

VEXLO = None


class Description(unittest.TestCase):
    def test_layout_is_that_of_the_32_bit_records(self):
        facts = frame_facts.load()
        for record, field, offset in (("GaugeHeader", "update_fn", 0x18),
                                      ("GaugeHeader", "draw_fn", 0x20),
                                      ("NeedleElement", "value_fn", 0x58),
                                      ("MouseRect", "click_fn", 0x24),
                                      ("MouseRect", "size", 44),
                                      ("LinkageRecord", "gauges", 24)):
            with self.subTest(record=record, field=field):
                self.assertEqual(facts.offset(record, field), offset)
        self.assertEqual(facts.code("ALTITUDE_TOKEN"), 0x49)
        self.assertEqual(facts.code("MOUSE_LEFT_PRESS"), 0x20000000)
        services = {name: (offset, arguments) for offset, name, arguments in facts.services}
        self.assertEqual(services["update_elements"], (0x6C, 1))
        self.assertEqual(services["install_mouse_rects"], (0x80, 3))
        self.assertEqual(services["send_key_event"], (0x90, 2))
        self.assertEqual(facts.service_table_size, 0xA4)

    def test_scripts_name_a_missing_or_broken_description(self):
        with tempfile.TemporaryDirectory() as folder:
            missing = os.path.join(folder, "frame_facts.json")
            broken = os.path.join(folder, "broken.json")
            with open(broken, "w") as f:
                f.write('{"records": {}')
            for path, words in ((missing, "missing; the host build writes it"),
                                (broken, "cannot be read")):
                env = dict(os.environ, GAUGE_FRAME_FACTS=path)
                for script in ([os.path.join(ROOT, "scripts", "gau_cost.py"), VEXLO],
                               [os.path.join(ROOT, "scripts", "frame_facts.py"), "readme-facts"],
                               ["-c", "import damaged_libraries"]):
                    with self.subTest(path=os.path.basename(path), script=script[0]):
                        run = subprocess.run([sys.executable] + script, env=env,
                                             cwd=os.path.join(ROOT, "tests", "damaged"),
                                             capture_output=True, text=True, timeout=60)
                        self.assertEqual(run.returncode, 2 if script[0] != "-c" else 1)
                        self.assertIn(f"{path}: {words}", run.stderr)
                        self.assertNotIn("Traceback", run.stderr)


class ForTheReadmes(unittest.TestCase):
    """What the packing scripts fill the readmes with: each limit and exit
    status as one sed line, bytes in whole MiB, counts with thousands
    commas."""

    def test_the_sed_lines_of_the_limits_and_statuses(self):
        run = subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "frame_facts.py"),
                              "readme-facts"], capture_output=True, text=True, timeout=60)
        self.assertEqual(run.returncode, 0, run.stderr)
        lines = run.stdout.splitlines()
        for line in ("s/@MAX_SCENARIO_BYTES@/16 MiB/g", "s/@MAX_LIBRARY_BYTES@/256 MiB/g",
                     "s/@MAX_PICTURE_PIXELS@/33,554,432/g", "s/@MAX_TABLE_COLOURS@/256/g",
                     "s/@MAX_WINDOW_GAUGE_PIXELS@/33,554,432/g",
                     "s/@EXIT_BAD_INPUT@/2/g", "s/@EXIT_UNSUPPORTED_SERVICE@/3/g"):
            self.assertIn(line, lines)
        facts = frame_facts.load()
        self.assertEqual(len(lines),
                         len(facts.groups["limits"]) + len(facts.groups["exit_statuses"]))

    def test_bytes_that_are_no_whole_mib_are_counted(self):
        for name, value, text in (("MAX_X_BYTES", 3 << 20, "3 MiB"),
                                  ("MAX_X_BYTES", (3 << 20) + 1, "3,145,729"),
                                  ("MAX_X_PIXELS", 1 << 20, "1,048,576"),
                                  ("MOST_ZOOM", 16, "16")):
            with self.subTest(name=name, value=value):
                self.assertEqual(frame_facts.readme_text(name, value), text)

    def test_versions_and_pictures_by_name(self):
        facts = frame_facts.load()
        self.assertRegex(facts.fact("versions", "RELEASE"), r"^\d+\.\d+\.\d+\.\d+$")
        # The release's, then every listed gauge's in the list's order, each
        # as its macro in the versions header spells it.
        with open(os.path.join(ROOT, "frame", "module_versions.h"), encoding="ascii") as f:
            header = dict(re.findall(r'^#define (\w+)_VERSION_TEXT "([0-9.]+)"$', f.read(), re.M))
        listed = [g.version for g in gauges(ROOT)]
        self.assertEqual(list(facts.groups["versions"]), ["RELEASE"] + listed)
        for name in listed:
            with self.subTest(version=name):
                self.assertEqual(facts.fact("versions", name), header[name])
        dial = facts.picture("vexlo_dial.bmp")
        self.assertEqual((dial["library"], dial["id"], dial["width"], dial["height"]),
                         ("Vexlo.gau", 0x1000, 302, 302))
        with self.assertRaises(frame_facts.FactsMissing):
            facts.fact("limits", "NO_SUCH_LIMIT")


class ClickRule(unittest.TestCase):
    """The radar altimeter's list: parent, the knob's left half (0, 210, 33,
    45), its right half (30, 210, 33, 45), arm (30, 276, 26, 15), disarm (43,
    258, 26, 15), end of parent, on a 302 x 302 dial."""

    @classmethod
    def setUpClass(cls):
        cls.panel = gau_cost.Panel(VEXLO, frame_facts.load())
        cls.panel.install()

    def test_which_entry_a_point_reaches(self):
        facts = frame_facts.load()
        left, held = facts.code("MOUSE_LEFT_PRESS"), facts.code("MOUSE_LEFT_HELD")
        right = facts.code("MOUSE_RIGHT_PRESS")
        for x, y, action, place in ((0, 210, left, 1),
                                    (31, 220, left, 1),  # both halves: the first in the list
                                    (33, 220, left, 2),
                                    (62, 254, left, 2),
                                    (63, 254, left, None),
                                    (40, 280, left, 3),
                                    (50, 260, left, 4),
                                    (40, 230, held, 2),
                                    (40, 230, right, None),  # a bit the mask has not
                                    (-1, 215, left, None),
                                    (301, 301, left, None),
                                    (302, 215, left, None)):
            with self.subTest(x=x, y=y, action=hex(action)):
                target = self.panel.click_target(x, y, action)
                self.assertEqual(target and target[0], place)
                if target:
                    self.assertEqual(target[2], (y << 16) | x)


if __name__ == "__main__":
    VEXLO = sys.argv.pop(1)
    unittest.main()
