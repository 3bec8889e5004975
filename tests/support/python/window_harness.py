"""gaugeview's live window as the tests see it: the real gaugeview.exe
under Wine, in an X server of its own (Xvfb), driven with xdotool and
captured with ImageMagick's import.

A Window reads what the window prints on its console ("window: ...": every
change it shows, a line for every input it handles) and waits for a line or
a state there, or polls screenshots until the gauge area equals a headless
frame; never for a number of passes to go by in some time, as a busy
machine runs fewer of them. Runs at once each take an X display number of
their own and each a Wine prefix of its own over one prepared shared one
(prepare_shared_prefix, made once under a lock).
"""
import fcntl
import io
import os
import re
import shutil
import signal
import subprocess
import time

from PIL import Image, ImageChops

from wine_run import TAG, left_running, tagged_processes

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                     ".."))
RUN_WINE = os.path.join(ROOT, "scripts", "run-wine.sh")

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


class Failure(Exception):
    pass


def check(ok, message):
    if not ok:
        raise Failure(message)


# ---------------------------------------------------------------- Wine prefixes
#
# A Wine prefix is about 600 MB, nearly all of it Wine's own libraries under
# drive_c, which a run only reads; what a run writes is the registry, in the
# prefix's top folder. The cases share one prepared prefix's drive_c, and
# each has a small prefix of its own with a copy of the registry: so each has
# a Wine server of its own (a server is a prefix's), which it needs, as the
# programs of one server share one desktop whose foreground window takes the
# keys, and cases run at once.

REGISTRY = ("system.reg", "user.reg", "userdef.reg", ".update-timestamp")


def wine_version():
    return subprocess.run(["wine", "--version"], capture_output=True, text=True,
                          timeout=60).stdout.strip()


