"""gaugeview under Wine, as the live window's tests run it: a prepared
prefix shared by every run (prepare_shared_prefix, made once under a lock),
a small prefix of its own for each run over it (own_prefix), and Wine, which
runs gaugeview in one.

A Wine prefix is about 600 MB, nearly all of it Wine's own libraries under
drive_c, which a run only reads; what a run writes is the registry, in the
prefix's top folder. The runs share one prepared prefix's drive_c, and each
has a small prefix of its own with a copy of the registry: so each has a Wine
server of its own (a server is a prefix's), which it needs, as the programs
of one server share one desktop whose foreground window takes the keys, and
several run at once.
"""
import fcntl
import os
import shutil
import subprocess

from checks import check

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                     ".."))
RUN_WINE = os.path.join(ROOT, "scripts", "run-wine.sh")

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
