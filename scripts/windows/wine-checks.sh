#!/usr/bin/env bash
# The Windows build's checks, run by scripts/windows/test.sh inside Wine's environment
# (scripts/windows/with-wine.sh) on a virtual X server with a window manager.
# Usage: wine-checks.sh DIST_BASE VERSION   (DIST_BASE: the zip's and the msi's path
# without the extension)
set -euo pipefail
dist=$1
version=$2
wine=$VANTELO_WINE
here=$(dirname "$0")
# shellcheck source=scripts/windows/common.sh
source "$here/common.sh"
logs=$VANTELO_TEST_LOGS
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# --- Unit and window tests ---
# ctest runs every test under Wine, each GoogleTest case on its own, listed by its program
# under Wine first (tests/CMakeLists.txt); the window tests give themselves en_US and
# pt_BR, the unit tests run in pt_BR and again in en_US (selected by their programs'
# labels). The window tests write their logs beside them (tests/ui/CMakeLists.txt).
rm -f build-windows/tests/ui/*.log
# Each case is a Wine process of its own. Wine's server is kept running for them, with
# Wine's services started before ctest: a case then starts in a fraction of a second, where
# one that started the server itself would wait for it, and the services it starts would
# hold the case's output open, so that ctest waits for them too.
"$VANTELO_WINESERVER" -p
"$wine" cmd /c exit >/dev/null 2>&1 </dev/null
for locale in pt_BR.UTF-8 en_US.UTF-8; do
    selection=()
    [[ $locale == en_US.UTF-8 ]] && selection=(-L '^(calc|procedures|accuracy)_tests$')
    log="$logs/ctest-$locale.log"
    if ! LC_ALL=$locale ctest --test-dir build-windows -V "${selection[@]}" >"$log" 2>&1; then
        grep -E "\[  FAILED  \]|tests failed" "$log" >&2 || true
        grep -h -E "^(FAIL!|Totals:)" build-windows/tests/ui/*.log >&2 || true
        fail "tests under Wine in $locale (log: $log)"
    fi
    echo "Tests under Wine, LC_ALL=$locale:"
    # The GoogleTest cases of each unit test program: ctest's summary of their labels.
    sed -n '/^Label Time Summary:/,/^$/s/^\([a-z_]*_tests\) *= .*(\([0-9]*\) tests\?)$/  \1: \2 cases/p' \
        "$log"
    if [[ $locale == pt_BR.UTF-8 ]]; then
        # Qt Test's closing line for each window test, with what it skipped and why.
        for qt_log in build-windows/tests/ui/*.log; do
            echo "  $(basename "$qt_log" .log)"
            grep -E '^(Totals:|SKIP)' "$qt_log" | sed 's/^/    /' || true
        done
    fi
    grep -E "% tests passed|tests failed out of" "$log" | sed 's/^/  /'
done
"$VANTELO_WINESERVER" -k || true
"$VANTELO_WINESERVER" -w

# --- The boxes on the smallest screen ---
# Every failure sentence read whole in a box on a screen of 800×600 logical pixels at 100,
# 150 and 200 % scale: a virtual desktop of Wine's that size in pixels at the scale's DPI.
boxes_test=$(winepath_of build-windows/tests/ui/message_box_tests.exe)
for scale in 100 150 200; do
    wine_scale "$scale"
    log="$logs/message_boxes_at_$scale.log"
    rm -f "$log"
    "$wine" explorer "/desktop=boxes$scale,$((800 * scale / 100))x$((600 * scale / 100))" \
        "$boxes_test" -o "$(winepath_of "$log"),txt" >/dev/null 2>&1 || true
    "$VANTELO_WINESERVER" -w
    echo "Boxes at $scale % under Wine: $(grep -E '^Totals:' "$log" 2>/dev/null || echo 'no log')"
    grep -E 'Screen ' "$log" 2>/dev/null | sed 's/^.*initTestCase() /  /' || true
    if ! grep -q -E '^Totals: [0-9]+ passed, 0 failed' "$log" 2>/dev/null; then
        grep -E '^(FAIL!|   Loc)' "$log" >&2 2>/dev/null || true
        fail "the boxes at $scale % under Wine (log: $log)"
    fi
done
wine_scale 100

# --- The command line ---
# Answered on standard output and error without a window; the arguments read as Windows
# holds them, in UTF-16. Lines end in CR LF, as Windows writes text to a pipe.
exe_dir=$(mktemp -d)
unzip -q "$dist.zip" -d "$exe_dir"
program="$exe_dir/Vantelo/vantelo.exe"
run() { "$wine" "$program" "$@" 2>&1 | tr -d '\r'; }
# The program carries its manifest: Windows 10 and 11, Qt's DPI awareness, long paths,
# the rights of whoever starts it.
for declared in '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' '>PerMonitorV2<' \
    '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true<' \
    'level="asInvoker"'; do
    grep -a -q -F "$declared" "$program" || fail "vantelo.exe's manifest lacks $declared"
done
out=$(run --version) || fail "--version exited with $?"
# The name and version, then the licence and the folder of the licences beside the program.
[[ "${out%%$'\n'*}" == "vantelo $version" && "$out" == *GPL-3.0-or-later*'\Vantelo\licencas' ]] ||
    fail "--version printed: $out"
out=$(run --help) || fail "--help exited with $?"
[[ "$out" == "Uso: vantelo [opções]"* ]] || fail "--help printed: $out"
help=$out
out=$(run '/?') || fail "/? exited with $?"
[[ "$out" == "$help" ]] || fail "/? printed: $out"
status=0
out=$(run --данные) || status=$?
[[ $status -eq 2 && "$out" == *"opção desconhecida: --данные"* ]] ||
    fail "an unknown option outside the ANSI code page: exit $status, $out"
# A platform that is not there: Qt's own box first (a program without a console of its
# own shows one), then the message and exit 1, no crash.
"$wine" "$program" -platform nenhuma >"$logs/no-platform.out" 2>&1 &
pid=$!
box=$("$here/window-of.sh" '^vantelo$')
[[ -n "$box" ]] && xdotool windowactivate --sync "$box" key Return
status=0
wait "$pid" || status=$?
out=$(tr -d '\r' <"$logs/no-platform.out")
[[ -n "$box" && $status -eq 1 && "$out" == *"não foi possível abrir a janela"*"qwindows.dll"* ]] ||
    fail "a platform that is not there: box ${box:-none}, exit $status, $out"
echo "Command line under Wine: --version, --help, /?, an option in Cyrillic and a platform"
echo "that is not there answered."

# --- The program from the unzipped folder, used with the keyboard only ---
# Types the typical loan, calculates, and copies the instalment and the summary line
# from their fields to the clipboard, where the X server holds them for xclip.
# calculate PROGRAM LABEL
calculate() {
    local program=$1 label=$2 window
    "$wine" "$program" >"$logs/$label.out" 2>&1 &
    local pid=$!
    window=$("$here/window-of.sh" "^Vantelo $version\$")
    if [[ -z "$window" ]]; then
        fail "$label: no window"
        kill "$pid" 2>/dev/null || true
        return
    fi
    xdotool windowactivate --sync "$window"
    sleep 1
    import -window root "$logs/$label.png" 2>/dev/null || true
    key() { xdotool key --clearmodifiers --delay 80 "$@"; sleep 0.2; }
    type() { xdotool type --delay 80 "$1"; sleep 0.2; }
    # The mode by its arrow (round to Prestação), then Entrada, Financiamento, Juros, Meses.
    key Up Tab Tab
    type 10000
    key Tab
    type 2
    key Tab
    type 24
    # Prestação, Resultados, then Calcular, pressed with the space bar.
    key Tab Tab Tab space
    sleep 1
    # Calcular gave Tabela the focus; leaving it goes to Limpar. Back to the fields.
    key shift+Tab shift+Tab shift+Tab
    # What the copy key put on the clipboard, waited for: a busy machine may take a while.
    copied() {
        printf '' | xclip -i -selection clipboard
        key ctrl+a ctrl+c
        local text=""
        for _ in $(seq 600); do
            text=$(xclip -o -selection clipboard 2>/dev/null || true)
            [[ -n "$text" ]] && break
            sleep 0.2
        done
        echo "$text"
    }
    local summary instalment
    summary=$(copied)
    key shift+Tab
    instalment=$(copied)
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
LC_ALL=pt_BR.UTF-8 calculate "$program" unzipped
rm -rf "$exe_dir"

# --- The installer: install silently, start, uninstall silently, nothing left ---
prefix_files() {
    (cd "$WINEPREFIX" && find drive_c -path drive_c/windows -prune -o -print | sort)
}
registry() { cat "$WINEPREFIX/user.reg" "$WINEPREFIX/system.reg"; }
"$VANTELO_WINESERVER" -w
before_files=$(prefix_files)
"$wine" msiexec /i "$(winepath_of "$dist.msi")" /qn >"$logs/msi-install.log" 2>&1 ||
    fail "msiexec /i exited with $?"
"$VANTELO_WINESERVER" -w
installed=$(prefix_files | comm -13 <(echo "$before_files") -)
echo "The installer put in place:"
sed 's/^/  /' <<<"$installed"
grep -q 'AppData/Local/Programs/Vantelo/vantelo.exe$' <<<"$installed" ||
    fail "the installer did not install vantelo.exe under AppData/Local/Programs/Vantelo"
grep -q 'Start Menu/Programs/Vantelo.lnk$' <<<"$installed" ||
    fail "the installer made no Start menu shortcut"
grep -q 'Start Menu/Programs/Vantelo - Conferir um contrato.lnk$' <<<"$installed" ||
    fail "the installer made no Start menu shortcut for the contract window"
registry | grep -i -E '^\[.*vantelo|DisplayName.*Vantelo|"ProductName"="Vantelo"' |
    sed 's/^/  registry: /' | head -20
installed_program=$(grep 'AppData/Local/Programs/Vantelo/vantelo.exe$' <<<"$installed" | head -1)
[[ -n "$installed_program" ]] && LC_ALL=pt_BR.UTF-8 calculate "$WINEPREFIX/$installed_program" installed
"$VANTELO_WINESERVER" -w
"$wine" msiexec /x "$(winepath_of "$dist.msi")" /qn >"$logs/msi-uninstall.log" 2>&1 ||
    fail "msiexec /x exited with $?"
"$VANTELO_WINESERVER" -w
# Windows Installer keeps its own folder in the profile, where a Windows profile has it
# from the start.
left=$(prefix_files | comm -13 <(echo "$before_files") - | grep -v '/AppData/Roaming/Microsoft/Installer$' || true)
if [[ -n "$left" ]]; then
    fail "the uninstall left files or folders: $left"
fi
if registry | grep -i -q 'vantelo'; then
    fail "the uninstall left registry entries: $(registry | grep -i vantelo | head -5)"
fi
echo "The uninstall left no file, folder or registry entry of the program."

# --- Upgrade, repair and downgrade ---
# An installer of a lower version for the test, made from the same program folder as the
# release's. Each install is silent; the list of installed programs must hold one Vantelo
# after each, of the version expected. (That the installer made again from the same files
# is the same bytes, scripts/check-reproducible.sh shows, in other surroundings too.)
installed_list() { "$wine" uninstaller --list 2>/dev/null | tr -d '\r' | grep -i vantelo || true; }
product_code() { msiinfo export "$1" Property | tr -d '\r' | sed -n 's/^ProductCode\t//p'; }
# expect_installed STEP PACKAGE: one entry, the package's product code
expect_installed() {
    local list
    list=$(installed_list)
    echo "$1; installed programs:"
    sed 's/^/  /' <<<"${list:-(none)}"
    [[ $(grep -c . <<<"$list") -eq 1 && "$list" == "$(product_code "$2")|||Vantelo" ]] ||
        fail "$1: the installed programs are not one Vantelo of $(basename "$2")"
}
test_msis=$(mktemp -d)
source_date_epoch
major=${version%%.*}
lower="$((major > 0 ? major - 1 : 0)).9"
[[ $major -gt 0 ]] || lower=0.0.1
cp -a "$(dirname "$dist")/../deploy" "$test_msis/stage"
bash "$here/make-msi.sh" "$test_msis/stage" "$lower" "$test_msis/lower.msi" >/dev/null
installed_dir="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/Vantelo"
msi() { "$wine" msiexec "$1" "$(winepath_of "$2")" /qn >>"$logs/msi-versions.log" 2>&1; }

msi /i "$test_msis/lower.msi" || fail "installing version $lower exited with $?"
"$VANTELO_WINESERVER" -w
expect_installed "Version $lower installed" "$test_msis/lower.msi"

msi /i "$dist.msi" || fail "the upgrade to $version exited with $?"
"$VANTELO_WINESERVER" -w
expect_installed "Upgraded from $lower to $version" "$dist.msi"
cmp -s "$installed_dir/vantelo.exe" "$(dirname "$dist")/../deploy/Vantelo/vantelo.exe" ||
    fail "after the upgrade, the installed vantelo.exe is not version $version's"

# The same version installed again repairs in place: a file lost from the folder comes back.
rm -f "$installed_dir/vantelo.exe" "$installed_dir/licencas/GPL-3.0.txt"
msi /i "$dist.msi" || fail "installing $version again exited with $?"
"$VANTELO_WINESERVER" -w
expect_installed "$version installed again over $version" "$dist.msi"
[[ -f "$installed_dir/vantelo.exe" && -f "$installed_dir/licencas/GPL-3.0.txt" ]] ||
    fail "installing $version again did not put back its lost files"

# An older version is refused, and what is installed stays.
status=0
msi /i "$test_msis/lower.msi" || status=$?
"$VANTELO_WINESERVER" -w
[[ $status -ne 0 ]] || fail "installing version $lower over $version was not refused"
echo "Version $lower over $version: refused (msiexec exit $status)"
expect_installed "After the refused downgrade" "$dist.msi"
[[ -f "$installed_dir/vantelo.exe" ]] || fail "the refused downgrade removed the program"

rm -rf "$test_msis"

# --- The installer opened again, as a person would: Reparar, then Remover ---
# The installed version's installer, opened with a double click, offers Reparar and
# Remover. Each is pressed with its key, then the end page's Concluir (Alt+C, a key that no
# other page of the installer takes) until the installer ends.
# choose_in_installer KEY LABEL: fails the check when the installer does not end or ends in
# an error; its pages in $logs/installer-LABEL-*.png.
choose_in_installer() {
    local key=$1 label=$2 pid window
    "$wine" msiexec /i "$(winepath_of "$dist.msi")" >"$logs/msi-$label.log" 2>&1 &
    pid=$!
    window=$("$here/window-of.sh" '^Instalação do Vantelo$')
    if [[ -z "$window" ]]; then
        fail "$label: the installer opened again showed no window"
    else
        xdotool windowactivate --sync "$window"
        import -window root "$logs/installer-$label-1.png" 2>/dev/null || true
        xdotool key --clearmodifiers "$key"
        # Under Wine the work takes seconds; the limit is a hang guard.
        for _ in $(seq 300); do
            kill -0 "$pid" 2>/dev/null || break
            window=$(xdotool search --onlyvisible --name '^Instalação do Vantelo$' 2>/dev/null |
                head -1 || true)
            if [[ -n "$window" ]]; then
                xdotool windowactivate "$window" 2>/dev/null || true
                sleep 0.5
                import -window root "$logs/installer-$label-2.png" 2>/dev/null || true
                xdotool key --clearmodifiers alt+c
            fi
            sleep 1
        done
    fi
    status=0
    if kill -0 "$pid" 2>/dev/null; then
        fail "$label: the installer did not end (its last page: $logs/installer-$label-2.png)"
        kill "$pid" 2>/dev/null || true
    fi
    wait "$pid" || status=$?
    [[ $status -eq 0 ]] || fail "$label: msiexec exited with $status"
}

# Reparar puts back the files lost from the folder, and Concluir opens the program.
rm -f "$installed_dir/vantelo.exe" "$installed_dir/licencas/GPL-3.0.txt"
choose_in_installer alt+r reparar
window=$("$here/window-of.sh" "^Vantelo $version\$")
if [[ -n "$window" ]]; then
    xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
else
    fail "Reparar: Concluir did not open Vantelo"
fi
"$VANTELO_WINESERVER" -w
[[ -f "$installed_dir/vantelo.exe" && -f "$installed_dir/licencas/GPL-3.0.txt" ]] ||
    fail "Reparar did not put back the lost files"
expect_installed "Repaired with the installer's Reparar" "$dist.msi"

# Remover leaves what the silent uninstall leaves: no file, folder, shortcut or registry
# entry of the program; and nothing runs after it (Concluir opens Vantelo only after an
# install or a repair).
choose_in_installer alt+m remover
if ! timeout 300 "$VANTELO_WINESERVER" -w; then
    fail "Remover: a program still runs after the installer ended"
    "$VANTELO_WINESERVER" -k || true
fi
list=$(installed_list)
echo "Removed with the installer's Remover; installed programs: ${list:-(none)}"
[[ -z "$list" ]] || fail "Remover: the installed programs still hold: $list"
left=$(prefix_files | comm -13 <(echo "$before_files") - | grep -v '/AppData/Roaming/Microsoft/Installer$' || true)
[[ -z "$left" ]] || fail "Remover left files, folders or shortcuts: $left"
if registry | grep -i -q 'vantelo'; then
    fail "Remover left registry entries: $(registry | grep -i vantelo | head -5)"
fi

if ((failures > 0)); then
    echo "$failures Windows checks failed." >&2
    exit 1
fi
echo "The Windows build passed its checks under Wine."
