#!/usr/bin/python3
"""scripts/check-rooms.py on small trees of its own: a tree that keeps its
map passes; an include against the map, of no file or from a file outside
every room fails, naming the file and the line; a map that names no folder
or lets a room include one not above it is refused.

    rooms_check_test.py <check-rooms.py>
"""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECK = None

MAP = """\
# gaugeview

## Layout

| room | what it holds | may include |
|---|---|---|
| `engine/low/` | the floor | `lib/tool_base/` |
| `engine/high/` | what stands on it | `engine/low/`, `frame/` |
| `win/` | Win32 | `engine/`, `lib/` |
| `./` | the entries | `engine/`, `win/`, `lib/`, `frame/` |

Text after the map.
"""

GOOD = {
    "panel_host/README.md": MAP,
    "lib/tool_base/error.h": "#pragma once\n",
    "lib/other/other.h": "#pragma once\n",
    "frame/records.h": "#pragma once\n",
    "panel_host/engine/low/a.h": '#pragma once\n\n#include "lib/tool_base/error.h"\n',
    "panel_host/engine/low/a.cpp": '#include "a.h"\n\n#include <vector>\n',
    "panel_host/engine/high/b.h": textwrap.dedent(
        """\
        #pragma once

        #include "engine/low/a.h"
        #include "frame/records.h"
        """
    ),
    "panel_host/engine/high/b.cpp": '#include "b.h"\n#include "engine/high/b.h"\n',
    "panel_host/win/w.h": textwrap.dedent(
        """\
        #pragma once
        #include "../engine/high/b.h"
        #include "lib/other/other.h"
        """
    ),
    "panel_host/entry.h": "#pragma once\n",
    "panel_host/main.cpp": '#include "engine/high/b.h"\n#include "entry.h"\n#include "win/w.h"\n',
}


class CheckRooms(unittest.TestCase):
    def run_check(self, changes):
        with tempfile.TemporaryDirectory() as repo:
            for name, text in {**GOOD, **changes}.items():
                path = os.path.join(repo, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            run = subprocess.run(
                [sys.executable, CHECK, repo], capture_output=True, text=True, timeout=60
            )
        return run.returncode, run.stderr

    def test_a_tree_that_keeps_its_map_passes(self):
        self.assertEqual(self.run_check({}), (0, ""))

    def test_an_include_up_is_named_with_its_file_and_line(self):
        status, errors = self.run_check(
            {"panel_host/engine/low/a.h": '#pragma once\n\n#include "engine/high/b.h"\n'}
        )
        self.assertEqual(status, 1)
        self.assertIn(
            "panel_host/engine/low/a.h:3: includes panel_host/engine/high/b.h,", errors
        )

    def test_a_library_its_row_does_not_name_is_refused(self):
        status, errors = self.run_check(
            {"panel_host/engine/high/b.cpp": '#include "b.h"\n#include "lib/other/other.h"\n'}
        )
        self.assertEqual(status, 1)
        self.assertIn("panel_host/engine/high/b.cpp:2: includes lib/other/other.h,", errors)

    def test_the_program_below_win_is_refused(self):
        status, errors = self.run_check(
            {"panel_host/win/w.h": '#pragma once\n#include "../entry.h"\n'}
        )
        self.assertEqual(status, 1)
        self.assertIn("panel_host/win/w.h:2: includes panel_host/entry.h,", errors)

    def test_an_include_of_no_file_is_named(self):
        status, errors = self.run_check(
            {"panel_host/engine/high/b.cpp": '#include "b.h"\n\n#include "engine/low/gone.h"\n'}
        )
        self.assertEqual(status, 1)
        self.assertIn('panel_host/engine/high/b.cpp:3: "engine/low/gone.h" names no file', errors)

    def test_a_file_outside_every_room_is_named(self):
        status, errors = self.run_check({"panel_host/engine/stray.h": "#pragma once\n"})
        self.assertEqual(status, 1)
        self.assertIn("panel_host/engine/stray.h: lies in no room of the map", errors)

    def test_a_map_that_names_no_folder_is_refused(self):
        status, errors = self.run_check(
            {"panel_host/README.md": MAP.replace("`frame/` |", "`frames/` |")}
        )
        self.assertEqual(status, 2)
        self.assertIn("panel_host/README.md:8: `frames/` names no folder", errors)

    def test_a_map_whose_arrows_run_up_is_refused(self):
        # Letting the floor include what stands on it would allow a loop.
        status, errors = self.run_check(
            {"panel_host/README.md": MAP.replace("`lib/tool_base/` |", "`engine/high/` |")}
        )
        self.assertEqual(status, 2)
        self.assertIn("panel_host/README.md:7: panel_host/engine/low may include", errors)
        status, errors = self.run_check(
            {"panel_host/README.md": MAP.replace("| `engine/`, `lib/` |", "| `./`, `lib/` |")}
        )
        self.assertEqual(status, 2)
        self.assertIn("panel_host/README.md:9: panel_host/win may include panel_host,", errors)

    def test_a_readme_without_the_map_is_refused(self):
        status, errors = self.run_check({"panel_host/README.md": "# gaugeview\n"})
        self.assertEqual(status, 2)
        self.assertIn("no table headed", errors)


if __name__ == "__main__":
    CHECK = sys.argv.pop(1)
    unittest.main(verbosity=2)
