#!/usr/bin/env bash
# Start-up of the calculator against the toolkit's floor (bench/bare_window, an empty Qt
# window of the same size), on a private Xvfb: the time from launching the process to the
# first paint of its main window, and its peak resident memory by then. Each program runs
# RUNS times, the two alternating, with a pause between launches (back-to-back launches
# read slower); one launch of each is run first and not counted. Prints the medians and
# the goals: at most 1.2 times the floor's time and at most 8 MiB more memory.
#
# The times come from a Qt plugin (bench/first_paint_plugin.cpp) that only this script
# loads, through QT_QPA_GENERIC_PLUGINS: neither program carries measuring code.
# Usage: bench/startup.sh [RUNS]   (default 21)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-21}
pause=0.5

if [[ "${STARTUP_ON_XVFB:-}" != 1 ]]; then
    scripts/ensure-packages.sh g++ cmake ninja-build libboost-dev libbenchmark-dev qt6-base-dev \
        fonts-dejavu-core fonts-liberation xvfb xauth
    cmake -S . -B build-startup -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTELO_BUILD_TESTS=OFF \
        >/dev/null
    cmake --build build-startup --target vantelo bare_window first_paint_plugin
    STARTUP_ON_XVFB=1 exec scripts/with-xvfb.sh "$0" "$@"
fi

export QT_PLUGIN_PATH=$PWD/build-startup/bench/plugins
export QT_QPA_GENERIC_PLUGINS=firstpaint
log=$(mktemp)
results=$(mktemp -d)

# One launch: appends "milliseconds KiB" to the program's results file.
launch() {
    local program=$1 name=$2 start pid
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
}

programs=(build-startup/bench/bare_window build-startup/ui/vantelo)
names=(floor vantelo)
for i in 0 1; do
    launch "${programs[$i]}" warmup
    sleep "$pause"
done
for ((run = 0; run < runs; run++)); do
    for i in 0 1; do
        launch "${programs[$i]}" "${names[$i]}"
        sleep "$pause"
    done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for name in "${names[@]}"; do
    declare "ms_$name=$(cut -d' ' -f1 "$results/$name" | median)"
    declare "kib_$name=$(cut -d' ' -f2 "$results/$name" | median)"
    range=$(cut -d' ' -f1 "$results/$name" | sort -n | sed -n '1p;$p' | paste -sd' ')
    ms_var=ms_$name kib_var=kib_$name
    printf '%-8s median %6.1f ms to first paint (min %s ms), median peak RSS %6.1f MiB\n' \
        "$name" "${!ms_var}" "${range// / ms, max }" "$(awk -v k="${!kib_var}" 'BEGIN { print k / 1024 }')"
done
rm -rf "$log" "$results"

awk -v v="$ms_vantelo" -v f="$ms_floor" -v kv="$kib_vantelo" -v kf="$kib_floor" 'BEGIN {
    ratio = v / f; extra = (kv - kf) / 1024
    printf "time ratio %.2f (goal at most 1.20): %s\n", ratio, ratio <= 1.2 ? "met" : "MISSED"
    printf "extra memory %.1f MiB (goal at most 8): %s\n", extra, extra <= 8 ? "met" : "MISSED"
}'
