"""An X server of the tests' own: an Xvfb on the first free display number
of a range (GAUGEVIEW_TEST_DISPLAYS, default 71-99), the one whose lock file
holds its pid, and screenshots of it taken with ImageMagick's import."""
import io
import os
import subprocess
import time

from PIL import Image

from checks import Failure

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
