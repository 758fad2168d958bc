#!/usr/bin/env bash
# Measures the window against its limits, small plain-Qt windows doing the same work (see
# bench/limit.cpp), side by side in one run: rounds alternate between the two sides and every
# figure is a median. Instruction counts come from callgrind, counted only around the measured
# work; wall time, peak memory and idle CPU come from plain runs beside them.
#   bench/run.sh            the full run, about a quarter of an hour
#   bench/run.sh --quick    one callgrind round, a 10 s idle run: a check that it all works
# Prints one line per figure, "name: ratio (ours X, limit Y)", then a Markdown table. The
# callgrind files and their top entries stay in build/bench/results/.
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

source tools/deps.sh
ensure_packages "${RUN_PACKAGES[@]}" valgrind

build=$root/build/bench
cmake -S . -B "$build" -G Ninja -DTESSAMID_BUILD_BENCHMARKS=ON -DCMAKE_BUILD_TYPE=Release \
    -DTESSAMID_BUILD_TESTS=OFF -DTESSAMID_BUILD_TOOLS=OFF >/dev/null
cmake --build "$build" --parallel 2 --target bench_ours bench_limit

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
value() { awk -v key="$2" '$1 == "RESULT" && $2 == key { print $3 }' "$1"; }
record() { echo "$2" >>"$results/$1.values"; }
median()
{
    sort -g "$results/$1.values" \
        | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
# Which side goes first alternates from round to round.
sides() { if (($1 % 2)); then echo limit ours; else echo ours limit; fi; }

run()
{
    local output=$1
    shift
    if ! "$@" >"$output" 2>"$output.err"; then
        echo "failed: $*" >&2
        cat "$output.err" >&2
        exit 1
    fi
}

echo "== warming the font cache"
for side in ours limit; do run "$work/warm" bench "$side" startup; done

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
    for side in $(sides $r); do
        run "$work/out" env BENCH_LAUNCHED_AT="$EPOCHREALTIME" "$build/bench/bench_$side" startup
        record "startup_wall.$side" "$(value "$work/out" startup_wall_ms)"
        record "startup_rss.$side" "$(value "$work/out" startup_peak_rss_kb)"
    done
done

echo "== tick and selection: wall time, $rounds rounds"
for ((r = 0; r < rounds; ++r)); do
    for side in $(sides $r); do
        run "$work/out" bench "$side" tick $wall_ticks
        record "tick_wall.$side" "$(value "$work/out" tick_wall_us)"
        run "$work/out" bench "$side" select $wall_selections
        record "select_wall.$side" "$(value "$work/out" select_wall_us)"
    done
done

echo "== instructions under callgrind, $rounds rounds"
for ((r = 0; r < rounds; ++r)); do
    for scenario in startup tick select; do
        case $scenario in
            startup) count=1 instr=yes args=(startup) ;;
            tick) count=$cg_ticks instr=no args=(tick $cg_ticks) ;;
            select) count=$cg_selections instr=no args=(select $cg_selections) ;;
        esac
        for side in $(sides $r); do
            file=$results/callgrind.$scenario.$side
            run "$work/out" valgrind --tool=callgrind --instr-atstart=$instr \
                --callgrind-out-file="$file" "$build/bench/bench_$side" "${args[@]}"
            total=$(awk '/^totals:/ { print $2; exit }' "$file")
            record "${scenario}_ir.$side" "$(awk -v t="$total" -v n="$count" 'BEGIN { printf "%.0f", t / n }')"
        done
    done
done

echo "== idle: CPU over ${idle_seconds} s with the timer running, both sides at once"
for ((r = 0; r < idle_rounds; ++r)); do
    bench ours idle "$idle_seconds" >"$work/idle.ours" 2>/dev/null &
    ours_pid=$!
    bench limit idle "$idle_seconds" >"$work/idle.limit" 2>/dev/null &
    limit_pid=$!
    wait $ours_pid
    wait $limit_pid
    for side in ours limit; do record "idle_cpu.$side" "$(value "$work/idle.$side" idle_cpu_ms)"; done
