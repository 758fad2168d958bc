# What the benchmark scripts share: sourced by bench/run.sh and bench/windows.sh, never run.
# Each figure is kept as a file of values in $results, one a line, of which the median is
# taken; the sides of a comparison take turns at going first.

# value OUTPUT KEY: the figure KEY a benchmark program printed into OUTPUT ("RESULT KEY VALUE"),
# its lines ended as on Unix or, from a Windows program, on Windows.
value() { awk -v key="$2" '{ sub(/\r$/, "") } $1 == "RESULT" && $2 == key { print $3 }' "$1"; }

# record FIGURE VALUE: keeps one value of FIGURE.
record() { echo "$2" >>"$results/$1.values"; }

# median FIGURE: the median of the values kept of FIGURE.
median()
{
    sort -g "$results/$1.values" \
        | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# turns ROUND SIDE...: the sides in the order they run in round ROUND, each going first in turn,
# so that none always starts on what the one before it left warm.
turns()
{
    local round=$1
    shift
    local sides=("$@") i
    for ((i = 0; i < ${#sides[@]}; ++i)); do
        echo "${sides[(round + i) % ${#sides[@]}]}"
    done
}

# run OUTPUT COMMAND...: runs COMMAND with its output in OUTPUT and its messages in OUTPUT.err;
# when it fails, shows the messages and ends the script.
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
