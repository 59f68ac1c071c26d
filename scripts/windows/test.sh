#!/usr/bin/env bash
# Builds Vantelo for Windows, makes its zip and installer (scripts/windows/package.sh), and
# tests them under Wine on a private virtual X server (scripts/windows/wine-checks.sh): the
# unit and window tests in pt_BR and en_US, the command line, the program run from the
# unzipped folder with a calculation made with the keyboard only, and the installer's
# install, start, upgrade, repair, refused downgrade and uninstall, and its Reparar and
# Remover buttons pressed in its window.
# Usage: scripts/windows/test.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=scripts/windows/common.sh
source scripts/windows/common.sh

scripts/ensure-packages.sh "${wine_packages[@]}" xclip unzip msitools
windows_qt # once, for every script this one runs
source_date_epoch
scripts/windows/package.sh
version=$(windows_version)
export VANTELO_TEST_LOGS=$PWD/build-windows/test-logs
rm -rf "$VANTELO_TEST_LOGS"
mkdir -p "$VANTELO_TEST_LOGS"

# Everything under Wine shares one prefix for this run, made afresh.
export VANTELO_WINEPREFIX=$PWD/build-windows/wine-prefix
rm -rf "$VANTELO_WINEPREFIX"
under_wine bash scripts/windows/wine-checks.sh \
    "build-windows/dist/vantelo-$version-windows-x64" "$version"
rm -rf "$VANTELO_WINEPREFIX"
