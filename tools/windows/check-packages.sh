#!/usr/bin/env bash
# Checks the downloads under Wine as a user meets them: SHA256SUMS, the zip unpacked into a Chinese
# folder with a space, with its licences and notices, the installer's pages and its refusal of an
# older Windows, the silent installer (over a running copy, with a file held, and over an earlier
# version), the installed program, its shortcut and uninstall entry, and the uninstaller beside
# the user's files. The prefix is made afresh without a drive for the host's files, so only what
# the downloads carry and Wine's own DLLs can be loaded.
# Usage: check-packages.sh [BUILD], on an X display with a window manager (test.sh gives one).
set -euo pipefail
source "$(dirname "$(readlink -f "$0")")/lib.sh"
cd "$root"
build=$(readlink -f "${1:-build/windows}")
version=$(cacheValue "$build" CMAKE_PROJECT_VERSION)
publisher="$(cacheValue "$build" TESSAMID_PUBLISHER_SITE_NAME) $(cacheValue "$build" TESSAMID_UPDATE_HOST)"
homepage=$(cacheValue "$build" TESSAMID_HOMEPAGE)
folder=$build/Tessamid
zipFile=$build/tessamid-$version-windows-x64.zip
setup=$build/tessamid-$version-setup.exe
caption=Tessamid$version

[ -e "$zipFile" ] && [ -e "$setup" ] && [ -d "$folder" ] ||
    fail "no packages in $build; tools/windows/build.sh makes them"
[ -n "${DISPLAY:-}" ] || fail "no X display; run it through tools/windows/test.sh"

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
# Wine 8 tells programs that it is Windows 7 unless told otherwise; the installer needs 10.
winRun reg add 'HKCU\Software\Wine' /v Version /d win10 /f || fail "Wine cannot be set to Windows 10"

# startProgram WINDOWS-PATH: starts the program and waits for its window, in $window.
startProgram()
{
    output=$work/program-$RANDOM.txt
    # Wine's loader names every module it loads, so that what the program used can be seen.
    (cd "$driveC" && WINEDEBUG=-all,+loaddll exec "$wine" "$1") >"$output" 2>&1 &
    programPid=$!
    waitForWindow "$programPid" "$caption" "$output"
}
# closeProgram WINDOWS-FOLDER: closes the window as its close box does; exit code 0 and no chart
# file left beside the executable.
closeProgram()
{
    closeWindow "$programPid"
    programPid=
    cat "$output" >>"$log"
    [ "$status" -eq 0 ] || fail "the program ended with exit code $status, not 0"
    [ ! -e "$(unixPath "$1")/temp.jpg" ] || fail "the program left its chart file in $1"
    checkModules "$1"
}
# checkModules WINDOWS-FOLDER: the program loaded every program file of its folder from there,
# and nothing else but Windows' own DLLs: the folder is all it needs, and it needs all of it.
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
           for d, _, files in os.walk(portable) for f in files
           if f.lower().endswith((".dll", ".exe"))}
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

echo "== SHA256SUMS beside the downloads"
(cd "$build" && sha256sum --check --strict SHA256SUMS) >>"$log" 2>&1 ||
    fail "SHA256SUMS does not verify the downloads"
names=$(awk '{ print $2 }' "$build/SHA256SUMS" | sort | tr '\n' ' ')
[ "$names" = "$(printf '%s\n' "$(basename "$setup")" "$(basename "$zipFile")" | sort | tr '\n' ' ')" ] ||
    fail "SHA256SUMS names $names, not the zip and the installer"
pass "it names the zip and the installer, and both verify"

echo "== The zip, unpacked into a folder with Chinese characters and a space"
portableWin='C:\用户\十二时辰 工具'
portable=$(unixPath "$portableWin")
mkdir -p "$portable"
unzip -q "$zipFile" -d "$portable" >>"$log" 2>&1 || fail "unzip failed on $zipFile"
diff -r "$folder" "$portable/Tessamid" >>"$log" 2>&1 ||
    fail "the zip does not hold exactly the portable folder $folder"
# The licences: the program's, and for what the folder carries besides, the notices naming each
# part with its licence texts, which are in the folder.
python3 - "$portable/Tessamid" >>"$log" 2>&1 <<'EOF' || fail "the licences and notices are incomplete (see the log)"
import os, re, sys
folder = sys.argv[1]
licence = open(os.path.join(folder, "LICENSE.txt"), encoding="utf-8").read()
assert "Permission is hereby granted" in licence, "LICENSE.txt is not the program's licence"
notices = open(os.path.join(folder, "NOTICES.txt"), encoding="utf-8-sig").read()
named = sorted(set(re.findall(r"licences\\[^\s,:;]+", notices)))
print("the notices name", len(named), "licence files")
missing = [n for n in named if not os.path.isfile(os.path.join(folder, *n.split("\\")))]
assert not missing, f"named, but not in the folder: {missing}"
kept = {os.path.relpath(os.path.join(d, f), folder).replace("/", "\\")
        for d, _, files in os.walk(os.path.join(folder, "licences")) for f in files}
