# What the scripts of tools/windows share: sourced by each of them, never run. How a step is shown
# and logged, how a script fails, the locks, the build's settings, the MinGW runtime, and the start
# and close of a Windows program under Wine. Nothing here decides what the Qt kit is made of, so
# make-kit.sh's recipe hash leaves this file out.

# This folder, and the project's.
here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
root=$(dirname "$(dirname "$here")")

triple=x86_64-w64-mingw32
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

# fail MESSAGE...: the end of the script's log ($log, when it has one), then MESSAGE; exits 1.
fail()
{
    if [ -n "${log:-}" ] && [ -s "$log" ]; then
        echo "---- the last lines of $log:" >&2
        tail -n 40 "$log" >&2
    fi
    echo "$(basename "$0"): $*${log:+ (the whole log is $log)}" >&2
    exit 1
}

# step DESCRIPTION COMMAND...: shows DESCRIPTION and runs COMMAND with its output in $log.
step()
{
    local description=$1
    shift
    echo "== $description"
    echo "== $description: $*" >>"$log"
    "$@" >>"$log" 2>&1 || fail "$description failed"
}

# holdLock FILE WHAT: holds the lock FILE until the script ends, on descriptor 9, waiting while
# another run holds it: two runs on one machine would share WHAT.
holdLock()
{
    mkdir -p "$(dirname "$1")"
    exec 9>"$1"
    if ! flock -n 9; then
        echo "Another run is using $2; waiting for it to finish."
        flock 9
    fi
}

# cacheValue BUILD NAME: the value of the setting NAME in the build folder BUILD.
cacheValue()
{
    sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

# configureBuild KIT BUILD CMAKE OPTIONS...: configures the Windows build in BUILD with the Qt
# kit KIT, whose own toolchain file brings the MinGW compilers and finds Qt in the kit: a release
# build, warnings counting as errors, without the picture generators (they run on the host).
configureBuild()
{
    local kit=$1 build=$2
    shift 2
    cmake -S "$root" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$kit/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release \
        -DTESSAMID_WARNINGS_AS_ERRORS=ON \
        -DTESSAMID_BUILD_ART_GENERATORS=OFF \
        "$@"
}

# stripBinaries FILE...: strips the programs and DLLs FILE as a download carries them: symbols and
# debug information serve no user. strip writes SOURCE_DATE_EPOCH into each PE header.
stripBinaries()
{
    "$triple-strip" --strip-unneeded "$@"
}

# windowsPath PATH: PATH with Windows' separators.
windowsPath()
{
    printf '%s' "${1//\//\\}"
}

# sourceDateEpoch BUILD: the time the downloads carry, in seconds since 1970: SOURCE_DATE_EPOCH
# when the caller sets it, else the release date of the build's version, its last field.
sourceDateEpoch()
{
    if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
        echo "$SOURCE_DATE_EPOCH"
    else
        date -u -d "$(cacheValue "$1" TESSAMID_RELEASE_DATE)" +%s
    fi
}

# The folders of MinGW's runtime DLLs, which the program and the suites load beside Qt's.
mingwRuntimeDirs()
{
    local dll
    for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
        dirname "$("$triple-g++-posix" -print-file-name="$dll")"
    done | awk '!seen[$0]++'
}

# useWinePrefix PREFIX: Wine's environment for the Wine prefix PREFIX, which is made when it is
# not there yet, with what Wine says in $log; then a server that stays up between the programs
# (stopWine ends it) and Wine's own services, started here so that they do not hold the output
# of the first program open. Neither holds the run's lock.
useWinePrefix()
{
    export WINEPREFIX=$1
    export WINEDEBUG=-all
    # Wine writes Windows file names in the encoding of the Unix locale; the runner's clean
    # environment has none, and in plain ASCII no folder named in Chinese could be made.
    export LANG=C.UTF-8
    # No installers of Wine's Mono and Gecko, whose dialogs would wait for an answer.
    export WINEDLLOVERRIDES="mscoree=;mshtml="
    if [ ! -e "$WINEPREFIX/system.reg" ]; then
        echo "== Making the Wine prefix $WINEPREFIX"
        { "$wine" wineboot --init && "$wineserver" -w; } >>"$log" 2>&1 9>&- ||
            fail "Making the Wine prefix failed"
    fi
    "$wineserver" -p 9>&-
    "$wine" wineboot >>"$log" 2>&1 9>&- || fail "Starting Wine's services failed"
}

# stopWine: ends the server of the Wine prefix in use and what still runs under it.
stopWine()
{
    "$wineserver" -k >/dev/null 2>&1 || true
}

# waitForWindow PID CAPTION OUTPUT: waits for the window CAPTION of the program PID, whose output
# goes to OUTPUT, and leaves its id in $window; fails when the program ends first or no such
# window appears within a minute.
waitForWindow()
{
    local pid=$1 caption=$2 output=$3
    window=
    for _ in $(seq 600); do
        window=$(wmctrl -l | awk -v caption="$caption" \
            '{ id = $1; $1 = $2 = $3 = ""; sub(/^ +/, ""); if ($0 == caption) { print id; exit } }')
        [ -n "$window" ] && return 0
        if ! kill -0 "$pid" 2>/dev/null; then
            fail "the program ended before its window \"$caption\" appeared; what it printed:" \
                "$(cat "$output")"
        fi
        sleep 0.1
    done
    fail "no window \"$caption\" appeared within a minute; there are: $(wmctrl -l)"
}

# closeWindow PID: closes $window as its close box does and waits for the program PID to end;
# leaves its exit code in $status; fails when it does not end within 30 seconds.
closeWindow()
{
    local pid=$1
    wmctrl -i -c "$window"
    for _ in $(seq 300); do
        if ! kill -0 "$pid" 2>/dev/null; then
            status=0
            wait "$pid" || status=$?
            return 0
        fi
        sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    fail "the program did not end within 30 seconds of its window's close request"
}