done

# Where the instructions go: the top entries by own cost, and the program's own functions
# with everything they call.
for file in "$results"/callgrind.*; do
    callgrind_annotate --inclusive=no "$file" 2>/dev/null \
        | awk '/^ *[0-9,]+ .*:/ && n++ < 25' >"$file.top.txt"
    callgrind_annotate --inclusive=yes --threshold=100 "$file" 2>/dev/null \
        | awk '/TForm1::|Platform::|Content::|Period::|LimitSide::/ && n++ < 25' >"$file.own.txt"
done

# figure NAME UNIT GOAL_RATIO [ALLOWANCE_KB]: a ratio within GOAL_RATIO, or, with an allowance,
# ours within the limit plus that many kB.
table=()
missed=0
figure()
{
    local name=$1 key=$2 unit=$3 goal=$4 allowance=${5:-}
    local ours limit ratio met goal_text
    ours=$(median "$key.ours")
    limit=$(median "$key.limit")
    ratio=$(awk -v o="$ours" -v l="$limit" 'BEGIN { printf "%.3f", (l > 0 ? o / l : 0) }')
    if [ -n "$allowance" ]; then
        met=$(awk -v o="$ours" -v l="$limit" -v a="$allowance" 'BEGIN { print (o <= l + a ? "yes" : "no") }')
        goal_text="≤ limit + $((allowance / 1024)) MiB"
        ours=$(awk -v v="$ours" 'BEGIN { printf "%.1f", v / 1024 }')
        limit=$(awk -v v="$limit" 'BEGIN { printf "%.1f", v / 1024 }')
    elif [ "$goal" = - ]; then
        met=-
        goal_text=-
    else
        met=$(awk -v r="$ratio" -v g="$goal" 'BEGIN { print (r <= g ? "yes" : "no") }')
        goal_text="≤ ${goal}x"
    fi
    [ "$met" = no ] && missed=$((missed + 1))
    if [ "$unit" = Ir ]; then
        unit="M Ir"
        ours=$(awk -v v="$ours" 'BEGIN { printf "%.2f", v / 1e6 }')
        limit=$(awk -v v="$limit" 'BEGIN { printf "%.2f", v / 1e6 }')
    elif [ "$unit" != MiB ]; then
        ours=$(awk -v v="$ours" 'BEGIN { printf (v >= 1000 ? "%.0f" : "%.1f"), v }')
        limit=$(awk -v v="$limit" 'BEGIN { printf (v >= 1000 ? "%.0f" : "%.1f"), v }')
    fi
    echo "$name: $ratio (ours $ours $unit, limit $limit $unit)"
    table+=("| $name | $ours $unit | $limit $unit | $ratio | $goal_text | $met |")
}

echo
figure startup-instructions startup_ir Ir 1.10
figure startup-peak-rss startup_rss MiB - 3072
figure startup-wall startup_wall ms 1.25
figure tick-instructions tick_ir Ir 1.15
figure tick-wall tick_wall µs -
figure idle-cpu-${idle_seconds}s idle_cpu ms 1.15
figure selection-instructions select_ir Ir 1.10
figure selection-wall select_wall µs -

echo
echo "Measured $(date -u +%Y-%m-%d) on $(nproc) cores (\`nproc\`), Qt $(qtpaths6 --qt-version 2>/dev/null || echo 6), offscreen platform; load average before the run $load_before; callgrind medians of $rounds rounds, start-up wall and memory of $wall_rounds, idle CPU of $idle_rounds."
echo "The two windows show the same pixels after the ticks and after the selections: $same_picture (pictures in $results)."
echo
echo "| figure | ours | limit | ours / limit | goal | met |"
echo "|---|---|---|---|---|---|"
printf '%s\n' "${table[@]}"
echo
echo "Top entries and the program's own functions per scenario: $results/callgrind.*.txt"
exit $((missed > 0 ? 1 : 0))
