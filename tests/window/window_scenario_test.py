#!/usr/bin/env python3
"""Tests of a scenario played in the live window: at the panel's pace,
paused, stepped and restarted, and the exit status it leaves.

Its command line, and how a case runs, waits and keeps its folder:
tests/support/python/window_case.py.
"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "python"))
from checks import check  # noqa: E402
from live_gauges import VEXLO  # noqa: E402
from window_case import run_cases  # noqa: E402


def case_scenario_pace(c):
    """A scenario plays at the panel's pace; pause, step and restart; closing
    kills the gauge and stops the module."""
    scenario = os.path.join(c.work, "paced.txt")
    with open(scenario, "w") as f:
        f.write("click 50 230 times 5\nupdate 36\nexpect needle bitmap 0x2006 value 50\n")
    w = c.window("paced", [c.dist("Vexlo.gau"), scenario, "--trace"], VEXLO)
    took = float(w.wait_log(r"window: scenario finished after ([\d.]+) s \(36 passes\)").group(1))
    check(1.9 <= took <= 10, f"36 passes took {took} s, not about two")
    check("paced.txt: 1 of 1 expectations met, 0 frames written" in w.text(), "summary")

    # Restarted while paused, the library is loaded afresh (the setting
    # starts from 0 again) and the scenario from its first line, which then
    # runs by steps and on: the same expectation holds.
    w.key("space", r"window: paused at pass \d+")
    restart = w.mark()
    w.key("r", r"window: restart")
    w.key("n", r"window: stepped to pass 1\b")
    # Watched for a second, paused: no pass may run until the next step.
    time.sleep(1.0)
    w.key("n", r"window: stepped to pass 2\b")
    w.key("n", r"window: stepped to pass 3\b")
    w.key("space", r"window: running at pass 3\b")
    w.wait_log(r"paced.txt: 1 of 1 expectations met", since=restart)
    w.close(0)
    log = w.text()
    closed = log.index("window: closed after")
    tail = log[closed:]
    check(re.search(r"trace: gauge kill routine[\s\S]*trace: gauge module stop routine", tail),
          f"closing did not kill the gauge and stop the module:\n{tail}")
    m = re.search(r"([\d.]+) passes a second held \(asked 18\)", tail)
    check(m and 17.0 <= float(m.group(1)) <= 18.5, f"pace not held: {tail[:300]}")


def case_scenario_exit_status(c):
    """Failed expectations give 1 when the window is closed, a line that
    cannot be carried out 2; messages as in the headless run."""
    failing = os.path.join(c.work, "failing.txt")
    with open(failing, "w") as f:
        f.write("update\nexpect needle bitmap 0x2006 value 10\n")
    w = c.window("failing", [c.dist("Vexlo.gau"), failing], VEXLO)
    w.wait_log(r"failing.txt: 0 of 1 expectations met")
    w.close(1)
    check(f"{failing}:2: expected the needle of bitmap 0x2006 to show 10, got 0" in w.errors(),
          f"no failure message: {w.errors()}")

    broken = os.path.join(c.work, "broken.txt")
    with open(broken, "w") as f:
        f.write("update\ncall kill\nupdate 2\n")
    w = c.window("broken", [c.dist("Vexlo.gau"), broken], VEXLO)
    w.wait_log(r"window: stopped: .*broken.txt:3: cannot update: the gauge is not installed")
    w.close(2)
    check(f"{broken}:3: cannot update" in w.errors(), f"no message: {w.errors()}")


if __name__ == "__main__":
    sys.exit(run_cases(globals()))
