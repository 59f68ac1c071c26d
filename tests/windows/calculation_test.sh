#!/usr/bin/env bash
# The program used with the keyboard only: the typical loan typed, calculated, and its
# instalment and summary line copied from their fields to the clipboard.
# Usage: calculation_test.sh unzipped|installed   (the program from the zip's folder, or
# the one the installer put in place)
source "$(dirname "$0")/checks.sh"

case $1 in
unzipped)
    folder=$(mktemp -d)
    trap 'rm -rf "$folder"' EXIT
    unzip -q "$dist.zip" -d "$folder"
    calculate "$folder/Vantelo/vantelo.exe" unzipped
    ;;
installed)
    source "$(dirname "$0")/installer.sh"
    if [[ -f "$installed_dir/vantelo.exe" ]]; then
        calculate "$installed_dir/vantelo.exe" installed
    else
        fail "no vantelo.exe in $installed_dir"
    fi
    ;;
esac
exit "$failed"
