#!/usr/bin/env bash
# Runs a program of the Windows build under Wine: CTest's emulator in that build, and the way
# tools/windows/test.sh starts the program itself. The Qt DLLs come from the kit and the MinGW
# runtime from Debian's compiler. Wine passes no QT_* variable on, so the suites' offscreen
# setting never reaches them: every Qt program here runs on Qt's own default, the windows
# platform. A Qt Test suite writes its report to a file, since without a console it would go to
# the debugger channel, and the report is printed when it ends.
# Usage: wine-run.sh KIT PROGRAM.exe [ARGUMENTS...], with WINEPREFIX and DISPLAY set.
set -euo pipefail
source "$(dirname "$(readlink -f "$0")")/lib.sh"
if [ $# -lt 2 ]; then
    echo "usage: $0 KIT PROGRAM.exe [ARGUMENTS...]" >&2
    exit 2
fi
kit=$1
program=$2
shift 2
if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ]; then
    echo "wine-run.sh: no Wine prefix or X display; run the Windows suites through tools/windows/test.sh" >&2
    exit 1
fi

# The host's files are on Wine's drive Z:.
hostPath()
{
    printf 'Z:%s' "$(windowsPath "$1")"
}
WINEPATH=$(hostPath "$kit/bin")
while read -r dir; do
    WINEPATH+=";$(hostPath "$dir")"
done < <(mingwRuntimeDirs)
export WINEPATH
export WINEDEBUG=${WINEDEBUG:--all}

imports=$($triple-objdump -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
options=()
report=
if grep -qix 'Qt6Test.dll' <<<"$imports"; then
    report=$(mktemp --suffix=.txt)
    trap 'rm -f "$report"' EXIT
    options+=(-o "$(hostPath "$report"),txt")
fi

status=0
"$wine" "$program" "${options[@]}" "$@" || status=$?
if [ -n "$report" ]; then
    cat "$report"
fi
exit "$status"
