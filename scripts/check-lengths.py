#!/usr/bin/python3
"""Holds our source files to their lengths: none over 600 lines, and none
under panel_host/win/window/ (the live window, a part a file) over 400. A
file that outgrows its limit is split by job, not let through.

The sources are the C, C++, assembly, Python, shell and CMake files, the
resource and module-definition files, and the scripts without an extension
(a first line `#!`), anywhere in the repository but in a build tree (build/,
dist/, any folder holding a CMakeCache.txt), where the generated ones lie,
and in hidden folders. Lines are counted as `wc -l` counts them, a last line
without its newline included.

A file being split while this is written may stand in LONG_FOR_NOW with the
reason; it passes until it is within its limit, and then the entry must go
(the check names it), so that the list holds only what is still to do.

Each file over its limit is printed as `file: N lines, more than M`, and the
check fails (exit status 1).

    check-lengths.py [repository]
"""

import os
import sys

# The first limit whose folder holds a file is the file's.
LIMITS = [("panel_host/win/window/", 400), ("", 600)]

# Files let through for now, with the reason.
LONG_FOR_NOW: dict[str, str] = {}

EXTENSIONS = (".h", ".cpp", ".c", ".S", ".py", ".sh", ".cmake", ".rc", ".def")
BUILD_TREES = ("build", "dist")


def is_source(path, name):
    if name.endswith(EXTENSIONS) or name == "CMakeLists.txt":
        return True
    if "." in name:
        return False
    try:
        with open(path, "rb") as f:
            return f.read(2) == b"#!"
    except OSError:
        return False


def sources(repo):
    """Every source file, repository-relative with `/`, in a stable order."""
    found = []
    for here, dirs, files in os.walk(repo):
        top = here == repo
        dirs[:] = sorted(
            d
            for d in dirs
            if not d.startswith(".")
            and d != "__pycache__"
            and not (top and d in BUILD_TREES)
            and not os.path.isfile(os.path.join(here, d, "CMakeCache.txt"))
        )
        for name in sorted(files):
            path = os.path.join(here, name)
            if is_source(path, name):
                found.append(os.path.relpath(path, repo).replace(os.sep, "/"))
    return found


def lines_of(path):
    with open(path, "rb") as f:
        data = f.read()
    return data.count(b"\n") + (1 if data and not data.endswith(b"\n") else 0)


def limit_of(source):
    return next((most, folder) for folder, most in LIMITS if source.startswith(folder))


def problems(repo, long_for_now=None):
    """(problems, let through): a line for each file over its limit and for
    each entry of the list no longer needed; a line for each file let
    through."""
    long_for_now = LONG_FOR_NOW if long_for_now is None else long_for_now
    found, passed = [], []
    listed = set(long_for_now)
    for source in sources(repo):
        count = lines_of(os.path.join(repo, source))
        most, folder = limit_of(source)
        limit = f"the {most} of {folder}" if folder else str(most)
        if source in long_for_now:
            listed.discard(source)
            if count > most:
                passed.append(f"{source}: {count} lines, let through ({long_for_now[source]})")
            else:
                found.append(
                    f"{source}: {count} lines, within {limit}: take it off"
                    " LONG_FOR_NOW in scripts/check-lengths.py"
                )
        elif count > most:
            found.append(f"{source}: {count} lines, more than {limit}")
    for source in sorted(listed):
        found.append(
            f"{source}: no such source file: take it off LONG_FOR_NOW in scripts/check-lengths.py"
        )
    return found, passed


def main(argv):
    repo = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    if not os.path.isdir(repo):
        print(f"check-lengths: {repo}: no such folder", file=sys.stderr)
        return 2
    found, passed = problems(repo)
    for line in passed:
        print(line)
    for problem in found:
        print(problem, file=sys.stderr)
    if found:
        print(f"check-lengths: {len(found)} to split or to take off the list", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
