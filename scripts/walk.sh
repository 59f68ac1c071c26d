#!/usr/bin/env bash
# Walks the calculator's window longer than the test command does: COUNT random actions
# from SEED, or the actions of a script a failing walk printed, with the checks after every
# action. Offscreen unless --xvfb asks for a private virtual X server; the build in `build`
# unless --build names another (a sanitized one, such as the test command's build-clang,
# runs under its sanitizers). The locale is LC_ALL's, en_US.UTF-8 when it is unset.
# Usage: scripts/walk.sh [--xvfb] [--build DIR] SEED COUNT
#        scripts/walk.sh [--xvfb] [--build DIR] --script FILE
set -euo pipefail
cd "$(dirname "$0")/.."

xvfb=false
build=build
while [[ $# -gt 0 ]]; do
    case "$1" in
    --xvfb) xvfb=true; shift ;;
    --build) build=$2; shift 2 ;;
    *) break ;;
    esac
done
usage="Usage: scripts/walk.sh [--xvfb] [--build DIR] SEED COUNT | --script FILE"
if [[ "${1:-}" == --script ]]; then
    [[ $# -eq 2 && -f "$2" ]] || { echo "$usage" >&2; exit 2; }
    export VANTELO_WALK_SCRIPT
    VANTELO_WALK_SCRIPT=$(realpath "$2")
    count=10000
else
    [[ $# -eq 2 && "$1" =~ ^[0-9]+$ && "$2" =~ ^[0-9]+$ ]] || { echo "$usage" >&2; exit 2; }
    export VANTELO_WALK_SEED=$1 VANTELO_WALK_COUNT=$2
    count=$2
fi

scripts/ensure-packages.sh g++ cmake ninja-build libboost-dev libgtest-dev \
    libgmock-dev libbenchmark-dev qt6-base-dev fonts-dejavu-core fonts-liberation xvfb xauth
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$(nproc)" --target window_walk_tests

if grep -q 'fsanitize=address' "$build/CMakeCache.txt"; then
    export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
fi
export LC_ALL=${LC_ALL:-en_US.UTF-8}
# Qt Test's watchdog, a hang guard: ten minutes, and more for a long walk.
export QTEST_FUNCTION_TIMEOUT=$((600000 + count * 200))
walk=("$build/tests/ui/window_walk_tests" walk)
if $xvfb; then
    scripts/with-xvfb.sh "${walk[@]}"
else
    runtime=$(mktemp -d)
    trap 'rm -rf "$runtime"' EXIT
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$runtime "${walk[@]}"
fi
