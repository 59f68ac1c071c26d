#!/usr/bin/env bash
# Runs the typical use on a virtual display with a window manager and saves screenshots:
# the window after Calcular, the table's box and the help box, then the contract window's
# (tests/ui/screenshot_tour.cpp says which).
# Usage: scripts/screenshot.sh [OUTPUT_DIR]   (default: build/screenshots)
# The locale is the environment's (LC_ALL=pt_BR.UTF-8 scripts/screenshot.sh for Brazilian
# separators); en_US when none is set. The screen is Xvfb's default unless set, and the scale
# Qt's: VANTELO_XVFB_SCREEN=800x600x24 QT_SCALE_FACTOR=1.25 scripts/screenshot.sh DIR.
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-build/screenshots}
scripts/ensure-packages.sh g++ cmake ninja-build libboost-dev libgtest-dev \
    qt6-base-dev fonts-liberation xvfb xauth openbox

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target screenshot_tour

# Handed to the program only: the shell would warn where the locale is not generated.
locale=${LC_ALL:-en_US.UTF-8}
LC_ALL= scripts/with-xvfb.sh --wm env LC_ALL="$locale" build/tests/ui/screenshot_tour "$out"
