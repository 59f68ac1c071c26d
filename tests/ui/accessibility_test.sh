#!/usr/bin/env bash
# What a screen reader is told, under pt_BR: the window tests that listen to the
# accessibility events, on a private X server and D-Bus session with the AT-SPI bus
# running, so that Qt's bridge is active as it is when a screen reader runs.
# Usage: accessibility_test.sh WINDOW_TESTS [TEST_FUNCTION...]
set -euo pipefail

tests=$1
shift
functions=("$@")
if [[ ${#functions[@]} -eq 0 ]]; then
    functions=(screenReaderHearsTheResultWhenTabelaTakesTheFocus screenReaderReadsTheTableLineByLine)
fi
here=$(cd "$(dirname "$0")" && pwd)

# Runs inside the D-Bus session: the AT-SPI bus first, then the tests.
inside() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    local launcher=$!
    local status=0
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 VANTELO_ACCESSIBILITY_BRIDGE=1 LC_ALL=pt_BR.UTF-8 \
        QTEST_FUNCTION_TIMEOUT=600000 "$tests" "${functions[@]}" || status=$?
    kill "$launcher" 2>/dev/null || true
    wait "$launcher" 2>/dev/null || true
    return "$status"
}
export -f inside
export tests
export functions_list="${functions[*]}"

# dbus-daemon warns that it may not raise its file limit; nothing to do with the tests.
timeout 1200 "$here/../../scripts/with-xvfb.sh" dbus-run-session -- bash -c \
    'functions=($functions_list); inside' 2> >(grep -v 'Failed to set fd limit' >&2)
