#!/usr/bin/env bash
# Runs a command with Wine set up for Vantelo's Windows build: a private Wine prefix with
# the Windows fonts of fonts-wine, the user's locale from LC_ALL (pt_BR.UTF-8 and
# en_US.UTF-8 made in a private folder, the system's left as it is), Qt for Windows and the
# MinGW run-time DLLs on the Windows path. Run it on an X server (scripts/with-xvfb.sh).
# Usage: scripts/windows/with-wine.sh QT_PREFIX COMMAND [ARG...]
# Environment: VANTELO_WINEPREFIX (default: a new prefix, removed after the command).
set -euo pipefail
# shellcheck source=scripts/windows/common.sh
source "$(dirname "$0")/common.sh"
qt=$1
shift

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
work=$(mktemp -d)
cleanup() {
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export WINEDEBUG=-all
# No Mono or Gecko to install: the programs need neither, and Wine would ask. No menu
# entries on the Linux desktop for the shortcuts the installer makes.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [[ -n "${VANTELO_WINEPREFIX:-}" ]]; then
    export WINEPREFIX=$VANTELO_WINEPREFIX
else
    export WINEPREFIX=$work/prefix
fi
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    "$wine" wineboot --init >/dev/null 2>&1
    "$wineserver" -w
    # Wine sees fonts-wine's faces ("MS Sans Serif" among them) only in the prefix's Fonts.
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
fi

# Wine takes the Windows user locale from LC_ALL, through the C library's locales.
export LOCPATH=$work/locales
mkdir -p "$LOCPATH"
for locale in pt_BR en_US; do
    localedef -i "$locale" -f UTF-8 "$LOCPATH/$locale.UTF-8" 2>/dev/null ||
        [[ -d "$LOCPATH/$locale.UTF-8" ]]
done
export LC_ALL=${LC_ALL:-pt_BR.UTF-8}

gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
WINEPATH="$(winepath_of "$qt/bin");$(winepath_of "$gcc_runtime")"
WINEPATH+=";$(winepath_of /usr/x86_64-w64-mingw32/lib)"
export WINEPATH
export VANTELO_WINE=$wine VANTELO_WINESERVER=$wineserver
"$@"
