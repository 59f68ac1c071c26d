#!/usr/bin/env bash
# The program's command line, run with no display at all: --help, --version and a refused
# argument are answered without one, and Qt's own options still reach Qt.
# Usage: command_line_test.sh PROGRAM PLUGIN_FOLDER VERSION
set -euo pipefail

program=$1
plugins=$2
version=$3
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_GENERIC_PLUGINS
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# run EXPECTED_STATUS ARGUMENT...: runs the program, keeping its output in $out and $err.
run() {
    local expected=$1 status=0
    shift
    timeout 600 "$program" "$@" >"$work/out" 2>"$work/err" || status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
    if [[ $status -ne $expected ]]; then
        fail "exit status $status, not $expected" "$@"
    fi
}

fail() {
    local problem=$1
    shift
    echo "FAIL: vantelo $*: $problem" >&2
    echo "  stdout: $out" >&2
    echo "  stderr: $err" >&2
    failures=$((failures + 1))
}

for option in --help -h -help; do
    run 0 "$option"
    [[ "$out" == "Uso: vantelo [opções]"* ]] || fail "no usage on stdout" "$option"
    for text in "-h, --help" "-v, --version" "--cet" "prestações fixas" "-platform"; do
        [[ "$out" == *"$text"* ]] || fail "the usage lacks \"$text\"" "$option"
    done
    [[ -z "$err" ]] || fail "stderr not empty" "$option"
done

# The name and version, then the licence and where its text and the notices are.
is_version() {
    [[ "${out%%$'\n'*}" == "vantelo $version" && "$out" == *"GPL-3.0-or-later"* &&
        "$out" == *"/usr/share/doc/vantelo/copyright"* ]]
}
for option in --version -v -version; do
    run 0 "$option"
    is_version || fail "not \"vantelo $version\" with its licence" "$option"
    [[ -z "$err" ]] || fail "stderr not empty" "$option"
done

# Output that cannot be written is a failure, not a silent success.
status=0
"$program" --help >/dev/full 2>/dev/null || status=$?
out="" err=""
[[ $status -eq 1 ]] || fail "exit status $status on a full disk, not 1" --help ">/dev/full"

# Qt's options before ours change nothing, with their values in either form.
run 0 -platform offscreen -style=fusion --reverse --version
is_version || fail "not \"vantelo $version\"" -platform offscreen -style=fusion --reverse --version

# Refused: a message on stderr that names the argument, nothing on stdout, status 2.
refused=(
    "--foo|opção desconhecida: --foo"
    "-x|opção desconhecida: -x"
    "-hv|opção desconhecida: -hv"
    "--help=yes|a opção não leva valor: --help=yes"
    "--cet=sim|a opção não leva valor: --cet=sim"
    "planilha.csv|argumento inesperado: planilha.csv"
)
for case in "${refused[@]}"; do
    argument=${case%%|*}
    message=${case#*|}
    run 2 "$argument"
    [[ "$err" == "vantelo: $message"$'\n''Use "vantelo --help" para ver as opções.' ]] ||
        fail "not the message \"$message\"" "$argument"
    [[ -z "$out" ]] || fail "stdout not empty" "$argument"
done

# No display and no platform named: a message, no window, no abort.
run 1
[[ "$err" == "vantelo: não há tela gráfica"* ]] || fail "no message about the display"
[[ -z "$out" ]] || fail "stdout not empty"

# A display that does not answer, or a platform that is not installed: the same kind of
# message and exit 1, not Qt's abort with a core dump.
unopenable=(
    "DISPLAY=:6543|"
    "DISPLAY=:6543|-platform nosuchplatform"
    "QT_QPA_PLATFORM=nosuchplatform|"
)
for case in "${unopenable[@]}"; do
    environment=${case%%|*}
    arguments=${case#*|}
    # shellcheck disable=SC2086 # the arguments split at their spaces
    env "$environment" bash -c 'ulimit -c 0; exec "$@"' run "$program" $arguments \
        >"$work/out" 2>"$work/err" && status=0 || status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
    [[ $status -eq 1 ]] || fail "exit status $status, not 1 ($environment)" $arguments
    [[ "$err" == *"vantelo: não foi possível abrir a janela"* ]] ||
        fail "no message about the display ($environment)" $arguments
    [[ -z "$out" ]] || fail "stdout not empty ($environment)" $arguments
done

# With no display, the window opens only where Qt takes -platform. A probe loaded by
# Qt's -plugin reports what Qt made of the options at the first paint and ends the
# program; Qt takes every option it knows out of the arguments.
probe=(-platform offscreen -style windows -reverse -qwindowgeometry 300x200+10+20
    -plugin qtoptionsprobe)
QT_PLUGIN_PATH=$plugins run 0 "${probe[@]}"
expected="platform=offscreen style=windows direction=right-to-left size=300x200 arguments=1"
expected+=" title=Vantelo 3.0"
[[ "$out" == "$expected" ]] || fail "Qt did not take its options: expected $expected" "${probe[@]}"
[[ -z "$err" ]] || fail "stderr not empty" "${probe[@]}"

# --cet, among Qt's options, opens the window that checks a contract instead.
cet=(-platform offscreen --cet -style windows -plugin qtoptionsprobe)
QT_PLUGIN_PATH=$plugins run 0 "${cet[@]}"
[[ "$out" == "platform=offscreen style=windows "*" title=Conferir um contrato - Vantelo" ]] ||
    fail "not the contract window" "${cet[@]}"
[[ -z "$err" ]] || fail "stderr not empty" "${cet[@]}"

if [[ $failures -ne 0 ]]; then
    echo "$failures command-line checks failed" >&2
    exit 1
fi
echo "Command-line checks passed."
