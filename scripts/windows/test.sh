#!/usr/bin/env bash
# Builds Vantelo for Windows, makes its zip and installer (scripts/windows/package.sh), and
# tests them under Wine on a private virtual X server: the unit and window tests in pt_BR
# and en_US, the command line, the program run from the unzipped folder with a calculation
# made with the keyboard only, and the installer's install, start and uninstall.
# Usage: scripts/windows/test.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/ensure-packages.sh wine64 fonts-wine locales xvfb xauth openbox xdotool xclip unzip msitools
scripts/windows/package.sh
qt=$(scripts/windows/build-qt.sh | tail -1)
version=$(sed -n 's/^project(vantelo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
export VANTELO_TEST_LOGS=$PWD/build-windows/test-logs
rm -rf "$VANTELO_TEST_LOGS"
mkdir -p "$VANTELO_TEST_LOGS"

# Everything under Wine shares one prefix for this run, made afresh.
export VANTELO_WINEPREFIX=$PWD/build-windows/wine-prefix
rm -rf "$VANTELO_WINEPREFIX"
scripts/with-xvfb.sh --wm scripts/windows/with-wine.sh "$qt" \
    bash scripts/windows/wine-checks.sh "build-windows/dist/vantelo-$version-windows-x64" "$version"
rm -rf "$VANTELO_WINEPREFIX"
