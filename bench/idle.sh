#!/usr/bin/env bash
# One idle round for bench/run.sh: the window, its limit and the one-label clock shown side by
# side for SECONDS with their one-second timers running, on the platform QT_QPA_PLATFORM names
# (under tests/util/run-on-x11.sh: a real X11 server). Each writes its figures to
# OUTPUT/idle.SIDE and its messages to OUTPUT/idle.SIDE.err; when one fails, its messages are
# shown and the round fails.
# Usage: idle.sh BENCH_BINARIES OUTPUT SECONDS
set -euo pipefail
binaries=${1:?} output=${2:?} seconds=${3:?}

sides=(ours limit floor_clock)
pids=()
for side in "${sides[@]}"; do
    "$binaries/bench_$side" idle "$seconds" >"$output/idle.$side" 2>"$output/idle.$side.err" &
    pids+=($!)
done
failed=0
for i in "${!sides[@]}"; do
    if ! wait "${pids[$i]}"; then
        echo "failed: bench_${sides[$i]} idle $seconds (QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-})" >&2
        cat "$output/idle.${sides[$i]}.err" >&2
        failed=1
    fi
done
exit $failed
