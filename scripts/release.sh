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
# OUTPUT_DIR, if relative, is taken from the folder the command is typed in. The script
# deletes nothing it did not make. It adds the four files to OUTPUT_DIR, which it makes
# when missing; a folder that holds anything else (the checkout, a folder of downloads) is
# refused before the builds. A file of the four that is there already, from an earlier
# run, is kept when its bytes are the new ones; when they differ (another commit of the
# same version), nothing in the folder is replaced and the new files stay in the work
# folder, whose place the script prints.
# Environment: VANTELO_RELEASE_COMMIT, the commit to make it from (default: the checkout's,
# which then must have no uncommitted changes); VANTELO_RELEASE_WORK, the folder in which
# the script makes a fresh folder of its own (release.XXXXXX) to export the commit to and
# build in (default: build-release/work; relative, from the folder the command is typed
# in); that fresh folder is removed after a release and kept with the builds' logs when a
# build fails, and VANTELO_RELEASE_WORK itself is removed only when the script made it and
# it is empty again; VANTELO_JOBS, the parallel jobs of the builds (default: one per core).
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh git

if (($# > 1)) || [[ $# -eq 1 && -z "$1" ]]; then
    echo "Usage: scripts/release.sh [OUTPUT_DIR]" >&2
    exit 2
fi
if [[ -z "${VANTELO_RELEASE_COMMIT:-}" && -n "$(git status --porcelain --untracked-files=no)" ]]; then
    echo "The checkout has changes that are not committed; a release is made from a commit:" >&2
    git status --short --untracked-files=no >&2
    exit 1
fi
commit=$(git rev-parse --verify "${VANTELO_RELEASE_COMMIT:-HEAD}^{commit}")
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
export SOURCE_DATE_EPOCH
version=$(git show "$commit:CMakeLists.txt" | sed -n 's/^project(vantelo VERSION \([0-9.]*\).*/\1/p')
arch=$(dpkg --print-architecture)
deb_name="vantelo_${version}_$arch.deb"
windows_name="vantelo-$version-windows-x64"
release_files=(SHA256SUMS "$windows_name.msi" "$windows_name.zip" "$deb_name")

# The folders as absolute paths; the defaults are in the checkout, a folder that is named
# is taken from the caller's folder.
if (($# == 1)); then
    out=$(cd "$caller" && realpath -m -- "$1")
else
    out=$(realpath -m "build-release/vantelo-$version")
fi
if [[ -n "${VANTELO_RELEASE_WORK:-}" ]]; then
    work_parent=$(cd "$caller" && realpath -m -- "$VANTELO_RELEASE_WORK")
else
    work_parent=$(realpath -m build-release/work)
fi

# is_release_file NAME: NAME is one of the files that the release puts in its folder.
is_release_file() {
    local file
    for file in "${release_files[@]}"; do
        [[ "$1" == "$file" ]] && return 0
    done
    return 1
}

# check_output_folder: refuses an output folder that holds anything but this release's
# files, so that no file of anyone else's is ever replaced or mixed with the release.
check_output_folder() {
    if [[ -e "$out" && ! -d "$out" ]]; then
        echo "$out is not a folder; name a new folder, or an empty one, for the release." >&2
        exit 1
    fi
    [[ -d "$out" ]] || return 0
    local foreign=() entry
    while IFS= read -r -d '' entry; do
        entry=${entry##*/}
        [[ -f "$out/$entry" && ! -L "$out/$entry" ]] && is_release_file "$entry" && continue
        foreign+=("$entry")
    done < <(find "$out" -mindepth 1 -maxdepth 1 -print0 | LC_ALL=C sort -z)
    if ((${#foreign[@]})); then
        echo "$out holds files that are not release $version's, so the release is not made" >&2
        echo "there (nothing was changed in it): ${foreign[*]:0:8}${foreign[8]:+ ...}" >&2
        echo "Name a new folder, or an empty one." >&2
        exit 1
    fi
}
check_output_folder
if [[ "$work_parent/" == "$out/"* ]]; then
    echo "The work folder $work_parent is inside the output folder $out; keep them apart." >&2
    exit 1
fi
if [[ -e "$work_parent" && ! -d "$work_parent" ]]; then
    echo "The work folder $work_parent is not a folder." >&2
    exit 1
fi

echo "Release $version of commit $commit ($(TZ=UTC date -d "@$SOURCE_DATE_EPOCH" '+%F %T') UTC)"
made_work_parent=0
if [[ ! -d "$work_parent" ]]; then
    mkdir -p "$work_parent"
    made_work_parent=1
fi
work=$(mktemp -d "$work_parent/release.XXXXXX")
mkdir "$work/vantelo"
git archive --format=tar "$commit" | tar -x -C "$work/vantelo"

# build LOG COMMAND...: runs a build in the exported tree, its output in LOG.
build() {
    local log=$1
    shift
    echo "$* (log: $log)"
    if ! (cd "$work/vantelo" && "$@") >"$log" 2>&1; then
        tail -40 "$log" >&2
        echo "$* failed; its log: $log (the folder $work is the script's, to delete when done)" >&2
        exit 1
    fi
}
build "$work/deb.log" scripts/package.sh
build "$work/windows.log" env VANTELO_WINDOWS_TESTS=OFF scripts/windows/package.sh

# The release's files, together first in the work folder.
new=$work/release
mkdir "$new"
cp "$work/vantelo/build-deb/$deb_name" "$work/vantelo/build-windows/dist/$windows_name".{zip,msi} \
    "$new/"
chmod 644 "$new"/*
(cd "$new" && LC_ALL=C sha256sum -- $(LC_ALL=C ls) >SHA256SUMS)

# Into the output folder, checked again as it may have changed during the builds: a file
# that is there already stays, and one whose bytes differ stops the release before any
# file is written.
check_output_folder
differing=()
for file in "${release_files[@]}"; do
    if [[ -e "$out/$file" ]] && ! cmp -s "$new/$file" "$out/$file"; then
        differing+=("$file")
    fi
done
if ((${#differing[@]})); then
    echo "$out holds a release $version whose files differ from the new ones: ${differing[*]}." >&2
    echo "Nothing in it was replaced. The new files are in $new." >&2
    exit 1
fi
mkdir -p "$out"
partial=""
trap '[[ -z "$partial" ]] || rm -f "$partial"' EXIT
for file in "${release_files[@]}"; do
    if [[ -e "$out/$file" ]]; then
        echo "$file: in $out already, with the same bytes"
        continue
    fi
    # Written whole under a hidden name of its own, then renamed, so that a folder never
    # holds half a file under an artefact's name.
    partial=$(mktemp "$out/.$file.XXXXXX")
    cp "$new/$file" "$partial"
    chmod 644 "$partial"
    mv "$partial" "$out/$file"
    partial=""
done
rm -rf "$work"
if ((made_work_parent)); then
    rmdir "$work_parent" 2>/dev/null || true
fi

echo "The release is in $out:"
(cd "$out" && LC_ALL=C ls -l --time-style=+ | sed -n 's/^-[^ ]* *[0-9]* [^ ]* [^ ]* *\([0-9]*\)  *\(.*\)$/  \2  \1 bytes/p')
sed 's/^/  /' "$out/SHA256SUMS"
