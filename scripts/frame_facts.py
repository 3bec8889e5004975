"""The records' layout and the panel's numbers, as the host build's
frame_facts program describes them from the module headers
(build/host/frame_facts.json), for the scripts and tests that read or run a
gauge library from outside:

    facts = frame_facts.load()
    facts.offset("GaugeHeader", "update_fn"), facts.size("MouseRect")
    facts.code("ALTITUDE_TOKEN"), facts.services  # [(offset, name, arguments)]

The file's place can be given, or set in GAUGE_FRAME_FACTS. A missing or
unreadable file raises FactsMissing with a message that says how to make it.
"""

import json
import os
from pathlib import Path

DEFAULT_PATH = Path(__file__).resolve().parent.parent / "build" / "host" / "frame_facts.json"


class FactsMissing(Exception):
    """The description cannot be read; the message names the file and the remedy."""


class FrameFacts:
    def __init__(self, data, path):
        self.path = path
        try:
            self.records = data["records"]
            self.codes = data["codes"]
            self.service_table_size = data["service_table_size"]
            self.services = [(s["offset"], s["name"], s["arguments"]) for s in data["services"]]
        except (KeyError, TypeError) as missing:
            raise FactsMissing(f"{path}: not a description of the records "
                               f"(no {missing}); rebuild it with ./build.sh") from None

    def offset(self, record, field):
        try:
            return self.records[record][field]
        except KeyError:
            raise FactsMissing(f"{self.path}: no field {record}.{field}; "
                               "rebuild it with ./build.sh") from None

    def size(self, record):
        return self.offset(record, "size")

    def code(self, name):
        try:
            return self.codes[name]
        except KeyError:
            raise FactsMissing(f"{self.path}: no number named {name}; "
                               "rebuild it with ./build.sh") from None


def load(path=None):
    path = Path(path or os.environ.get("GAUGE_FRAME_FACTS") or DEFAULT_PATH)
    try:
        with open(path, encoding="utf-8") as file:
            data = json.load(file)
    except FileNotFoundError:
        raise FactsMissing(f"{path}: missing; the host build writes it "
                           "(./build.sh, or cmake --build --preset host)") from None
    except (OSError, ValueError) as error:
        raise FactsMissing(f"{path}: cannot be read ({error}); "
                           "rebuild it with ./build.sh") from None
    return FrameFacts(data, path)
