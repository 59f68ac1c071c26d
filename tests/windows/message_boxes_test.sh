#!/usr/bin/env bash
# Every failure sentence read whole in a box on a screen of 800×600 logical pixels at a
# display scale: a virtual desktop of Wine's that size in pixels at the scale's DPI.
# Usage: message_boxes_test.sh PROGRAM SCALE   (PROGRAM: message_box_tests.exe; SCALE in %)
source "$(dirname "$0")/checks.sh"
program=$1
scale=$2

wine_scale "$scale"
trap 'wine_scale 100' EXIT
log="$logs/message_boxes_at_$scale.log"
rm -f "$log"
"$wine" explorer "/desktop=boxes$scale,$((800 * scale / 100))x$((600 * scale / 100))" \
    "$(winepath_of "$program")" -o "$(winepath_of "$log"),txt" >/dev/null 2>&1 || true
"$VANTELO_WINESERVER" -w
cat "$log" 2>/dev/null || fail "no log from the boxes at $scale % ($log)"
grep -q -E '^Totals: [0-9]+ passed, 0 failed' "$log" 2>/dev/null ||
    fail "the boxes at $scale % under Wine"
exit "$failed"
