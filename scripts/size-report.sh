#!/bin/sh
# Prints each .gau library's size: total bytes, the bytes of its bitmap
# resources, and everything beyond them (code, records, headers, padding).
#   scripts/size-report.sh [file.gau...]    (default: dist/*.gau)
# Uses the host build's gauinfo, building it first if needed.
set -eu
cd "$(dirname "$0")/.."
gauinfo=build/host/tools/pe_reader/gauinfo
if [ ! -x "$gauinfo" ]; then
    [ -f build/host/CMakeCache.txt ] || cmake --preset host >/dev/null
    cmake --build build/host --target gauinfo >/dev/null
fi
if [ $# -eq 0 ]; then
    set -- dist/Vexlo.gau dist/ferrow_LE_lights.gau dist/Ostrel_PedestalLights.gau
fi
exec "$gauinfo" --sizes "$@"
