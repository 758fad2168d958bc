#!/usr/bin/env bash
# Runs a test program as a native Wayland client, as on a Wayland desktop: a weston compositor of
# its own on the headless back end (no screen, no input devices) with its own socket, and a
# session bus of its own, in a private runtime folder and an environment of the run's own
# (tests/util/session.sh), all stopped afterwards. Exits 77, which CTest counts as skipped, when
# weston, the bus or Qt's Wayland platform plugin is not installed; exits 1 with the log of
# weston or of the bus when one does not start.
# Usage: run-on-wayland.sh PROGRAM [ARGUMENTS...]
# WESTON_SCALE=N gives the compositor's one output a whole-number scale (weston 10 offers no
# fractional ones).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
session_need weston weston
if command -v qtpaths6 >/dev/null 2>&1; then
    plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || true)
    if [ -n "$plugins" ] && [ -d "$plugins/platforms" ] \
        && ! compgen -G "$plugins/platforms/libqwayland*" >/dev/null; then
        echo "skipped: Qt's Wayland platform plugin is not installed (Debian package qt6-wayland)"
        exit 77
    fi
fi

# The compositor and its clients meet in the run's runtime folder; the socket's name is this
# run's own.
socket="tessamid-test-$$"
log="$session_scratch/weston.log"
options=(--backend=headless-backend.so --socket="$socket" --no-config --idle-time=0
    --width=1280 --height=1024 --use-pixman --log="$log")
if [ -n "${WESTON_SCALE:-}" ]; then
    options+=(--scale="$WESTON_SCALE")
fi
weston "${options[@]}" >"$session_scratch/weston.out" 2>&1 &
compositor=$!
session_processes+=($compositor)

started=
for _ in $(seq 300); do
    if [ -S "$XDG_RUNTIME_DIR/$socket" ]; then
        started=yes
        break
    fi
    kill -0 "$compositor" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$started" ] || ! kill -0 "$compositor" 2>/dev/null; then
    echo "weston did not start:" >&2
    cat "$log" "$session_scratch/weston.out" >&2 2>/dev/null || true
    exit 1
fi

# A native Wayland client, with no X server to fall back on.
export WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland
# The headless compositor offers text input but has no seat, and Qt 6.4's Wayland text-input
# context reaches for the missing seat at the first key a test sends, and crashes; a desktop has
# a keyboard. The tests send their keys to the controls themselves, so they use the compose
# input context, which Qt uses on X11 when no input method runs.
export QT_IM_MODULE=compose
# In a sanitizer build: whole stacks for the leaks reported at the end, so that a leak inside the
# graphics libraries Qt's Wayland plugin loads is known by them (tests/sanitizers/lsan.supp).
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0"
fi
session_start_bus
status=0
"$@" || status=$?
if ! kill -0 "$compositor" 2>/dev/null; then
    echo "weston ended during the run:" >&2
    cat "$log" "$session_scratch/weston.out" >&2 2>/dev/null || true
    [ "$status" -ne 0 ] || status=1
fi
exit "$status"
