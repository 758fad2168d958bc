#!/usr/bin/env bash
# Installs what is missing, builds the program in release mode and starts it.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"

source tools/deps.sh
ensure_packages "${RUN_PACKAGES[@]}"

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTESSAMID_BUILD_TESTS=OFF -DTESSAMID_BUILD_TOOLS=OFF >/dev/null
cmake --build build/release --parallel

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display was found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot be shown." >&2
    exit 1
fi

exec build/release/src/tessamid
