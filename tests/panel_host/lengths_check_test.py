#!/usr/bin/python3
"""scripts/check-lengths.py on small trees of its own: files at their limits
pass, a line more is named with its count and its limit; the live window's
folder has the lower one; build trees, hidden folders and documents are not
counted, scripts without an extension are; a file let through for now
passes while it is long and is named once it is not, or is gone.

    lengths_check_test.py <check-lengths.py>
"""
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = None
check = None


def lines(n, last_newline=True):
    text = "".join(f"line {i}\n" for i in range(n))
    return text if last_newline else text[:-1]


# Each file within its limit, two of them at it.
GOOD = {
    "lib/a.cpp": lines(600),
    "panel_host/win/window/view.cpp": lines(400),
    "panel_host/win/other.cpp": lines(401),  # not the window's folder
    "scripts/tool": "#!/bin/sh\n" + lines(10),
    "tests/t.py": lines(20),
}


def make_tree(repo, files):
    for name, text in files.items():
        path = os.path.join(repo, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


class CheckLengths(unittest.TestCase):
    def found(self, changes, long_for_now=None):
        with tempfile.TemporaryDirectory() as repo:
            make_tree(repo, {**GOOD, **changes})
            return check.problems(repo, {} if long_for_now is None else long_for_now)

    def test_files_at_their_limits_pass(self):
        self.assertEqual(self.found({}), ([], []))

    def test_a_line_past_the_limit_is_named_with_the_count_and_the_limit(self):
        cases = [
            ("lib/a.cpp", lines(601), "lib/a.cpp: 601 lines, more than 600"),
            ("lib/a.cpp", lines(600) + "no newline", "lib/a.cpp: 601 lines, more than 600"),
            ("panel_host/win/window/view.cpp", lines(401),
             "panel_host/win/window/view.cpp: 401 lines, more than the 400 of "
             "panel_host/win/window/"),
            ("panel_host/win/window/deeper/part.h", lines(401),
             "panel_host/win/window/deeper/part.h: 401 lines, more than the 400 of "
             "panel_host/win/window/"),
            ("scripts/tool", "#!/bin/sh\n" + lines(600), "scripts/tool: 601 lines, more than 600"),
            ("cmake/rules.cmake", lines(601), "cmake/rules.cmake: 601 lines, more than 600"),
            ("flap/CMakeLists.txt", lines(601), "flap/CMakeLists.txt: 601 lines, more than 600"),
            ("guard/thunk.S", lines(601), "guard/thunk.S: 601 lines, more than 600"),
        ]
        for name, text, message in cases:
            with self.subTest(name=name, last_newline=text.endswith("\n")):
                self.assertEqual(self.found({name: text}), ([message], []))

    def test_build_trees_hidden_folders_and_documents_are_not_counted(self):
        long = lines(700)
        self.assertEqual(self.found({
            "build/host/generated.cpp": long,
            "dist/kit/tool.py": long,
            "elsewhere/CMakeCache.txt": "",
            "elsewhere/generated.h": long,
            ".git/hooks/pre-commit.sh": long,
            "tests/__pycache__/t.py": long,
            "README.md": long,
            "docs/kit/readme.txt.in": long,
            "fuzz/corpus/case": "\x00" * 2000 + "\n" * 700,
            "panel_host/win/window/notes.txt": long,
        }), ([], []))

    def test_a_file_let_through_passes_while_long_and_is_named_once_it_is_not(self):
        listed = {"lib/big.cpp": "being split"}
        self.assertEqual(self.found({"lib/big.cpp": lines(722)}, listed),
                         ([], ["lib/big.cpp: 722 lines, let through (being split)"]))
        self.assertEqual(
            self.found({"lib/big.cpp": lines(300)}, listed),
            (["lib/big.cpp: 300 lines, within 600: take it off LONG_FOR_NOW in "
              "scripts/check-lengths.py"], []))
        self.assertEqual(
            self.found({}, listed),
            (["lib/big.cpp: no such source file: take it off LONG_FOR_NOW in "
              "scripts/check-lengths.py"], []))

    def run_check(self, changes):
        with tempfile.TemporaryDirectory() as repo:
            # The files the script lets through for now, long as they are.
            make_tree(repo, {**GOOD, **{name: lines(700) for name in check.LONG_FOR_NOW},
                             **changes})
            run = subprocess.run([sys.executable, CHECK, repo], capture_output=True, text=True,
                                 timeout=60)
        return run.returncode, run.stderr

    def test_the_exit_status_and_the_report(self):
        self.assertEqual(self.run_check({}), (0, ""))
        status, errors = self.run_check({"lib/a.cpp": lines(601), "lib/b.h": lines(900)})
        self.assertEqual(status, 1)
        self.assertEqual(errors.splitlines(), [
            "lib/a.cpp: 601 lines, more than 600",
            "lib/b.h: 900 lines, more than 600",
            "check-lengths: 2 to split or to take off the list",
        ])
        run = subprocess.run([sys.executable, CHECK, os.path.join(tempfile.gettempdir(), "none")],
                             capture_output=True, text=True, timeout=60)
        self.assertEqual(run.returncode, 2)
        self.assertIn("none: no such folder", run.stderr)


if __name__ == "__main__":
    CHECK = sys.argv.pop(1)
    found = importlib.util.spec_from_file_location("check_lengths", CHECK)
    check = importlib.util.module_from_spec(found)
    found.loader.exec_module(check)
    unittest.main(verbosity=2)
