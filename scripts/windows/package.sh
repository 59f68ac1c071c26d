#!/usr/bin/env bash
# Makes what a person on Windows downloads, in build-windows/dist/:
#   vantelo-VERSION-windows-x64.zip  the program in a folder, to unzip and run;
#   vantelo-VERSION-windows-x64.msi  an installer for the current user, in Portuguese.
# Builds first (scripts/windows/build.sh; about half an hour the first time, for Qt).
# Usage: scripts/windows/package.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/ensure-packages.sh wixl zip qt6-translations-l10n binutils-mingw-w64-x86-64
scripts/windows/build.sh
qt=$(scripts/windows/build-qt.sh | tail -1)
version=$(sed -n 's/^project(vantelo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="vantelo-$version-windows-x64"
dist=build-windows/dist
deploy=build-windows/deploy/Vantelo

# The program, the Qt it uses (no image format, since its images are PNGs that Qt reads
# itself), Qt's texts in Portuguese, and the compiler's run-time.
rm -rf "$deploy" "$dist"
mkdir -p "$deploy/platforms" "$deploy/styles" "$deploy/translations" "$dist"
cp build-windows/ui/vantelo.exe packaging/windows/qt.conf "$deploy/"
cp "$qt"/bin/Qt6{Core,Gui,Widgets}.dll "$deploy/"
cp "$qt/plugins/platforms/qwindows.dll" "$deploy/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$deploy/styles/"
cp /usr/share/qt6/translations/qtbase_pt_BR.qm "$deploy/translations/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    cp "$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")" "$deploy/"
done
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

(cd "$(dirname "$deploy")" && rm -f "../dist/$name.zip" && zip -q -9 -r -X "../dist/$name.zip" Vantelo)

# The installer holds the same files as the zip. wixl reads its sources relative to the
# folder it runs in: the deploy folder's parent, with the icon beside it.
stage=$(dirname "$deploy")
cp packaging/windows/vantelo.ico "$stage/"
sed -e "s|@VERSION@|$version|g" packaging/windows/vantelo.wxs.in >"$stage/vantelo.wxs"
listed=$(sed -n 's|.*Source="Vantelo/\([^"]*\)".*|\1|p' "$stage/vantelo.wxs" | sort)
present=$(cd "$deploy" && find . -type f | sed 's|^\./||' | sort)
if [[ "$listed" != "$present" ]]; then
    echo "The installer's files differ from the zip's:" >&2
    diff <(echo "$listed") <(echo "$present") >&2 || true
    exit 1
fi
(cd "$stage" && wixl --arch x64 --output "../dist/$name.msi" vantelo.wxs)

limit=$((10 * 1024 * 1024))
for file in "$dist/$name.zip" "$dist/$name.msi"; do
    size=$(stat -c %s "$file")
    echo "$file: $size bytes"
    if ((size > limit)); then
        echo "$file is larger than 10 MiB" >&2
        exit 1
    fi
done
