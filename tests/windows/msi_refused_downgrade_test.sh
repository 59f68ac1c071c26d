#!/usr/bin/env bash
# An older version is refused, and what is installed stays.
source "$(dirname "$0")/checks.sh"
source "$(dirname "$0")/installer.sh"

lower=$(cat "$work/lower-version.txt")
status=0
msi /i "$lower_msi" || status=$?
[[ $status -ne 0 ]] || fail "installing version $lower over $version was not refused"
echo "Version $lower over $version: refused (msiexec exit $status)"
expect_installed "After the refused downgrade" "$dist.msi"
[[ -f "$installed_dir/vantelo.exe" ]] || fail "the refused downgrade removed the program"
exit "$failed"
