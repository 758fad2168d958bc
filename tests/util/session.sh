# The session a suite runs in, sourced by the run-*.sh runners: a scratch folder, a private
# runtime folder, on request a private session bus, and an environment of the run's own.
#
# A suite sees only what its runner gives it, never the session around the caller: the runner
# starts again with nothing but PATH, HOME, the sanitizer options, the suites' own TESSAMID_*
# settings, WESTON_SCALE and the variables TESSAMID_RUNNER_PASS names (a caller's own settings,
# such as the benchmark's), and then adds what it sets itself. Every process started on the
# suite's behalf (servers, the bus and what it activates, the programs the suite starts) carries
# this run's token in its environment, however it was started or reparented, and is stopped when
# the runner ends.

if [ "${TESSAMID_RUNNER_PID:-}" != "$$" ]; then
    session_passed=("PATH=$PATH" "HOME=$HOME" "TESSAMID_RUNNER_PID=$$")
    for session_name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS WESTON_SCALE \
        $(compgen -e TESSAMID_) ${TESSAMID_RUNNER_PASS:-}; do
        case $session_name in TESSAMID_RUNNER_PID | TESSAMID_RUN_TOKEN) continue ;; esac
        if [ -n "${!session_name+set}" ]; then
            session_passed+=("$session_name=${!session_name}")
        fi
    done
    exec env -i "${session_passed[@]}" bash "$0" "$@"
fi

session_scratch=$(mktemp -d)
session_token="$$-$RANDOM$RANDOM"
export TESSAMID_RUN_TOKEN=$session_token
unset TESSAMID_RUNNER_PID
# The processes the runner started itself, stopped first and in reverse order.
session_processes=()

# session_need TOOL PACKAGE: ends the run as skipped (CTest's SKIP_RETURN_CODE 77) when TOOL is
# not installed.
session_need()
{
    if ! command -v "$1" >/dev/null 2>&1; then
        echo "skipped: $1 is not installed (Debian package $2)"
        exit 77
    fi
}

# The processes of this run that are still there: every process whose environment holds the
# token, but for the runner itself.
session_leftovers()
{
    local file pid
    for file in $(grep -lszxF "TESSAMID_RUN_TOKEN=$session_token" /proc/[0-9]*/environ); do
        pid=${file#/proc/}
        pid=${pid%/environ}
        [ "$pid" = "$$" ] || echo "$pid"
    done
}

session_stop()
{
    local status=$?
    trap - EXIT
    local i
    for ((i = ${#session_processes[@]} - 1; i >= 0; i--)); do
        kill "${session_processes[$i]}" 2>/dev/null || true
        wait "${session_processes[$i]}" 2>/dev/null || true
    done
    # What the bus activated, or the suite started and left behind: asked to end, then made to.
    local left
    for _ in $(seq 50); do
        left=$(session_leftovers)
        [ -n "$left" ] || break
        # shellcheck disable=SC2086
        kill $left 2>/dev/null || true
        sleep 0.1
    done
    left=$(session_leftovers)
    if [ -n "$left" ]; then
        # shellcheck disable=SC2086
        kill -KILL $left 2>/dev/null || true
    fi
    rm -rf "$session_scratch"
    exit "$status"
}
trap session_stop EXIT
# A runner that is itself asked to end still stops what it started.
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# A runtime folder only this user may enter, as XDG_RUNTIME_DIR is on a desktop.
session_runtime="$session_scratch/runtime"
mkdir -m 0700 "$session_runtime"
export XDG_RUNTIME_DIR=$session_runtime

# session_start_bus: a session bus of the run's own, with the standard session configuration,
# so that services such as the accessibility bus are activated on demand as on a desktop.
session_start_bus()
{
    session_need dbus-daemon dbus
    local log="$session_scratch/dbus.log"
    mkfifo "$session_scratch/bus"
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$session_scratch/bus" \
        >"$log" 2>&1 &
    session_processes+=($!)
    local address
    if ! read -r -t 30 address <"$session_scratch/bus" || [ -z "$address" ]; then
        echo "the session bus did not start:" >&2
        cat "$log" >&2
        exit 1
    fi
    export DBUS_SESSION_BUS_ADDRESS=$address
}

