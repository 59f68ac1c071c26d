#!/usr/bin/env bash
# Starts Wine's server for the test programs, kept running, or stops it after them.
# Each GoogleTest case and each Qt Test program is a Wine process of its own. With the
# server kept running and Wine's services started before them, a case starts in a fraction
# of a second, where one that started the server itself would wait for it, and the
# services it started would hold the case's output open, so that ctest waited for them too.
# The checks after the test programs wait for every Wine process to end (wineserver -w),
# which only a server that is not kept running allows: "stop" ends it.
# Usage: wine_server.sh start|stop
set -euo pipefail
: "${VANTELO_WINESERVER:?run under scripts/windows/with-wine.sh, as scripts/windows/test.sh does}"
case $1 in
start)
    # A server that listing the GoogleTest cases started ends by itself a moment after
    # them; a second one would not start beside it. Nothing of the new server or of the
    # services may hold this test's output open.
    "$VANTELO_WINESERVER" -w
    "$VANTELO_WINESERVER" -p >/dev/null 2>&1 </dev/null
    "$VANTELO_WINE" cmd /c exit >/dev/null 2>&1 </dev/null
    ;;
stop)
    "$VANTELO_WINESERVER" -k 2>/dev/null || true
    "$VANTELO_WINESERVER" -w
    ;;
esac
