#!/bin/sh
# Prints what the radar altimeter's own code costs in one update pass: the
# instructions of its update routine (the alert test and the forwarding) and
# of its three value callbacks, counted by callgrind on the native 32-bit
# build and divided by the number of passes. The panel's side of the pass
# (the counting panel's update_elements, which delivers the values and calls
# the callbacks) is left out. Target: under 150 instructions a pass.
# Then the .gau sizes, from scripts/size-report.sh where it exists.
#   scripts/cost-report.sh            (uses build/native32; BUILD_DIR=... for another)
set -eu
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build/native32}
passes=${PASSES:-10000}
driver=$build/tests/hardening/cost_driver

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake --preset native32 >/dev/null
fi
cmake --build "$build" --target cost_driver >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Collection toggles on entry to and exit from each of these. update_elements
# runs inside update() and the callbacks inside it, so the toggles leave the
# panel's own code out and keep everything the module runs, its callees
# included (the native build's PIC thunks among them; a .gau has none).
update='vexlo::(anonymous namespace)::update()'
panel='gaugeview::ServiceTrampolines<hardening::(anonymous namespace)::Services>::update_elements(ElementHeader*)'
callbacks='vexlo::radar_altitude_fn(ModuleVar*) vexlo::ground_elevation_fn(ModuleVar*) vexlo::decision_height_fn(ModuleVar*)'

echo "Radar altimeter: instructions of the module's own code per update pass"
echo "(callgrind, $passes passes, native32 build: $build)"
over=0
for mode in disarmed armed; do
    out=$work/callgrind.$mode
    set -- --toggle-collect="$update" --toggle-collect="$panel"
    for fn in $callbacks; do
        set -- "$@" --toggle-collect="$fn"
    done
    valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no "$@" \
        "$driver" "$mode" "$passes" >"$work/run.$mode" 2>&1 || {
        cat "$work/run.$mode"
        exit 1
    }
    total=$(sed -n 's/^summary: *//p;s/^totals: *//p' "$out" | head -n 1)
    per_pass=$(awk -v t="$total" -v n="$passes" 'BEGIN { printf "%.1f", t / n }')
    echo "  alert $mode: $per_pass instructions a pass ($total in all)"
    # Per function (inlined helpers counted where they were inlined).
    callgrind_annotate --inclusive=no --threshold=100 --auto=no "$out" 2>/dev/null |
        awk -v n="$passes" '
            /^ *[0-9,]+ +\( *[0-9.]+%\) +/ && !/PROGRAM TOTALS/ {
                ir = $1; gsub(",", "", ir)
                line = $0
                sub(/^ *[0-9,]+ +\( *[0-9.]+%\) +/, "", line)
                sub(/ \[[^]]*\]$/, "", line)
                fn = substr(line, index(line, ":") + 1)
                if (fn ~ /^0x[0-9a-fA-F]+$/ || fn ~ /get_pc_thunk/) fn = "PIC thunks (native build only)"
                if (!(fn in cost)) order[++count] = fn
                cost[fn] += ir
            }
            END { for (i = 1; i <= count; ++i) printf "      %6.1f  %s\n", cost[order[i]] / n, order[i] }'
    if awk -v t="$total" -v n="$passes" 'BEGIN { exit !(t / n >= 150) }'; then
        over=1
    fi
done
if [ "$over" = 0 ]; then
    echo "  target under 150 instructions a pass: met"
else
    echo "  target under 150 instructions a pass: NOT MET"
fi

if [ -x scripts/size-report.sh ]; then
    echo
    scripts/size-report.sh
fi
