#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows, tessamid.exe with its resources (icon, manifest,
# version) and the test suites, into build/windows, with the Qt that make-kit.sh makes (made
# first when it is not there), then the downloads (package.sh). tools/windows/test.sh then runs
# the suites under Wine. The build carries no time of its own and no folder name: clones in two
# folders make the same bytes.
# Usage: build.sh [--release] [CMAKE OPTIONS...]; --release stops while any setting is still a
# placeholder (TESSAMID_RELEASE), so that the settings of the publisher must be given.
set -euo pipefail
source "$(dirname "$(readlink -f "$0")")/lib.sh"
cd "$root"

options=()
if [ "${1:-}" = --release ]; then
    options+=(-DTESSAMID_RELEASE=ON)
    shift
fi

source tools/deps.sh
ensure_packages "${WINDOWS_PACKAGES[@]}"

"$here/make-kit.sh"
kit=$("$here/make-kit.sh" --path)

build=build/windows
mkdir -p "$build"
# Two runs at once would build into one folder and kill each other's Wine: one waits.
holdLock "$build/.lock" "$build"
log=$build/build.log
: >"$log"

# The suites run through wine-run.sh, which CTest puts before each Windows program.
step "Configuring the Windows build" configureBuild "$kit" "$build" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$here/wine-run.sh;$kit" \
    "${options[@]}" "$@"
# The time of the resources and of the linked files is the project's (rcc, ld and strip read it).
SOURCE_DATE_EPOCH=$(sourceDateEpoch "$build")
export SOURCE_DATE_EPOCH
step "Building tessamid.exe and the suites" cmake --build "$build" --parallel "$(nproc)"
echo "Built $build/tessamid.exe; tools/windows/test.sh runs the suites under Wine."
"$here/package.sh" "$build"
