"""The gauge libraries as scripts/gauge-libraries.txt lists them, for the tests
that check what the build and the packages hold."""
import os
from collections import namedtuple

Gauge = namedtuple("Gauge", "folder file version ships")


def gauges(repo):
    """Every listed gauge, in list order."""
    with open(os.path.join(repo, "scripts", "gauge-libraries.txt"), encoding="ascii") as f:
        return [Gauge(*line.split()) for line in f if line.strip() and not line.startswith("#")]


def released(repo):
    """The library files that ship to simmers, in release order."""
    return [g.file for g in gauges(repo) if g.ships == "release"]
