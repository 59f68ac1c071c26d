#!/usr/bin/env bash
# Cross-builds Vantelo and its tests for 64-bit Windows into build-windows/: Qt for Windows
# from scripts/windows/build-qt.sh (about half an hour the first time, then cached),
# GoogleTest from Debian's sources, Boost's headers from Debian's package.
# Usage: scripts/windows/build.sh
# Environment: VANTELO_WINDOWS_QT, the Qt for Windows prefix when the caller has it already
# (default: build-qt.sh's); VANTELO_WINDOWS_TESTS=OFF builds the program alone;
# VANTELO_JOBS, the parallel jobs (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=scripts/windows/common.sh
source scripts/windows/common.sh

scripts/ensure-packages.sh \
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools \
    cmake ninja-build libboost-dev googletest wine64

windows_qt
qt=$VANTELO_WINDOWS_QT
cache=$(dirname "$qt")

# GoogleTest, built from Debian's sources with the cross compiler.
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
toolchain=$PWD/cmake/x86_64-w64-mingw32.cmake
gtest_key=$(printf '%s\n' "$gtest_version" "$(cat "$toolchain")" | sha256sum | cut -c1-12)
gtest="$cache/googletest-windows-$gtest_key"
if [[ ! -f "$gtest/.complete" ]]; then
    echo "Building GoogleTest $gtest_version for Windows"
    rm -rf "$gtest" "$cache/build-googletest"
    cmake -S /usr/src/googletest -B "$cache/build-googletest" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$gtest" -Dgtest_force_shared_crt=ON >/dev/null
    cmake --build "$cache/build-googletest" >/dev/null
    cmake --install "$cache/build-googletest" >/dev/null
    rm -rf "$cache/build-googletest"
    touch "$gtest/.complete"
fi

# Boost's headers: a folder that holds only them, as the host's /usr/include would put the
# C library's headers before MinGW's.
boost="$cache/boost-headers"
mkdir -p "$boost"
ln -sfn /usr/include/boost "$boost/boost"

cmake --preset windows -DCMAKE_PREFIX_PATH="$qt;$gtest" -DCMAKE_FIND_ROOT_PATH="$qt;$gtest" \
    -DBoost_INCLUDE_DIR="$boost" -DVANTELO_BUILD_TESTS="${VANTELO_WINDOWS_TESTS:-ON}" >/dev/null
cmake --build --preset windows -j "${VANTELO_JOBS:-$(nproc)}"
