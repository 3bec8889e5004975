#!/usr/bin/python3
"""Holds gaugeview's code to its map of rooms: the table of panel_host/README.md
whose heading row is `| room | what it holds | may include |`. Each row names a
room (a folder) and the folders its code may include from, which may hold only
rooms of the rows above it; its own room it may always include. A path in the
table names a folder of panel_host/ (`./` is panel_host/ itself) where there is
one, else a folder of the repository's top (`lib/...`, `frame/`).

Every .h and .cpp under panel_host/ must lie in a room, and each of its
`#include "..."` lines must name a file, found as the compiler finds it (beside
the including file, then from the repository's top, then from panel_host/),
that lies in its own room or under a folder its row names. Anything else is
printed as `file:line: why`, and the check fails (exit status 1); a map that
cannot be read, or whose arrows do not run one way, gives exit status 2.

    check-rooms.py [repository]
"""

import os
import re
import sys

HEADING = ["room", "what it holds", "may include"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = (".h", ".cpp")


class MapError(Exception):
    """The map cannot be read; the message says where and why."""


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def folder(repo, written, where):
    """The repository-relative folder a path of the map names."""
    name = written.strip("/")
    for base in ("panel_host", ""):
        path = os.path.normpath(os.path.join(base, name))
        if os.path.isdir(os.path.join(repo, path)):
            return path
    raise MapError(f"{where}: `{written}` names no folder of panel_host/ or of the top")


def read_map(repo):
    """{room folder: [folders it may include]}, folders relative to the repository."""
    readme = os.path.join("panel_host", "README.md")
    try:
        with open(os.path.join(repo, readme), encoding="utf-8") as f:
            lines = f.read().split("\n")
    except OSError as error:
        raise MapError(f"{readme}: {error.strerror}") from error
    start = next((i for i, line in enumerate(lines) if cells(line) == HEADING), None)
    if start is None:
        raise MapError(f"{readme}: no table headed | {' | '.join(HEADING)} |")
    rooms = {}
    lines_of = {}
    for number in range(start + 2, len(lines)):
        line = lines[number]
        if not line.startswith("|"):
            break
        where = f"{readme}:{number + 1}"
        row = cells(line)
        if len(row) != len(HEADING):
            raise MapError(f"{where}: a row of {len(row)} cells, not {len(HEADING)}")
        named = re.findall(r"`([^`]+)`", row[0])
        if len(named) != 1:
            raise MapError(f"{where}: the room is not one `folder`")
        room = folder(repo, named[0], where)
        if room in rooms:
            raise MapError(f"{where}: {room} is in the map twice")
        rooms[room] = [folder(repo, w, where) for w in re.findall(r"`([^`]+)`", row[2])]
        lines_of[room] = where
    if not rooms:
        raise MapError(f"{readme}:{start + 1}: the map has no room")
    # The arrows run one way: a row names no room of its own line or below.
    order = list(rooms)
    for place, room in enumerate(order):
        for allowed in rooms[room]:
            for other in order[place:]:
                if other == allowed or other.startswith(allowed + "/"):
                    raise MapError(
                        f"{lines_of[room]}: {room} may include {allowed}, which holds"
                        f" {other}, a room not above it"
                    )
    return rooms


def resolve(repo, source, written):
    """The repository-relative file an include names, or None."""
    for base in (os.path.dirname(source), "", "panel_host"):
        path = os.path.normpath(os.path.join(base, written))
        if not path.startswith("..") and os.path.isfile(os.path.join(repo, path)):
            return path
    return None


def under(path, top):
    return path.startswith(top + "/")


def problems(repo, rooms):
    found = []
    for here, dirs, files in os.walk(os.path.join(repo, "panel_host")):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCES):
                continue
            source = os.path.relpath(os.path.join(here, name), repo)
            room = os.path.dirname(source)
            if room not in rooms:
                found.append(f"{source}: lies in no room of the map")
                continue
            with open(os.path.join(repo, source), encoding="utf-8") as f:
                for number, line in enumerate(f, start=1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = resolve(repo, source, m.group(1))
                    if target is None:
                        found.append(f"{source}:{number}: \"{m.group(1)}\" names no file")
                    elif os.path.dirname(target) != room and not any(
                        under(target, allowed) for allowed in rooms[room]
                    ):
                        found.append(
                            f"{source}:{number}: includes {target}, which {room}/ may not"
                            f" (it may include {', '.join(rooms[room]) or 'nothing else'})"
                        )
    return found


def main(argv):
    repo = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    try:
        rooms = read_map(repo)
    except MapError as error:
        print(f"check-rooms: {error}", file=sys.stderr)
        return 2
    found = problems(repo, rooms)
    for problem in found:
        print(problem, file=sys.stderr)
    if found:
        print(f"check-rooms: {len(found)} against the map of panel_host/README.md", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
