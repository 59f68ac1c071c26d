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
# With a Windows program on the X server (under Wine, with xdotool):
#   window_of TITLE_REGEX  prints the X window id of the first visible window whose title
#                          matches, waiting up to 5 minutes (Wine on a busy machine can take
#                          a while to start); prints nothing if none appears.
#   key KEY...             presses the keys in the active window, one after the other.
#   type_text TEXT         types the text in the active window.
#   type_typical_loan      in the calculator just opened and activated: Prestação to find,
#                          10000 at 2 % a month over 24 months, then Calcular (528,71).
#   copy_field             copies the focused field's whole text with the keyboard and
#                          prints what the clipboard then holds (read with xclip).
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

window_of() {
    local window
    for _ in $(seq 1500); do
        window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
        if [[ -n "$window" ]]; then
            echo "$window"
            return 0
        fi
        sleep 0.2
    done
}

# The pauses let the program under Wine take each key before the next.
key() {
    xdotool key --clearmodifiers --delay 80 "$@"
    sleep 0.3
}

type_text() {
    xdotool type --delay 80 "$1"
    sleep 0.2
}

type_typical_loan() {
    # The mode by its arrow (round to Prestação), then Entrada, Financiamento, Juros, Meses.
    key Up Tab Tab
    type_text 10000
    key Tab
    type_text 2
    key Tab
    type_text 24
    # Prestação, Resultados, then Calcular, pressed with the space bar.
    key Tab Tab Tab space
    sleep 1
}

copy_field() {
    local text=""
    printf '' | xclip -i -selection clipboard
    key ctrl+a ctrl+c
    # Waited for: a busy machine may take a while to hand the clipboard over.
    for _ in $(seq 600); do
        text=$(xclip -o -selection clipboard 2>/dev/null || true)
        [[ -n "$text" ]] && break
        sleep 0.2
    done
    echo "$text"
}
