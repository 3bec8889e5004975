"""How a case of the live window's tests runs: each starts its own X
server on a free display number and its own Wine server, and ends what it
started by process id. A case sends one input at a time and waits for the
window's line for it before the next; it then waits for the state the log
or the screen shows (a needle's value, a lamp, the gauge area equal to a
headless frame of the same state at the same zoom), never for a number of
passes to go by in some time: a busy machine runs fewer passes between two
inputs, or none. Where a case needs passes to have run, it steps them.

Every case works in <work>/<case>: its logs, the headless frames it compares
with, the screenshots of a mismatch. A failing case keeps the folder and names
it; a passing one removes it.

A test file holds the cases of one feature, functions named case_<name>, and
ends in `sys.exit(run_cases(globals()))`, which reads

    <file> --prepare --exe gaugeview.exe --work <folder> [--thin-prefix <folder>]
    <file> --case <name> --exe gaugeview.exe --dist <folder> [--fixtures <folder>]
           --work <folder>

The example panel window the cases share is here too.
"""
import argparse
import os
import shutil
import subprocess
import sys
import traceback

from PIL import Image

from checks import Failure, check
from window_harness import Window
from wine_prefix import RUN_WINE, Wine, own_prefix, prepare_shared_prefix
from x_server import XServer

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                     ".."))


class Case:
    """One case's run: its folder, its Wine prefix over the shared one, its
    X server once a window opens, and the windows it opened."""

    def __init__(self, args):
        self.args = args
        self.work = os.path.abspath(os.path.join(args.work, args.case))
        self.x = None
        self.windows = []
        self.references = 0
        shared = prepare_shared_prefix(os.path.abspath(args.work), args.exe)
        prefix = os.path.join(self.work, "prefix")
        # A new run starts clean: what a run that failed before kept goes.
        subprocess.run([RUN_WINE, "--stop", prefix], timeout=120)
        shutil.rmtree(self.work, ignore_errors=True)
        self.wine = Wine(own_prefix(shared, prefix), args.exe)

    def dist(self, name):
        return os.path.join(self.args.dist, name)

    def fixture(self, name):
        check(self.args.fixtures, "this case needs --fixtures")
        path = os.path.join(self.args.fixtures, name)
        check(os.path.isfile(path), f"{path} is missing: build the windows preset (./build.sh)")
        return path

    def scenario_frame(self, lines, arguments):
        """The headless frame after a scenario of `lines`, run with what
        `arguments(scenario file)` gives. Made before the windows open: a
        console program started while a window is open can take the keyboard
        focus from it."""
        n = self.references
        self.references += 1
        scenario = os.path.join(self.work, f"ref_{n}.txt")
        frame = os.path.join(self.work, f"ref_{n}.png")
        with open(scenario, "w") as f:
            f.write("\n".join(lines + [f"draw {os.path.basename(frame)}"]) + "\n")
        self.wine.headless(*arguments(scenario), "--out-dir", self.work)
        return Image.open(frame).convert("RGB")

    def reference(self, library, lines, zoom, extra=()):
        """The headless frame of `library` after a scenario of `lines`, at `zoom`."""
        return self.scenario_frame(
            lines, lambda scenario: [self.dist(library), scenario, "--zoom", str(zoom), *extra])

    def window(self, name, args, title, cwd=None):
        if self.x is None:
            self.x = XServer()
        w = Window(self.x, self.wine, self.work, name, args, cwd)
        self.windows.append(w)
        w.wait_open(title)
        return w

    def report(self, failure):
        """What a failing case saw: its message, the screen, each window's
        last lines and errors; all of it kept in the case's folder."""
        print(f"FAIL: {self.args.case}: {failure}")
        if not isinstance(failure, Failure):
            traceback.print_exception(failure, file=sys.stdout)
        if self.x and self.x.process and self.x.process.poll() is None:
            try:
                self.x.screenshot().save(os.path.join(self.work, "screen-at-failure.png"))
            except (subprocess.SubprocessError, OSError) as e:
                print(f"  (no screenshot: {e})")
        for w in self.windows:
            lines = w.text().splitlines()
            print(f"  {w.name}.log, its last {min(25, len(lines))} of {len(lines)} lines:")
            for line in lines[-25:]:
                print(f"    {line}")
            errors = w.errors().strip()
            if errors:
                print(f"  {w.name}.err:")
                for line in errors.splitlines()[-10:]:
                    print(f"    {line}")
        print(f"  the logs, the headless frames and the screenshots are in {self.work}")

    def cleanup(self):
        for w in self.windows:
            w.kill()
        try:
            self.wine.stop_server()
        finally:
            if self.x:
                self.x.stop()


