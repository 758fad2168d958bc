#!/usr/bin/env bash
# Runs what tools/windows/build.sh built under Debian's 64-bit Wine, on the windows platform, in
# a Wine prefix of its own (build/windows/wine) and on an X server of its own with a window
# manager: every suite of the Windows build through CTest, then the program itself, whose window
# is photographed (build/windows/screenshots/tessamid.png) and closed as a user closes it, and
# last the resources of tessamid.exe, read back out of the executable.
# Usage: test.sh [CTEST OPTIONS...]
set -euo pipefail
source "$(dirname "$(readlink -f "$0")")/lib.sh"
cd "$root"
build=$root/build/windows

if [ "${1:-}" != --on-display ]; then
    source tools/deps.sh
    ensure_packages "${WINDOWS_PACKAGES[@]}"
    if [ ! -e "$build/CTestTestfile.cmake" ] || [ ! -e "$build/tessamid.exe" ]; then
        echo "Nothing is built for Windows yet: run tools/windows/build.sh first." >&2
        exit 1
    fi
    exec tests/util/run-on-x11.sh "$0" --on-display "$@"
fi
shift
# The build and its Wine prefix are this run's until it ends: a build.sh or test.sh started
# meanwhile waits, rather than kill this run's Wine server.
holdLock "$build/.lock" "$build"

kit=$("$here/make-kit.sh" --path)
log=$build/test.log
: >"$log"
# A server that stays up between the programs saves starting one for each; stopped at the end.
trap stopWine EXIT
useWinePrefix "$build/wine"

echo "== The suites under Wine"
status=0
ctest --test-dir "$build" --output-on-failure --timeout 600 "$@" || status=$?

echo "== The program under Wine"
programStatus=0
"$here/check-program.sh" "$kit" "$build" || programStatus=$?

echo "== The resources of tessamid.exe, read back"
resourcesStatus=0
"$here/check-resources.py" "$build/tessamid.exe" "$root/src/content/assets/icons/tessamid.ico" \
    "$(cacheValue "$build" TESSAMID_WINDOWS_VERSION)" || resourcesStatus=$?

if [ "$status" -ne 0 ]; then
    echo "test.sh: suites failed under Wine (CTest's list above)" >&2
fi
if [ "$programStatus" -ne 0 ]; then
    echo "test.sh: the program's own run under Wine failed (above)" >&2
fi
if [ "$resourcesStatus" -ne 0 ]; then
    echo "test.sh: tessamid.exe does not carry the resources it should (above)" >&2
fi
if [ "$status" -ne 0 ] || [ "$programStatus" -ne 0 ] || [ "$resourcesStatus" -ne 0 ]; then
    exit 1
fi
echo "All Windows suites passed under Wine, the program ran and closed as it should, and its" \
    "resources read back as they should."
echo "== The downloads under Wine: the zip, the installer and the uninstaller"
"$here/check-packages.sh" "$build"
