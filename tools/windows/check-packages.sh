#!/usr/bin/env bash
# Checks the downloads under Wine as a user meets them: the zip unpacked into a Chinese folder with
# a space, the silent installer (over a running copy and with a file held too), the installed
# program, its shortcut and uninstall entry, and the uninstaller beside the user's files. The
# prefix is made afresh without a drive for the host's files, so only what the downloads carry
# and Wine's own DLLs can be loaded.
# Usage: check-packages.sh [BUILD], on an X display with a window manager (test.sh gives one).
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
cd "$here/../.."
root=$PWD
build=$(readlink -f "${1:-build/windows}")
cacheValue()
{
    sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"
}
version=$(cacheValue CMAKE_PROJECT_VERSION)
publisher="$(cacheValue TESSAMID_PUBLISHER_SITE_NAME) $(cacheValue TESSAMID_UPDATE_HOST)"
folder=$build/Tessamid
zipFile=$build/tessamid-$version-windows-x64.zip
setup=$build/tessamid-$version-setup.exe
caption=Tessamid$version

if [ ! -e "$zipFile" ] || [ ! -e "$setup" ] || [ ! -d "$folder" ]; then
    echo "check-packages.sh: no packages in $build; tools/windows/build.sh makes them" >&2
    exit 1
fi
if [ -z "${DISPLAY:-}" ]; then
    echo "check-packages.sh: no X display; run it through tools/windows/test.sh" >&2
    exit 1
fi

work=$build/package-check
shots=$build/screenshots
log=$work/check.log
rm -rf "$work"
mkdir -p "$work" "$shots"
: >"$log"

export WINEPREFIX=$work/wine
export WINEDEBUG=-all
# No installers of Mono and Gecko; and no menu entries on the host for the shortcut made.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
unset WINEPATH
# Wine reads the command line's Chinese folder names through the locale's character set.
export LC_ALL=C.UTF-8
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
driveC=$WINEPREFIX/drive_c

programPid=
holderPid=
finish()
{
    [ -z "$programPid" ] || kill "$programPid" 2>/dev/null || true
    [ -z "$holderPid" ] || kill "$holderPid" 2>/dev/null || true
    "$wineserver" -k >/dev/null 2>&1 || true
}
trap finish EXIT

fail()
{
    echo "check-packages.sh: $*" >&2
    echo "---- the last lines of $log:" >&2
    tail -n 30 "$log" >&2
    echo "---- the whole log is $log" >&2
    exit 1
}
pass()
{
    echo "   ok: $*"
}

