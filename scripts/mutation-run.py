#!/usr/bin/python3
"""A random mutation run: damaged copies of the built gauge libraries, each
run through gaugeview (a frame) and gauinfo, both under Wine, and each run
classified:

  refused   a clean refusal: the tool's refusal status (gaugeview 2, or 1
            for a panel window, which draws the others; gauinfo 1), the
            mutant named, no crash report
  accepted  exit 0 (the mutant is still a gauge the tool takes), with the
            frame written where the mode writes one
  crash     any other status, exit 0 without the frame, or a crash report
            in what it printed
  hang      no end within the time bound

gaugeview runs each mutant in every mode (--modes picks some): a frame,
--info, a scenario with a click and a frame, and a panel window holding it.

and, for each pair of runs on one mutant, whether gaugeview and gauinfo agree
(both take it or both refuse it). Prints the counts; exit 0 always (it
measures, it does not judge).

    scripts/mutation-run.py [--count N] [--seed S] [--jobs J] [--bound SECONDS]
                            [--modes frame,info,scenario,panel]
                            [--exes FOLDER]...   (default build/windows)

Each mutant's classes are written to <work>/results-<folder name>.txt. Each
--exes FOLDER is a Windows build folder holding
panel_host/gaugeview.exe and tools/gauinfo/gauinfo.exe; every folder given
runs the same mutants, so a baseline build and a new one can be compared.
"""
import argparse
import collections
import concurrent.futures
import os
import random
import shutil
import struct
import subprocess
import sys
import time

import pefile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "tests", "damaged"))
from damage_table_test import CRASH_TEXT, run  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RUN_WINE = os.path.join(REPO, "scripts", "run-wine.sh")
with open(os.path.join(REPO, "scripts", "gauge-libraries.txt"), encoding="ascii") as listed:
    LIBRARIES = [line.split()[1][:-len(".gau")] for line in listed
                 if line.strip() and not line.startswith("#")]


class Base:
    """A built library and where its headers, exports and records lie."""

    def __init__(self, name):
        with open(os.path.join(REPO, "dist", name + ".gau"), "rb") as f:
            self.data = f.read()
        pe = pefile.PE(data=self.data)
        self.name = name
        self.base = pe.OPTIONAL_HEADER.ImageBase
        self.size = pe.OPTIONAL_HEADER.SizeOfImage
        self.headers = (0, pe.sections[-1].get_file_offset() + 40)
        export = pe.OPTIONAL_HEADER.DATA_DIRECTORY[0]
        edata = pe.get_offset_from_rva(export.VirtualAddress)
        self.exports = (edata, edata + export.Size)
        data = [s for s in pe.sections if s.Name.rstrip(b"\0") == b".data"][0]
        self.records = (data.PointerToRawData, data.PointerToRawData + data.Misc_VirtualSize)


def a_value(rng, lib):
    kind = rng.randrange(7)
    if kind == 0:
        return 0
    if kind == 1:
        return rng.randrange(16)
    if kind == 2:
        return lib.base + rng.randrange(lib.size)  # an address inside the image
    if kind == 3:
        return lib.base + lib.size + rng.randrange(0x10000)  # just past it
    if kind == 4:
        return 0xFFFFFFFF - rng.randrange(16)
    if kind == 5:
        return 0x7FF80000  # the high word of a NaN
    return rng.randrange(1 << 32)


def mutate(rng, lib):
    """A damaged copy of `lib`: one to three words changed in its headers,
    its export directory or its records."""
    data = bytearray(lib.data)
    for _ in range(rng.randint(1, 3)):
        start, end = rng.choice([lib.headers, lib.exports, lib.records, lib.records])
        at = start + rng.randrange(max(1, (end - start) // 4)) * 4
        if rng.random() < 0.25:
            data[at + rng.randrange(4)] ^= 1 << rng.randrange(8)
        else:
            struct.pack_into("<I", data, at, a_value(rng, lib))
    return bytes(data)


def classify(result, refusal, name, frame=None):
    status, out, err, _ = result
    text = out + err
    if status is None:
        return "hang"
    if CRASH_TEXT.search(text.decode("latin-1")):
        return "crash"
    if status == 0:
        return "accepted" if frame is None or os.path.isfile(frame) else "crash"
    if status == refusal and name.encode() in text:
        return "refused"
    return "crash"


MODES = ("frame", "info", "scenario", "panel")
SCENARIO = "update\nclick 10 10\nupdate\ndraw scenario.png\n"


def write_background(path, width=800, height=600):
    """The panel windows' background, one for all: a plain 24-bit bitmap as
    large as the largest gauge."""
    row = (width * 3 + 3) & ~3
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", 54 + row * height, 0, 0, 54))
        f.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, row * height, 2835, 2835,
                            0, 0))
        f.write(bytes([90, 80, 70] * width + [0] * (row - width * 3)) * height)


