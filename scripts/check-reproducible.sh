#!/usr/bin/env bash
# Makes the release twice from the last commit (scripts/release.sh) in different
# surroundings, and fails at the first artefact whose two builds differ, printing the
# first differing byte and what differs (diffoscope). The second build runs in another,
# deeper folder, with the clock two days ahead, another time zone and locale, a umask that
# keeps files private, another number of jobs, and its folders listed in a shuffled order
# (disorderfs). Prints each artefact's size and SHA-256 from both builds.
# Usage: scripts/check-reproducible.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh faketime disorderfs fuse diffoscope-minimal locales
start=$(date +%s)
# Both builds of the checkout's commit, whatever is committed meanwhile.
export VANTELO_RELEASE_COMMIT
VANTELO_RELEASE_COMMIT=$(git rev-parse HEAD)
check=$PWD/build-release/check
# A folder left mounted by a run that was stopped.
fusermount -u -q "$check/b/mount" 2>/dev/null || true
# Removed only where an earlier check made it (its mark inside), never a folder of the
# user's that happens to bear the name.
if [[ -e "$check" && ! -f "$check/.made-by-check-reproducible" ]]; then
    echo "$check exists and was not made by this script: move it away first." >&2
    exit 1
fi
rm -rf "$check"
mkdir -p "$check/a" "$check/b/mount" "$check/b/backing" "$check/locales"
touch "$check/.made-by-check-reproducible"

echo "=== First build: build-release/check/a, UTC, C.UTF-8, umask 022, 2 jobs"
(
    umask 022
    TZ=UTC LC_ALL=C.UTF-8 VANTELO_JOBS=2 VANTELO_RELEASE_WORK="$check/a/work" \
        scripts/release.sh "$check/a/out"
)

echo "=== Second build: a deeper folder listed in shuffled order, the clock 2 days ahead,"
echo "    UTC+14, pt_BR.UTF-8, umask 077, 3 jobs"
# Folders listed in another order than the file system's: the whole build goes through
# disorderfs, where the machine lets a file system in user space be mounted.
if disorderfs --shuffle-dirents=yes --multi-user=no "$check/b/backing" "$check/b/mount" \
    >/dev/null 2>"$check/disorderfs.log"; then
    trap 'fusermount -u -q "$check/b/mount" 2>/dev/null || true' EXIT
else
    echo "disorderfs could not mount here ($(head -1 "$check/disorderfs.log")):"
    echo "the second build runs in the folder's own order."
fi
localedef -i pt_BR -f UTF-8 "$check/locales/pt_BR.UTF-8" 2>/dev/null
(
    umask 077
    TZ=Pacific/Kiritimati LOCPATH="$check/locales" LC_ALL=pt_BR.UTF-8 VANTELO_JOBS=3 \
        VANTELO_RELEASE_WORK="$check/b/mount/a/much/deeper/folder/work" \
        faketime -f +2d scripts/release.sh "$check/b/out"
)
fusermount -u -q "$check/b/mount" 2>/dev/null || true
trap - EXIT

echo "=== The two builds"
different=0
for first in "$check"/a/out/*; do
    name=$(basename "$first")
    second="$check/b/out/$name"
    echo "$name:"
    for file in "$first" "$second"; do
        [[ -f "$file" ]] || continue
        echo "  $(stat -c %s "$file") bytes  $(sha256sum "$file" | cut -d' ' -f1)"
    done
    if [[ ! -f "$second" ]]; then
        echo "FAIL: the second build made no $name" >&2
        different=1
        break
    fi
    if ! cmp "$first" "$second"; then
        echo "FAIL: the two builds of $name differ. What differs:" >&2
        diffoscope --text - --max-text-report-size 200000 "$first" "$second" >&2 || true
        different=1
        break
    fi
done
[[ $(ls "$check/a/out" | wc -l) -eq $(ls "$check/b/out" | wc -l) ]] || different=1
seconds=$(($(date +%s) - start))
if ((different)); then
    echo "The two builds differ ($seconds s)." >&2
    exit 1
fi
rm -rf "$check"
echo "Both builds of every artefact are byte-identical ($seconds s)."
