#!/usr/bin/env bash
# Measures the window's start-up on Windows, under Wine: the time from starting the process to
# the window's first paint on screen, the program's window (bench_ours, see bench/ours.cpp)
# against the bare window of the floor (bench_floor_window); and, beside it, the time to the
# window shown but not yet painted, which is what a watcher of the window list sees first. Both
# sides are built with the Qt kit for Windows into build/windows-bench, as Windows programs like
# tessamid.exe, and started from a copy of the portable folder tools/windows/build.sh makes (its
# files linked, not copied): the same DLLs and plugins as the download. They take turns, each
# going first in every other round, back to back in one Wine prefix of the benchmark's own whose
# server stays up, on an X server of its own with a window manager, as tools/windows/test.sh runs
# the suites. Callgrind does not run Windows programs: wall time is the one figure.
#   bench/windows.sh              9 rounds
#   bench/windows.sh --rounds N
#   bench/windows.sh --no3d       in a prefix whose Direct3D has no 3D renderer: without the
#                                 OpenGL start Wine makes for Qt's graphics-card check
# Prints each round, each side's median and the median of the rounds' ratios, with the machine's
# load; exits 1 when the ratio of the first paint is above 1.05. The values stay in
# build/windows-bench/results/.
set -euo pipefail
source "$(dirname "$(readlink -f "$0")")/../tools/windows/lib.sh"
cd "$root"
source bench/lib.sh

rounds=9
goal=1.05
no3d=no
on_display=no
while [ $# -gt 0 ]; do
    case $1 in
        --rounds) rounds=${2:?}; shift ;;
        --no3d) no3d=yes ;;
        --on-display) on_display=yes ;;
        *) echo "usage: $0 [--rounds N] [--no3d]" >&2; exit 2 ;;
    esac
    shift
done

build=$root/build/windows-bench
folder=$build/Tessamid
portable=$root/build/windows/Tessamid
sides=(ours floor_window)
# What the sides print of their start, in the order they reach it: the last is the first paint.
steps=(startup_application startup_built startup_shown startup_wall)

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
    options=(--rounds "$rounds")
    [ "$no3d" = no ] || options+=(--no3d)
    exec tests/util/run-on-x11.sh "$0" --on-display "${options[@]}"
fi

holdLock "$build/.lock" "$build"
log=$build/wine.log
: >"$log"
results=$build/results
rm -rf "$results"
mkdir -p "$results"
trap stopWine EXIT
if [ "$no3d" = yes ]; then
    # Qt checks the graphics card through Direct3D 9 as it makes a window; Wine's Direct3D
    # starts OpenGL for that, which Windows does not. Without a 3D renderer Wine answers at once.
    useWinePrefix "$build/wine-no3d"
    step "Setting Wine's Direct3D to no 3D renderer" \
        "$wine" reg add 'HKCU\Software\Wine\Direct3D' /v renderer /t REG_SZ /d no3d /f
else
    useWinePrefix "$build/wine"
fi

# start SIDE: one start of the side's program from the folder, its figures in $results/out.
start()
{
    run "$results/out" env BENCH_LAUNCHED_AT="$EPOCHREALTIME" "$wine" "$folder/bench_$1.exe" startup
    [ -n "$(value "$results/out" startup_wall_ms)" ] && [ -n "$(value "$results/out" startup_shown_ms)" ] ||
        fail "bench_$1.exe printed no start-up times; it printed: $(cat "$results/out" "$results/out.err")"
}

# A prefix's first starts fill Wine's caches (its font cache among them): no round pays for them.
echo "== Warming the Wine prefix: each side three times"
for _ in 1 2 3; do
    for side in "${sides[@]}"; do start "$side"; done
done

# ratio FIGURE: ours over the floor in the round just run.
ratio() { awk -v o="${round[$1.ours]}" -v f="${round[$1.floor_window]}" 'BEGIN { printf "%.3f", o / f }'; }

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
echo "== Start-up under Wine, $rounds rounds: the window shown, then painted (ours / floor)"
for ((r = 0; r < rounds; ++r)); do
    declare -A round=()
    order=$(turns $r "${sides[@]}")
    for side in $order; do
        start "$side"
        for figure in "${steps[@]}"; do
            round[$figure.$side]=$(value "$results/out" "${figure}_ms")
            record "$figure.$side" "${round[$figure.$side]}"
        done
    done
    for figure in "${steps[@]}"; do record "$figure.ratio" "$(ratio "$figure")"; done
    printf 'round %d, %s first: shown %.1f / %.1f ms = %s; painted %.1f / %.1f ms = %s\n' $((r + 1)) \
        "$(head -n 1 <<<"$order")" "${round[startup_shown.ours]}" "${round[startup_shown.floor_window]}" \
        "$(ratio startup_shown)" "${round[startup_wall.ours]}" "${round[startup_wall.floor_window]}" \
        "$(ratio startup_wall)"
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

echo
echo "| from the start of the process to | ours | floor | ours / floor, median of the rounds |"
echo "|---|---|---|---|"
for figure in "${steps[@]}"; do
    case $figure in
        startup_application) name="the application object made" ;;
        startup_built) name="the window built" ;;
        startup_shown) name="the window shown, not painted yet" ;;
        startup_wall) name="the window painted: on screen" ;;
    esac
    printf '| %s | %.1f ms | %.1f ms | %.3f |\n' "$name" "$(median "$figure.ours")" \
        "$(median "$figure.floor_window")" "$(median "$figure.ratio")"
done
echo
ratio=$(median startup_wall.ratio)
met=$(awk -v r="$ratio" -v g="$goal" 'BEGIN { print (r <= g ? "yes" : "no") }')
echo "startup-wall under Wine: ours / floor $ratio (median of the rounds' ratios); goal ≤ ${goal}x floor: $met"
kit=$("$here/make-kit.sh" --path)
echo "Measured $(date -u +%Y-%m-%d) on $(nproc) cores (\`nproc\`), $("$wine" --version)$([ "$no3d" = yes ] && echo ", Direct3D without OpenGL (--no3d)"), $(head -n 1 "$kit/kit-info.txt" | cut -d, -f1); load average before the rounds $load_before, after $load_after; medians of $rounds rounds."
[ "$met" = yes ]
