#!/bin/sh
# Runs gaugeview.exe under Wine for a test and checks how it ends.
#   run_gaugeview.sh <wine prefix> <gaugeview.exe> [checks]... -- <arguments>
# Checks:
#   --exit N         gaugeview exits with N (default 0)
#   --message TEXT   its error output holds TEXT (as many as given)
#   --stdout TEXT    its normal output holds TEXT (as many as given)
#   --not TEXT       neither output holds TEXT (as many as given)
#   --file PATH      PATH is a file that is not empty once it has ended
#   --no-file PATH   PATH does not exist once it has ended (removed first)
#   --in DIR         run it in DIR (made when missing)
# Every run must end within a minute, and no line it prints may end in a
# carriage return. Prints what gaugeview printed either way.
set -u
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1
exe=$2
shift 2
want_exit=0
messages=""
outputs=""
nots=""
files=""
no_files=""
dir=""
nl='
'
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    case $1 in
    --exit) want_exit=$2; shift 2 ;;
    --message) messages="$messages$nl$2"; shift 2 ;;
    --stdout) outputs="$outputs$nl$2"; shift 2 ;;
    --not) nots="$nots$nl$2"; shift 2 ;;
    --file) files="$files$nl$2"; shift 2 ;;
    --no-file) no_files="$no_files$nl$2"; shift 2 ;;
    --in) dir=$2; shift 2 ;;
    *) echo "run_gaugeview.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
[ $# -gt 0 ] && shift
if [ ! -f "$exe" ]; then
    echo "FAIL: $exe does not exist: build the windows preset first (./build.sh)" >&2
    exit 1
fi
printf '%s\n' "$no_files" | while IFS= read -r f; do
    [ -n "$f" ] && rm -f "$f"
done
wine_run="$here/../../scripts/run-wine.sh"
prefix=$(mkdir -p "$prefix" && cd "$prefix" && pwd)
out=$(mktemp)
err=$(mktemp)
if [ -n "$dir" ]; then
    mkdir -p "$dir"
    (cd "$dir" && timeout 60 "$wine_run" "$prefix" "$exe" "$@") >"$out" 2>"$err"
else
    timeout 60 "$wine_run" "$prefix" "$exe" "$@" >"$out" 2>"$err"
fi
status=$?
cat "$out"
cat "$err" >&2
failed=0
if [ "$status" = 124 ]; then
    echo "FAIL: gaugeview did not end within 60 seconds" >&2
    failed=1
elif [ "$status" != "$want_exit" ]; then
    echo "FAIL: gaugeview exited with $status, expected $want_exit" >&2
    failed=1
fi
# check <file> <what> <texts>: every text is in the file.
check() {
    printf '%s\n' "$3" | while IFS= read -r m; do
        [ -z "$m" ] && continue
        if ! grep -qF -- "$m" "$1"; then
            echo "FAIL: the $2 does not contain: $m" >&2
            exit 1
        fi
    done
}
check "$err" "error output" "$messages" || failed=1
check "$out" "output" "$outputs" || failed=1
printf '%s\n' "$nots" | while IFS= read -r m; do
    [ -z "$m" ] && continue
    if cat "$out" "$err" | grep -qF -- "$m"; then
        echo "FAIL: the output holds: $m" >&2
        exit 1
    fi
done || failed=1
if [ "$(cat "$out" "$err" | tr -cd '\r' | wc -c)" != 0 ]; then
    echo "FAIL: a line printed ends in a carriage return" >&2
    failed=1
fi
printf '%s\n' "$files" | while IFS= read -r f; do
    [ -z "$f" ] && continue
    if [ ! -s "$f" ]; then
        echo "FAIL: $f was not written" >&2
        exit 1
    fi
done || failed=1
printf '%s\n' "$no_files" | while IFS= read -r f; do
    [ -z "$f" ] && continue
    if [ -e "$f" ]; then
        echo "FAIL: $f exists" >&2
        exit 1
    fi
done || failed=1
rm -f "$out" "$err"
exit $failed
