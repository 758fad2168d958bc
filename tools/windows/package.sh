#!/usr/bin/env bash
# Makes what a Windows user downloads from what build.sh built: the portable folder BUILD/Tessamid
# (the program with the DLLs and Qt plugins it loads, read from their PE imports, stripped), its
# zip and the Chinese installer of packaging/windows/tessamid.nsi, named after the build's version.
# Usage: package.sh [BUILD], BUILD being build/windows unless given.
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
cd "$here/../.."
root=$PWD
build=$(readlink -f "${1:-build/windows}")
triple=x86_64-w64-mingw32

fail()
{
    echo "package.sh: $*" >&2
    exit 1
}

[ -e "$build/tessamid.exe" ] && [ -e "$build/CMakeCache.txt" ] ||
    fail "nothing is built in $build; run tools/windows/build.sh first"
kit=$("$here/make-kit.sh" --path)
[ -e "$kit/.complete" ] || fail "the Qt kit $kit is not made; run tools/windows/build.sh first"
for tool in "$triple-objdump" "$triple-strip" makensis zip; do
    command -v "$tool" >/dev/null || fail "$tool is missing (see WINDOWS_PACKAGES in tools/deps.sh)"
done

cacheValue()
{
    sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"
}
version=$(cacheValue CMAKE_PROJECT_VERSION)
versionMajor=$(cacheValue CMAKE_PROJECT_VERSION_MAJOR)
versionMinor=$(cacheValue CMAKE_PROJECT_VERSION_MINOR)
siteName=$(cacheValue TESSAMID_PUBLISHER_SITE_NAME)
updateHost=$(cacheValue TESSAMID_UPDATE_HOST)
[[ $version =~ ^[0-9]+(\.[0-9]+)*$ ]] || fail "the build's version is \"$version\", not numbers and dots"
[ -n "$siteName" ] && [ -n "$updateHost" ] || fail "the build's cache names no publisher"
# The publisher as the about page names it: the site's name, then its host.
publisher="$siteName $updateHost"

# Where the imported DLLs come from: the kit, then MinGW's runtime. What neither holds must be
# part of Windows itself: an API set, or one of the system DLLs that Wine also provides.
runtimeDirs=("$kit/bin")
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    runtimeDirs+=("$(dirname "$("$triple-g++-posix" -print-file-name="$dll")")")
done
systemDlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows

imports()
{
    "$triple-objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'
}

findCarried()
{
    local dir
    for dir in "${runtimeDirs[@]}"; do
        if [ -e "$dir/$1" ]; then
            echo "$dir/$1"
            return
        fi
    done
}

isSystemDll()
{
    local lower=${1,,}
    [[ $lower == api-ms-win-* || $lower == ext-ms-win-* ]] || [ -e "$systemDlls/$lower" ]
}

folder=$build/Tessamid
rm -rf "$folder"
mkdir -p "$folder"
declare -A carried=()

# carry FILE SUBFOLDER: copies FILE into the folder (SUBFOLDER, or its top when empty), then
# every DLL it imports that Windows does not bring, beside the executable, where Windows looks
# first for the program and its plugins alike.
carry()
{
    local file=$1 subfolder=$2
    mkdir -p "$folder/$subfolder"
    cp "$file" "$folder/$subfolder/"
    local dll found
    while read -r dll; do
        [ -n "$dll" ] || continue
        [ -z "${carried[${dll,,}]:-}" ] || continue
        found=$(findCarried "$dll")
        if [ -n "$found" ]; then
            carried[${dll,,}]=1
            carry "$found" ""
        elif ! isSystemDll "$dll"; then
            fail "$(basename "$file") imports $dll, which is neither in the kit, nor MinGW's" \
                "runtime, nor a DLL of Windows"
        fi
    done < <(imports "$file")
}

carry "$build/tessamid.exe" ""

