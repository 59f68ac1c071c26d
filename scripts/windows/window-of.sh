#!/usr/bin/env bash
# Prints the X window id of the first visible window whose title matches the pattern,
# waiting up to 5 minutes for it to appear (Wine on a busy machine can take a while to
# start); prints nothing if none does.
# Usage: scripts/windows/window-of.sh TITLE_REGEX
set -uo pipefail
for _ in $(seq 1500); do
    window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    if [[ -n "$window" ]]; then
        echo "$window"
        exit 0
    fi
    sleep 0.2
done
