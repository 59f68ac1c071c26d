#!/usr/bin/env bash
# The installer run without a window: the program for the current user under
# AppData/Local/Programs/Vantelo, and its two shortcuts in the Start menu. First notes what
# the prefix holds, for the uninstalls that follow.
source "$(dirname "$0")/checks.sh"
source "$(dirname "$0")/installer.sh"

"$VANTELO_WINESERVER" -w
prefix_files >"$prefix_before"
msi /i "$dist.msi" || fail "msiexec /i exited with $?"
installed=$(prefix_added)
echo "The installer put in place:"
sed 's/^/  /' <<<"$installed"
grep -q 'AppData/Local/Programs/Vantelo/vantelo.exe$' <<<"$installed" ||
    fail "the installer did not install vantelo.exe under AppData/Local/Programs/Vantelo"
grep -q 'Start Menu/Programs/Vantelo.lnk$' <<<"$installed" ||
    fail "the installer made no Start menu shortcut"
grep -q 'Start Menu/Programs/Vantelo - Conferir um contrato.lnk$' <<<"$installed" ||
    fail "the installer made no Start menu shortcut for the contract window"
registry | grep -i -E '^\[.*vantelo|DisplayName.*Vantelo|"ProductName"="Vantelo"' |
    sed 's/^/  registry: /' | head -20
exit "$failed"
