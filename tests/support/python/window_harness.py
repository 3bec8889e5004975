"""gaugeview's live window as the tests see it: one gaugeview --window run
under Wine (wine_prefix.Wine) on an X server of the tests' own
(x_server.XServer), driven with xdotool.

A Window reads what the window prints on its console ("window: ...": every
change it shows, a line for every input it handles) and waits for a line or
a state there, or polls screenshots until the gauge area equals a headless
frame; never for a number of passes to go by in some time, as a busy
machine runs fewer of them.
"""
import os
import re
import signal
import subprocess
import time

from checks import Failure, check
from picture_compare import count_differences, difference_mask
from wine_run import TAG, left_running, tagged_processes

# The places the window logs at its opening and after each new layout (a
# resize, a zoom, a scroll, the readout shown or hidden).
PLACE = (r'client area at \((-?\d+), (-?\d+)\) on the screen, (\d+) by (\d+); gauge area (\d+) by '
         r'(\d+) \(frame (\d+) by (\d+), zoom (\d+), gauge at (-?\d+),(-?\d+) of it\); '
         r'(?:readout at \((\d+), (\d+)\)|readout hidden)')
VIEW_LINE = (r"window: frame view at \((\d+), (\d+)\), (\d+) by (\d+), scrolled to "
             r"\((\d+), (\d+)\) of \((\d+), (\d+)\); (?:readout at \((\d+), (\d+)\), (\d+) by "
             r"(\d+), scrolled to (\d+) of (\d+)|readout hidden)\n((?:window: slider .*\n){3})")
SLIDER_LINE = (r"window: slider (\w+) (?:at \((-?\d+), (-?\d+)\) on the screen, (\d+) by (\d+)|"
               r"out of view)")

# The window's own colours: the outlines of the mouse areas (O) and of a
# gauge not drawn, the red of the readout's alerts and notices, the
# readout's background and its text.
OUTLINE = (255, 0, 255)
ALERT_TEXT = (170, 0, 0)
READOUT_BACKGROUND = (236, 236, 232)
TEXT = (0, 0, 0)
MARGIN = 8  # around the readout's lines

WINDOW_TIMEOUT = 120  # the first window of a Wine server can take a while
STEP_TIMEOUT = 30


