#!/usr/bin/env bash
# Builds the Debian package build-deb/vantelo_<version>_<arch>.deb (with its .buildinfo and
# .changes) from a copy of this checkout. Installs the Debian packages it needs when they
# are missing; safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

# The build dependencies of debian/control, and the tools that build a package.
scripts/ensure-packages.sh \
    build-essential dpkg-dev debhelper cmake ninja-build libboost-dev \
    qt6-base-dev

version=$(dpkg-parsechangelog -l debian/changelog -S Version)
project_version=$(sed -n 's/^project(vantelo VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
if [[ "$version" != "$project_version" ]]; then
    echo "debian/changelog is at $version but CMakeLists.txt at $project_version." >&2
    exit 1
fi
# The newest release that the AppStream metadata names, too.
metainfo=packaging/com.example.vantelo.metainfo.xml
metainfo_version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -1)
if [[ "$metainfo_version" != "$project_version" ]]; then
    echo "$metainfo names release $metainfo_version but CMakeLists.txt $project_version." >&2
    exit 1
fi
arch=$(dpkg --print-architecture)

# dpkg-buildpackage writes its results next to the source tree, so the tree it builds is a
# copy under build-deb/: nothing lands outside the checkout, and the checkout's own build
# folders stay out of the package's source.
out=build-deb
src="$out/vantelo-$version"
# The copy is removed only where this script made it (its mark inside).
if [[ -e "$src" && ! -f "$src/.made-by-package" ]]; then
    echo "$src exists and was not made by scripts/package.sh: move it away first." >&2
    exit 1
fi
rm -rf "$src"
rm -f "$out"/vantelo_* "$out"/vantelo-dbgsym_*
mkdir -p "$src"
touch "$src/.made-by-package"
shopt -s dotglob nullglob
for entry in *; do
    case "$entry" in
        build* | .git | .cache) ;;
        *) cp -a "$entry" "$src/" ;;
    esac
done
shopt -u dotglob nullglob

(cd "$src" && dpkg-buildpackage -b -us -uc -j"${VANTELO_JOBS:-$(nproc)}")
rm -rf "$src"

echo "Built $out/vantelo_${version}_$arch.deb"
