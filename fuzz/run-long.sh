#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while, one after another, to
# explore: each run takes another random seed.
# The corpus each target grows is kept in build-fuzz/corpus/ between runs and starts from
# the seeds in fuzz/corpus/; a failing input is saved in build-fuzz/artifacts/ and named in
# the output.
# Usage: fuzz/run-long.sh [SECONDS-PER-TARGET [TARGET...]]   (default 300 s, all targets)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-300}
shift || true
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=(numbers pictures annuity commands contract)

fuzz/build.sh

mkdir -p build-fuzz/artifacts
for target in "${targets[@]}"; do
    corpus=build-fuzz/corpus/$target
    log=build-fuzz/$target.log
    mkdir -p "$corpus"
    # -timeout catches a hang in one input; the seeds are read, never written.
    if ! build-fuzz/fuzz/"${target}"_fuzzer -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/"$target"- \
        "$corpus" fuzz/corpus/"$target" >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "fuzz target $target failed; the input is in build-fuzz/artifacts/" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: //p' "$log")
    echo "fuzz target $target: $runs inputs in ${seconds} s, no failure"
done
