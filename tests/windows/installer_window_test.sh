#!/usr/bin/env bash
# The installed version's installer opened again as a person opens it, with its window,
# which offers Reparar and Remover. The button is pressed with its key, then the end page's
# Concluir (Alt+C, a key that no other page of the installer takes) until the installer
# ends; its pages in $logs/installer-BUTTON-*.png.
#   reparar: puts back the files lost from the folder, and Concluir opens the program.
#   remover: leaves what the silent uninstall leaves: no file, folder, shortcut or registry
#            entry of the program; and nothing runs after it (Concluir opens Vantelo only
#            after an install or a repair).
# Usage: installer_window_test.sh reparar|remover
source "$(dirname "$0")/checks.sh"
source "$(dirname "$0")/installer.sh"
button=$1

# choose KEY: presses the button and the end page's Concluir; fails the check when the
# installer does not end or ends in an error.
choose() {
    local pid window status=0
    "$wine" msiexec /i "$(winepath_of "$dist.msi")" >"$logs/msi-$button.log" 2>&1 &
    pid=$!
    window=$(window_of '^Instalação do Vantelo$')
    if [[ -z "$window" ]]; then
        fail "$button: the installer opened again showed no window"
    else
        xdotool windowactivate --sync "$window"
        import -window root "$logs/installer-$button-1.png" 2>/dev/null || true
        xdotool key --clearmodifiers "$1"
        # Under Wine the work takes seconds; the limit is a hang guard.
        for _ in $(seq 300); do
            kill -0 "$pid" 2>/dev/null || break
            window=$(xdotool search --onlyvisible --name '^Instalação do Vantelo$' 2>/dev/null |
                head -1 || true)
            if [[ -n "$window" ]]; then
                xdotool windowactivate "$window" 2>/dev/null || true
                sleep 0.5
                import -window root "$logs/installer-$button-2.png" 2>/dev/null || true
                xdotool key --clearmodifiers alt+c
            fi
            sleep 1
        done
    fi
    if kill -0 "$pid" 2>/dev/null; then
        fail "$button: the installer did not end (its last page: $logs/installer-$button-2.png)"
        kill "$pid" 2>/dev/null || true
    fi
    wait "$pid" || status=$?
    [[ $status -eq 0 ]] || fail "$button: msiexec exited with $status"
}

case $button in
reparar)
    lose_files
    choose alt+r
    window=$(window_of "^Vantelo $version\$")
    if [[ -n "$window" ]]; then
        xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
    else
        fail "Reparar: Concluir did not open Vantelo"
    fi
    "$VANTELO_WINESERVER" -w
    lost_files_back || fail "Reparar did not put back the lost files"
    expect_installed "Repaired with the installer's Reparar" "$dist.msi"
    ;;
remover)
    choose alt+m
    if ! timeout 300 "$VANTELO_WINESERVER" -w; then
        fail "Remover: a program still runs after the installer ended"
        "$VANTELO_WINESERVER" -k || true
    fi
    list=$(installed_list)
    echo "Removed with the installer's Remover; installed programs: ${list:-(none)}"
    [[ -z "$list" ]] || fail "Remover: the installed programs still hold: $list"
    expect_nothing_left Remover
    ;;
esac
exit "$failed"
