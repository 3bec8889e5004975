#!/usr/bin/env python3
"""The test programs valgrind's memcheck runs, taken from CTest's own list.

Reads `ctest -N --show-only=json-v1` of a build on standard input and prints,
one line each, a shell-quoted command that runs one test program whole:
every program of the build's tests/ folder that a test runs on its own (no
fixture of another test), with the arguments its tests give it other than
GoogleTest's filter. A test added or renamed is in the list by itself;
the programs left out are named below, each with its reason, and a name
there that no test runs any more is an error, so the list cannot drift.

    ctest --test-dir build/native32 -N --show-only=json-v1 | scripts/memcheck_programs.py build/native32
"""
import json
import os
import shlex
import sys

# Programs memcheck does not run, and why.
LEFT_OUT = {
    # Built with UndefinedBehaviorSanitizer, whose run-time valgrind does not take.
    "unit/radar_altimeter_ubsan_test": "built with a sanitizer",
}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: memcheck_programs.py <build folder> < ctest json")
    tests_dir = os.path.join(os.path.abspath(sys.argv[1]), "tests") + os.sep
    listing = json.load(sys.stdin)
    commands = {}  # program -> its arguments, in the order first seen
    seen = set()
    for test in listing.get("tests", []):
        command = test.get("command") or []
        if not command or not command[0].startswith(tests_dir):
            continue
        program = command[0][len(tests_dir):]
        seen.add(program)
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        if "FIXTURES_REQUIRED" in properties or program in LEFT_OUT:
            continue
        arguments = [a for a in command[1:] if not a.startswith("--gtest_")]
        commands.setdefault(program, arguments)
    gone = sorted(set(LEFT_OUT) - seen)
    if gone:
        sys.exit("memcheck_programs.py: no test runs " + ", ".join(gone) +
                 " any more; take it out of LEFT_OUT")
    if not commands:
        sys.exit("memcheck_programs.py: CTest lists no test program")
    for program, arguments in commands.items():
        print(shlex.join([program, tests_dir + program, *arguments]))


if __name__ == "__main__":
    main()
