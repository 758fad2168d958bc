#!/usr/bin/env bash
# Runs a test program on the real X11 platform, as on a desktop: an Xvfb server of its own with
# a window manager (openbox), both stopped afterwards. Exits 77, which CTest counts as skipped,
# when one of them is not installed.
# Usage: run-on-x11.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
for tool in Xvfb:xvfb openbox:openbox xprop:x11-utils; do
    if ! command -v "${tool%%:*}" >/dev/null 2>&1; then
        echo "skipped: ${tool%%:*} is not installed (Debian package ${tool##*:})"
        exit 77
    fi
done

scratch=$(mktemp -d)
server=
manager=
stop()
{
    for process in $manager $server; do
        kill "$process" 2>/dev/null || true
        wait "$process" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap stop EXIT

# The server picks a free display itself and writes its number to the pipe.
mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$scratch/display" \
    2>"$scratch/xvfb.log" &
server=$!
if ! read -r -t 30 display <"$scratch/display"; then
    echo "Xvfb did not start:" >&2
    cat "$scratch/xvfb.log" >&2
    exit 1
fi

export DISPLAY=":$display" QT_QPA_PLATFORM=xcb

# Windows are activated, decorated and closed by the window manager, as for a user.
openbox --sm-disable --config-file /dev/null >"$scratch/openbox.log" 2>&1 &
manager=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    echo "the window manager did not start:" >&2
    cat "$scratch/openbox.log" >&2
    exit 1
fi
"$@"