assert kept == set(named), f"in the folder, but not named: {sorted(kept - set(named))}"
for part in ["== Qt 6.4.2", "LGPL-3.0-only", "LibJPEG-turbo", "libpng", "zlib", "FreeType",
             "HarfBuzz", "PCRE2", "qt6-base 6.4.2", "GCC Runtime Library Exception",
             "libstdc++-6.dll", "libwinpthread-1.dll", "wintab-optional.patch"]:
    assert part in notices, f"the notices do not name {part}"
for dll in ("Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll", "platforms\\qwindows.dll",
            "imageformats\\qjpeg.dll"):
    assert dll in notices, f"the notices do not name {dll}"
EOF
pass "LICENSE.txt, and NOTICES.txt naming Qt, the libraries inside it and MinGW's runtime, each with the licence texts it names"
startProgram "$portableWin\\Tessamid\\tessamid.exe"
photograph portable
pass "$portableWin\\Tessamid\\tessamid.exe shows its window \"$caption\""
closeProgram "$portableWin\\Tessamid"
pass "closed by its close box: exit code 0, no chart file left"
pass "it loaded every DLL of its folder from there, and nothing but Windows' own DLLs besides"

mkdir -p "$driveC/安装包"
setupWin='C:\安装包\setup.exe'
cp "$setup" "$(unixPath "$setupWin")"
installWin="$localAppData\\Programs\\Tessamid"
installed=$(unixPath "$installWin")
uninstallKey='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessamid'
shortcut="$(unixPath "$appData")/Microsoft/Windows/Start Menu/Programs/Tessamid.lnk"

# The suites' programs that read another program's windows and hold a file open.
cp "$build/window-texts.exe" "$build/hold-file.exe" "$driveC/"
# readWindow SECONDS TITLE EXPECTED [BUTTON]: waits for the window and prints its texts.
readWindow()
{
    (cd "$driveC" && "$wine" 'C:\window-texts.exe' "$@") 2>>"$log" | tr -d '\r' | tee -a "$log"
}
# startSetup WINDOWS-PATH [ARGUMENTS...]: starts an installer or uninstaller with its pages.
startSetup()
{
    (cd "$driveC" && exec "$wine" "$@") >>"$log" 2>&1 &
    setupPid=$!
}
# stopSetup: ends it, as a person may end it at any page.
stopSetup()
{
    kill "$setupPid" 2>/dev/null || true
    wait "$setupPid" 2>/dev/null || true
    waitForWine
}
# The description a file gives of itself in its version information (Debian's python3-pefile).
description()
{
    /usr/bin/python3 - "$1" <<'EOF'
import sys, pefile
pe = pefile.PE(sys.argv[1])
for info in getattr(pe, "FileInfo", None) or []:
    for part in info:
        for table in getattr(part, "StringTable", []):
            print(table.entries.get(b"FileDescription", b"").decode("utf-8"))
EOF
}

echo "== The installer's pages"
[ "$(description "$setup")" = "Tessamid $version 安装程序" ] ||
    fail "the installer describes itself as \"$(description "$setup")\""
startSetup "$setupWin"
readWindow 60 "Tessamid 安装" "欢迎使用" "下一步(N) >" >"$work/welcome.txt" ||
    fail "the installer showed no welcome page"
readWindow 30 "Tessamid 安装" "Permission is hereby granted" >"$work/licence.txt" ||
    fail "the installer's second page shows no licence"
grep -q "许可证协议" "$work/licence.txt" && grep -q "MIT 许可证" "$work/licence.txt" &&
    grep -q "NOTICES.txt" "$work/licence.txt" && grep -q "下一步(&N) >" "$work/licence.txt" ||
    fail "the licence page lacks its Chinese heading, its texts or its Next button"
stopSetup
[ ! -e "$installed" ] || fail "an installer ended at its licence page left $installWin"
pass "the installer describes itself as such; after its welcome page, the licence page: the licence's own English text, Chinese around it, and Next"

echo "== On a Windows older than Windows 10"
winRun reg add 'HKCU\Software\Wine' /v Version /d win81 /f || fail "Wine cannot be set to Windows 8.1"
status=0
winRun "$setupWin" /S || status=$?
[ "$status" -eq 3 ] || fail "on Windows 8.1 the installer ended with exit code $status, not 3"
[ ! -e "$installed" ] || fail "on Windows 8.1 the installer installed into $installWin"
startSetup "$setupWin"
readWindow 60 "Tessamid 安装" "需要 Windows 10" >"$work/old-windows.txt" ||
    fail "on Windows 8.1 the installer says nothing of Windows 10"
stopSetup
winRun reg add 'HKCU\Software\Wine' /v Version /d win10 /f || fail "Wine cannot be set to Windows 10 again"
pass "it says that it needs Windows 10, installs nothing and ends with exit code 3"

echo "== The installer, run silently"

