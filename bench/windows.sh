#!/usr/bin/env bash
# Measures the window's start-up on Windows, under Wine: the time from starting the process to
# the window's first paint on screen, the program's window (bench_ours, see bench/ours.cpp)
# against the bare window of the floor (bench_floor_window). Both are built with the Qt kit for
# Windows into build/windows-bench, as Windows programs like tessamid.exe, and started from a
# copy of the portable folder tools/windows/build.sh makes (its files linked, not copied): the
# same DLLs and plugins as the download. They take turns, each going first in every other round,
# in one Wine prefix of the benchmark's own whose server stays up between them, on an X server of
# its own with a window manager, as tools/windows/test.sh runs the suites. Callgrind does not run
# Windows programs: wall time is the one figure.
#   bench/windows.sh              9 rounds
#   bench/windows.sh --rounds N
# Prints each round, each side's median and the median of the rounds' ratios, with the machine's
# load; exits 1 when that ratio is above 1.05. The values stay in build/windows-bench/results/.
set -euo pipefail
source "$(dirname "$(readlink -f "$0")")/../tools/windows/lib.sh"
cd "$root"
source bench/lib.sh

rounds=9
goal=1.05
on_display=no
while [ $# -gt 0 ]; do
    case $1 in
        --rounds) rounds=${2:?}; shift ;;
        --on-display) on_display=yes ;;
        *) echo "usage: $0 [--rounds N]" >&2; exit 2 ;;
    esac
    shift
done

build=$root/build/windows-bench
folder=$build/Tessamid
portable=$root/build/windows/Tessamid
sides=(ours floor_window)

if [ "$on_display" = no ]; then
    source tools/deps.sh
    ensure_packages "${WINDOWS_PACKAGES[@]}"
    [ -e "$portable/tessamid.exe" ] || fail "there is no portable folder $portable; run tools/windows/build.sh first"
    kit=$("$here/make-kit.sh" --path)
    [ -e "$kit/.complete" ] || fail "the Qt kit $kit is not made; run tools/windows/build.sh first"

    mkdir -p "$build"
    holdLock "$build/.lock" "$build"
    log=$build/build.log
    : >"$log"
    step "Configuring the benchmarks' Windows build" configureBuild "$kit" "$build" \
        -DTESSAMID_BUILD_BENCHMARKS=ON -DTESSAMID_BUILD_TESTS=OFF -DTESSAMID_BUILD_TOOLS=OFF
    step "Building the two sides" cmake --build "$build" --parallel 4 --target "${sides[@]/#/bench_}"
    # While build.sh remakes the portable folder, it holds that build's lock.
    rm -rf "$folder"
    step "Linking the portable folder's files into $folder" \
        flock "$root/build/windows/.lock" cp -al "$portable" "$folder"
    for side in "${sides[@]}"; do
        cp "$build/bench_$side.exe" "$folder/"
        step "Stripping bench_$side.exe as the download's programs are" stripBinaries "$folder/bench_$side.exe"
    done
    # The X run starts this script again, in its own environment; it takes the lock itself.
    exec 9>&-
    exec tests/util/run-on-x11.sh "$0" --on-display --rounds "$rounds"
fi

holdLock "$build/.lock" "$build"
log=$build/wine.log
: >"$log"
results=$build/results
rm -rf "$results"
mkdir -p "$results"
trap stopWine EXIT
useWinePrefix "$build/wine"

# start SIDE: one start of the side's program from the folder; leaves its start-up in $ms.
start()
{
    run "$results/out" env BENCH_LAUNCHED_AT="$EPOCHREALTIME" "$wine" "$folder/bench_$1.exe" startup
    ms=$(value "$results/out" startup_wall_ms)
    [ -n "$ms" ] || fail "bench_$1.exe printed no start-up time; it printed: $(cat "$results/out" "$results/out.err")"
}

# A prefix's first starts fill Wine's caches (its font cache among them): no round pays for them.
echo "== Warming the Wine prefix: each side three times"
for _ in 1 2 3; do
    for side in "${sides[@]}"; do start "$side"; done
done

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
echo "== Start-up under Wine, $rounds rounds"
for ((r = 0; r < rounds; ++r)); do
    declare -A round=()
    order=$(turns $r "${sides[@]}")
    for side in $order; do
        start "$side"
        round[$side]=$ms
        record "startup_wall.$side" "$ms"
    done
    ratio=$(awk -v o="${round[ours]}" -v f="${round[floor_window]}" 'BEGIN { printf "%.3f", o / f }')
    record startup_ratio "$ratio"
    printf 'round %d: ours %.1f ms, floor %.1f ms, ratio %s (%s first)\n' $((r + 1)) \
        "${round[ours]}" "${round[floor_window]}" "$ratio" "$(head -n 1 <<<"$order")"
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

ours=$(median startup_wall.ours)
floor=$(median startup_wall.floor_window)
ratio=$(median startup_ratio)
met=$(awk -v r="$ratio" -v g="$goal" 'BEGIN { print (r <= g ? "yes" : "no") }')
echo
printf 'startup-wall under Wine: ours %.1f ms; floor %.1f ms (%.3f); median of the rounds'"'"' ratios %.3f; goal ≤ %sx floor: %s\n' \
    "$ours" "$floor" "$(awk -v o="$ours" -v f="$floor" 'BEGIN { print o / f }')" "$ratio" "$goal" "$met"
kit=$("$here/make-kit.sh" --path)
echo "Measured $(date -u +%Y-%m-%d) on $(nproc) cores (\`nproc\`), $("$wine" --version), $(head -n 1 "$kit/kit-info.txt" | cut -d, -f1); load average before the rounds $load_before, after $load_after; medians of $rounds rounds."
[ "$met" = yes ]
