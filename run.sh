#!/usr/bin/env bash
# Installs what is missing, builds the program in release mode and starts it. On a machine with
# no display it renders the window's five pages to pictures instead, and says where they are.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"

source tools/deps.sh
ensure_packages "${RUN_PACKAGES[@]}"

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTESSAMID_BUILD_TESTS=OFF -DTESSAMID_BUILD_TOOLS=ON -DTESSAMID_BUILD_ART_GENERATORS=OFF \
    >/dev/null
cmake --build build/release --parallel "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    pictures=$PWD/build/snapshots
    QT_QPA_PLATFORM=offscreen build/release/tools/snapshot/tessamid-snapshot "$pictures" 2>/dev/null
    echo "No display was found, so instead of opening the window, pictures of its five pages were written to $pictures."
    exit 0
fi

exec build/release/src/tessamid