# The example panel window: the radar altimeter at (470, 150), the flap
# lights at (300, 80) drawn at 74 by 30 (twice their size), the pedestal
# overlay over the whole 800 by 600 window, drawn last.
DEMO_CFG = os.path.join(ROOT, "examples", "demo_panel", "panel.cfg")
DEMO_TITLE = "Main Panel"  # its name in [Window Titles]
DEMO_VEXLO = (470, 150)
DEMO_FLAPS = (300, 80, 74, 30)


def demo_background_cfg(c, name, text):
    """A panel.cfg `name`.cfg of `text`, in a folder of its own beside the
    example panel's background."""
    folder = os.path.join(c.work, name)
    os.makedirs(folder, exist_ok=True)
    shutil.copyfile(os.path.join(ROOT, "examples", "demo_panel", "panel.bmp"),
                    os.path.join(folder, "panel.bmp"))
    cfg = os.path.join(folder, f"{name}.cfg")
    with open(cfg, "w") as f:
        f.write(text)
    return cfg


def panel_reference(c, cfg, zoom):
    """The --panel-cfg frame of a panel window, at `zoom`."""
    n = c.references
    c.references += 1
    frame = os.path.join(c.work, f"ref_{n}.png")
    c.wine.headless("--panel-cfg", cfg, "--gauges", c.args.dist, "--zoom", str(zoom),
                    "--out", frame)
    return Image.open(frame).convert("RGB")


def run_cases(names):
    """Runs the case the command line names among the case_<name> functions
    of `names` (a test file's globals()), or prepares the shared Wine prefix;
    gives the exit status."""
    cases = {name[5:]: fn for name, fn in names.items() if name.startswith("case_")}
    parser = argparse.ArgumentParser()
    parser.add_argument("--case", choices=sorted(cases))
    parser.add_argument("--prepare", action="store_true",
                        help="make the shared Wine prefix (and the one of --thin-prefix)")
    parser.add_argument("--thin-prefix", help="with --prepare: a prefix to make over it")
    parser.add_argument("--exe", required=True)
    parser.add_argument("--dist")
    parser.add_argument("--fixtures", help="the folder of the fixture gauge libraries")
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "import", "wine", "wineserver"):
        if not shutil.which(tool):
            print(f"FAIL: {tool} is not installed (scripts/install-deps.sh installs it)")
            return 1
    if args.prepare:
        try:
            shared = prepare_shared_prefix(os.path.abspath(args.work), args.exe)
            if args.thin_prefix:
                own_prefix(shared, os.path.abspath(args.thin_prefix))
        except Failure as failure:
            print(f"FAIL: {failure}")
            return 1
        print(f"ok: the Wine prefix {shared}")
        return 0
    if not args.case or not args.dist:
        parser.error("--case and --dist are needed unless --prepare")
    c = None
    try:
        c = Case(args)
        cases[args.case](c)
    except Exception as failure:  # xdotool's and import's errors are failures too
        if c is None:
            print(f"FAIL: {args.case}: {failure}")
        else:
            c.report(failure)
        return 1
    finally:
        if c is not None:
            c.cleanup()
    shutil.rmtree(c.work, ignore_errors=True)
    print(f"ok: {args.case}")
    return 0
