"""Wine runs told apart by a tag: a variable of the environment (TAG) that
every Wine process a run starts inherits, gaugeview.exe, the gauge host it
starts and whatever a library starts in turn. What of a run is left once it
has ended is the live processes holding its tag, Wine's own programs
(which serve the prefix, not the run) set aside."""
import collections
import os
import re
import signal
import subprocess
import tempfile
import time

TAG = "GAUGEVIEW_TEST_RUN"
GRACE = 5  # seconds a run's processes may take to go once it has ended

# What Wine itself runs for a prefix while its server is up: not the run's.
WINE_SYSTEM = re.compile(r"(^|[\\/])(wineserver\d*|services|winedevice|plugplay|svchost|rpcss|"
                         r"explorer|wineboot|winemenubuilder|conhost)(\.exe)?( |$)", re.I)


def wine_processes(match):
    """(pid, command line) of every live process, not one of Wine's own
    programs, whose environment holds an entry `match` accepts."""
    ps = subprocess.run(["ps", "-eo", "pid=,stat=,args="], capture_output=True, text=True,
                        check=True).stdout
    found = []
    for line in ps.splitlines():
        pid, stat, args = (line.split(None, 2) + [""])[:3]
        if stat.startswith("Z") or int(pid) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % pid, "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue
        if any(match(e) for e in environ) and not WINE_SYSTEM.search(args.split(" ")[0]):
            found.append((int(pid), args.strip()))
    return found


def tagged_processes(tag):
    """(pid, command line) of each process of the run tagged `tag` now
    running."""
    entry = ("%s=%s" % (TAG, tag)).encode()
    return wine_processes(lambda e: e == entry)


def left_running(tag):
    """What of the run tagged `tag` still runs GRACE seconds after it ended
    (then ended here, so that it cannot spoil the next runs)."""
    deadline = time.monotonic() + GRACE
    while True:
        found = tagged_processes(tag)
        if not found or time.monotonic() > deadline:
            break
        time.sleep(0.2)
    for pid, _ in found:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    return found


Result = collections.namedtuple("Result", "status out err seconds left")


def run(command, folder, tag, time_bound, env=None):
    """Runs `command` in `folder` with the tag `tag` in its environment
    (`env`, or this process's): status (None when it did not end within
    `time_bound` seconds), outputs, seconds and what of it was left running
    (at the time bound, for a hang; the run is then killed). The outputs go
    to files, not pipes, so that the end of the run is the end of the
    program Wine ran, not of whatever inherited its output."""
    env = dict(os.environ if env is None else env)
    env[TAG] = tag
    start = time.monotonic()
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        process = subprocess.Popen(command, stdout=out, stderr=err, cwd=folder, env=env,
                                   start_new_session=True)
        try:
            status = process.wait(timeout=time_bound)
            seconds = time.monotonic() - start
            left = left_running(tag)
        except subprocess.TimeoutExpired:
            status = None
            seconds = time.monotonic() - start
            left = tagged_processes(tag)
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            left_running(tag)
        out.seek(0)
        err.seek(0)
        return Result(status, out.read().decode("latin-1"), err.read().decode("latin-1"),
                      seconds, left)
