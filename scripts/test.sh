#!/usr/bin/env bash
# Builds Vantelo and runs every test. Installs the Debian packages it needs when they are
# missing; safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh \
    g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
    qt6-base-dev fonts-dejavu-core fonts-liberation xvfb xauth \
    desktop-file-utils appstream

jobs=$(nproc)

# --- Unit and window tests (offscreen) ---
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
