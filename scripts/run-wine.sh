#!/bin/sh
# Runs a Windows console program under Wine, headless and quiet, in a Wine
# prefix of the caller's choosing (created on first use). With
# RUN_WINE_DISPLAY=1 the X display is kept, for programs that open windows.
# Wine turns the arguments into the program's UTF-16 by the locale's
# character set, so an ASCII-only locale gets UTF-8 in its place: names
# outside ASCII then arrive whole.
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
case $(locale charmap 2>/dev/null) in
UTF-8) ;;
*) export LC_ALL=C.UTF-8 ;;
esac
exec wine "$@"
