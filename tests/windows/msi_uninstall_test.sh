#!/usr/bin/env bash
# The uninstall without a window leaves no file, folder, shortcut or registry entry of the
# program.
source "$(dirname "$0")/checks.sh"
source "$(dirname "$0")/installer.sh"

"$VANTELO_WINESERVER" -w
msi /x "$dist.msi" || fail "msiexec /x exited with $?"
expect_nothing_left "The uninstall"
((failed)) || echo "The uninstall left no file, folder or registry entry of the program."
exit "$failed"