# No import names a plugin, which Qt loads at run time: they follow from the Qt modules carried,
# the Windows desktop's platform and every image reader for Qt Gui, every style for Qt Widgets
# (the kit holds only the readers and styles the program uses).
pluginsOf()
{
    case ${1,,} in
    qt6gui.dll) echo platforms/qwindows.dll imageformats/*.dll ;;
    qt6widgets.dll) echo styles/*.dll ;;
    esac
}
for module in "${!carried[@]}"; do
    for pattern in $(pluginsOf "$module"); do
        for plugin in "$kit"/plugins/$pattern; do
            [ -e "$plugin" ] || fail "the kit has no plugin $pattern, which $module needs"
            carry "$plugin" "$(dirname "$pattern")"
        done
    done
done

# Symbols and debug information serve no user; the kit's DLLs come stripped, the program not.
find "$folder" -type f -iname '*.dll' -o -type f -iname '*.exe' | while read -r file; do
    "$triple-strip" --strip-unneeded "$file"
done

echo "== The portable folder $folder ($(du -sh "$folder" | cut -f1)):"
(cd "$folder" && find . -type f | sed 's|^\./|   |' | sort)

zipFile=$build/tessamid-$version-windows-x64.zip
rm -f "$zipFile"
(cd "$build" && zip -q -X -r -9 "$zipFile" Tessamid)
echo "== $zipFile ($(du -h "$zipFile" | cut -f1))"

# The installer script gets the folder's files one by one, for the check that nothing of them
# is in use, for the swap into place and for the uninstaller, which removes only these.
nsisDir=$build/nsis
rm -rf "$nsisDir"
mkdir -p "$nsisDir"
setup=$build/tessamid-$version-setup.exe
winPath()
{
    printf '%s' "${1//\//\\}"
}
{
    printf '!define VERSION "%s"\n' "$version"
    printf '!define VERSION_NUMBERS "%s.%s.0.0"\n' "$versionMajor" "$versionMinor"
    printf '!define PUBLISHER "%s"\n' "$publisher"
    printf '!define SOURCE "%s"\n' "$folder"
    printf '!define OUTFILE "%s"\n' "$setup"
    printf '!define ICON "%s"\n' "$root/src/content/assets/icons/tessamid.ico"
    printf '!define ESTIMATED_SIZE_KB %s\n' "$(du -sk "$folder" | cut -f1)"
    # Inner folders first, so that each is empty when its parent is removed.
    echo '!macro ForEachFolder _MACRO'
    (cd "$folder" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r) | while read -r dir; do
        printf '  !insertmacro ${_MACRO} "%s"\n' "$(winPath "$dir")"
    done
    echo '!macroend'
    echo '!macro ForEachFile _MACRO'
    (cd "$folder" && find . -type f | sed 's|^\./||' | sort) | while read -r file; do
        printf '  !insertmacro ${_MACRO} "%s"\n' "$(winPath "$file")"
    done
    echo '!macroend'
    # The chart file a copy of the program leaves when it is ended without closing its window:
    # the size and SHA-256 of each chart the program carries.
    echo '!macro ForEachChart _MACRO'
    for chart in src/content/assets/charts/chart-*.jpg; do
        printf '  !insertmacro ${_MACRO} %s "%s"\n' "$(stat -c %s "$chart")" \
            "$(sha256sum "$chart" | cut -d' ' -f1)"
    done
    echo '!macroend'
} >"$nsisDir/build.nsh"

rm -f "$setup"
if ! makensis -V2 -INPUTCHARSET UTF8 -OUTPUTCHARSET UTF8 -NOCD \
    "-X!include $nsisDir/build.nsh" "$root/packaging/windows/tessamid.nsi" >"$nsisDir/makensis.log" 2>&1; then
    cat "$nsisDir/makensis.log" >&2
    fail "makensis failed; its log is $nsisDir/makensis.log"
fi
echo "== $setup ($(du -h "$setup" | cut -f1))"