# installSilently [USER'S FILE...]: what else the folder may hold besides uninstall.exe and the
# list of installed files.
installSilently()
{
    local status=0 excluded=(--exclude=uninstall.exe --exclude=uninstall-list.txt) file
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
pass "exit code 0; $installWin holds the folder, uninstall.exe and the list of its files, nothing else"
[ "$(description "$installed/uninstall.exe")" = "Tessamid $version 卸载程序" ] ||
    fail "uninstall.exe describes itself as \"$(description "$installed/uninstall.exe")\""
pass "uninstall.exe describes itself as the uninstaller"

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
assert "十二时辰" in strings.get("name", ""), f"description {strings.get('name')!r}"
EOF
pass "Start menu: Tessamid.lnk starts tessamid.exe in its folder, with its icon and a description"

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
URLInfoAbout|$homepage
DisplayIcon|$escapedFolder\\\\tessamid.exe,0
UninstallString|\\"$escapedFolder\\\\uninstall.exe\\"
InstallLocation|$escapedFolder
EOF
}
checkUninstallEntry
pass "uninstall entry: Tessamid $version from $publisher, its home page, icon, uninstaller and folder"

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

echo "== Over an earlier version"
# What an earlier version leaves: files this one does not carry (an image plugin that Qt would
# load, a translation) and a chart of its own, named in its list of installed files; beside
# them the user's note, and that version's chart file, left by a copy ended without closing its
# window. The list lies in the folder: entries that lead out of it are not followed.
earlierChart=$work/earlier-chart.jpg
cp "$chart" "$earlierChart"
printf 'E' | dd of="$earlierChart" bs=1 seek=2000 conv=notrunc status=none
earlierChartLine="C $(stat -c %s "$earlierChart") $(sha256sum "$earlierChart" | cut -d' ' -f1)"
mkdir -p "$installed/translations"
echo "an earlier version's image plugin" >"$installed/imageformats/qgif.dll"
echo "an earlier version's translation" >"$installed/translations/qt_zh_CN.qm"
beside=$(unixPath "$localAppData\\Programs")/beside-tessamid.txt
echo "a file of the user's beside the folder" >"$beside"
{
    (cd "$folder" && find . -type f | sed 's|^\./||') | while read -r file; do
        printf 'F %s\r\n' "$(windowsPath "$file")"
    done
    printf 'F %s\r\n' 'imageformats\qgif.dll' 'translations\qt_zh_CN.qm' \
        '..\beside-tessamid.txt' "$localAppData\\Programs\\beside-tessamid.txt" '\beside-tessamid.txt'
    printf '%s\r\n' "$earlierChartLine"
} >"$installed/uninstall-list.txt"
cp "$earlierChart" "$installed/temp.jpg"
echo "the user's own note" >"$installed/$note"
installSilently "$note" temp.jpg
[ ! -e "$installed/imageformats/qgif.dll" ] && [ ! -e "$installed/translations" ] ||
    fail "the upgrade left the earlier version's files: $(remaining)"
[ -e "$beside" ] || fail "the upgrade removed a file outside its folder, which a list entry named"
[ "$(cat "$installed/$note")" = "the user's own note" ] || fail "the upgrade changed the user's $note"
tr -d '\r' <"$installed/uninstall-list.txt" >"$work/list.txt"
! grep -q 'qgif\|qt_zh_CN\|beside' "$work/list.txt" || fail "the new list still names removed or outside files"
grep -qxF "$earlierChartLine" "$work/list.txt" || fail "the new list forgot the earlier version's chart"
pass "the earlier version's plugin and translation are gone with their folder; the user's note, and a file outside that the list named, stay"
uninstall
[ "$(remaining)" = "$note" ] ||
    fail "after uninstalling, only the user's $note should stay; the folder holds: $(remaining)"
[ -e "$beside" ] || fail "the uninstaller removed a file outside its folder"
pass "the uninstaller removes the chart file of the earlier version too; the user's note stays"
rm -f "$installed/$note" "$beside"
installSilently

echo "== The uninstaller"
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

echo "== The uninstaller's pages"
installSilently
echo "the user's own note" >"$installed/$note"
startSetup "$installWin\\uninstall.exe"
readWindow 60 "Tessamid 卸载" "卸载 Tessamid" "卸载(U)" >"$work/uninstall-confirm.txt" ||
    fail "the uninstaller showed no page to confirm"
readWindow 120 "Tessamid 卸载" "已保留" "完成(F)" >"$work/uninstall-finish.txt" ||
    fail "the uninstaller's last page does not say that the user's files stay"
grep -q "Tessamid 已从这台电脑上卸载" "$work/uninstall-finish.txt" ||
    fail "the uninstaller's last page does not say that Tessamid is uninstalled"
waitForWine
[ "$(remaining)" = "$note" ] || fail "after uninstalling, the folder should hold only $note: $(remaining)"
pass "its last page says that Tessamid is gone and that the user's files in the folder stay"

echo "   pictures: $shots/portable.png, $shots/installed.png; log: $log"
