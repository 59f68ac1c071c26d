#!/usr/bin/env bash
# Runs a Qt Test program under Wine and prints its log after it: under Wine what the program
# writes to its standard output is lost, so it writes the log to a file.
# Usage: qt_test.sh EMULATOR PROGRAM LOG [ARG...]
set -uo pipefail
emulator=$1
program=$2
log=$3
shift 3
rm -f "$log"
"$emulator" "$program" -o "$log,txt" "$@"
status=$?
cat "$log" 2>/dev/null || echo "No log from $program: $log"
exit "$status"
