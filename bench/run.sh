#!/usr/bin/env bash
# Measures the window against its limits, small plain-Qt windows doing the same work (see
# bench/limit.cpp), and against its floors, the least a window showing the clock can be
# (bench/floor_window.cpp, for start-up and memory) and the least a clock can do each second
# (bench/floor_clock.cpp, one label, for the tick and idle CPU); side by side in one run:
# rounds alternate between the sides and every figure is a median. Instruction counts come from
# callgrind, counted only around the measured work; wall time, peak memory and idle CPU come
# from plain runs beside them. Idle CPU is measured on the offscreen platform and on a real X11
# server (Xvfb with a window manager, as tests/util/run-on-x11.sh starts them).
#   bench/run.sh            the full run, about 20 minutes
#   bench/run.sh --quick    one callgrind round, 10 s idle runs: a check that it all works
# Prints one line per figure, "name: ours X; limit Y (ours / limit); floor Z (ours / floor)",
# then a Markdown table. The callgrind files and their top entries stay in build/bench/results/.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
root=$PWD

rounds=3 # callgrind rounds per scenario and side
wall_rounds=11 # plain start-ups per side
idle_seconds=60
idle_rounds=3
cg_ticks=50 cg_selections=24 # measured operations in one callgrind run
wall_ticks=300 wall_selections=48 # and in one plain run
while [ $# -gt 0 ]; do
    case $1 in
        --quick) rounds=1 wall_rounds=3 idle_seconds=10 idle_rounds=1 ;;
        --rounds) rounds=${2:?}; shift ;;
        --idle-seconds) idle_seconds=${2:?}; shift ;;
        *) echo "usage: $0 [--quick] [--rounds N] [--idle-seconds S]" >&2; exit 2 ;;
    esac
    shift
done

source bench/lib.sh
source tools/deps.sh
ensure_packages "${RUN_PACKAGES[@]}" valgrind xvfb openbox x11-utils

build=$root/build/bench
cmake -S . -B "$build" -G Ninja -DTESSAMID_BUILD_BENCHMARKS=ON -DCMAKE_BUILD_TYPE=Release \
    -DTESSAMID_BUILD_TESTS=OFF -DTESSAMID_BUILD_TOOLS=OFF >/dev/null
cmake --build "$build" --parallel 2 --target bench_ours bench_limit bench_floor_window \
    bench_floor_clock

results=$build/results
rm -rf "$results"
mkdir -p "$results"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A private font cache: a shared one that another program rewrites would make a start rescan
# every font, and whichever side started then would pay for it.
export QT_QPA_PLATFORM=offscreen
export XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
export BENCH_CHART_DIR=$work/charts
unset BENCH_SNAPSHOT_DIR BENCH_LAUNCHED_AT
mkdir -p "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$BENCH_CHART_DIR"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

bench() { "$build/bench/bench_$1" "${@:2}"; }

echo "== warming the font cache"
for side in ours limit floor_window; do run "$work/warm" bench "$side" startup; done

# The comparison only means something while both windows show the same thing: compare what
# they show after a few ticks and after the selections.
mkdir -p "$work/pictures"
for side in ours limit; do
    run "$work/out" env BENCH_SNAPSHOT_DIR="$work/pictures" "$build/bench/bench_$side" tick 3
    run "$work/out" env BENCH_SNAPSHOT_DIR="$work/pictures" "$build/bench/bench_$side" select 12
done
same_picture=yes
for scenario in tick select; do
    cmp -s "$work/pictures/bench_ours-$scenario.png" "$work/pictures/bench_limit-$scenario.png" \
        || same_picture=no
