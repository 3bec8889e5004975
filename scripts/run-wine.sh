#!/bin/sh
# Runs a Windows console program under Wine, headless and quiet, in a Wine
# prefix of the caller's choosing (created on first use). With
# RUN_WINE_DISPLAY=1 the X display is kept, for programs that open windows.
#   scripts/run-wine.sh <prefix folder> <program.exe> [arguments...]
set -eu
if [ $# -lt 2 ]; then
    echo "usage: $0 <prefix folder> <program.exe> [arguments...]" >&2
    exit 2
fi
prefix=$1
shift
mkdir -p "$prefix"
WINEPREFIX=$(cd "$prefix" && pwd)
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win32
if [ "${RUN_WINE_DISPLAY:-0}" != 1 ]; then
    unset DISPLAY
fi
exec wine "$@"
