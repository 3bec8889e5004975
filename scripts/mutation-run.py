#!/usr/bin/python3
"""A random mutation run: damaged copies of the built gauge libraries, each
run through gaugeview (a frame) and gauinfo, both under Wine, and each run
classified:

  refused   a clean refusal: the tool's refusal status (gaugeview 2, gauinfo
            1), the mutant named, no crash report
  accepted  exit 0 (the mutant is still a gauge the tool takes)
  crash     any other status, or a crash report in what it printed
  hang      no end within the time bound

and, for each pair of runs on one mutant, whether gaugeview and gauinfo agree
(both take it or both refuse it). Prints the counts; exit 0 always (it
measures, it does not judge).

    scripts/mutation-run.py [--count N] [--seed S] [--jobs J] [--bound SECONDS]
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


def classify(result, refusal, name):
    status, out, err, _ = result
    text = out + err
    if status is None:
        return "hang"
    if CRASH_TEXT.search(text.decode("latin-1")):
        return "crash"
    if status == 0:
        return "accepted"
    if status == refusal and name.encode() in text:
        return "refused"
    return "crash"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--count", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=17)
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--bound", type=float, default=20.0)
    parser.add_argument("--exes", action="append")
    parser.add_argument("--work", default=os.path.join(REPO, "build", "mutation-run"))
    args = parser.parse_args()
    folders = args.exes or [os.path.join(REPO, "build", "windows")]

    shutil.rmtree(os.path.join(args.work, "mutants"), ignore_errors=True)
    os.makedirs(os.path.join(args.work, "mutants"))
    prefix = os.path.join(args.work, "prefix")
    rng = random.Random(args.seed)
    bases = [Base(name) for name in LIBRARIES]
    mutants = []
    for i in range(args.count):
        lib = bases[i % len(bases)]
        path = os.path.join(args.work, "mutants", "m%05d_%s.gau" % (i, lib.name))
        with open(path, "wb") as f:
            f.write(mutate(rng, lib))
        mutants.append(path)

    for folder in folders:
        gaugeview = os.path.join(folder, "panel_host", "gaugeview.exe")
        gauinfo = os.path.join(folder, "tools", "gauinfo", "gauinfo.exe")
        run([RUN_WINE, prefix, gauinfo, "--help"], bound=120)  # makes the prefix once

        def both(path):
            name = os.path.basename(path)
            frame = path[:-4] + ".png"
            view = run([RUN_WINE, prefix, gaugeview, path, "--out", frame], bound=args.bound)
            info = run([RUN_WINE, prefix, gauinfo, path], bound=args.bound)
            return (classify(view, 2, name), classify(info, 1, name))

        start = time.monotonic()
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            results = list(pool.map(both, mutants))
        seconds = time.monotonic() - start
        label = os.path.basename(os.path.normpath(folder))
        with open(os.path.join(args.work, "results-%s.txt" % label), "w") as f:
            for path, (view, info) in zip(mutants, results):
                f.write("%s gaugeview %s gauinfo %s\n" % (os.path.basename(path), view, info))
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=prefix),
                       stderr=subprocess.DEVNULL)
        for tool, index in (("gaugeview", 0), ("gauinfo", 1)):
            counts = collections.Counter(r[index] for r in results)
            print("%-40s %-9s refused %5d  accepted %5d  crash %5d  hang %5d" %
                  (os.path.relpath(folder, REPO) if folder.startswith(REPO) else folder, tool,
                   counts["refused"], counts["accepted"], counts["crash"], counts["hang"]))
        agree = sum(1 for v, i in results if (v == "accepted") == (i == "accepted"))
        both_accept = sum(1 for v, i in results if v == i == "accepted")
        print("%-40s agree on %d of %d mutants (%d accepted by both); %.0f s" %
              ("", agree, len(results), both_accept, seconds))
        for kind in ("gaugeview accepts, gauinfo refuses", "gauinfo accepts, gaugeview refuses"):
            picked = [m for m, (v, i) in zip(mutants, results)
                      if (v == "accepted") != (i == "accepted") and
                      ((v == "accepted") == kind.startswith("gaugeview"))]
            if picked:
                print("    %s: %d, e.g. %s" % (kind, len(picked), os.path.basename(picked[0])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
