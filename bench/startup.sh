#!/usr/bin/env bash
# Start-up of the calculator against the toolkit's floor, on a private Xvfb: the time from
# launching the process to the first paint of its main window, and its peak resident memory
# by then. The floor is bench/label_window, a Qt window of the calculator's size that shows
# one label (it loads and draws a face, as any window with text must); bench/bare_window, the
# same window empty, is measured beside it. The three programs run RUNS times each,
# interleaved, the order turning by one every round, with a pause between launches
# (back-to-back launches read slower); one launch of each is run first and not counted.
# Prints the median of each, the system load before and after, and the goals: a first paint
# at most 1.1 times the floor's (the ratio of the medians), and at most 29 MiB of peak memory.
#
# The times come from a Qt plugin (bench/first_paint_plugin.cpp) that only this script
# loads, through QT_QPA_GENERIC_PLUGINS: no program carries measuring code.
# Usage: bench/startup.sh [RUNS] [NAME=PROGRAM...]   (default 21 runs)
#   NAME=PROGRAM adds another build to the same rounds, to compare (an older vantelo).
#   STARTUP_RUNS_FILE=FILE keeps every launch there: "round program ms KiB".
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-21}
pause=0.5
extras=("${@:2}")

if [[ "${STARTUP_ON_XVFB:-}" != 1 ]]; then
    scripts/ensure-packages.sh g++ cmake ninja-build libboost-dev libbenchmark-dev \
        qt6-base-dev fonts-dejavu-core fonts-liberation xvfb xauth
    cmake -S . -B build-startup -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTELO_BUILD_TESTS=OFF \
        >/dev/null
    cmake --build build-startup --target vantelo label_window bare_window first_paint_plugin
    STARTUP_ON_XVFB=1 exec scripts/with-xvfb.sh "$0" "$@"
fi

export QT_PLUGIN_PATH=$PWD/build-startup/bench/plugins
export QT_QPA_GENERIC_PLUGINS=firstpaint
log=$(mktemp)
results=$(mktemp -d)
trap 'rm -rf "$log" "$results"' EXIT

# One launch: appends "milliseconds KiB" to the program's results file.
launch() {
    local program=$1 name=$2 round=$3 start pid
    start=$EPOCHREALTIME
    "$program" >/dev/null 2>"$log" &
    pid=$!
    # A program that never paints is stopped rather than waited for.
    { sleep 20 && kill "$pid" 2>/dev/null; } &
    wait "$pid" || true
    kill $! 2>/dev/null || true
    local painted kib
    painted=$(sed -n 's/.*first-paint-us=\([0-9]*\).*/\1/p' "$log")
    kib=$(sed -n 's/.*peak-rss-kib=\([0-9]*\).*/\1/p' "$log")
    if [[ -z "$painted" ]]; then
        echo "$name did not report its first paint:" >&2
        cat "$log" >&2
        exit 1
    fi
    awk -v s="$start" -v p="$painted" -v k="$kib" \
        'BEGIN { printf "%.3f %d\n", (p - s * 1e6) / 1000, k }' >>"$results/$name"
    if [[ -n "${STARTUP_RUNS_FILE:-}" && "$round" -ge 0 ]]; then
        echo "$round $name $(tail -n 1 "$results/$name")" >>"$STARTUP_RUNS_FILE"
    fi
}

programs=(build-startup/bench/label_window build-startup/bench/bare_window
    build-startup/ui/vantelo)
names=(label empty vantelo)
for extra in "${extras[@]}"; do
    names+=("${extra%%=*}")
    programs+=("${extra#*=}")
done
count=${#programs[@]}
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for ((i = 0; i < count; i++)); do
    launch "${programs[$i]}" warmup -1
    sleep "$pause"
done
for ((round = 0; round < runs; round++)); do
    for ((k = 0; k < count; k++)); do
        i=$(((round + k) % count))
        launch "${programs[$i]}" "${names[$i]}" "$round"
        sleep "$pause"
    done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A ms kib
for name in "${names[@]}"; do
    ms[$name]=$(cut -d' ' -f1 "$results/$name" | median)
    kib[$name]=$(cut -d' ' -f2 "$results/$name" | median)
    range=$(cut -d' ' -f1 "$results/$name" | sort -n | sed -n '1p;$p' | paste -sd' ')
    printf '%-8s median %6.1f ms to first paint (min %s ms), median peak RSS %5.1f MiB\n' \
        "$name" "${ms[$name]}" "${range// / ms, max }" \
        "$(awk -v k="${kib[$name]}" 'BEGIN { print k / 1024 }')"
done
echo "$runs runs each; load average (1, 5, 15 min) before: $load_before, after: $load_after"

# Besides the ratio of the medians, the median of each round's own ratio: launches of one
# round lie seconds apart, so a change in the machine's load between rounds cancels out.
for name in "${names[@]:1}"; do
    paired=$(paste -d' ' "$results/$name" "$results/label" | awk '{ print $1 / $3 }' | median)
    awk -v n="$name" -v v="${ms[$name]}" -v f="${ms[label]}" -v p="$paired" 'BEGIN {
        printf "%-8s against the floor: %.2f (median of the rounds: %.2f)\n", n, v / f, p
    }'
done
awk -v v="${ms[vantelo]}" -v f="${ms[label]}" -v kv="${kib[vantelo]}" 'BEGIN {
    ratio = v / f; mib = kv / 1024
    printf "time ratio %.2f (goal at most 1.10): %s\n", ratio, ratio <= 1.1 ? "met" : "MISSED"
    printf "peak memory %.1f MiB (goal at most 29): %s\n", mib, mib <= 29 ? "met" : "MISSED"
}'
