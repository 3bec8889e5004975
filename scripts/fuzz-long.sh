#!/bin/sh
# Long runs of the libFuzzer targets (preset fuzz), by hand or from a nightly job.
#   scripts/fuzz-long.sh [--merge] [seconds per target, default 3600] [target...]
# Targets: pe_image, library_check, dib_bitmap, scenario, panel_cfg, bmp_file
# (all by default). Each run grows its
# own corpus in build/fuzz/long/<target>/corpus, kept between runs; the
# repository's corpus changes only with --merge, which afterwards adds to
# fuzz/corpus/<target> just the inputs that reach new code. FUZZ_JOBS=<n> runs
# each target in n processes (libFuzzer's -fork).
# A crash stops that target and leaves its input in
# build/fuzz/long/<target>/artifacts/: copy it into fuzz/regressions/<target>/,
# where every test run replays it from then on.
set -eu
cd "$(dirname "$0")/.."

merge=0
if [ "${1:-}" = "--merge" ]; then
    merge=1
    shift
fi
seconds=${1:-3600}
[ $# -gt 0 ] && shift
targets=${*:-pe_image library_check dib_bitmap scenario panel_cfg bmp_file}
jobs=${FUZZ_JOBS:-1}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

max_len() {
    case $1 in
    pe_image) echo 16384 ;;
    dib_bitmap | panel_cfg) echo 8192 ;;
    bmp_file) echo 16384 ;;
    library_check) echo 600 ;;
    *) echo 4096 ;;
    esac
}

status=0
for target in $targets; do
    fuzzer=build/fuzz/fuzz/fuzz_$target
    if [ ! -x "$fuzzer" ]; then
        echo "fuzz-long: no target $target (see the list at the top)" >&2
        exit 2
    fi
    work=build/fuzz/long/$target
    mkdir -p "$work/corpus" "$work/artifacts"
    set -- fuzz/corpus/$target
    if [ -d fuzz/regressions/$target ]; then
        set -- "$@" fuzz/regressions/$target
    fi
    fork=""
    if [ "$jobs" -gt 1 ]; then
        fork="-fork=$jobs"
    fi
    echo "== $target: $seconds s, $jobs process(es)"
    # shellcheck disable=SC2086 # $fork is one option or none
    if "$fuzzer" $fork -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/" "$work/corpus" "$@" >"$work/fuzz.log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz.log" | tail -n 1)
        echo "$target: ${runs:-?} executions, corpus $(ls "$work/corpus" | wc -l) inputs, no crash"
    else
        status=1
        tail -n 40 "$work/fuzz.log"
        echo "$target: CRASH; inputs in $work/artifacts/:"
        ls "$work/artifacts"
        echo "copy each into fuzz/regressions/$target/ and report it to the reader's owner"
    fi
    if [ "$merge" = 1 ]; then
        before=$(ls "fuzz/corpus/$target" | wc -l)
        "$fuzzer" -merge=1 -max_len="$(max_len "$target")" "fuzz/corpus/$target" "$work/corpus" \
            >"$work/merge.log" 2>&1
        echo "$target: repository corpus $before -> $(ls "fuzz/corpus/$target" | wc -l) inputs"
    fi
done
exit "$status"
