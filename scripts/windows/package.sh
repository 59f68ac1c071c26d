#!/usr/bin/env bash
# Makes what a person on Windows downloads, in build-windows/dist/:
#   vantelo-VERSION-windows-x64.zip  the program in a folder, to unzip and run;
#   vantelo-VERSION-windows-x64.msi  an installer for the current user, in Portuguese.
# Both hold the program's folder: the program, the Qt it uses, the compiler's run-time, and
# the licences and notices of all of them (AVISOS.txt and the folder licencas). The build's
# install rules (packaging/windows/CMakeLists.txt) fill it; this script adds the notices
# that are generated, strips the programs, checks that every DLL they need is there, and
# checks that the installer holds the zip's files. VERSION is the project's, as the build
# was configured with it. The same commit gives the same bytes: every time they carry is
# SOURCE_DATE_EPOCH (by default the last commit's), nothing depends on the folder, the time
# zone, the locale, the umask or the order in which a folder is listed.
# Builds first (scripts/windows/build.sh; about half an hour the first time, for Qt).
# Usage: scripts/windows/package.sh
# Environment: SOURCE_DATE_EPOCH; VANTELO_WINDOWS_QT, the Qt for Windows prefix when the
# caller has it already (default: scripts/windows/build-qt.sh's); VANTELO_WINDOWS_TESTS=OFF
# builds the program without its tests (scripts/release.sh); VANTELO_JOBS, the build's
# parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=scripts/windows/common.sh
source scripts/windows/common.sh

scripts/ensure-packages.sh zip unzip qt6-translations-l10n binutils-mingw-w64-x86-64 \
    gcc-mingw-w64-x86-64-posix-runtime mingw-w64-x86-64-dev
source_date_epoch
windows_qt
qt=$VANTELO_WINDOWS_QT
scripts/windows/build.sh
version=$(windows_version)
name="vantelo-$version-windows-x64"
dist=build-windows/dist
deploy=build-windows/deploy/Vantelo

# The program's folder as the build installs it, its programs and DLLs stripped.
rm -rf "$deploy" "$dist"
mkdir -p "$dist"
cmake --install build-windows --prefix "$PWD/$deploy" >/dev/null
x86_64-w64-mingw32-strip --strip-all "$deploy"/*.exe "$deploy"/*.dll "$deploy"/*/*.dll

# Every DLL that a file of the folder imports is in the folder or is part of Windows.
missing=$(
    for file in "$deploy"/*.exe "$deploy"/*.dll "$deploy"/*/*.dll; do
        x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'
    done | sort -u | while read -r dll; do
        [[ -f "$deploy/$dll" ]] && continue
        [[ "$dll" == api-ms-win-* ]] && continue # Windows' API sets
        [[ -f "/usr/x86_64-w64-mingw32/lib/lib${dll%.*}.a" ||
            -f "/usr/x86_64-w64-mingw32/lib/lib$(tr '[:upper:]' '[:lower:]' <<<"${dll%.*}").a" ]] &&
            continue # an import library of the system's
        echo "$dll"
    done
)
if [[ -n "$missing" ]]; then
    echo "The program needs DLLs that are not in $deploy: $missing" >&2
    exit 1
fi

# The notices, beside the licences that the build installs (Vantelo's GPL-3.0, Qt's
# LGPL-3.0, the compiler run-time's GCC Runtime Library Exception, winpthreads'): the
# code from others that Qt holds, and AVISOS.txt, which says which licence covers what,
# where each source comes from, Qt's configure line, and that Qt's DLLs may be replaced.
qt_source_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qt_source="$(dirname "$qt")/qt6-base-$qt_source_version"
version_of() { dpkg-query -W -f='${Version}' "$1"; }
/usr/bin/python3 packaging/windows/qt_notices.py "$qt_source" "$deploy/licencas/Qt-terceiros.txt"
{
    printf '\xef\xbb\xbf' # UTF-8, as Notepad then reads it on every Windows 10
    sed -e "s|@VERSION@|$version|g" \
        -e "s|@QT_VERSION@|${qt_source_version%%+*}|g" \
        -e "s|@QT_SOURCE_VERSION@|$qt_source_version|g" \
        -e "s|@QT_TRANSLATIONS_VERSION@|$(version_of qt6-translations-l10n)|g" \
        -e "s|@GCC_VERSION@|$(version_of gcc-mingw-w64-x86-64-posix-runtime)|g" \
        -e "s|@MINGW_VERSION@|$(version_of mingw-w64-x86-64-dev)|g" \
        packaging/windows/AVISOS.txt.in |
        # Qt's configure line, its words wrapped at 88 columns.
        awk -v words="configure -prefix PASTA $(scripts/windows/build-qt.sh --configure-line)" '
            $0 != "@QT_CONFIGURE@" { print; next }
            {
                n = split(words, word, " ")
                line = "   " word[1]
                for (i = 2; i <= n; i++) {
                    if (length(line) + 1 + length(word[i]) > 88) { print line; line = "     " word[i] }
                    else line = line " " word[i]
                }
                print line
            }'
} >"$deploy/AVISOS.txt"

# The same bytes from every run: each file and folder with the commit's time and fixed
# modes, whatever the umask; the zip's entries in a fixed order, with no extra attributes
# (owners, other times) and no folder entries, its DOS times read in UTC.
find "$deploy" -type d -exec chmod 755 {} +
find "$deploy" -type f -exec chmod 644 {} +
chmod 755 "$deploy/vantelo.exe"
find "$deploy" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(
    cd "$(dirname "$deploy")"
    find Vantelo -type f | LC_ALL=C sort | TZ=UTC zip -q -9 -X -D -@ "../dist/$name.zip"
)

scripts/windows/make-msi.sh "$(dirname "$deploy")" "$version" "$dist/$name.msi"

# The installer holds the same files as the zip: those its source lists are the zip's.
listed=$(sed -n 's|.*Source="\(Vantelo/[^"]*\)".*|\1|p' "$(dirname "$deploy")/vantelo.wxs" |
    LC_ALL=C sort)
zipped=$(unzip -Z1 "$dist/$name.zip" | LC_ALL=C sort)
if [[ "$listed" != "$zipped" ]]; then
    echo "The installer's files differ from the zip's:" >&2
    diff <(echo "$listed") <(echo "$zipped") >&2 || true
    exit 1
fi

limit=$((10 * 1024 * 1024))
for file in "$dist/$name.zip" "$dist/$name.msi"; do
    size=$(stat -c %s "$file")
    echo "$file: $size bytes"
    if ((size > limit)); then
        echo "$file is larger than 10 MiB" >&2
        exit 1
    fi
done