def gaugeview_runs(gaugeview, prefix, path, modes):
    """(mode, command, refusal status, the frame it must write) of each mode,
    for the mutant at `path` in a folder of its own."""
    folder = os.path.dirname(path)
    stem = os.path.basename(path)[:-4]
    table = {
        "frame": ([path, "--out", os.path.join(folder, "frame.png")], 2,
                  os.path.join(folder, "frame.png")),
        "info": ([path, "--info"], 2, None),
        "scenario": ([path, os.path.join(folder, "clicks.txt"), "--out-dir", folder], 2,
                     os.path.join(folder, "scenario.png")),
        "panel": (["--panel-cfg", os.path.join(folder, "panel.cfg"), "--gauges", folder, "--out",
                   os.path.join(folder, "window.png")], 1, os.path.join(folder, "window.png")),
    }
    if "scenario" in modes:
        with open(os.path.join(folder, "clicks.txt"), "w") as f:
            f.write(SCENARIO)
    if "panel" in modes:
        with open(os.path.join(folder, "panel.cfg"), "w") as f:
            f.write("[Window00]\nfile=..\\background.bmp\ngauge00=%s, 0, 0\n" % stem)
    return [(mode,) + ([RUN_WINE, prefix, gaugeview] + table[mode][0],) + table[mode][1:]
            for mode in modes]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--count", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=17)
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--bound", type=float, default=20.0)
    parser.add_argument("--exes", action="append")
    parser.add_argument("--modes", default=",".join(MODES))
    parser.add_argument("--work", default=os.path.join(REPO, "build", "mutation-run"))
    args = parser.parse_args()
    folders = args.exes or [os.path.join(REPO, "build", "windows")]
    modes = [m for m in args.modes.split(",") if m]
    if not modes or any(m not in MODES for m in modes):
        parser.error("--modes takes some of " + ",".join(MODES))
    tools = ["gaugeview " + m for m in modes] + ["gauinfo"]

    shutil.rmtree(os.path.join(args.work, "mutants"), ignore_errors=True)
    os.makedirs(os.path.join(args.work, "mutants"))
    prefix = os.path.join(args.work, "prefix")
    write_background(os.path.join(args.work, "mutants", "background.bmp"))
    rng = random.Random(args.seed)
    bases = [Base(name) for name in LIBRARIES]
    mutants = []
    for i in range(args.count):
        lib = bases[i % len(bases)]
        name = "m%05d_%s" % (i, lib.name)
        os.makedirs(os.path.join(args.work, "mutants", name))
        path = os.path.join(args.work, "mutants", name, name + ".gau")
        with open(path, "wb") as f:
            f.write(mutate(rng, lib))
        mutants.append(path)

    for folder in folders:
        gaugeview = os.path.join(folder, "panel_host", "gaugeview.exe")
        gauinfo = os.path.join(folder, "tools", "gauinfo", "gauinfo.exe")
        run([RUN_WINE, prefix, gauinfo, "--help"], bound=120)  # makes the prefix once

        def every(path):
            name = os.path.basename(path)
            classes = []
            for _, command, refusal, frame in gaugeview_runs(gaugeview, prefix, path, modes):
                if frame is not None and os.path.exists(frame):
                    os.remove(frame)
                classes.append(classify(run(command, bound=args.bound), refusal, name, frame))
            info = run([RUN_WINE, prefix, gauinfo, path], bound=args.bound)
            return tuple(classes) + (classify(info, 1, name),)

        start = time.monotonic()
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            results = list(pool.map(every, mutants))
        seconds = time.monotonic() - start
        label = os.path.basename(os.path.normpath(folder))
        with open(os.path.join(args.work, "results-%s.txt" % label), "w") as f:
            for path, classes in zip(mutants, results):
                f.write("%s %s\n" % (os.path.basename(path), " ".join(
                    "%s=%s" % (tool.replace(" ", "-"), c) for tool, c in zip(tools, classes))))
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=prefix),
                       stderr=subprocess.DEVNULL)
        shown = os.path.relpath(folder, REPO) if folder.startswith(REPO) else folder
        for index, tool in enumerate(tools):
            counts = collections.Counter(r[index] for r in results)
            print("%-40s %-18s refused %5d  accepted %5d  crash %5d  hang %5d" %
                  (shown, tool, counts["refused"], counts["accepted"], counts["crash"],
                   counts["hang"]))
        # A frame of gaugeview against gauinfo: whether each takes the mutant.
        view = 0 if "frame" not in modes else modes.index("frame")
        agree = sum(1 for r in results if (r[view] == "accepted") == (r[-1] == "accepted"))
        both_accept = sum(1 for r in results if r[view] == r[-1] == "accepted")
        print("%-40s %s and gauinfo agree on %d of %d mutants (%d accepted by both); %.0f s" %
              ("", tools[view], agree, len(results), both_accept, seconds))
        for kind in ("gaugeview accepts, gauinfo refuses", "gauinfo accepts, gaugeview refuses"):
            picked = [m for m, r in zip(mutants, results)
                      if (r[view] == "accepted") != (r[-1] == "accepted") and
                      ((r[view] == "accepted") == kind.startswith("gaugeview"))]
            if picked:
                print("    %s: %d, e.g. %s" % (kind, len(picked), os.path.basename(picked[0])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