# winRun PROGRAM ARGUMENTS...: runs a Windows program from C:\, its output in the log.
winRun()
{
    echo "-- wine $*" >>"$log"
    (cd "$driveC" && "$wine" "$@") >>"$log" 2>&1
}
# The Unix path of a path on C:.
unixPath()
{
    local path=${1#[Cc]:}
    printf '%s%s' "$driveC" "${path//\\//}"
}
# waitForWine: until every program of the prefix has ended, the uninstaller's copy included.
waitForWine()
{
    timeout 120 "$wineserver" -w || fail "Wine's programs did not end within two minutes"
}
# A listing of every file under a folder with its SHA-256, to see that nothing changed.
snapshot()
{
    (cd "$1" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum)
}

echo "== A Wine prefix of its own: $WINEPREFIX"
"$wine" wineboot --init >>"$log" 2>&1 || fail "making the Wine prefix failed"
waitForWine
rm -f "$WINEPREFIX/dosdevices/z:"
drives=$(cd "$WINEPREFIX/dosdevices" && ls -d ?: 2>/dev/null | tr '\n' ' ')
[ "$drives" = "c: " ] || fail "the prefix has drives other than C: ($drives)"
localAppData=$(cd "$driveC" && "$wine" cmd /c echo %LOCALAPPDATA% 2>>"$log" | tr -d '\r')
appData=$(cd "$driveC" && "$wine" cmd /c echo %APPDATA% 2>>"$log" | tr -d '\r')
[[ $localAppData == C:\\* ]] && [[ $appData == C:\\* ]] ||
    fail "Wine gives no per-user folders (LOCALAPPDATA \"$localAppData\", APPDATA \"$appData\")"
pass "only drive C:; LOCALAPPDATA is $localAppData"

# startProgram WINDOWS-PATH: starts the program and waits for its window, in $window.
startProgram()
{
    local program=$1
    output=$work/program-$RANDOM.txt
    # Wine's loader names every module it loads, so that what the program used can be seen.
    (cd "$driveC" && WINEDEBUG=-all,+loaddll exec "$wine" "$program") >"$output" 2>&1 &
    programPid=$!
    window=
    for _ in $(seq 600); do
        window=$(wmctrl -l | awk -v caption="$caption" \
            '{ id = $1; $1 = $2 = $3 = ""; sub(/^ +/, ""); if ($0 == caption) { print id; exit } }')
        [ -n "$window" ] && break
        if ! kill -0 "$programPid" 2>/dev/null; then
            cat "$output" >>"$log"
            fail "$program ended before its window appeared (what it printed is in the log)"
        fi
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window \"$caption\" of $program within a minute; there are: $(wmctrl -l)"
}
# closeProgram WINDOWS-FOLDER: closes the window as its close box does; exit code 0 and no chart
# file left beside the executable.
closeProgram()
{
    wmctrl -i -c "$window"
    local status=
    for _ in $(seq 300); do
        if ! kill -0 "$programPid" 2>/dev/null; then
            status=0
            wait "$programPid" || status=$?
            break
        fi
        sleep 0.1
    done
    programPid=
    cat "$output" >>"$log"
    [ -n "$status" ] || fail "the program did not end within 30 seconds of its window's close request"
    [ "$status" -eq 0 ] || fail "the program ended with exit code $status, not 0"
    [ ! -e "$(unixPath "$1")/temp.jpg" ] || fail "the program left its chart file in $1"
    checkModules "$1"
}
# checkModules WINDOWS-FOLDER: the program loaded every file of its folder from there, and
# nothing else but Windows' own DLLs: the folder is all it needs, and it needs all of it.
checkModules()
{
    python3 - "$output" "$1" "$folder" >>"$log" 2>&1 <<'EOF' || fail "the program's modules are not its folder's (see the log)"
import os, re, sys
output, folder, portable = sys.argv[1], sys.argv[2].lower(), sys.argv[3]
def windows(path):  # Wine writes \\ for a backslash and \NNNN (hex) for what is not ASCII
    return re.sub(r"\\\\|\\([0-9a-fA-F]{4})",
                  lambda m: chr(int(m.group(1), 16)) if m.group(1) else "\\", path)
loaded = set()
for line in open(output, encoding="utf-8", errors="replace"):
    m = re.search(r':build_module Loaded L"(.*)" at [0-9A-Fa-f]+: \w+', line)
    if m:
        loaded.add(windows(m.group(1)).lower())
carried = {os.path.relpath(os.path.join(d, f), portable).replace("/", "\\").lower()
           for d, _, files in os.walk(portable) for f in files}
missing = sorted(f for f in carried if folder + "\\" + f not in loaded)
foreign = sorted(m for m in loaded
                 if not m.startswith(folder + "\\") and not m.startswith("c:\\windows\\"))
print("modules loaded from", folder, ":", sorted(m for m in loaded if m.startswith(folder)))
assert not missing, f"files of the folder the program did not load: {missing}"
assert not foreign, f"modules from outside the folder and Windows: {foreign}"
EOF
}
# photograph NAME: the window alone, after a few ticks of its clock.
photograph()
{
    sleep 3
    import -window "$window" "$shots/$1.png"
}

echo "== The zip, unpacked into a folder with Chinese characters and a space"
portableWin='C:\用户\十二时辰 工具'
portable=$(unixPath "$portableWin")
mkdir -p "$portable"
unzip -q "$zipFile" -d "$portable" >>"$log" 2>&1 || fail "unzip failed on $zipFile"
diff -r "$folder" "$portable/Tessamid" >>"$log" 2>&1 ||
    fail "the zip does not hold exactly the portable folder $folder"
startProgram "$portableWin\\Tessamid\\tessamid.exe"
photograph portable
pass "$portableWin\\Tessamid\\tessamid.exe shows its window \"$caption\""
closeProgram "$portableWin\\Tessamid"
pass "closed by its close box: exit code 0, no chart file left"
pass "it loaded every file of its folder from there, and nothing but Windows' own DLLs besides"

echo "== The installer, run silently"
mkdir -p "$driveC/安装包"
setupWin='C:\安装包\setup.exe'
cp "$setup" "$(unixPath "$setupWin")"
installWin="$localAppData\\Programs\\Tessamid"
installed=$(unixPath "$installWin")
uninstallKey='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessamid'
shortcut="$(unixPath "$appData")/Microsoft/Windows/Start Menu/Programs/Tessamid.lnk"

# installSilently [USER'S FILE...]: what else the folder may hold besides uninstall.exe.
installSilently()
{
    local status=0 excluded=(--exclude=uninstall.exe) file
    for file in "$@"; do
        excluded+=("--exclude=$file")
    done
    winRun "$setupWin" /S || status=$?
    [ "$status" -eq 0 ] || fail "the installer ended with exit code $status"
    diff -r "${excluded[@]}" "$folder" "$installed" >>"$log" 2>&1 ||
        fail "$installWin does not hold exactly the portable folder (the differences are in the log)"
    [ -f "$installed/uninstall.exe" ] || fail "no uninstall.exe in $installWin"
}
installSilently
pass "exit code 0; $installWin holds the folder and uninstall.exe, nothing else"

# The shortcut as Windows reads it (the shell link format): its target, working folder and icon.
python3 - "$shortcut" "$installWin" >>"$log" 2>&1 <<'EOF' || fail "the Start-menu shortcut is missing or wrong (see the log)"
import struct, sys
path, folder = sys.argv[1], sys.argv[2]
data = open(path, "rb").read()
flags, = struct.unpack_from("<I", data, 0x14)
icon_index, = struct.unpack_from("<i", data, 0x38)
at = 0x4C
if flags & 0x1:  # a target ID list
    at += 2 + struct.unpack_from("<H", data, at)[0]
target = None
if flags & 0x2:  # link info: the target's local path
    size, header = struct.unpack_from("<II", data, at)
    if header >= 0x24:  # the path in UTF-16 as well
        base, = struct.unpack_from("<I", data, at + 0x1C)
        end = base
        while data[at + end:at + end + 2] != b"\0\0":
            end += 2
        target = data[at + base:at + end].decode("utf-16-le")
    else:
        base, = struct.unpack_from("<I", data, at + 0x10)
        target = data[at + base:data.index(b"\0", at + base)].decode("latin-1")
    at += size
strings = {}
for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "folder"), (0x20, "arguments"), (0x40, "icon")):
    if flags & bit:
        count, = struct.unpack_from("<H", data, at)
        # Wine counts the terminating NUL as well.
        strings[name] = data[at + 2:at + 2 + 2 * count].decode("utf-16-le").rstrip("\0")
        at += 2 + 2 * count