class Window:
    """One gaugeview --window run on an X server."""

    def __init__(self, x, wine, work, name, args, cwd=None):
        self.x = x
        self.work = work
        self.name = name
        self.log_path = os.path.join(work, f"{name}.log")
        self.err_path = os.path.join(work, f"{name}.err")
        env = x.env()
        env["RUN_WINE_DISPLAY"] = "1"
        self.tag = f"window-{os.getpid()}-{name}"
        env[TAG] = self.tag
        self.out = open(self.log_path, "w")
        self.err = open(self.err_path, "w")
        self.process = subprocess.Popen(wine.command("--window", *args), env=env,
                                        stdout=self.out, stderr=self.err, cwd=cwd)
        self.read = 0  # how much of the log the expectations have used

    def wait_open(self, title, passing_over=False):
        """Waits for the window to open and finds its places on the screen;
        `passing_over`, windows of other titles opened first are passed over."""
        x = self.x
        opened = re.escape(title) if passing_over else ".*"
        line = self.wait_log(rf'window: opened "({opened})": ' + PLACE, WINDOW_TIMEOUT)
        check(line.group(1) == title,
              f"the window says it is titled {line.group(1)!r}, expected {title!r}")
        self.take_places(line, 2)
        # The keys go to the X window once it is mapped and has the focus;
        # with no window manager the focus otherwise follows the pointer, so
        # the pointer rests on the readout too, away from the gauge and the
        # sliders.
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                "^" + re.escape(title) + "$"], env=x.env(), capture_output=True,
                               text=True, timeout=WINDOW_TIMEOUT)
        ids = found.stdout.split()
        check(found.returncode == 0 and ids, f"no visible X window titled {title!r}")
        self.id = ids[0]
        self.xdotool("windowfocus", "--sync", self.id)
        self.xdotool("mousemove", str(self.origin[0] + self.readout[0] + 200),
                     str(self.origin[1] + self.readout[1] + 5))

    def take_places(self, line, first):
        """The places of an "opened" or "laid out" line (its groups from
        `first` on) and of the lines after it: the frame's view and its
        scroll, the readout's, the sliders' (None when out of view)."""
        g = [None if v is None else int(v) for v in line.groups()[first - 1:]]
        self.origin = (g[0], g[1])
        self.client = (g[2], g[3])
        self.area = (g[4], g[5])
        self.zoom = g[8]
        self.gauge_at = (g[9], g[10])
        self.readout = None if g[11] is None else (g[11], g[12])
        m = self.wait_log(VIEW_LINE, since=line.end())
        v = [None if v is None else int(v) for v in m.groups()[:14]]
        self.view = tuple(v[0:4])
        self.scroll = (v[4], v[5])
        self.scroll_range = (v[6], v[7])
        self.readout_view = None if v[8] is None else tuple(v[8:12])
        self.readout_scroll = None if v[12] is None else (v[12], v[13])
        self.sliders = {}
        for s in re.finditer(SLIDER_LINE, m.group(15)):
            self.sliders[s.group(1)] = (None if s.group(2) is None
                                        else tuple(int(n) for n in s.groups()[1:]))

    def laid_out(self, since, done=lambda: True):
        """Waits for the "laid out" lines after `since` until the places of
        one make `done()` true."""
        while True:
            line = self.wait_log(r"window: laid out: " + PLACE, since=since)
            self.take_places(line, 1)
            if done():
                return
            since = line.end()

    def geometry(self):
        """The X window's place and size: the whole window, its frame too."""
        out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.id],
                             env=self.x.env(), capture_output=True, text=True, check=True,
                             timeout=30).stdout
        values = dict(line.split("=", 1) for line in out.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def check_on_screen(self):
        """The whole window and its client area lie on the X screen."""
        x, y, width, height = self.geometry()
        sw, sh = self.x.size
        check(x >= 0 and y >= 0 and x + width <= sw and y + height <= sh,
              f"the window at ({x}, {y}), {width} by {height}, is not within the {sw} by {sh} "
              f"screen")
        ox, oy = self.origin
        check(ox >= x and oy >= y and ox + self.client[0] <= x + width and
              oy + self.client[1] <= y + height,
              f"the client area at {self.origin}, {self.client}, is not within the window")

    def wheel(self, point, button, times, modifier=None):
        """Turns the mouse wheel over the screen pixel `point` (button 4 up,
        5 down)."""
        self.xdotool("mousemove", str(point[0]), str(point[1]))
        if modifier:
            self.xdotool("keydown", modifier)
        self.xdotool("click", "--repeat", str(times), "--delay", "10", str(button))
        if modifier:
            self.xdotool("keyup", modifier)

    def readout_point(self, dx, dy):
        rx, ry, _, _ = self.readout_view
        return (self.origin[0] + rx + dx, self.origin[1] + ry + dy)

    def text(self):
        with open(self.log_path) as f:
            return f.read()

    def errors(self):
        with open(self.err_path) as f:
            return f.read()

    def mark(self):
        """The place in the log before an input: its line comes after it."""
        return len(self.text())

    def wait_log(self, pattern, timeout=STEP_TIMEOUT, since=None):
        """Waits for a line matching `pattern` after what earlier waits used
        (or after the place `since`, for lines whose order is not fixed)."""
        regex = re.compile(pattern)
        deadline = time.time() + timeout
        start = self.read if since is None else since
        while True:
            m = regex.search(self.text(), start)
            if m:
                self.read = max(self.read, m.end())
                return m
            if self.process.poll() is not None:
                raise Failure(f"gaugeview ended (status {self.process.returncode}) before the "
                              f"log showed /{pattern}/")
            if time.time() > deadline:
                raise Failure(f"the log did not show /{pattern}/ within {timeout} s")
            time.sleep(0.05)

    def state(self, pattern):
        """The last value the log gave for `pattern`'s group, or None."""
        found = re.findall(pattern, self.text())
        return found[-1] if found else None

    def wait_state(self, what, pattern, want, timeout=STEP_TIMEOUT, at_least=False):
        """Waits until the last value the log gave for `pattern` is `want`
        (or, `at_least`, a number not below it: a value still moving can
        pass `want` between two looks)."""
        deadline = time.time() + timeout
        while True:
            got = self.state(pattern)
            if got == want or (at_least and got is not None and float(got) >= float(want)):
                return
            if self.process.poll() is not None or time.time() > deadline:
                ended = (f"gaugeview ended (status {self.process.returncode})"
                         if self.process.poll() is not None else f"after {timeout} s")
                raise Failure(f"{what}: expected {'at least ' if at_least else ''}{want}, "
                              f"got {got} ({ended})")
            time.sleep(0.05)

    def wait_needle(self, needle, value, gauge="", at_least=False):
        element, bitmap = needle
        self.wait_state(f"{gauge}needle element {element} (bitmap {bitmap})",
                        rf"window: {re.escape(gauge)}needle element {element} "
                        rf"\(bitmap {bitmap}\) value ([^,]+),", str(value), at_least=at_least)

    def needle(self, needle, gauge=""):
        element, bitmap = needle
        return self.state(rf"window: {re.escape(gauge)}needle element {element} "
                          rf"\(bitmap {bitmap}\) value ([^,]+),")

    def wait_element(self, lamp, shown, gauge=""):
        element, kind, bitmap = lamp
        self.wait_state(f"{gauge}element {element} ({kind}, bitmap {bitmap})",
                        rf"window: {re.escape(gauge)}element {element} \({kind}, "
                        rf"bitmap {bitmap}\) (shown|hidden)", "shown" if shown else "hidden")

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.x.env(), check=True, timeout=30)

    def key(self, key, ack):
        """Presses `key` and waits for the line the window prints for it."""
        since = self.mark()
        self.xdotool("key", key)
        return self.wait_log(ack, since=since)

    def screen_point(self, gx, gy):
        """The screen pixel at the middle of gauge pixel (gx, gy), zoomed
        and scrolled as the frame's view shows it."""
        z = self.zoom
        return (self.origin[0] + self.view[0] + (self.gauge_at[0] + gx) * z + z // 2
                - self.scroll[0],
                self.origin[1] + self.view[1] + (self.gauge_at[1] + gy) * z + z // 2
                - self.scroll[1])

    def click(self, gx, gy, ack):
        """Clicks at gauge pixel (gx, gy) and waits until the window has
        handled the press and the release; its lines for the press must
        match `ack`. Returns them."""
        since = self.mark()
        sx, sy = self.screen_point(gx, gy)
        self.xdotool("mousemove", str(sx), str(sy), "click", "1")
        return self.handled(since, f"the click at ({gx}, {gy})", ack)

    def press(self, gx, gy, ack):
        """Presses the button at gauge pixel (gx, gy), to hold it down."""
        since = self.mark()
        sx, sy = self.screen_point(gx, gy)
        self.xdotool("mousemove", str(sx), str(sy), "mousedown", "1")
        return self.wait_log(ack, since=since)

    def release(self):
        """Lets the button go; returns the window's lines for it."""
        since = self.mark()
        self.xdotool("mouseup", "1")
        return self.handled(since, "the release", None)

    def handled(self, since, what, ack):
        released = self.wait_log(r"window: left button released", since=since)
        lines = self.text()[since:released.end()]
        check(ack is None or re.search(ack, lines),
              f"{what} was handled as:\n{lines}\nexpected a line /{ack}/")
        return lines

    def move(self, gx, gy, ack):
        since = self.mark()
        sx, sy = self.screen_point(gx, gy)
        self.xdotool("mousemove", str(sx), str(sy))
        self.wait_log(ack, since=since)

    def run_passes(self, n):
        """Runs `n` passes, paused and stepped, then lets the window run on:
        `n` passes whatever the machine's load."""
        paused = int(self.key("space", r"window: paused at pass (\d+)").group(1))
        for i in range(1, n + 1):
            self.key("n", rf"window: stepped to pass {paused + i}\b")
        self.key("space", rf"window: running at pass {paused + n}\b")

    def screenshot(self):
        return self.x.screenshot()

    def gauge_area(self, shot):
        """What the frame's view shows of the gauge area."""
        x, y = self.origin[0] + self.view[0], self.origin[1] + self.view[1]
        return shot.crop((x, y, x + self.view[2], y + self.view[3]))

    def wait_gauge_area(self, reference, timeout=STEP_TIMEOUT):
        """Polls screenshots until what the frame's view shows equals
        `reference` (a headless frame) where the view's scroll puts it,
        pixel for pixel."""
        check(reference.size == tuple(self.area),
              f"the headless frame is {reference.size}, the window's gauge area {self.area}")
        sx, sy = self.scroll
        want = reference.convert("RGB").crop((sx, sy, sx + self.view[2], sy + self.view[3]))
        deadline = time.time() + timeout
        while True:
            got = self.gauge_area(self.screenshot())
            differ = count_differences(got, want)
            if differ == 0:
                return got
            if time.time() > deadline:
                self.keep_mismatch(got, want)
                raise Failure(f"the gauge area: expected the headless frame, got {differ} "
                              f"pixels different, in {difference_mask(got, want).getbbox()} "
                              f"(mismatch-*.png)")
            time.sleep(0.2)

    def keep_mismatch(self, got, want):
        got.save(os.path.join(self.work, "mismatch-got.png"))
        want.save(os.path.join(self.work, "mismatch-expected.png"))
        difference_mask(got, want).save(os.path.join(self.work, "mismatch-pixels.png"))

    def close(self, expect_exit, timeout=60):
        self.xdotool("key", "Escape")
        try:
            status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("gaugeview did not end within a minute of Escape")
        check(status == expect_exit, f"gaugeview exited with {status}, expected {expect_exit}")

    def processes(self):
        """(pid, command line) of each Wine process of this run now running."""
        return tagged_processes(self.tag)

    def check_nothing_left(self):
        """Once gaugeview has ended, nothing it started runs on: no gauge
        host, nothing a library started (what is found is ended here)."""
        check(self.process.poll() is not None, "gaugeview is still running")
        left = left_running(self.tag)
        check(not left, "left running after gaugeview ended: "
                        + "; ".join(f"{pid} {args}" for pid, args in left))

    def kill(self):
        if self.process.poll() is None:
            os.kill(self.process.pid, signal.SIGKILL)
            self.process.wait()
        self.out.close()
        self.err.close()


# ---------------------------------------------------------------- files the window follows


def copy_build(data, path):
    """Writes a build over the open library in place, as a linker does."""
    with open(path, "r+b") as f:
        f.truncate(0)
        f.write(data)
