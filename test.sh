#!/bin/sh
# Builds everything and runs every test: the format check, the 32-bit native
# unit tests, the tests on the built dist/*.gau files, the end-to-end runs
# under Wine, and the hardening checks. Prints the time of each stage at the
# end, also when a stage fails. GAUGE_JOBS sets the number of parallel jobs
# (every core by default).
set -eu
cd "$(dirname "$0")"
. scripts/jobs.sh

mkdir -p build
GAUGE_STAGE_TIMES=build/test-stage-times.txt
export GAUGE_STAGE_TIMES
: >"$GAUGE_STAGE_TIMES"

stage_name=""
stage_start=0
test_start=$(date +%s)

begin() {
    stage_name=$1
    stage_start=$(date +%s)
}
end() {
    printf '%-22s %5d s\n' "$stage_name" $(($(date +%s) - stage_start)) >>"$GAUGE_STAGE_TIMES"
    stage_name=""
}
# The Wine prefixes under build/ keep their servers up for a while after a
# call (scripts/run-wine.sh); the run ends them, so nothing of it outlives it.
stop_wine() {
    find build -name drive_c -prune -o -name system.reg -print 2>/dev/null | while IFS= read -r reg; do
        scripts/run-wine.sh --stop "$(dirname "$reg")"
    done
}
report() {
    status=$?
    stop_wine
    if [ -n "$stage_name" ]; then
        printf '%-22s %5d s  FAILED\n' "$stage_name" $(($(date +%s) - stage_start)) \
            >>"$GAUGE_STAGE_TIMES"
    fi
    echo "== test.sh stage times ($GAUGE_JOBS jobs):"
    cat "$GAUGE_STAGE_TIMES"
    printf '%-22s %5d s\n' "total" $(($(date +%s) - test_start))
    exit "$status"
}
trap report EXIT

begin "format check"
scripts/check-format.sh
end

begin "build"
./build.sh
end

begin "native32 build"
configure_preset native32
cmake --build --preset native32
end

begin "native32 tests"
ctest --preset native32
end

# Faults and bad input: sanitizers, valgrind, bounded fuzzing, cost figures.
# Its parts' times come before its own line.
begin "hardening"
scripts/hardening-tests.sh
end
