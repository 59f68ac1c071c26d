#!/usr/bin/env bash
# What scripts/release.sh does with its output folder and its work folder, in seconds: the
# script runs in a miniature checkout (a git repository of a few files) whose two package
# scripts are fakes that write small artefacts, so the builds take no time and a mistake
# can only cost the miniature. It must never delete a file it did not make: a folder that
# holds anything but this version's artefacts is refused before the builds, an artefact
# that is there already is kept when its bytes are the same and never replaced when they
# differ, a work folder that the user names keeps its files, and relative folders are
# taken from the folder the command is typed in.
# Usage: release_folders_test.sh RELEASE_SCRIPT
set -euo pipefail

release_script=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
version=9.1
arch=$(dpkg --print-architecture)
artefacts=(SHA256SUMS "vantelo-$version-windows-x64.msi" "vantelo-$version-windows-x64.zip"
    "vantelo_${version}_$arch.deb")

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The miniature checkout: the real release script, the project line it reads the version
# from, and fake builds that leave their artefacts where the real ones do. The artefacts'
# bytes come from FAKE_CONTENT; FAKE_FAIL=1 makes the Windows build fail.
make_checkout() {
    local repo=$1
    mkdir -p "$repo/scripts/windows"
    cp "$release_script" "$repo/scripts/release.sh"
    printf '#!/bin/sh\n' >"$repo/scripts/ensure-packages.sh"
    echo "project(vantelo VERSION $version LANGUAGES CXX)" >"$repo/CMakeLists.txt"
    cat >"$repo/scripts/package.sh" <<EOF
#!/bin/sh
mkdir -p build-deb && echo "deb \$FAKE_CONTENT" >build-deb/vantelo_${version}_$arch.deb
EOF
    cat >"$repo/scripts/windows/package.sh" <<EOF
#!/bin/sh
[ "\$FAKE_FAIL" != 1 ] || { echo "the fake Windows build fails"; exit 1; }
mkdir -p build-windows/dist
echo "zip \$FAKE_CONTENT" >build-windows/dist/vantelo-$version-windows-x64.zip
echo "msi \$FAKE_CONTENT" >build-windows/dist/vantelo-$version-windows-x64.msi
EOF
    chmod +x "$repo"/scripts/*.sh "$repo"/scripts/windows/*.sh
    git -C "$repo" init -q
    git -C "$repo" add -A
    git -C "$repo" -c user.name=Teste -c user.email=teste@example.com \
        commit -q -m "A miniature checkout"
}

# release FOLDER [ARGUMENT...]: runs the release from FOLDER, its output in $log and its
# exit status in $status.
release() {
    local from=$1
    shift
    status=0
    (cd "$from" && timeout 600 "$repo/scripts/release.sh" "$@") >"$tmp/log" 2>&1 || status=$?
    log=$(cat "$tmp/log")
}

# The listing of a folder, every file with its bytes' hash, hidden files included.
snapshot() {
    (cd "$1" && find . -path ./.git -prune -o -type f -print0 | LC_ALL=C sort -z |
        xargs -0r sha256sum)
}

# is_release FOLDER CONTENT: FOLDER holds exactly the four files of a release whose
# artefacts hold CONTENT, and its sums check.
is_release() {
    local folder=$1 content=$2
    [[ "$(cd "$folder" && LC_ALL=C ls -A)" == "$(printf '%s\n' "${artefacts[@]}")" ]] &&
        [[ "$(cat "$folder/vantelo_${version}_$arch.deb")" == "deb $content" ]] &&
        (cd "$folder" && sha256sum --quiet --strict -c SHA256SUMS)
}

repo=$tmp/checkout
make_checkout "$repo"
export FAKE_CONTENT=a FAKE_FAIL=0

# The default folders: the release in build-release/vantelo-VERSION, and nothing left of
# the work folder that the script made.
release "$repo"
[[ $status -eq 0 ]] || fail "a release with the default folders: status $status: $log"
is_release "$repo/build-release/vantelo-$version" a ||
    fail "build-release/vantelo-$version does not hold the release: $log"
[[ ! -e "$repo/build-release/work" ]] || fail "the work folder that the script made is left"

# A run again into the same folder, with the same artefacts, keeps them and succeeds; with
# other bytes (another commit of the same version) it replaces nothing.
release "$repo"
[[ $status -eq 0 ]] || fail "the same release again: status $status: $log"
is_release "$repo/build-release/vantelo-$version" a || fail "the same release again: $log"
before=$(snapshot "$repo/build-release/vantelo-$version")
FAKE_CONTENT=b release "$repo"
[[ $status -ne 0 ]] || fail "artefacts of other bytes over a release: accepted"
[[ "$(snapshot "$repo/build-release/vantelo-$version")" == "$before" ]] ||
    fail "artefacts of other bytes replaced the release that was there: $log"
[[ "$log" == *"vantelo_${version}_$arch.deb"* ]] || fail "the refusal names no artefact: $log"

# A folder of the user's, not empty: refused, its files kept.
mkdir -p "$tmp/downloads"
echo "importante" >"$tmp/downloads/notes.txt"
release "$repo" "$tmp/downloads"
[[ $status -ne 0 ]] || fail "a folder holding a file of the user's: accepted"
[[ "$(LC_ALL=C ls -A "$tmp/downloads")" == notes.txt &&
    "$(cat "$tmp/downloads/notes.txt")" == importante ]] ||
    fail "a folder holding a file of the user's: it was changed: $log"

# A work folder of the user's keeps its files and gets nothing of the script's.
mkdir -p "$tmp/user-work"
echo "guardar" >"$tmp/user-work/keep.txt"
VANTELO_RELEASE_WORK=$tmp/user-work release "$repo" "$tmp/with-user-work"
[[ $status -eq 0 ]] || fail "a work folder of the user's: status $status: $log"
is_release "$tmp/with-user-work" a || fail "a work folder of the user's: no release: $log"
[[ "$(LC_ALL=C ls -A "$tmp/user-work")" == keep.txt &&
    "$(cat "$tmp/user-work/keep.txt")" == guardar ]] ||
    fail "a work folder holding a file of the user's: it was changed: $log"

# Relative folders are taken from the folder the command is typed in, the work folder's
# too.
mkdir -p "$tmp/caller/rel-work"
VANTELO_RELEASE_WORK=rel-work release "$tmp/caller" out/rel
[[ $status -eq 0 ]] || fail "relative folders: status $status: $log"
is_release "$tmp/caller/out/rel" a || fail "relative folders: no release in the caller's out/rel"
[[ ! -e "$repo/out" ]] || fail "relative folders: out/rel taken from the checkout"
[[ "$log" == *"(log: $tmp/caller/rel-work/"* ]] ||
    fail "relative folders: the work folder not taken from the caller's folder: $log"

# A build that fails leaves no output folder and keeps its log.
FAKE_FAIL=1 release "$repo" "$tmp/failed"
[[ $status -ne 0 ]] || fail "a failing build: accepted"
[[ ! -e "$tmp/failed" ]] || fail "a failing build: the output folder was made"
[[ "$log" == *"the fake Windows build fails"* ]] || fail "a failing build: its log not shown"

# The checkout itself as the output folder: refused before any build, everything kept,
# the history and a file that is not committed included.
echo "uma nota" >"$repo/notas.txt"
before=$(snapshot "$repo")
git_before=$(git -C "$repo" rev-parse HEAD)
release "$repo" .
[[ $status -ne 0 ]] || fail "the checkout as the output folder: accepted"
[[ -d "$repo/.git" && "$(git -C "$repo" rev-parse HEAD 2>/dev/null)" == "$git_before" ]] ||
    fail "the checkout as the output folder: .git lost"
[[ "$(snapshot "$repo")" == "$before" ]] ||
    fail "the checkout as the output folder: files changed or lost: $log"
[[ "$log" != *"(log: "* ]] || fail "the checkout as the output folder: refused only after a build"

if ((failures)); then
    echo "$failures of the release's folder checks failed." >&2
    exit 1
fi
echo "The release's folders: every check passed."
