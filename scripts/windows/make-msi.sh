#!/usr/bin/env bash
# Makes the Windows installer of the program folder STAGE/Vantelo (the zip's folder) for
# VERSION: wixl's package with the installer's windows in Portuguese
# (packaging/windows/installer_ui.py), its summary information in its code page, and the
# same bytes from the same files on every run: the times it carries are SOURCE_DATE_EPOCH,
# its package code is derived from its content, its product code from the version. The
# files it holds are those that packaging/windows/vantelo.wxs.in lists (scripts/windows/
# package.sh checks that they are the zip's); it writes vantelo.wxs, vantelo.ico and
# installer-ui/ into STAGE.
# Usage: scripts/windows/make-msi.sh STAGE VERSION OUTPUT.msi
# Environment: SOURCE_DATE_EPOCH (required).
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
stage=$(realpath "$1")
version=$2
output=$(realpath -m "$3")
: "${SOURCE_DATE_EPOCH:?make-msi.sh needs SOURCE_DATE_EPOCH}"

"$here/scripts/ensure-packages.sh" wixl msitools faketime python3-olefile

# Windows Installer compares three parts of a version: 3.0 is 3.0.0.
msi_version=$version
while [[ $(tr -cd . <<<"$msi_version" | wc -c) -lt 2 ]]; do
    msi_version+=.0
done
# The product code: a name-based UUID of the version within the upgrade code, the same for
# every build of a version and another for each version.
upgrade_code=A849CA55-42FA-4088-B43C-C2CB3B5C5802
grep -q "UpgradeCode=\"$upgrade_code\"" "$here/packaging/windows/vantelo.wxs.in"
product_code=$(/usr/bin/python3 -c 'import sys, uuid
print(str(uuid.uuid5(uuid.UUID(sys.argv[1]), "Vantelo " + sys.argv[2])).upper())' \
    "$upgrade_code" "$msi_version")

sed -e "s|@VERSION@|$version|g" -e "s|@MSI_VERSION@|$msi_version|g" \
    -e "s|@PRODUCT_CODE@|$product_code|g" \
    "$here/packaging/windows/vantelo.wxs.in" >"$stage/vantelo.wxs"
cp "$here/packaging/windows/vantelo.ico" "$stage/"

# wixl and msibuild read the clock for the summary's times and the compound file's: both
# run at the commit's time, frozen.
frozen=$(TZ=UTC date -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')
at_epoch() { TZ=UTC faketime -f "$frozen" "$@"; }
touch -h -d "@$SOURCE_DATE_EPOCH" "$stage/vantelo.ico"
rm -f "$output"
# wixl reads its sources relative to the folder it runs in.
(cd "$stage" && at_epoch wixl --arch x64 --output "$output" vantelo.wxs)

# The installer's windows.
ui="$stage/installer-ui"
rm -rf "$ui"
/usr/bin/python3 "$here/packaging/windows/installer_ui.py" "$ui"
(cd "$ui" && at_epoch msibuild "$output" -i $(LC_ALL=C ls ./*.idt | sed 's|^\./||'))

package_code=$(/usr/bin/python3 "$here/packaging/windows/msi_summary.py" "$output")
echo "$output: version $msi_version, product code {$product_code}, package code $package_code"
