#!/usr/bin/env bash
# Screenshots of the Windows build under Wine, at 100 % and 150 % display scale: the window
# after the typical calculation made with the keyboard, the table's box, the help box and
# a field's context menu, and the contract window with plans of 24 and 420 instalments, in
# pt_BR; then the installer's windows (installer-*.png). Builds and packages first
# (scripts/windows/package.sh).
# Usage: scripts/windows/screenshot.sh [OUTPUT_DIR]   (default: build-windows/screenshots)
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=scripts/windows/common.sh
source scripts/windows/common.sh
source_date_epoch

if [[ "${VANTELO_IN_WINE:-}" != 1 ]]; then
    out=$(realpath -m "${1:-build-windows/screenshots}")
    scripts/ensure-packages.sh "${wine_packages[@]}" imagemagick
    windows_qt
    scripts/windows/package.sh >/dev/null
    mkdir -p "$out"
    VANTELO_IN_WINE=1 LC_ALL=pt_BR.UTF-8 under_wine "$0" "$out"
    exit
fi

out=$1
wine=$VANTELO_WINE
program=$PWD/build-windows/deploy/Vantelo/vantelo.exe
shot() {
    sleep 1
    import -window root -trim +repage "$out/$1.png"
    echo "$out/$1.png"
}
for scale in 100 150; do
    wine_scale "$scale"
    "$wine" "$program" &
    pid=$!
    window=$(window_of '^Vantelo [0-9.]*$')
    [[ -n "$window" ]] || { echo "no window at $scale %" >&2; exit 1; }
    xdotool windowactivate --sync "$window"
    sleep 0.5
    type_typical_loan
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
        window=$(window_of '^Conferir um contrato - Vantelo$')
        [[ -n "$window" ]] || { echo "no contract window at $scale %" >&2; exit 1; }
        xdotool windowactivate --sync "$window"
        sleep 0.5
        key Tab
        type_text 10000
        key Tab
        type_text 2
        key Tab
        type_text "$instalments"
        key Return
        shot "contract-$instalments-$scale"
        key alt+F4
        wait "$pid" || true
    done
done

# --- The installer's windows, at 100 % ---
# What it installs and where, the progress, the end that opens Vantelo; opened again on the
# same version, repair or remove, then cancelled; an older version, refused; the same
# version opened again and removed.
wine_scale 100
version=$(windows_version)
msi=$PWD/build-windows/dist/vantelo-$version-windows-x64.msi
installer() {
    "$wine" msiexec /i "$(winepath_of "$1")" >/dev/null 2>&1 &
    installer_pid=$!
    window_of '^Instalação do Vantelo$' >/dev/null
}
installer "$msi"
shot installer-1-inicio
# Instalar. The progress shows for a moment while the files are copied: the screen is
# taken over and over meanwhile, and the picture with the most of the progress bar's blue
# is kept.
burst=$(mktemp -d)
xdotool key --clearmodifiers Return
for i in $(seq 10 40); do
    import -window root -trim +repage "$burst/$i.png" 2>/dev/null
    sleep 0.1
done
best=0
for picture in "$burst"/*.png; do
    blue=$(convert "$picture" -fuzz 12% -fill black +opaque 'rgb(51,153,255)' \
        -fill white -opaque 'rgb(51,153,255)' -format '%[fx:round(mean*w*h)]' info:)
    if ((blue > best)); then
        best=$blue
        cp "$picture" "$out/installer-2-progresso.png"
    fi
done
rm -rf "$burst"
((best > 0)) && echo "$out/installer-2-progresso.png"
sleep 3
shot installer-3-fim
key Return # Concluir, with "Abrir o Vantelo agora" checked
window=$(window_of '^Vantelo [0-9.]*$')
if [[ -n "$window" ]]; then
    shot installer-4-vantelo-aberto
    xdotool windowactivate --sync "$window"
    key alt+F4
else
    echo "Vantelo did not open at the installer's end" >&2
fi
wait "$installer_pid" || true
"$VANTELO_WINESERVER" -w

installer "$msi"
shot installer-5-manutencao
key Escape # Cancelar
shot installer-6-cancelado
key Return
wait "$installer_pid" || true

# An older version, made for the screenshot from the same files.
older=$(mktemp -d)
cp -a build-windows/deploy "$older/stage"
bash scripts/windows/make-msi.sh "$older/stage" "$((${version%%.*} - 1)).9" "$older/older.msi" >/dev/null
installer "$older/older.msi"
shot installer-7-versao-mais-nova-instalada
key Escape # Cancelar
shot installer-8-versao-mais-nova-cancelado
key Return
wait "$installer_pid" || true
rm -rf "$older"

# Opened again, Remover (Alt+M): the end page of the removal.
installer "$msi"
key alt+m
sleep 3
shot installer-9-removido
key Return # Concluir
wait "$installer_pid" || true
"$wine" msiexec /x "$(winepath_of "$msi")" /qn >/dev/null 2>&1 || true
"$VANTELO_WINESERVER" -w
