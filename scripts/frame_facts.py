"""The records' layout and the panel's numbers, as the host build's
frame_facts program describes them from the module headers
(build/host/frame_facts.json), for the scripts and tests that read or run a
gauge library from outside:

    facts = frame_facts.load()
    facts.offset("GaugeHeader", "update_fn"), facts.size("MouseRect")
    facts.code("ALTITUDE_TOKEN"), facts.services  # [(offset, name, arguments)]
    facts.fact("limits", "MAX_PICTURE_PIXELS"), facts.fact("versions", "RELEASE")
    facts.picture("vexlo_dial.bmp")["width"], facts.fact("exit_statuses", "EXIT_BAD_INPUT")

The file's place can be given, or set in GAUGE_FRAME_FACTS. A missing or
unreadable file raises FactsMissing with a message that says how to make it.

From a shell script (what the packing scripts read the versions and limits
by), each printing one line a value:

    frame_facts.py [--facts <file>] value <group> <name>
    frame_facts.py [--facts <file>] readme-facts
"""

import argparse
import json
import os
import sys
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
            self.groups = {group: data[group]
                           for group in ("limits", "versions", "exit_statuses")}
            self.pictures = data["pictures"]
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

    def fact(self, group, name):
        """A limit, a version or an exit status, by the name the build gives it."""
        try:
            return self.groups[group][name]
        except KeyError:
            raise FactsMissing(f"{self.path}: no {group} entry named {name}; "
                               "rebuild it with ./build.sh") from None

    def picture(self, file):
        """The picture drawn into `file` (its library, id, size, see_through)."""
        for picture in self.pictures:
            if picture["file"] == file:
                return picture
        raise FactsMissing(f"{self.path}: no picture {file}; rebuild it with ./build.sh")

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


def readme_text(name, value):
    """A limit as a readme gives it: bytes as whole MiB, counts with
    thousands commas."""
    if name.endswith("_BYTES") and value % (1 << 20) == 0:
        return f"{value >> 20} MiB"
    return f"{value:,}"


def main(argv):
    parser = argparse.ArgumentParser(prog="frame_facts.py")
    parser.add_argument("--facts", help="the file (default: the host build's)")
    commands = parser.add_subparsers(dest="command", required=True)
    value = commands.add_parser("value", help="print one value")
    value.add_argument("group", choices=("limits", "versions", "exit_statuses"))
    value.add_argument("name")
    commands.add_parser("readme-facts",
                        help="print a sed line s/@NAME@/text/g for every limit and exit status")
    args = parser.parse_args(argv)
    try:
        facts = load(args.facts)
        if args.command == "value":
            print(facts.fact(args.group, args.name))
        else:
            for name, limit in facts.groups["limits"].items():
                print(f"s/@{name}@/{readme_text(name, limit)}/g")
            for name, status in facts.groups["exit_statuses"].items():
                print(f"s/@{name}@/{status}/g")
    except FactsMissing as problem:
        print(f"frame_facts.py: {problem}", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
