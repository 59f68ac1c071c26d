#!/usr/bin/env bash
# Builds Vantelo for Windows, makes its zip and installer (scripts/windows/package.sh), and
# runs the Windows build's tests under Wine on a private virtual X server: the unit and
# window tests in pt_BR and en_US, the command line, the program run from the unzipped
# folder with a calculation made with the keyboard only, the message boxes at 100, 150 and
# 200 %, and the installer's install, start, upgrade, repair, refused downgrade and
# uninstall, and its Reparar and Remover buttons pressed in its window. They are the build
# tree's ctest tests (tests/windows/CMakeLists.txt orders them); the summary is ctest's, with
# its JUnit report and the checks' logs and screenshots in build-windows/test-logs/.
# Usage: scripts/windows/test.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=scripts/windows/common.sh
source scripts/windows/common.sh

scripts/ensure-packages.sh "${wine_packages[@]}" xclip unzip msitools
windows_qt # once, for every script this one runs
source_date_epoch
scripts/windows/package.sh
logs=$PWD/build-windows/test-logs
rm -rf "$logs"
mkdir -p "$logs"

# Everything under Wine shares one prefix for this run, made afresh. The tests run one after
# the other: they share the prefix and the X server. The test programs that do not set
# their locale run in pt_BR.
export VANTELO_WINEPREFIX=$PWD/build-windows/wine-prefix
rm -rf "$VANTELO_WINEPREFIX"
under_wine env LC_ALL=pt_BR.UTF-8 ctest --test-dir build-windows --output-on-failure \
    --output-junit "$logs/ctest.xml"
rm -rf "$VANTELO_WINEPREFIX"
