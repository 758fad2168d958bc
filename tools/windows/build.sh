#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows, tessamid.exe with its resources (icon, manifest,
# version) and the test suites, into build/windows, with the Qt that make-kit.sh makes (made
# first when it is not there). tools/windows/test.sh then runs the suites under Wine.
# Usage: build.sh [CMAKE OPTIONS...]
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
cd "$here/../.."

source tools/deps.sh
ensure_packages "${WINDOWS_PACKAGES[@]}"

"$here/make-kit.sh"
kit=$("$here/make-kit.sh" --path)

build=build/windows
mkdir -p "$build"
log=$build/build.log
: >"$log"
# step DESCRIPTION COMMAND...: the command's output goes to the log, shown when it fails.
step()
{
    local description=$1
    shift
    echo "== $description"
    echo "== $description: $*" >>"$log"
    if ! "$@" >>"$log" 2>&1; then
        echo "---- the last lines of $log:" >&2
        tail -n 60 "$log" >&2
        echo "build.sh: $description failed; the whole log is $log" >&2
        exit 1
    fi
}

# The kit's own toolchain file brings the MinGW compilers and finds Qt in the kit. The suites
# run through wine-run.sh, which CTest puts before each Windows program.
step "Configuring the Windows build" cmake -S . -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$kit/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$here/wine-run.sh;$kit" \
    -DTESSAMID_WARNINGS_AS_ERRORS=ON \
    -DTESSAMID_BUILD_ART_GENERATORS=OFF \
    "$@"
step "Building tessamid.exe and the suites" cmake --build "$build" --parallel "$(nproc)"
echo "Built $build/tessamid.exe; tools/windows/test.sh runs the suites under Wine."
"$here/package.sh" "$build"
