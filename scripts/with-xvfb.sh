#!/usr/bin/env bash
# Runs a command on a private Xvfb server, with a window manager when asked, and stops the
# server after it. Xvfb picks a free display itself (-displayfd), so runs side by side do
# not collide.
# Usage: scripts/with-xvfb.sh [--wm] COMMAND [ARG...]
# Environment: VANTELO_XVFB_SCREEN, the screen as Xvfb takes it (default 1024x768x24).
set -euo pipefail

wm=false
if [[ "${1:-}" == --wm ]]; then
    wm=true
    shift
fi

work=$(mktemp -d)
cleanup() {
    [[ -n "${wm_pid:-}" ]] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# -noreset: by default the server resets when its last client leaves, and refuses
# connections while it does; a helper that connects and leaves before the command (the
# accessibility bus's launcher, which sets a property on the root window) made the
# command's own connection fail now and then.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 "${VANTELO_XVFB_SCREEN:-1024x768x24}" -nolisten tcp -noreset \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
# Up to 30 s: a loaded machine can be slow to start it. A read that times out keeps what it
# had read of the line, so the pieces are put together.
display=""
for _ in $(seq 300); do
    piece=""
    if read -r -t 0.1 -u "$display_fd" piece; then
        display+=$piece
        [[ -n "$display" ]] && break
    fi
    display+=$piece
    kill -0 "$xvfb_pid" 2>/dev/null || break
done
if [[ -z "$display" ]]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$display"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

if $wm; then
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    sleep 0.5
fi

# The command ends before the server does, or Qt reports a lost connection.
"$@"