def prepare_shared_prefix(work, exe):
    """The prepared prefix under `work`, made once: the first case (or the
    suite's set-up) makes it under a lock, the others wait for it and find it
    made. One made by another Wine version is made afresh."""
    os.makedirs(work, exist_ok=True)
    prefix = os.path.join(work, "wine-prefix")
    made_by = os.path.join(prefix, "made-by")
    version = wine_version()
    with open(os.path.join(work, "wine-prefix.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        try:
            with open(made_by) as f:
                if f.read() == version:
                    return prefix
        except OSError:
            pass
        subprocess.run([RUN_WINE, "--stop", prefix], timeout=120)
        shutil.rmtree(prefix, ignore_errors=True)
        env = dict(os.environ, RUN_WINE_LINGER="0")
        made = subprocess.run([RUN_WINE, prefix, exe, "--help"], env=env, capture_output=True,
                              text=True, timeout=600)
        check(made.returncode == 0, f"making the Wine prefix {prefix} failed "
                                    f"({made.returncode}):\n{made.stdout}{made.stderr}")
        # The registry is written out when the prefix's server ends.
        subprocess.run(["wineserver", "-w"], env=dict(env, WINEPREFIX=prefix), timeout=300)
        for name in REGISTRY:
            check(os.path.isfile(os.path.join(prefix, name)), f"the new prefix has no {name}")
        with open(made_by, "w") as f:
            f.write(version)
    return prefix


def own_prefix(shared, path):
    """A prefix at `path` of its own registry over the shared drive_c (under
    2 MB)."""
    subprocess.run([RUN_WINE, "--stop", path], timeout=120)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(os.path.join(path, "dosdevices"))
    for name in REGISTRY:
        shutil.copy2(os.path.join(shared, name), os.path.join(path, name))
    os.symlink(os.path.join(shared, "drive_c"), os.path.join(path, "drive_c"))
    os.symlink("../drive_c", os.path.join(path, "dosdevices", "c:"))
    os.symlink("/", os.path.join(path, "dosdevices", "z:"))
    return path


# ---------------------------------------------------------------- pictures

def difference_mask(a, b):
    """An L picture, 255 where `a` and `b` differ in any channel, else 0."""
    r, g, b_ = ImageChops.difference(a, b).split()
    return ImageChops.lighter(ImageChops.lighter(r, g), b_).point(lambda v: 255 if v else 0)


def count_differences(a, b):
    if a.size != b.size:
        return a.size[0] * a.size[1]
    return difference_mask(a, b).histogram()[255]


def count_colour(picture, colour):
    counts = picture.getcolors(picture.width * picture.height) or []
    return next((n for n, c in counts if c == colour), 0)


# ---------------------------------------------------------------- X and Wine

DEFAULT_DISPLAYS = "71-99"


def display_range():
    text = os.environ.get("GAUGEVIEW_TEST_DISPLAYS", DEFAULT_DISPLAYS)
    first, _, last = text.partition("-")
    return range(int(first), int(last or first) + 1)


class XServer:
    """An Xvfb of our own on the first free display number of `displays`
    (default: the range GAUGEVIEW_TEST_DISPLAYS gives)."""

    def __init__(self, width=1280, height=1024, displays=None):
        self.process = None
        self.size = (width, height)
        self.displays = display_range() if displays is None else displays
        # More cases may run at once than the range has numbers: wait for one
        # to come free rather than fail.
        deadline = time.time() + 240
        while not self.start(width, height):
            if time.time() > deadline:
                raise Failure("no free X display number in "
                              f"{self.displays[0]}-{self.displays[-1]}")
            time.sleep(0.5)

    def start(self, width, height):
        for n in self.displays:
            if os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
                continue
            # A key held down longer than the autorepeat delay repeats; on
            # a busy machine xdotool's press and release can lie that far
            # apart, so the delay is made longer than any test.
            process = subprocess.Popen(
                ["Xvfb", f":{n}", "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp",
                 "-ardelay", "100000", "-arinterval", "100000"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # Another test may have started a server on the same number at
            # the same moment: ours is the one whose pid the lock file holds.
            deadline = time.time() + 20
            owned = False
            while time.time() < deadline and process.poll() is None:
                try:
                    with open(f"/tmp/.X{n}-lock") as lock:
                        holder = int(lock.read().strip() or 0)
                except (OSError, ValueError):
                    holder = 0
                if holder == process.pid and os.path.exists(f"/tmp/.X11-unix/X{n}"):
                    owned = True
                    break
                if holder not in (0, process.pid):
                    break
                time.sleep(0.05)
            if owned:
                self.process = process
                self.display = f":{n}"
                return True
            if process.poll() is None:
                process.kill()
            process.wait()
        return False

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        return env

    def screenshot(self):
        """The whole screen, as RGB."""
        data = subprocess.run(["import", "-window", "root", "png:-"], env=self.env(),
                              capture_output=True, check=True, timeout=60).stdout
        return Image.open(io.BytesIO(data)).convert("RGB")

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Wine:
    def __init__(self, prefix, exe):
        self.prefix = prefix
        self.exe = exe

    def headless(self, *args, expect=0):
        """Runs gaugeview without a display; returns its output."""
        result = subprocess.run([RUN_WINE, self.prefix, self.exe, *args],
                                capture_output=True, text=True, timeout=300)
        check(result.returncode == expect,
              f"headless gaugeview {' '.join(args)} exited with {result.returncode}, "
              f"expected {expect}:\n{result.stdout}\n{result.stderr}")
        return result.stdout

    def command(self, *args):
        """The command line that runs gaugeview with `args`."""
        return [RUN_WINE, self.prefix, self.exe, *args]

    def stop_server(self):
        subprocess.run([RUN_WINE, "--stop", self.prefix], timeout=120)

    def temp_copies(self, data):
        """The files of the prefix's temp folders that hold `data` (a
        library the window runs from a copy)."""
        found = []
        for root, _, files in os.walk(os.path.join(self.prefix, "drive_c", "users")):
            for name in files:
                if name.startswith("gaugeview-") and name.endswith(".gau"):
                    path = os.path.join(root, name)
                    try:
                        with open(path, "rb") as f:
                            if f.read() == data:
                                found.append(path)
                    except OSError:
                        pass  # another case's copy, gone as we looked
        return found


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


# ---------------------------------------------------------------- the readout


def check_sliders_shown(w):
    """Every slider lies in the readout's view, on the screen."""
    rx, ry, rw, rh = w.readout_view
    ox, oy = w.origin
    for name, box in w.sliders.items():
        check(box is not None, f"the {name} slider is out of view")
        x, y, width, height = box
        check(x >= ox + rx and y >= oy + ry and x + width <= ox + rx + rw and
              y + height <= oy + ry + rh, f"the {name} slider at {box} is not in the readout's "
                                          f"view {w.readout_view} at {w.origin}")


def check_last_readout_line(w):
    """The readout scrolled to its end shows its last line above the margin
    at the bottom of its view: the lowest text pixels lie just above it, and
    below them is only the readout's background."""
    rx, ry, rw, rh = w.readout_view
    ox, oy = w.origin
    deadline = time.time() + STEP_TIMEOUT
    while True:
        column = w.screenshot().crop((ox + rx, oy + ry, ox + rx + rw, oy + ry + rh))
        rows = [y for y in range(rh - 40, rh)
                if count_colour(column.crop((0, y, rw, y + 1)), TEXT) > 0]
        margin = column.crop((0, rh - MARGIN, rw, rh))
        if rows and rh - 20 - MARGIN <= rows[-1] < rh - MARGIN and \
                count_colour(margin, READOUT_BACKGROUND) == rw * MARGIN:
            return
        if time.time() > deadline:
            column.save(os.path.join(w.work, "readout-end.png"))
            raise Failure(f"the readout's end: text rows {rows[-3:]} of its {rh} in view, the "
                          f"last line expected just above the {MARGIN}-pixel margin "
                          f"(readout-end.png)")
        time.sleep(0.2)


# ---------------------------------------------------------------- files the window follows


def copy_build(data, path):
    """Writes a build over the open library in place, as a linker does."""
    with open(path, "r+b") as f:
        f.truncate(0)
        f.write(data)
