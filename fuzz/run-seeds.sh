#!/usr/bin/env bash
# Runs each libFuzzer target for a fixed number of inputs from its committed seeds in
# fuzz/corpus/, the same inputs on every run: a fixed random seed, the seeds in a fixed
# order, no grown corpus read or written. The test command runs it; fuzz/run-long.sh
# explores further. A failing input is saved in the build's artifacts/ and named in the
# output. The targets are built into build-fuzz/, or taken from the build folder named by
# VANTELO_FUZZ_BUILD (one configured with -DVANTELO_BUILD_FUZZ=ON and already built).
# Usage: fuzz/run-seeds.sh [INPUTS-PER-TARGET [TARGET...]]   (default 120000, all targets)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-120000}
shift || true
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=(numbers pictures annuity commands contract)

build=${VANTELO_FUZZ_BUILD:-build-fuzz}
if [[ -z "${VANTELO_FUZZ_BUILD:-}" ]]; then
    fuzz/build.sh
fi

# Addresses must not steer the run. Operands of comparisons, pointers among them, are not
# taken as mutation hints (-use_cmp=0), and the address space is not randomised where the
# system allows it: the order of heap and stack blocks reaches the coverage through
# library code.
fixed_addresses=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
    fixed_addresses=(setarch "$(uname -m)" -R)
fi

mkdir -p "$build"/artifacts
# run_target TARGET: the target over its seeds, its output in its log, its exit status in a
# file beside it.
run_target() {
    local target=$1 seeds status=0
    seeds=$(find fuzz/corpus/"$target" -type f | LC_ALL=C sort | paste -sd, -)
    "${fixed_addresses[@]}" "$build"/fuzz/"${target}"_fuzzer -seed=1 -runs="$runs" \
        -use_cmp=0 -timeout=10 -artifact_prefix="$build"/artifacts/"$target"- \
        -seed_inputs="$seeds" >"$build/$target-seeds.log" 2>&1 || status=$?
    echo "$status" >"$build/$target-seeds.status"
}

# One target a core at a time; each is a single process and its inputs do not depend on
# what runs beside it.
for target in "${targets[@]}"; do
    while (($(jobs -rp | wc -l) >= $(nproc))); do
        wait -n
    done
    run_target "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
    if [[ $(cat "$build/$target-seeds.status") != 0 ]]; then
        tail -n 40 "$build/$target-seeds.log" >&2
        echo "fuzz target $target failed; the input is in $build/artifacts/" >&2
        failed=1
    else
        echo "fuzz target $target: $runs inputs from its seeds, no failure"
    fi
done
exit "$failed"
