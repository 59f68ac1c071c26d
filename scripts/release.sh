#!/usr/bin/env bash
# Makes every artefact of a version from what is committed, into one folder:
#   vantelo_VERSION_ARCH.deb            the Debian package (scripts/package.sh);
#   vantelo-VERSION-windows-x64.zip     the Windows program in a folder (scripts/windows/);
#   vantelo-VERSION-windows-x64.msi     its installer;
#   SHA256SUMS                          the SHA-256 of the three, for sha256sum -c.
# VERSION is the project's (CMakeLists.txt). The tree that is built is the last commit's,
# exported afresh, never the checkout's working files, and every time the artefacts carry
# is that commit's (SOURCE_DATE_EPOCH): two runs from the same commit give the same bytes,
# in whatever folder, at whatever time, time zone, locale, umask, directory order and
# number of jobs they run (scripts/check-reproducible.sh builds it twice to show it).
# The first run builds Qt for Windows (about half an hour; then cached, see README).
# Usage: scripts/release.sh [OUTPUT_DIR]     (default: build-release/vantelo-VERSION)
# Environment: VANTELO_RELEASE_COMMIT, the commit to make it from (default: the checkout's,
# which then must have no uncommitted changes); VANTELO_RELEASE_WORK, the folder the
# commit is exported to and built in (default: build-release/work, emptied first and
# removed after, the builds' logs in it); VANTELO_JOBS, the parallel jobs of the builds
# (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh git

if [[ -z "${VANTELO_RELEASE_COMMIT:-}" && -n "$(git status --porcelain --untracked-files=no)" ]]; then
    echo "The checkout has changes that are not committed; a release is made from a commit:" >&2
    git status --short --untracked-files=no >&2
    exit 1
fi
commit=$(git rev-parse --verify "${VANTELO_RELEASE_COMMIT:-HEAD}^{commit}")
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
export SOURCE_DATE_EPOCH
version=$(git show "$commit:CMakeLists.txt" | sed -n 's/^project(vantelo VERSION \([0-9.]*\).*/\1/p')
out=$(realpath -m "${1:-build-release/vantelo-$version}")
work=$(realpath -m "${VANTELO_RELEASE_WORK:-build-release/work}")
echo "Release $version of commit $commit ($(TZ=UTC date -d "@$SOURCE_DATE_EPOCH" '+%F %T') UTC)"

rm -rf "$work"
mkdir -p "$work/vantelo"
git archive --format=tar "$commit" | tar -x -C "$work/vantelo"

# build LOG COMMAND...: runs a build in the exported tree, its output in LOG.
build() {
    local log=$1
    shift
    echo "$* (log: $log)"
    if ! (cd "$work/vantelo" && "$@") >"$log" 2>&1; then
        tail -40 "$log" >&2
        echo "$* failed; its log: $log" >&2
        exit 1
    fi
}
build "$work/deb.log" scripts/package.sh
build "$work/windows.log" env VANTELO_WINDOWS_TESTS=OFF scripts/windows/package.sh

deb=$(ls "$work"/vantelo/build-deb/vantelo_"$version"_*.deb)
windows="$work/vantelo/build-windows/dist/vantelo-$version-windows-x64"
rm -rf "$out"
mkdir -p "$out"
cp "$deb" "$windows.zip" "$windows.msi" "$out/"
chmod 644 "$out"/*
(cd "$out" && LC_ALL=C sha256sum -- $(LC_ALL=C ls) >SHA256SUMS)
rm -rf "$work"

echo "The release is in $out:"
(cd "$out" && LC_ALL=C ls -l --time-style=+ | sed -n 's/^-[^ ]* *[0-9]* [^ ]* [^ ]* *\([0-9]*\)  *\(.*\)$/  \2  \1 bytes/p')
sed 's/^/  /' "$out/SHA256SUMS"
