#!/usr/bin/env bash
# The same version installed again repairs in place: a file lost from the folder comes back.
source "$(dirname "$0")/checks.sh"
source "$(dirname "$0")/installer.sh"

lose_files
msi /i "$dist.msi" || fail "installing $version again exited with $?"
expect_installed "$version installed again over $version" "$dist.msi"
lost_files_back || fail "installing $version again did not put back its lost files"
exit "$failed"
