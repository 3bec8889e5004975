#!/bin/sh
# Runs the Windows build of gauinfo under Wine on the built .gau files: it must
# start (no run-time DLLs missing), print each gauge and exit 0; --help exits 0;
# a file that is no library exits 1 with a message naming it; a library in a
# folder and under a name with letters outside ASCII is read as any other.
#   run_wine_gauinfo.sh <run-wine.sh> <wine prefix> <gauinfo.exe> <dist folder> <scratch folder>
set -eu
run_wine=$1 prefix=$2 exe=$3 dist=$4 scratch=$5
if [ ! -f "$exe" ]; then
    echo "missing $exe: build the windows preset first (./build.sh), or set GAUINFO_EXE" >&2
    exit 1
fi
dist=$(cd "$dist" && pwd)
# A Linux path as Wine's Z: drive sees it.
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

out=$("$run_wine" "$prefix" "$exe" "$(winpath "$dist/Vexlo.gau")" \
      "$(winpath "$dist/ferrow_LE_lights.gau")" "$(winpath "$dist/Ostrel_PedestalLights.gau")")
for want in '"Pemry Brannic Vexlo Radar Altimeter"' '"Ferrow_LE_flap_lights"' \
            '"Ostrel_PedestalLights by Tavimak"' 'size 302 x 302 (its root bitmap 0x1000), default size 57' \
            'token 0x14A flap variable: free-standing variable'; do
    if ! printf '%s\n' "$out" | grep -qF "$want"; then
        echo "FAIL gauinfo.exe printed no line with: $want" >&2
        printf '%s\n' "$out" >&2
        exit 1
    fi
done

"$run_wine" "$prefix" "$exe" --help | grep -q '^usage: gauinfo' ||
    { echo "FAIL gauinfo.exe --help printed no usage" >&2; exit 1; }

status=0
err=$("$run_wine" "$prefix" "$exe" "$(winpath "$0")" 2>&1 >/dev/null) || status=$?
if [ "$status" != 1 ] || ! printf '%s\n' "$err" | grep -qF 'no MZ signature'; then
    echo "FAIL gauinfo.exe on a text file: exit $status, said: $err" >&2
    exit 1
fi
# Wine hands the names over in UTF-16 (scripts/run-wine.sh sets a UTF-8
# locale); they reach the file gate whole and come back as UTF-8.
rm -rf "$scratch"
mkdir -p "$scratch/Fläche 飞机"
cp "$dist/Vexlo.gau" "$scratch/Fläche 飞机/Vexlo Ä.gau"
scratch=$(cd "$scratch" && pwd)
status=0
out=$("$run_wine" "$prefix" "$exe" "$(winpath "$scratch/Fläche 飞机/Vexlo Ä.gau")" 2>&1) || status=$?
if [ "$status" != 0 ] ||
    ! printf '%s\n' "$out" | grep -qxF "$(winpath "$scratch/Fläche 飞机/Vexlo Ä.gau")" ||
    ! printf '%s\n' "$out" | grep -qF '"Pemry Brannic Vexlo Radar Altimeter"'; then
    echo "FAIL gauinfo.exe on a name outside ASCII: exit $status, said:" >&2
    printf '%s\n' "$out" >&2
    exit 1
fi
echo "gauinfo.exe: ok"
