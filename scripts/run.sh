#!/usr/bin/env bash
# Builds Vantelo and starts the calculator. Installs the Debian packages it needs when they
# are missing; safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh g++ cmake ninja-build libboost-dev qt6-base-dev \
    qt6-translations-l10n fonts-liberation

cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVANTELO_BUILD_TESTS=OFF -DVANTELO_BUILD_BENCH=OFF >/dev/null
cmake --build build-run -j "$(nproc)"

# Qt wants a private runtime folder; a bare session (a virtual display, su) may have none.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
fi
exec build-run/ui/vantelo "$@"
