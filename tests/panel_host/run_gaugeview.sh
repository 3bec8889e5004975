#!/bin/sh
# Runs gaugeview.exe under Wine for a test and checks how it ends.
#   run_gaugeview.sh <wine prefix> <gaugeview.exe> [--exit N] [--message TEXT]... -- <arguments>
# Passes when gaugeview exits with N (default 0) and its error output holds
# every TEXT given. Prints what gaugeview printed either way.
set -u
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1
exe=$2
shift 2
want_exit=0
messages=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    case $1 in
    --exit) want_exit=$2; shift 2 ;;
    --message) messages="$messages
$2"; shift 2 ;;
    *) echo "run_gaugeview.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
[ $# -gt 0 ] && shift
if [ ! -f "$exe" ]; then
    echo "FAIL: $exe does not exist: build the windows preset first (./build.sh)" >&2
    exit 1
fi
out=$(mktemp)
err=$(mktemp)
"$here/../../scripts/run-wine.sh" "$prefix" "$exe" "$@" >"$out" 2>"$err"
status=$?
cat "$out"
cat "$err" >&2
failed=0
if [ "$status" != "$want_exit" ]; then
    echo "FAIL: gaugeview exited with $status, expected $want_exit" >&2
    failed=1
fi
if [ -n "$messages" ]; then
    printf '%s\n' "$messages" | while IFS= read -r m; do
        [ -z "$m" ] && continue
        if ! grep -qF -- "$m" "$err"; then
            echo "FAIL: the error output does not contain: $m" >&2
            exit 1
        fi
    done || failed=1
fi
rm -f "$out" "$err"
exit $failed
