#!/usr/bin/python3
"""The build's check of a linked library's bitmaps, on libraries it must refuse.

    check_bitmaps_test.py <repo> <fixtures folder> <frame_facts.json> <scratch folder>

Each case is a library given to scripts/check-gau-bitmaps.py: it must name
the library and what is wrong, exit 1 and remove the library; a good one
passes and stays.
"""
import os
import shutil
import subprocess
import sys
import unittest

REPO, FIXTURES, FACTS, SCRATCH = map(os.path.abspath, sys.argv[1:5])
del sys.argv[1:5]
CHECK = os.path.join(REPO, "scripts", "check-gau-bitmaps.py")
TABLE = os.path.join(REPO, "gauge_facts", "picture_table.h")


def check(library):
    return subprocess.run(["/usr/bin/python3", CHECK, library, FACTS, TABLE],
                          capture_output=True, text=True, check=False)


class CheckBitmaps(unittest.TestCase):
    def setUp(self):
        shutil.rmtree(SCRATCH, ignore_errors=True)
        os.makedirs(SCRATCH)

    def place(self, name, data=None):
        path = os.path.join(SCRATCH, name)
        if data is None:
            shutil.copy(os.path.join(FIXTURES, name), path)
        else:
            with open(path, "wb") as f:
                f.write(data)
        return path

    def test_refused_libraries_are_named_and_removed(self):
        cases = [
            ("not_a_library.gau", b"MZ but nothing more",
             "not_a_library.gau: cannot follow its records:"),
            ("fixture_no_exports.gau", None,
             "fixture_no_exports.gau: cannot follow its records: it exports no Linkage record"),
            ("fixture_missing_bitmap.gau", None,
             "fixture_missing_bitmap.gau: element 0 (static image) names bitmap 0x1001, which "
             "the library's resources do not hold (they hold 0x1000)"),
            ("fixture_missing_bitmap.gau", None,
             "fixture_missing_bitmap.gau: bitmap resource 0x1000 is named by no element"),
        ]
        for name, data, message in cases:
            with self.subTest(message):
                path = self.place(name, data)
                result = check(path)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn("check-gau-bitmaps: " + message, result.stderr)
                self.assertNotIn("Traceback", result.stderr)
                self.assertFalse(os.path.exists(path))

    def test_a_library_whose_records_and_resources_agree_passes_and_stays(self):
        path = self.place("fixture_good.gau")
        result = check(path)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertTrue(os.path.exists(path))


if __name__ == "__main__":
    unittest.main()
