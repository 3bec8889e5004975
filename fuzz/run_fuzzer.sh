#!/bin/sh
# Runs one libFuzzer target for a while on a scratch copy of its corpus, so the
# repository's corpus only changes when someone merges into it on purpose.
#   run_fuzzer.sh <fuzzer> <seconds> <max input length> <work folder> <corpus>...
# A crash leaves its input as <work folder>/crash-* and fails the run; the
# line "fuzz summary:" gives executions, time and corpus size.
set -eu
fuzzer=$1 seconds=$2 max_len=$3 work=$4
shift 4
mkdir -p "$work/corpus" "$work/artifacts"
log="$work/fuzz.log"
status=0
"$fuzzer" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" "$@" \
    >"$log" 2>&1 || status=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
secs=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
units=$(ls "$work/corpus" | wc -l)
echo "fuzz summary: $(basename "$fuzzer"): ${runs:-?} executions in ${seconds} s (${secs:-?}/s), work corpus $units inputs, exit $status"
if [ "$status" != 0 ]; then
    tail -n 60 "$log"
    ls "$work/artifacts"
fi
exit "$status"
