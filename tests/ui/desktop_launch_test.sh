#!/usr/bin/env bash
# The installed launcher and its window, on the X server in DISPLAY: the program started
# as the launcher's Exec line says, with a startup notification id as a launcher gives
# it, shows a window whose X11 class is the launcher's StartupWMClass, and completes the
# startup notification (a message to the root window once the window shows); and its
# action that checks a contract opens that window, of the same class.
# Usage: desktop_launch_test.sh PREFIX   (where `cmake --install` put the program)
set -euo pipefail

prefix=$1
desktop=$prefix/share/applications/com.example.vantelo.desktop
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# A key of a group of the launcher: the entry's own, or an action's.
key() {
    local group=${2:-Desktop Entry}
    awk -v key="$1" -v group="[$group]" '
        /^\[/ { in_group = ($0 == group) }
        in_group && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
    ' "$desktop"
}
wm_class=$(key StartupWMClass)
[[ $(key StartupNotify) == true ]] || { echo "$desktop: StartupNotify is not true" >&2; exit 1; }
[[ -n "$wm_class" ]] || { echo "$desktop: no StartupWMClass" >&2; exit 1; }
exec_line=$(key Exec)

# What arrives at the root window while the program starts.
xev -root -event property >"$work/root-events" 2>&1 &
pids+=($!)
sleep 0.5

PATH="$prefix/bin:$PATH" DESKTOP_STARTUP_ID="vantelo-test_TIME$RANDOM" $exec_line &
pids+=($!)
window=""
for _ in $(seq 100); do
    window=$(xwininfo -root -tree 2>/dev/null | awk '/"Vantelo 3.0"/ { print $1; exit }')
    [[ -n "$window" ]] && break
    sleep 0.1
done
[[ -n "$window" ]] || { echo "the window did not show" >&2; exit 1; }

class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\(.*\)", "\(.*\)"$/\2/p')
echo "WM_CLASS class: $class; StartupWMClass: $wm_class"
[[ "$class" == "$wm_class" ]] || { echo "the window's class is not $wm_class" >&2; exit 1; }

for _ in $(seq 50); do
    grep -q '_NET_STARTUP_INFO_BEGIN' "$work/root-events" && break
    sleep 0.1
done
if ! grep -q '_NET_STARTUP_INFO_BEGIN' "$work/root-events"; then
    echo "no startup notification message reached the root window" >&2
    exit 1
fi
echo "Startup notification completed; the launcher and the window share the class $class."

# The launcher's action: the window that checks a contract.
[[ $(key Actions) == "conferir-contrato;" ]] || { echo "$desktop: no action conferir-contrato" >&2; exit 1; }
action_exec=$(key Exec "Desktop Action conferir-contrato")
PATH="$prefix/bin:$PATH" $action_exec &
pids+=($!)
window=""
for _ in $(seq 100); do
    window=$(xwininfo -root -tree 2>/dev/null |
        awk '/"Conferir um contrato - Vantelo"/ { print $1; exit }')
    [[ -n "$window" ]] && break
    sleep 0.1
done
[[ -n "$window" ]] || { echo "the action's window did not show ($action_exec)" >&2; exit 1; }
class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\(.*\)", "\(.*\)"$/\2/p')
[[ "$class" == "$wm_class" ]] || { echo "the action's window's class is not $wm_class" >&2; exit 1; }
echo "The action \"$action_exec\" opens the contract window, of the class $class."
