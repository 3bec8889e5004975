#!/bin/sh
# The bounded fault and bad-input checks, run after ./build.sh (test.sh calls
# it after the native32 tests):
#   asan      the native32 build again under AddressSanitizer and UBSan (preset
#             native32-asan) and its ctest, the Wine tests left out; canaries
#             prove that a sanitizer report fails a test
#   valgrind  memcheck of the native32 test programs, built as usual, for what
#             the sanitizers miss (reads of uninitialised memory)
#   fuzz      the libFuzzer targets (preset fuzz): corpus and crash regressions
#             replayed, then FUZZ_SECONDS (default 20) of fuzzing each
#   cost      scripts/cost-report.sh: instructions per radar altimeter pass
# HARDENING_PARTS="asan valgrind fuzz cost" chooses the parts (all by default).
set -eu
cd "$(dirname "$0")/.."
. scripts/jobs.sh

parts=${HARDENING_PARTS:-asan valgrind fuzz cost}
fuzz_seconds=${FUZZ_SECONDS:-20}
failed=""

want() {
    case " $parts " in *" $1 "*) return 0 ;; esac
    return 1
}

note() { echo "== hardening: $*"; }

# Each part's time, printed at the end (and added to test.sh's summary through
# the file GAUGE_STAGE_TIMES names, when it is set).
part_times=""
part_start=0
begin_part() { part_start=$(date +%s); }
end_part() {
    line=$(printf '  hardening %-9s %5d s' "$1" $(($(date +%s) - part_start)))
    part_times="$part_times$line
"
    if [ -n "${GAUGE_STAGE_TIMES:-}" ]; then
        echo "$line" >>"$GAUGE_STAGE_TIMES"
    fi
}

# ------------------------------------------------------------------ sanitizers
if want asan; then
    note "native32 tests under AddressSanitizer and UndefinedBehaviorSanitizer"
    begin_part
    configure_preset native32-asan >/dev/null
    cmake --build --preset native32-asan
    ctest --preset native32-asan || failed="$failed asan"
    end_part asan
fi

# ------------------------------------------------------------------ valgrind
# Every test program that CTest runs on its own (no fixture from another
# test), as scripts/memcheck_programs.py takes them from CTest's list, with
# the long runs shortened: valgrind is some 30 to 50 times slower.
if want valgrind; then
    note "valgrind memcheck of the native32 test programs"
    begin_part
    if [ ! -f build/native32/CMakeCache.txt ]; then
        configure_preset native32 >/dev/null
    fi
    cmake --build --preset native32
    vg() {
        name=$1
        shift
        log=build/native32/memcheck-$(basename "$name").log
        started=$(date +%s)
        if HARDENING_STEPS=5000 SOAK_CYCLES=300 LONG_RUN_UPDATES=20000 timeout 600 \
            valgrind -q --error-exitcode=99 \
            --leak-check=full --errors-for-leak-kinds=definite,indirect \
            --show-leak-kinds=definite,indirect "$@" >"$log" 2>&1 </dev/null; then
            echo "memcheck $name: clean ($(($(date +%s) - started)) s)"
        else
            echo "memcheck $name: FAILED (log $log)"
            tail -n 40 "$log"
            failed="$failed valgrind:$name"
        fi
    }
    programs=build/native32/memcheck-programs.txt
    if ctest --test-dir build/native32 -N --show-only=json-v1 |
        scripts/memcheck_programs.py build/native32 >"$programs"; then
        while read -r line; do
            eval "vg $line"
        done <"$programs"
    else
        failed="$failed valgrind:list"
    fi
    end_part valgrind
fi

# ------------------------------------------------------------------ fuzzing
if want fuzz; then
    note "libFuzzer targets: replay, then ${fuzz_seconds} s of fuzzing each"
    begin_part
    configure_preset fuzz -DFUZZ_SECONDS="$fuzz_seconds" >/dev/null
    cmake --build --preset fuzz
    if ctest --test-dir build/fuzz/fuzz --output-on-failure -V 2>&1 |
        tee build/fuzz/ctest.log | grep -E "fuzz summary:|tests passed|tests failed|Failed|\*\*\*"; then
        :
    fi
    grep -q "100% tests passed" build/fuzz/ctest.log || failed="$failed fuzz"
    end_part fuzz
fi

# ------------------------------------------------------------------ cost
if want cost; then
    note "cost of the radar altimeter's update pass"
    begin_part
    scripts/cost-report.sh || failed="$failed cost"
    end_part cost
fi

note "part times:"
printf '%s' "$part_times"

if [ -n "$failed" ]; then
    note "FAILED:$failed"
    exit 1
fi
note "all parts passed ($parts)"
