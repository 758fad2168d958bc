#!/usr/bin/env bash
# The program under Wine as a person starts it: its window appears with its caption, is
# photographed (the screen and the window alone, into BUILD/screenshots), and is closed by the
# window manager as by its close box; the program must end with exit code 0 and leave no chart
# file beside the executable.
# Usage: check-program.sh KIT BUILD, on the X display and the Wine prefix that test.sh made.
set -euo pipefail
source "$(dirname "$(readlink -f "$0")")/lib.sh"
kit=$1
build=$2
program=$build/tessamid.exe
chart=$build/temp.jpg
shots=$build/screenshots
caption=Tessamid$(cacheValue "$build" CMAKE_PROJECT_VERSION)
mkdir -p "$shots"
output=$shots/tessamid-output.txt
rm -f "$chart"

"$here/wine-run.sh" "$kit" "$program" >"$output" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
waitForWindow "$pid" "$caption" "$output"

# A few ticks of the clock, so that the window is painted as it runs.
sleep 3
import -window root "$shots/tessamid-screen.png"
import -window "$window" "$shots/tessamid.png"

geometry=$(xwininfo -id "$window")
width=$(awk '/^ *Width:/ { print $2 }' <<<"$geometry")
height=$(awk '/^ *Height:/ { print $2 }' <<<"$geometry")
left=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$geometry")
top=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$geometry")
screen=$(xwininfo -root | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }')
echo "   window \"$caption\": client area ${width}x${height} at ${left},${top} on a ${screen} screen"
echo "   pictures: $shots/tessamid-screen.png, $shots/tessamid.png"

closeWindow "$pid"
trap - EXIT
echo "   closed by the window manager: exit code $status"
[ "$status" -eq 0 ] || fail "tessamid.exe ended with exit code $status, not 0; what it printed: $(cat "$output")"
[ ! -e "$chart" ] || fail "tessamid.exe left its chart file behind: $chart"
