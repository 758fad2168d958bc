#!/usr/bin/env bash
# The program under Wine as a person starts it: its window appears with its caption, is
# photographed (the screen and the window alone, into BUILD/screenshots), and is closed by the
# window manager as by its close box; the program must end with exit code 0 and leave no chart
# file beside the executable.
# Usage: check-program.sh KIT BUILD, on the X display and the Wine prefix that test.sh made.
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
kit=$1
build=$2
program=$build/tessamid.exe
chart=$build/temp.jpg
shots=$build/screenshots
mkdir -p "$shots"
output=$shots/tessamid-output.txt
rm -f "$chart"

"$here/wine-run.sh" "$kit" "$program" >"$output" 2>&1 &
pid=$!
finish()
{
    kill "$pid" 2>/dev/null || true
}
trap finish EXIT

window=
for _ in $(seq 600); do
    window=$(wmctrl -l | awk '/Tessamid/ { print $1; exit }')
    [ -n "$window" ] && break
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "tessamid.exe ended before its window appeared; what it printed:" >&2
        cat "$output" >&2
        exit 1
    fi
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "No window of tessamid.exe appeared within a minute; the windows there are:" >&2
    wmctrl -l >&2
    exit 1
fi
# A few ticks of the clock, so that the window is painted as it runs.
sleep 3
import -window root "$shots/tessamid-screen.png"
import -window "$window" "$shots/tessamid.png"

caption=$(wmctrl -l | awk -v id="$window" '$1 == id { $1 = $2 = $3 = ""; sub(/^ +/, ""); print }')
geometry=$(xwininfo -id "$window")
width=$(awk '/^ *Width:/ { print $2 }' <<<"$geometry")
height=$(awk '/^ *Height:/ { print $2 }' <<<"$geometry")
left=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$geometry")
top=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$geometry")
screen=$(xwininfo -root | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }')
echo "   window \"$caption\": client area ${width}x${height} at ${left},${top} on a ${screen} screen"
echo "   pictures: $shots/tessamid-screen.png, $shots/tessamid.png"

wmctrl -i -c "$window"
status=
for _ in $(seq 300); do
    if ! kill -0 "$pid" 2>/dev/null; then
        status=0
        wait "$pid" || status=$?
        break
    fi
    sleep 0.1
done
trap - EXIT
if [ -z "$status" ]; then
    kill "$pid" 2>/dev/null || true
    echo "tessamid.exe did not end within 30 seconds of its window's close request" >&2
    exit 1
fi
echo "   closed by the window manager: exit code $status"
failed=0
if [ "$status" -ne 0 ]; then
    echo "tessamid.exe ended with exit code $status, not 0; what it printed:" >&2
    cat "$output" >&2
    failed=1
fi
if [ -e "$chart" ]; then
    echo "tessamid.exe left its chart file behind: $chart" >&2
    failed=1
fi
exit "$failed"
