#!/usr/bin/env bash
# Runs a test program on the real X11 platform, as on a desktop: an Xvfb server of its own with a
# window manager (openbox) and a session bus of its own (tests/util/session.sh), all stopped
# afterwards, in an environment of the run's own. Exits 77, which CTest counts as skipped, when
# one of them is not installed; exits 1 with its log when one does not start.
# Usage: run-on-x11.sh PROGRAM [ARGUMENTS...]
# Settings, for a screen like a person's: TESSAMID_X11_SCREEN its size (WIDTHxHEIGHT, 1280x1024
# unless set), TESSAMID_X11_DPI its density in the X resources (Xft.dpi), and TESSAMID_X11_DOCK
# a dock that reserves room along one edge, as a taskbar does (EDGE:THICKNESS, see x11-dock.py).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
session_need Xvfb xvfb
session_need openbox openbox
session_need xprop x11-utils

# The server picks a free display itself and writes its number to the pipe.
mkfifo "$session_scratch/display"
screen=${TESSAMID_X11_SCREEN:-1280x1024}
if ! [[ $screen =~ ^[0-9]+x[0-9]+$ ]]; then
    echo "TESSAMID_X11_SCREEN is $screen, not WIDTHxHEIGHT" >&2
    exit 2
fi
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$session_scratch/display" \
    2>"$session_scratch/xvfb.log" &
session_processes+=($!)
if ! read -r -t 30 display <"$session_scratch/display"; then
    echo "Xvfb did not start:" >&2
    cat "$session_scratch/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb

# Windows are activated, decorated and closed by the window manager, as for a user.
openbox --sm-disable --config-file /dev/null >"$session_scratch/openbox.log" 2>&1 &
session_processes+=($!)
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    echo "the window manager did not start:" >&2
    cat "$session_scratch/openbox.log" >&2
    exit 1
fi

# The desktop's density and its dock, in place before the program starts, as on a desktop.
if [ -n "${TESSAMID_X11_DPI:-}${TESSAMID_X11_DOCK:-}" ]; then
    # Debian's own Python, which python3-xlib is installed for.
    python=/usr/bin/python3
    if [ ! -x "$python" ]; then
        echo "skipped: $python is not installed (Debian package python3)"
        exit 77
    fi
    dock=("$(dirname "${BASH_SOURCE[0]}")/x11-dock.py")
    [ -z "${TESSAMID_X11_DPI:-}" ] || dock+=(--dpi "$TESSAMID_X11_DPI")
    [ -z "${TESSAMID_X11_DOCK:-}" ] || dock+=("$TESSAMID_X11_DOCK")
    mkfifo "$session_scratch/dock"
    "$python" "${dock[@]}" >"$session_scratch/dock" 2>"$session_scratch/dock.log" &
    session_processes+=($!)
    if ! read -r -t 30 answer <"$session_scratch/dock"; then
        answer=
    fi
    case $answer in
        ready*) ;;
        skipped:*) echo "$answer"; exit 77 ;;
        *)
            echo "the dock did not come up: $answer" >&2
            cat "$session_scratch/dock.log" >&2
            exit 1
            ;;
    esac
fi

# Qt's accessibility bridge asks for the session bus as soon as a window is built. Without one,
# the D-Bus library would try to launch a bus for the display through dbus-launch.
session_start_bus
"$@"
