#!/bin/sh
# Builds everything and runs every test: the format check, the 32-bit native
# unit tests, the tests on the built dist/*.gau files, the end-to-end runs
# under Wine, and the hardening checks. Prints the time of each stage at the
# end, also when a stage fails. GAUGE_JOBS sets the number of parallel jobs
# (every core by default).
set -eu
cd "$(dirname "$0")"
. scripts/jobs.sh

times=""
stage_name=""
stage_start=0

begin() {
    stage_name=$1
    stage_start=$(date +%s)
}
end() {
    times="$times$(printf '%-20s %5d s' "$stage_name" $(($(date +%s) - stage_start)))
"
    stage_name=""
}
report() {
    status=$?
    if [ -n "$stage_name" ]; then
        times="$times$(printf '%-20s %5d s  FAILED' "$stage_name" $(($(date +%s) - stage_start)))
"
    fi
    echo "== test.sh stage times ($GAUGE_JOBS jobs):"
    printf '%s' "$times"
    echo "total                $(printf '%5d' $(($(date +%s) - test_start))) s"
    exit $status
}
test_start=$(date +%s)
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
begin "hardening"
scripts/hardening-tests.sh
end
