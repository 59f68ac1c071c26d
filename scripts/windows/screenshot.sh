#!/usr/bin/env bash
# Screenshots of the Windows build under Wine, at 100 % and 150 % display scale: the window
# after the typical calculation made with the keyboard, the table's box, the help box and
# a field's context menu, and the contract window with plans of 24 and 420 instalments, in
# pt_BR. Builds and packages first (scripts/windows/package.sh).
# Usage: scripts/windows/screenshot.sh [OUTPUT_DIR]   (default: build-windows/screenshots)
set -euo pipefail
cd "$(dirname "$0")/../.."

if [[ "${VANTELO_IN_WINE:-}" != 1 ]]; then
    out=$(realpath -m "${1:-build-windows/screenshots}")
    scripts/ensure-packages.sh wine64 fonts-wine locales xvfb xauth openbox xdotool imagemagick
    scripts/windows/package.sh >/dev/null
    qt=$(scripts/windows/build-qt.sh | tail -1)
    mkdir -p "$out"
    VANTELO_IN_WINE=1 LC_ALL=pt_BR.UTF-8 exec scripts/with-xvfb.sh --wm \
        scripts/windows/with-wine.sh "$qt" "$0" "$out"
fi

out=$1
wine=$VANTELO_WINE
program=$PWD/build-windows/deploy/Vantelo/vantelo.exe
key() {
    xdotool key --clearmodifiers --delay 80 "$@"
    sleep 0.3
}
shot() {
    sleep 1
    import -window root -trim +repage "$out/$1.png"
    echo "$out/$1.png"
}
for scale in 100 150; do
    dpi=$((96 * scale / 100))
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
        >/dev/null 2>&1
    "$VANTELO_WINESERVER" -w
    "$wine" "$program" &
    pid=$!
    window=$(scripts/windows/window-of.sh '^Vantelo [0-9.]*$')
    [[ -n "$window" ]] || { echo "no window at $scale %" >&2; exit 1; }
    xdotool windowactivate --sync "$window"
    sleep 0.5
    key Up Tab Tab
    xdotool type --delay 80 10000
    key Tab
    xdotool type --delay 80 2
    key Tab
    xdotool type --delay 80 24
    key Tab Tab Tab space
    shot "window-$scale"
    key space # Tabela holds the focus
    shot "table-$scale"
    key Return
    key Tab Tab space # Limpar, then Ajuda
    shot "help-$scale"
    key Return
    # The context menu of Financiamento, opened with the mouse.
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + (2040 + 300) * scale / 1500)) $((Y + (1800 + 200) * scale / 1500)) \
        click 3
    shot "menu-$scale"
    key Escape
    key alt+F4
    wait "$pid" || true

    # The contract window from the command line, calculated with the keyboard only: plans of
    # 24 and of 420 instalments.
    for instalments in 24 420; do
        "$wine" "$program" --cet &
        pid=$!
        window=$(scripts/windows/window-of.sh '^Conferir um contrato - Vantelo$')
        [[ -n "$window" ]] || { echo "no contract window at $scale %" >&2; exit 1; }
        xdotool windowactivate --sync "$window"
        sleep 0.5
        key Tab
        xdotool type --delay 80 10000
        key Tab
        xdotool type --delay 80 2
        key Tab
        xdotool type --delay 80 "$instalments"
        key Return
        shot "contract-$instalments-$scale"
        key alt+F4
        wait "$pid" || true
    done
done
