# What the scripts of scripts/windows/ share; sourced by them, not run.
#   windows_qt             sets VANTELO_WINDOWS_QT, the Qt for Windows prefix, and exports it:
#                          the caller's if it gave one, else scripts/windows/build-qt.sh's.
#                          A script that runs others asks for Qt once and they take its answer.
#   source_date_epoch      sets SOURCE_DATE_EPOCH, the time the artefacts carry, and exports
#                          it: the caller's if it gave one, else the last commit's.
#   windows_version        prints the version the Windows build was configured with (its
#                          CMake cache), once scripts/windows/build.sh has run.
#   under_wine COMMAND...  runs COMMAND under Wine (with-wine.sh) with Qt for Windows, on a
#                          private X server with a window manager.
#   winepath_of PATH       prints the Windows name (Z:\...) of a path of this machine.
#   wine_scale PERCENT     sets the display scale that the Windows programs started next get
#                          (run under Wine).
# shellcheck shell=bash

vantelo_checkout=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
windows_build=$vantelo_checkout/build-windows
# What running Windows programs on a private X server needs (the scripts that source this).
# shellcheck disable=SC2034
wine_packages=(wine64 fonts-wine locales xvfb xauth openbox xdotool)

windows_qt() {
    if [[ -z "${VANTELO_WINDOWS_QT:-}" ]]; then
        VANTELO_WINDOWS_QT=$("$vantelo_checkout/scripts/windows/build-qt.sh" | tail -1)
    fi
    export VANTELO_WINDOWS_QT
}

source_date_epoch() {
    if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
        SOURCE_DATE_EPOCH=$(git -C "$vantelo_checkout" log -1 --format=%ct)
    fi
    export SOURCE_DATE_EPOCH
}

windows_version() {
    local version
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$windows_build/CMakeCache.txt" 2>/dev/null)
    if [[ -z "$version" ]]; then
        echo "No version in $windows_build/CMakeCache.txt: run scripts/windows/build.sh first" >&2
        return 1
    fi
    echo "$version"
}

under_wine() {
    windows_qt
    "$vantelo_checkout/scripts/with-xvfb.sh" --wm \
        "$vantelo_checkout/scripts/windows/with-wine.sh" "$VANTELO_WINDOWS_QT" "$@"
}

winepath_of() {
    local path
    path=$(realpath -m "$1")
    echo "Z:${path//\//\\}"
}

wine_scale() {
    "$VANTELO_WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
        /d $((96 * $1 / 100)) /f >/dev/null 2>&1
    "$VANTELO_WINESERVER" -w
}
