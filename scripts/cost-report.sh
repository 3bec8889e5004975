#!/bin/sh
# Prints what the radar altimeter's own code costs in one pass (update and draw), measured
# on the library that ships: scripts/gau_cost.py runs dist/Vexlo.gau's own
# bytes in an emulated x86 under a stand-in panel and counts the instructions
# inside the library, per routine (the update routine with the alert test, and
# the three value callbacks, the draw routine), for a quiet, an armed and a firing pass.
# Targets: at most 100 instructions quiet, 120 firing; the script fails
# (non-zero) when they are missed or the file cannot be measured.
# Then, for comparison, the same pass of the native 32-bit test build under
# callgrind (one line; COST_NATIVE=0 leaves it out), and the .gau sizes.
#   scripts/cost-report.sh [file.gau]     (default dist/Vexlo.gau)
set -eu
cd "$(dirname "$0")/.."

gau=${1:-dist/Vexlo.gau}
# Debian's interpreter: its python3-unicorn and python3-pefile are the ones
# scripts/install-deps.sh installs.
python=${COST_PYTHON:-/usr/bin/python3}
if [ ! -x "$python" ]; then
    echo "cost-report: $python not found (Debian package python3)" >&2
    exit 2
fi

# The records' description gau_cost.py reads, fresh from the host build.
if [ -z "${GAUGE_FRAME_FACTS:-}" ] && [ -f build/host/CMakeCache.txt ]; then
    cmake --build build/host --target frame_facts_json >/dev/null
fi

status=0
"$python" scripts/gau_cost.py "$gau" || status=$?
if [ "$status" -ge 2 ]; then
    exit "$status"
fi

# ------------------------------------------------------------ native build
# callgrind on build/native32's cost_driver (the same three passes),
# collecting only inside the whole pass as the panel runs it, the update
# routine, the callbacks and the draw routine (the counting panel's
# update_elements, send_key_event and draw_elements, and the re-arming click,
# are left out), divided by the number of passes.
if [ "${COST_NATIVE:-1}" != 0 ]; then
    build=${BUILD_DIR:-build/native32}
    passes=${PASSES:-10000}
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake --preset native32 >/dev/null
    fi
    cmake --build "$build" --target cost_driver >/dev/null
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    update='vexlo::(anonymous namespace)::update()'
    panel='gaugeview::ServiceTrampolines<hardening::(anonymous namespace)::Services>::update_elements(ElementHeader*)'
    key_event='gaugeview::ServiceTrampolines<hardening::(anonymous namespace)::Services>::send_key_event(unsigned int, unsigned int)'
    draw='frame::ElementRoutines<&vexlo::gauge_root>::draw()'
    draw_elements='gaugeview::ServiceTrampolines<hardening::(anonymous namespace)::Services>::draw_elements(ElementHeader*)'
    line=""
    for mode in quiet armed firing; do
        out=$work/callgrind.$mode
        set -- --toggle-collect="$update" --toggle-collect="$panel" --toggle-collect="$key_event" \
            --toggle-collect="$draw" --toggle-collect="$draw_elements"
        for fn in 'vexlo::radar_altitude_fn(ModuleVar*)' 'vexlo::ground_elevation_fn(ModuleVar*)' \
            'vexlo::decision_height_fn(ModuleVar*)'; do
            set -- "$@" --toggle-collect="$fn"
        done
        if ! valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no "$@" \
            "$build/tests/hardening/cost_driver" "$mode" "$passes" >"$work/run" 2>&1; then
            cat "$work/run"
            exit 2
        fi
        total=$(sed -n 's/^summary: *//p;s/^totals: *//p' "$out" | head -n 1)
        line="$line $(awk -v t="$total" -v n="$passes" 'BEGIN { printf "%.1f", t / n }') $mode,"
    done
    echo "  native32 test build, under callgrind:${line%,}"
    echo "  (for comparison only: compiled at another level, with PIC thunks a .gau has not)"
fi

if [ -x scripts/size-report.sh ]; then
    echo
    scripts/size-report.sh
fi
exit "$status"