done
cp "$work"/pictures/*.png "$results/"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

echo "== start-up: wall time and peak memory, $wall_rounds rounds"
for ((r = 0; r < wall_rounds; ++r)); do
    for side in $(turns $r ours limit floor_window); do
        run "$work/out" env BENCH_LAUNCHED_AT="$EPOCHREALTIME" "$build/bench/bench_$side" startup
        record "startup_wall.$side" "$(value "$work/out" startup_wall_ms)"
        record "startup_rss.$side" "$(value "$work/out" startup_peak_rss_kb)"
    done
done

echo "== tick and selection: wall time, $rounds rounds"
for ((r = 0; r < rounds; ++r)); do
    for side in $(turns $r ours limit floor_clock); do
        run "$work/out" bench "$side" tick $wall_ticks
        record "tick_wall.$side" "$(value "$work/out" tick_wall_us)"
        [ "$side" = floor_clock ] && continue
        run "$work/out" bench "$side" select $wall_selections
        record "select_wall.$side" "$(value "$work/out" select_wall_us)"
    done
done

echo "== instructions under callgrind, $rounds rounds"
for ((r = 0; r < rounds; ++r)); do
    for scenario in startup tick select; do
        case $scenario in
            startup) count=1 instr=yes args=(startup) order=$(turns $r ours limit floor_window) ;;
            tick) count=$cg_ticks instr=no args=(tick $cg_ticks) order=$(turns $r ours limit floor_clock) ;;
            select) count=$cg_selections instr=no args=(select $cg_selections) order=$(turns $r ours limit) ;;
        esac
        for side in $order; do
            file=$results/callgrind.$scenario.$side
            run "$work/out" valgrind --tool=callgrind --instr-atstart=$instr \
                --callgrind-out-file="$file" "$build/bench/bench_$side" "${args[@]}"
            total=$(awk '/^totals:/ { print $2; exit }' "$file")
            record "${scenario}_ir.$side" "$(awk -v t="$total" -v n="$count" 'BEGIN { printf "%.0f", t / n }')"
        done
    done
done

# idle_round PLATFORM: one round of the three idle programs at once, on the offscreen platform
# or on X11. Their output stays in a log, shown when the round fails.
idle_round()
{
    local platform=$1
    local runner=()
    # The runner gives its program its own session; the benchmark's settings go along.
    [ "$platform" = x11 ] && runner=(env
        "TESSAMID_RUNNER_PASS=BENCH_CHART_DIR XDG_CACHE_HOME XDG_CONFIG_HOME"
        tests/util/run-on-x11.sh)
    if ! "${runner[@]}" bench/idle.sh "$build/bench" "$work" "$idle_seconds" >"$work/idle.log" 2>&1; then
        echo "failed: the idle round on $platform" >&2
        cat "$work/idle.log" >&2
        exit 1
    fi
    local side
    for side in ours limit floor_clock; do
        local cpu
        cpu=$(value "$work/idle.$side" idle_cpu_ms)
        if [ -z "$cpu" ]; then
            echo "failed: bench_$side idle on $platform printed no figure" >&2
            cat "$work/idle.$side" "$work/idle.$side.err" "$work/idle.log" >&2
            exit 1
        fi
        record "idle_${platform}_cpu.$side" "$cpu"
    done
}

for platform in offscreen x11; do
    echo "== idle on $platform: CPU over ${idle_seconds} s with the timers running, all three at once, $idle_rounds rounds"
    for ((r = 0; r < idle_rounds; ++r)); do idle_round "$platform"; done
done

# Where the instructions go: the top entries by own cost, and the program's own functions
# with everything they call.
for file in "$results"/callgrind.*; do
    callgrind_annotate --inclusive=no "$file" 2>/dev/null \
        | awk '/^ *[0-9,]+ .*:/ && n++ < 25' >"$file.top.txt"
    callgrind_annotate --inclusive=yes --threshold=100 "$file" 2>/dev/null \
        | awk '/TForm1::|Platform::|Widgets::|Content::|Period::|LimitSide::/ && n++ < 25' >"$file.own.txt"
done

# figure NAME KEY UNIT REFERENCE GOAL: ours against the limit and, where the figure has one, the
# floor (the start-up, tick and idle figures). The goal is on the REFERENCE ("limit" or "floor"):
# a ratio ("1.05"), an allowance in kB over it ("+4096"), or "-" for none.
table=()
missed=0
floor_key()
{
    case $1 in
        startup_*) echo "$1.floor_window" ;;
        tick_* | idle_*) echo "$1.floor_clock" ;;
        *) echo "" ;;
    esac
}
figure()
{
    local name=$1 key=$2 unit=$3 reference=$4 goal=$5
    local ours limit floor=- limit_ratio floor_ratio=- met goal_text shown_ours shown_limit shown_floor=-
    ours=$(median "$key.ours")
    limit=$(median "$key.limit")
    local floor_file
    floor_file=$(floor_key "$key")
    if [ -n "$floor_file" ] && [ -s "$results/$floor_file.values" ]; then
        floor=$(median "$floor_file")
        floor_ratio=$(awk -v o="$ours" -v f="$floor" 'BEGIN { printf "%.3f", (f > 0 ? o / f : 0) }')
    fi
    limit_ratio=$(awk -v o="$ours" -v l="$limit" 'BEGIN { printf "%.3f", (l > 0 ? o / l : 0) }')
    local against=$limit
    [ "$reference" = floor ] && against=$floor
    case $goal in
        -) met=- goal_text=- ;;
        +*)
            met=$(awk -v o="$ours" -v r="$against" -v a="${goal#+}" 'BEGIN { print (o <= r + a ? "yes" : "no") }')
            goal_text="≤ $reference + $((${goal#+} / 1024)) MiB"
            ;;
        *)
            met=$(awk -v o="$ours" -v r="$against" -v g="$goal" 'BEGIN { print (r > 0 && o / r <= g ? "yes" : "no") }')
            goal_text="≤ ${goal}x $reference"
            ;;
    esac
    [ "$met" = no ] && missed=$((missed + 1))
    local format
    case $unit in
        Ir) unit="M Ir" format='printf "%.2f", v / 1e6' ;;
        MiB) format='printf "%.1f", v / 1024' ;;
        *) format='printf (v >= 1000 ? "%.0f" : "%.1f"), v' ;;
    esac
    shown_ours=$(awk -v v="$ours" "BEGIN { $format }")
    shown_limit=$(awk -v v="$limit" "BEGIN { $format }")
    [ "$floor" != - ] && shown_floor="$(awk -v v="$floor" "BEGIN { $format }") $unit"
    local difference=$limit_ratio floor_difference=$floor_ratio
    if [ "$unit" = MiB ]; then
        difference=$(awk -v o="$ours" -v l="$limit" 'BEGIN { printf "%+.1f MiB", (o - l) / 1024 }')
        [ "$floor" != - ] && floor_difference=$(awk -v o="$ours" -v f="$floor" 'BEGIN { printf "%+.1f MiB", (o - f) / 1024 }')
    fi
    echo "$name: ours $shown_ours $unit; limit $shown_limit $unit ($difference); floor $shown_floor ($floor_difference)"
    table+=("| $name | $shown_ours $unit | $shown_limit $unit | $shown_floor | $difference | $floor_difference | $goal_text | $met |")
}

echo
figure startup-instructions startup_ir Ir limit 1.10
figure startup-peak-rss startup_rss MiB floor +4096
figure startup-wall startup_wall ms floor 1.05
figure tick-instructions tick_ir Ir limit 0.5
figure tick-wall tick_wall µs limit -
figure "idle-cpu-${idle_seconds}s (offscreen)" idle_offscreen_cpu ms floor 1.2
figure "idle-cpu-${idle_seconds}s (X11)" idle_x11_cpu ms floor 1.2
figure selection-instructions select_ir Ir limit 1.0
figure selection-wall select_wall µs limit -

echo
echo "Measured $(date -u +%Y-%m-%d) on $(nproc) cores (\`nproc\`), Qt $(qtpaths6 --qt-version 2>/dev/null || echo 6), offscreen platform but for the X11 idle figure (Xvfb and openbox); load average before the run $load_before; callgrind medians of $rounds rounds, start-up wall and memory of $wall_rounds, idle CPU of $idle_rounds."
echo "The floors: start-up and memory, a bare window with the clock picture scaled to 606 x 609 and one label; the tick and idle CPU, one label set to the time text each second."
echo "The window and its limit show the same pixels after the ticks and after the selections: $same_picture (pictures in $results)."
echo
echo "| figure | ours | limit | floor | ours / limit | ours / floor | goal | met |"
echo "|---|---|---|---|---|---|---|---|"
printf '%s\n' "${table[@]}"
echo
echo "Top entries and the program's own functions per scenario: $results/callgrind.*.txt"
exit $((missed > 0 ? 1 : 0))
