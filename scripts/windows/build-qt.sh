#!/usr/bin/env bash
# Builds the Qt that the Windows build of Vantelo needs (Core, Gui, Widgets, Test, the
# windows platform plugin and style) from Debian's own qt6-base source, cross-compiled
# with MinGW-w64, and prints the folder it is installed in. The build is kept in a cache
# folder outside the checkout, keyed by what goes into it (the source version, the
# configure line, the toolchain file and compiler), and reused while none of them changes.
# The first run takes about half an hour on two cores; the next ones, a second.
# Usage: scripts/windows/build-qt.sh        (the Qt prefix is the last line printed)
#        scripts/windows/build-qt.sh --configure-line   (prints Qt's configure options)
# Environment: VANTELO_CACHE (default ${XDG_CACHE_HOME:-~/.cache}/vantelo)
set -euo pipefail
cd "$(dirname "$0")/../.."
checkout=$PWD

cache=${VANTELO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vantelo}
mkdir -p "$cache"

toolchain="$checkout/cmake/x86_64-w64-mingw32.cmake"
configure_line=(
    -release -shared -optimize-size
    -xplatform win32-g++ -qt-host-path /usr
    -nomake examples -nomake tests -nomake benchmarks
    -no-opengl -no-dbus -no-feature-vulkan
    -no-feature-sql -no-feature-network -no-feature-xml -no-feature-printsupport
    -no-feature-concurrent
    -no-gif -no-ico -no-libjpeg
    # Debian's +dfsg source has no wintab, and its patches turn androiddeployqt on.
    -no-feature-tabletevent -no-feature-androiddeployqt
    -qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion
)
# The configure line alone, for the notices that go with the program (package.sh).
if [[ "${1:-}" == --configure-line ]]; then
    echo "${configure_line[*]}"
    exit 0
fi

scripts/ensure-packages.sh \
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools \
    cmake ninja-build perl python3 dpkg-dev qt6-base-dev qt6-base-dev-tools \
    qt6-translations-l10n

# The host tools (moc, rcc, uic) must be the version of the source built here.
host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
upstream=${host_version%%-*}
upstream=${upstream%%+*}

compiler_version=$(x86_64-w64-mingw32-g++-posix --version | head -1)
key=$(printf '%s\n' "$host_version" "${configure_line[*]}" "$compiler_version" \
    "$(cat "$toolchain")" | sha256sum | cut -c1-12)
prefix="$cache/qt-$upstream-windows-$key"

# Qt's own texts (the menus of a field, the buttons of a box) in the user's language: the
# source builds none, Debian's qt6-translations-l10n has them for every Qt. Put where Qt
# for Windows looks for them, so that the tests find them as the program finds its own.
add_translations() {
    mkdir -p "$prefix/translations"
    cp -n /usr/share/qt6/translations/qtbase_*.qm "$prefix/translations/"
}

if [[ -f "$prefix/.complete" ]]; then
    add_translations
    echo "Qt for Windows from the cache:"
    echo "$prefix"
    exit 0
fi

# The source: Debian's qt6-base at the version of the host tools, patches applied, fetched
# once into the cache. apt fetches sources only where a deb-src entry exists. Where
# apt-get cannot find the source, and only then, deb-src is added beside deb for the
# Debian archive that is already configured: the one change this script makes to the
# machine's APT sources, said in one line.
source_dir="$cache/qt6-base-$host_version"
if [[ ! -f "$source_dir/configure" ]]; then
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    fetch=$(mktemp -d "$cache/fetch.XXXXXX")
    chmod 755 "$fetch" # apt downloads as its own user where it can read
    if ! (cd "$fetch" && apt-get source --print-uris "qt6-base=$host_version" >/dev/null 2>&1); then
        deb822=()
        for sources in /etc/apt/sources.list.d/*.sources; do
            [[ -f "$sources" ]] && grep -q '^Types: deb$' "$sources" &&
                grep -q '/debian/\?$' "$sources" && deb822+=("$sources")
        done
        list_lines=
        if [[ -f /etc/apt/sources.list ]] && ! grep -q '^deb-src ' /etc/apt/sources.list; then
            list_lines=$(sed -n 's/^deb \(.*\/debian.*\)$/deb-src \1/p' /etc/apt/sources.list)
        fi
        changed=("${deb822[@]}")
        [[ -n "$list_lines" ]] && changed+=(/etc/apt/sources.list.d/vantelo-deb-src.list)
        if ((${#changed[@]} > 0)); then
            echo "apt-get cannot fetch qt6-base's source: adding deb-src beside deb in ${changed[*]}"
            for sources in "${deb822[@]}"; do
                "${sudo_cmd[@]}" sed -i 's/^Types: deb$/Types: deb deb-src/' "$sources"
            done
            [[ -z "$list_lines" ]] ||
                "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/vantelo-deb-src.list <<<"$list_lines" >/dev/null
        fi
        "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
    fi
    (cd "$fetch" && apt-get source -qq "qt6-base=$host_version" >/dev/null)
    rm -rf "$source_dir"
    mv "$fetch"/qt6-base-*/ "$source_dir"
    rm -rf "$fetch"
fi

build="$cache/build-qt-$key"
rm -rf "$build" "$prefix"
mkdir -p "$build"
start=$(date +%s)
(
    cd "$build"
    "$source_dir/configure" -prefix "$prefix" "${configure_line[@]}" -- \
        -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >configure.log 2>&1 ||
        { tail -50 configure.log >&2; exit 1; }
    cmake --build . --parallel "$(nproc)" >build.log 2>&1 || { tail -80 build.log >&2; exit 1; }
    cmake --install . >install.log 2>&1
)
rm -rf "$build"
add_translations
touch "$prefix/.complete"
echo "Qt for Windows built in $(($(date +%s) - start)) s:"
echo "$prefix"
