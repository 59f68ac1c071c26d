# What the checks of the Windows build under Wine share; sourced by them. ctest runs them
# (tests/windows/CMakeLists.txt) in Wine's environment (scripts/windows/with-wine.sh) on a
# virtual X server with a window manager, one after the other: scripts/windows/test.sh
# does all of that, after making the zip and the installer they check.
# Environment (from the test's properties): VANTELO_DIST, the zip's and the installer's
# path without the extension; VANTELO_VERSION; VANTELO_TEST_LOGS, where the checks leave
# their logs and screenshots; VANTELO_CHECKS_WORK, what one check hands to the next.
# shellcheck shell=bash
# shellcheck disable=SC2034 # what the checks that source this use
set -euo pipefail
# shellcheck source=scripts/windows/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/windows/common.sh"

: "${VANTELO_WINE:?run under scripts/windows/with-wine.sh, as scripts/windows/test.sh does}"
wine=$VANTELO_WINE
dist=$VANTELO_DIST
version=$VANTELO_VERSION
logs=$VANTELO_TEST_LOGS
work=$VANTELO_CHECKS_WORK
mkdir -p "$logs" "$work"
if [[ ! -f "$dist.zip" || ! -f "$dist.msi" ]]; then
    echo "No $dist.zip or .msi: make them first with scripts/windows/package.sh" >&2
    exit 1
fi

# A failed expectation is reported and the check goes on to the next; the check's exit
# status is $failed.
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# calculate PROGRAM LABEL: starts the program, types the typical loan with the keyboard,
# copies the instalment and the summary line from their fields to the clipboard, checks
# them and ends the program with Alt+F4. Screenshots in $logs/LABEL*.png.
calculate() {
    local program=$1 label=$2 window pid summary instalment
    LC_ALL=pt_BR.UTF-8 "$wine" "$program" >"$logs/$label.out" 2>&1 &
    pid=$!
    window=$(window_of "^Vantelo $version\$")
    if [[ -z "$window" ]]; then
        fail "$label: no window"
        kill "$pid" 2>/dev/null || true
        return
    fi
    xdotool windowactivate --sync "$window"
    sleep 1
    import -window root "$logs/$label.png" 2>/dev/null || true
    type_typical_loan
    # Calcular gave Tabela the focus; leaving it goes to Limpar. Back to the fields.
    key shift+Tab shift+Tab shift+Tab
    summary=$(copy_field)
    key shift+Tab
    instalment=$(copy_field)
    import -window root "$logs/$label-calculated.png" 2>/dev/null || true
    echo "$label: Prestação $instalment, Resultados $summary"
    [[ "$instalment" == "528,71" ]] || fail "$label: the instalment is '$instalment', not 528,71"
    [[ "$summary" == "Total=12.689,04****Juros=2.689,04****Taxa Anual=26,82%" ]] ||
        fail "$label: the summary is '$summary'"
    # Sair ends the program.
    key alt+F4
    for _ in $(seq 600); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "$label: the program did not end"
        kill "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
}
