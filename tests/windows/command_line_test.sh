#!/usr/bin/env bash
# The command line of the program from the zip: answered on standard output and error
# without a window, the arguments read as Windows holds them, in UTF-16. Lines end in CR LF,
# as Windows writes text to a pipe.
source "$(dirname "$0")/checks.sh"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
unzip -q "$dist.zip" -d "$folder"
program="$folder/Vantelo/vantelo.exe"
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
box=$(window_of '^vantelo$')
[[ -n "$box" ]] && xdotool windowactivate --sync "$box" key Return
status=0
wait "$pid" || status=$?
out=$(tr -d '\r' <"$logs/no-platform.out")
[[ -n "$box" && $status -eq 1 && "$out" == *"não foi possível abrir a janela"*"qwindows.dll"* ]] ||
    fail "a platform that is not there: box ${box:-none}, exit $status, $out"
exit "$failed"