program = folder + "\\tessamid.exe"
print("shortcut:", target, strings, icon_index)
assert target is not None and target.lower() == program.lower(), f"target {target!r}, not {program!r}"
assert strings.get("folder", "").lower() == folder.lower(), f"working folder {strings.get('folder')!r}"
assert strings.get("icon", "").lower() == program.lower() and icon_index == 0, \
    f"icon {strings.get('icon')!r},{icon_index}"
EOF
pass "Start menu: Tessamid.lnk starts tessamid.exe in its folder, with its icon"

# The uninstall entry, exported whole: reg query prints through the console's code page.
checkUninstallEntry()
{
    winRun reg query "$uninstallKey" || fail "no uninstall entry $uninstallKey"
    rm -f "$driveC/entry.reg"
    winRun reg export "$uninstallKey" 'C:\entry.reg' || fail "reg export of $uninstallKey failed"
    iconv -f UTF-16 -t UTF-8 "$driveC/entry.reg" | tr -d '\r' >"$work/entry.reg"
    cat "$work/entry.reg" >>"$log"
    local escapedFolder=${installWin//\\/\\\\}
    local name value
    while IFS='|' read -r name value; do
        grep -qxF "\"$name\"=\"$value\"" "$work/entry.reg" ||
            fail "the uninstall entry's $name is not $value (the entry is in the log)"
    done <<EOF
DisplayName|Tessamid
DisplayVersion|$version
Publisher|$publisher
DisplayIcon|$escapedFolder\\\\tessamid.exe,0
UninstallString|\\"$escapedFolder\\\\uninstall.exe\\"
InstallLocation|$escapedFolder
EOF
}
checkUninstallEntry
pass "uninstall entry: Tessamid $version from $publisher, with icon, uninstaller and folder"

startProgram "$installWin\\tessamid.exe"
photograph installed
pass "the installed program shows its window"

echo "== Over a running copy"
before=$(snapshot "$installed")
status=0
winRun "$setupWin" /S || status=$?
[ "$status" -ne 0 ] || fail "the installer replaced the folder of a running copy (exit code 0)"
[ "$(snapshot "$installed")" = "$before" ] || fail "the installer changed the folder of a running copy"
pass "the installer changes nothing and ends with exit code $status"
status=0
# _?= runs the uninstaller in place, so that its exit code is the uninstallation's.
winRun "$installWin\\uninstall.exe" /S "_?=$installWin" || status=$?
[ "$status" -ne 0 ] || fail "the uninstaller ran over a running copy (exit code 0)"
[ "$(snapshot "$installed")" = "$before" ] || fail "the uninstaller changed the folder of a running copy"
[ -e "$shortcut" ] || fail "the uninstaller removed the shortcut of a running copy"
winRun reg query "$uninstallKey" || fail "the uninstaller removed the entry of a running copy"
pass "the uninstaller changes nothing and ends with exit code $status"
closeProgram "$installWin"
pass "the installed program closes: exit code 0, no chart file left; its modules are its folder's"

echo "== A file that cannot be replaced"
# An earlier version's files, one of them held open by another program as a virus scanner may.
while read -r file; do
    printf 'the earlier version of %s\n' "$file" >"$installed/$file"
done < <(cd "$folder" && find . -type f | sed 's|^\./||')
earlier=$(snapshot "$installed")
x86_64-w64-mingw32-gcc-posix -municode -O2 -Wall -Werror -o "$driveC/hold-file.exe" \
    "$root/tests/util/hold-file.c" >>"$log" 2>&1 || fail "compiling tests/util/hold-file.c failed"
signal=$driveC/held
held=Qt6Widgets.dll
(cd "$driveC" && exec "$wine" 'C:\hold-file.exe' "$installWin\\$held" 'C:\held') >>"$log" 2>&1 &
holderPid=$!
for _ in $(seq 300); do
    [ -e "$signal" ] && break
    kill -0 "$holderPid" 2>/dev/null || fail "hold-file.exe ended before it held $held"
    sleep 0.1
done
[ -e "$signal" ] || fail "hold-file.exe did not hold $held within 30 seconds"
status=0
winRun "$setupWin" /S || status=$?
rm -f "$signal"
wait "$holderPid" || fail "hold-file.exe failed"
holderPid=
[ "$status" -ne 0 ] || fail "the installer reported success with $held not replaced"
[ "$(snapshot "$installed")" = "$earlier" ] ||
    fail "the installer left a half-replaced folder when $held could not be replaced"
pass "with $held held, the installer ends with exit code $status and the earlier files are back"
installSilently
pass "once it is free, the installer replaces every file"

echo "== The uninstaller"
# uninstall: silently, as from the list of installed programs, and until its copy has ended.
uninstall()
{
    winRun "$installWin\\uninstall.exe" /S || fail "the uninstaller could not be started"
    waitForWine
    [ ! -e "$shortcut" ] || fail "the uninstaller left the Start-menu shortcut"
    ! winRun reg query "$uninstallKey" || fail "the uninstaller left the uninstall entry"
}
# remaining: what is left in the installation folder, one name a line.
remaining()
{
    [ ! -d "$installed" ] || (cd "$installed" && find . -mindepth 1 | sed 's|^\./||' | sort)
}
chart=$root/src/content/assets/charts/chart-07.jpg
note=我的笔记.txt
cp "$chart" "$installed/temp.jpg"
echo "the user's own note" >"$installed/$note"
uninstall
[ "$(remaining)" = "$note" ] ||
    fail "after uninstalling, the folder should hold only the user's $note; it holds: $(remaining)"
pass "the program's files and its chart file are gone, the user's $note stays"

installSilently "$note"
[ "$(cat "$installed/$note")" = "the user's own note" ] || fail "installing again changed the user's $note"
# A picture of the user's own at the chart file's name: the chart with one byte changed.
cp "$chart" "$installed/temp.jpg"
printf 'X' | dd of="$installed/temp.jpg" bs=1 seek=1000 conv=notrunc status=none
userPicture=$(sha256sum <"$installed/temp.jpg")
uninstall
[ "$(remaining)" = "$(printf '%s\n' temp.jpg "$note" | sort)" ] ||
    fail "after uninstalling, the user's temp.jpg and $note should stay; there is: $(remaining)"
[ "$(sha256sum <"$installed/temp.jpg")" = "$userPicture" ] || fail "the user's temp.jpg was changed"
pass "a temp.jpg that is not one of the program's charts is the user's and stays"

rm -f "$installed/temp.jpg" "$installed/$note"
installSilently
cp "$root/src/content/assets/charts/chart-12.jpg" "$installed/temp.jpg"
uninstall
[ ! -e "$installed" ] || fail "the uninstaller left $installWin, holding: $(remaining)"
pass "with nothing of the user's in it, the folder goes too"

echo "   pictures: $shots/portable.png, $shots/installed.png; log: $log"
