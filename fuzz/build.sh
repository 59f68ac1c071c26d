#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/, for fuzz/run-seeds.sh and
# fuzz/run-long.sh. Installs the Debian packages it needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh clang libclang-rt-14-dev cmake ninja-build libboost-dev

CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTELO_BUILD_FUZZ=ON -DVANTELO_BUILD_UI=OFF -DVANTELO_BUILD_TESTS=OFF \
    -DVANTELO_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)"
