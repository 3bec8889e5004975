#!/bin/sh
# Prints each .gau library's size: total bytes, the bytes of its bitmap
# resources, and everything beyond them (code, records, headers, padding).
#   scripts/size-report.sh [file.gau...]    (default: dist/*.gau)
# Uses the native 32-bit build's gauinfo (the gauge records it reads describe
# a 32-bit address space), building it first if needed.
set -eu
cd "$(dirname "$0")/.."
gauinfo=build/native32/tools/gauinfo/gauinfo
[ -f build/native32/CMakeCache.txt ] || cmake --preset native32 >/dev/null
cmake --build build/native32 --target gauinfo >/dev/null
if [ $# -eq 0 ]; then
    # shellcheck disable=SC2046 # one file a word
    set -- $(grep -v '^#' scripts/gauge-libraries.txt | cut -d' ' -f2 | sed 's|^|dist/|')
fi
exec "$gauinfo" --sizes "$@"
