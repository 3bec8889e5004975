#!/bin/sh
# Runs the Windows loader check on the built .gau files under Wine.
#   run_win_loader_check.sh <run-wine.sh> <wine prefix> <win_loader_check.exe> <dist folder>
# Missing inputs are reported plainly instead of as a Wine error.
set -eu
run_wine=$1 prefix=$2 exe=$3 dist=$4
status=0
if [ ! -f "$exe" ]; then
    echo "missing $exe: build the windows preset first (./build.sh), or set WIN_LOADER_CHECK_EXE" >&2
    status=1
fi
for f in Vexlo.gau ferrow_LE_lights.gau Ostrel_PedestalLights.gau; do
    if [ ! -f "$dist/$f" ]; then
        echo "missing $dist/$f: build the modules first (./build.sh), or set DIST_DIR" >&2
        status=1
    fi
done
[ "$status" = 0 ] || exit 1
exec "$run_wine" "$prefix" "$exe" "$(cd "$dist" && pwd)"
