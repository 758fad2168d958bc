#!/usr/bin/env bash
# Installs what is missing, builds the program in release mode and starts it. On a machine with
# no display it renders the window's five pages to pictures instead, and says where they are.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"

source tools/deps.sh
ensure_packages "${RUN_PACKAGES[@]}"

mkdir -p build
log=build/run.log
# Quiet unless something fails; then the whole log shows why.
quietly()
{
    if ! "$@" >"$log" 2>&1; then
        cat "$log" >&2
        echo "run.sh: this step failed: $*" >&2
        exit 1
    fi
}

quietly cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTESSAMID_BUILD_TESTS=OFF -DTESSAMID_BUILD_TOOLS=ON -DTESSAMID_BUILD_ART_GENERATORS=OFF
cmake --build build/release --parallel "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    pictures=$PWD/build/snapshots
    QT_QPA_PLATFORM=offscreen quietly build/release/tools/snapshot/tessamid-snapshot "$pictures"
    echo "No display was found, so instead of opening the window, pictures of its five pages were written to $pictures."
    exit 0
fi

exec build/release/src/tessamid
