"""The command line of a file of live-window cases beside window_test.py:

    <file>.py --case <name> --exe gaugeview.exe --dist <folder> [--fixtures <folder>]
              --work <folder>

Each case is a function of window_test's Case: its Wine prefix, X server
and windows, reported and ended as window_test.py does."""
import argparse
import shutil
import sys


def main(cases, case_class):
    parser = argparse.ArgumentParser()
    parser.add_argument("--case", choices=sorted(cases), required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--dist", required=True)
    parser.add_argument("--fixtures")
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    c = None
    try:
        c = case_class(args)
        cases[args.case](c)
    except Exception as failure:  # xdotool's and import's errors are failures too
        if c is None:
            print(f"FAIL: {args.case}: {failure}")
        else:
            c.report(failure)
        return 1
    finally:
        if c is not None:
            c.cleanup()
    shutil.rmtree(c.work, ignore_errors=True)
    print(f"ok: {args.case}")
    return 0


def run(cases, case_class):
    sys.exit(main(cases, case_class))
