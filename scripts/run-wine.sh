#!/bin/sh
# Runs a Windows console program under Wine, headless and quiet, in a Wine
# prefix of the caller's choosing (created on first use). With
# RUN_WINE_DISPLAY=1 the X display is kept, for programs that open windows.
# Wine turns the arguments into the program's UTF-16 by the locale's
# character set, so an ASCII-only locale gets UTF-8 in its place: names
# outside ASCII then arrive whole.
#
# Wine's server for the prefix is kept running for RUN_WINE_LINGER seconds
# (default 60; 0 leaves it to Wine) after the last program ends, so that the
# next call starts in a fraction of a second instead of one. Such a server,
# and the system programs Wine starts with it, hold none of the caller's
# files: stop it at once with `scripts/run-wine.sh --stop <prefix folder>...`.
#   scripts/run-wine.sh <prefix folder> <program.exe> [arguments...]
#   scripts/run-wine.sh --stop <prefix folder>...
set -eu
if [ $# -lt 2 ]; then
    echo "usage: $0 <prefix folder> <program.exe> [arguments...]" >&2
    echo "       $0 --stop <prefix folder>..." >&2
    exit 2
fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win32

if [ "$1" = "--stop" ]; then
    shift
    for prefix in "$@"; do
        if [ -d "$prefix" ]; then
            WINEPREFIX=$(cd "$prefix" && pwd) wineserver -k 2>/dev/null || true
        fi
    done
    exit 0
fi

prefix=$1
shift
mkdir -p "$prefix"
WINEPREFIX=$(cd "$prefix" && pwd)
export WINEPREFIX
if [ "${RUN_WINE_DISPLAY:-0}" != 1 ]; then
    unset DISPLAY
fi
case $(locale charmap 2>/dev/null) in
UTF-8) ;;
*) export LC_ALL=C.UTF-8 ;;
esac

# The first program of a server session starts Wine's system programs
# (services, the desktop), which inherit its output and keep it open as long
# as the server runs: a caller reading a pipe would wait for the server to end.
# So a server of our own is started, and its session begun by a program whose
# output goes nowhere (the first start also makes the prefix). The lock makes
# calls that come at once wait for that rather than start the session
# themselves. `wineserver -p` exits 2 when the prefix has a server already.
# The desktop of a session begun without a display cannot show windows, nor
# one begun on another display: a call for a window on $DISPLAY ends such a
# session (with what runs in it) and begins its own.
start_server() {
    session="display ${DISPLAY:-}"
    status=0
    wineserver -p"$1" </dev/null >/dev/null 2>&1 9>&- || status=$?
    if [ "$status" = 2 ] && [ -n "${DISPLAY:-}" ] &&
        [ "$(cat "$WINEPREFIX/.run-wine-session" 2>/dev/null)" != "$session" ]; then
        wineserver -k </dev/null >/dev/null 2>&1 9>&- || true
        wineserver -w </dev/null >/dev/null 2>&1 9>&- || true
        status=0
        wineserver -p"$1" </dev/null >/dev/null 2>&1 9>&- || status=$?
    fi
    if [ "$status" = 0 ]; then
        echo "$session" >"$WINEPREFIX/.run-wine-session"
        wine cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
    fi
}
linger=${RUN_WINE_LINGER:-60}
if [ "$linger" != 0 ]; then
    if command -v flock >/dev/null 2>&1; then
        exec 9>"$WINEPREFIX/.run-wine.lock"
        flock 9
        start_server "$linger"
        flock -u 9
        exec 9>&-
    else
        start_server "$linger"
    fi
fi
exec wine "$@"
