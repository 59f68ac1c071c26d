#!/usr/bin/env bash
# A lower version installed without a window: an installer made for the test from the same
# program folder as the release's (that the installer made again from the same files is
# the same bytes, scripts/check-reproducible.sh shows). The checks after it upgrade it and
# try it over the newer version.
source "$(dirname "$0")/checks.sh"
source "$(dirname "$0")/installer.sh"

source_date_epoch
major=${version%%.*}
lower="$((major > 0 ? major - 1 : 0)).9"
[[ $major -gt 0 ]] || lower=0.0.1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp -a "$(dirname "$deployed_dir")" "$stage/stage"
bash "$vantelo_checkout/scripts/windows/make-msi.sh" "$stage/stage" "$lower" "$lower_msi" >/dev/null
echo "$lower" >"$work/lower-version.txt"

msi /i "$lower_msi" || fail "installing version $lower exited with $?"
expect_installed "Version $lower installed" "$lower_msi"
exit "$failed"
