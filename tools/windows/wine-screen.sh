#!/usr/bin/env bash
# Runs a program of the Windows build under Wine on the screen of the X11 run it is started in
# (tests/util/run-on-x11.sh, whose settings give the screen's size, density and dock), in a Wine
# prefix of the screens' own, TESSAMID_WINE_PREFIX, with a server of its own on this display.
# Under Wine a screen's density is the prefix's (Windows' LogPixels): the run's TESSAMID_X11_DPI.
# Usage: wine-screen.sh COMMAND..., the build's emulator and the program: wine-run.sh KIT PROGRAM
set -euo pipefail
source "$(dirname "$(readlink -f "$0")")/lib.sh"
prefix=${TESSAMID_WINE_PREFIX:?the Wine prefix of the screens, which the test sets}
log=$prefix.log
mkdir -p "$(dirname "$prefix")"
: >"$log"
trap stopWine EXIT
useWinePrefix "$prefix"
# Read by each program as it starts.
step "Setting the screen's density" "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels \
    /t REG_DWORD /d "${TESSAMID_X11_DPI:-96}" /f
"$@"
