#!/usr/bin/env bash
# The release's installer over the lower version upgrades it: one Vantelo installed, the
# release's program in place.
source "$(dirname "$0")/checks.sh"
source "$(dirname "$0")/installer.sh"

msi /i "$dist.msi" || fail "the upgrade to $version exited with $?"
expect_installed "Upgraded from $(cat "$work/lower-version.txt") to $version" "$dist.msi"
cmp -s "$installed_dir/vantelo.exe" "$deployed_dir/vantelo.exe" ||
    fail "after the upgrade, the installed vantelo.exe is not version $version's"
exit "$failed"
