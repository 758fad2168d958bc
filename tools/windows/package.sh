#!/usr/bin/env bash
# Makes what a Windows user downloads from what build.sh built: the portable folder BUILD/Tessamid
# (the program with the DLLs and Qt plugins it loads, stripped, its licence and the notices and
# licences of what it carries), its zip, the Chinese installer of packaging/windows/tessamid.nsi,
# and SHA256SUMS beside them. From the same build the bytes are the same, whichever folder the
# sources are in: every time in them is the project's (SOURCE_DATE_EPOCH), and every list sorted.
# Usage: package.sh [BUILD], BUILD being build/windows unless given.
set -euo pipefail
source "$(dirname "$(readlink -f "$0")")/lib.sh"
cd "$root"
build=$(readlink -f "${1:-build/windows}")

[ -e "$build/tessamid.exe" ] && [ -e "$build/CMakeCache.txt" ] ||
    fail "nothing is built in $build; run tools/windows/build.sh first"
kit=$("$here/make-kit.sh" --path)
[ -e "$kit/.complete" ] || fail "the Qt kit $kit is not made; run tools/windows/build.sh first"
for tool in "$triple-objdump" "$triple-strip" makensis zip python3; do
    command -v "$tool" >/dev/null || fail "$tool is missing (see WINDOWS_PACKAGES in tools/deps.sh)"
done

version=$(cacheValue "$build" CMAKE_PROJECT_VERSION)
windowsVersion=$(cacheValue "$build" TESSAMID_WINDOWS_VERSION)
siteName=$(cacheValue "$build" TESSAMID_PUBLISHER_SITE_NAME)
updateHost=$(cacheValue "$build" TESSAMID_UPDATE_HOST)
homepage=$(cacheValue "$build" TESSAMID_HOMEPAGE)
[[ $version =~ ^[0-9]+(\.[0-9]+)*$ ]] || fail "the build's version is \"$version\", not numbers and dots"
[ -n "$siteName" ] && [ -n "$updateHost" ] && [ -n "$homepage" ] ||
    fail "the build's cache names no publisher or home page"
# The publisher as the about page names it: the site's name, then its host.
publisher="$siteName $updateHost"
SOURCE_DATE_EPOCH=$(sourceDateEpoch "$build")
export SOURCE_DATE_EPOCH

folder=$build/Tessamid
work=$build/package
rm -rf "$folder" "$work"
mkdir -p "$folder" "$work"

# The plugins Qt loads at run time, which no import names: the Windows desktop's platform, the
# image readers and the styles (the kit holds only those the program uses).
plugins=("$kit/plugins/platforms/qwindows.dll" "$kit"/plugins/imageformats/*.dll "$kit"/plugins/styles/*.dll)
for plugin in "${plugins[@]}"; do
    [ -e "$plugin" ] || fail "the kit has no plugin $plugin"
done
# Every DLL that the program and the plugins import and Windows does not bring, from the kit
# and MinGW's runtime; a DLL found nowhere, nor among Windows' own, stops the packaging.
mapfile -t runtimeDirs < <(mingwRuntimeDirs)
directories=$(IFS=';' && echo "$kit/bin;${runtimeDirs[*]}")
modules=$(IFS=';' && echo "${plugins[*]}")
cmake -DPROGRAM="$build/tessamid.exe" -DMODULES="$modules" -DDIRECTORIES="$directories" \
    -DSYSTEM_DIR=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows -DOBJDUMP="$triple-objdump" \
    -DWORK_DIR="$work" -DOUTPUT="$work/carried.txt" -P "$here/runtime-files.cmake" ||
    fail "the DLLs the program needs cannot all be found"

cp "$build/tessamid.exe" "$folder/"
for plugin in "${plugins[@]}"; do
    mkdir -p "$folder/$(basename "$(dirname "$plugin")")"
    cp "$plugin" "$folder/$(basename "$(dirname "$plugin")")/"
done
runtime=()
while read -r dll; do
    cp "$dll" "$folder/"
    [[ $dll == "$kit"/* ]] || runtime+=("$dll")
done <"$work/carried.txt"

# The kit's DLLs come stripped, the program not.
mapfile -d '' binaries < <(find "$folder" -type f \( -iname '*.dll' -o -iname '*.exe' \) -print0)
stripBinaries "${binaries[@]}"

python3 "$here/notices.py" --kit "$kit" --folder "$folder" --licence "$root/LICENSE" \
    --patches "$here/qtbase-patches" --version "$version" --runtime "${runtime[@]}" ||
    fail "the notices of what the folder carries cannot be written"

# The same times and permissions whoever packs the folder, wherever.
find "$folder" -type d -exec chmod 0755 {} + -o -type f -exec chmod 0644 {} +
find "$folder" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

echo "== The portable folder $folder ($(du -sh --apparent-size "$folder" | cut -f1)):"
(cd "$folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | sed 's|^|   |')

zipFile=$build/tessamid-$version-windows-x64.zip
rm -f "$zipFile"
# Sorted entries; zip writes local times, so the time zone is fixed too.
(cd "$build" && find Tessamid | LC_ALL=C sort | TZ=UTC zip -q -X -9 -@ "$zipFile")
echo "== $zipFile ($(du -h --apparent-size "$zipFile" | cut -f1))"

# The installer script gets the folder's files one by one, sorted: for the check that none of
# them is in use, for unpacking, for the swap into place and for the list of installed files.
setup=$build/tessamid-$version-setup.exe
files=$(cd "$folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
# The installer's licence page shows the licence as Windows reads text.
sed 's/$/\r/' "$root/LICENSE" >"$work/LICENSE.txt"
touch -d "@$SOURCE_DATE_EPOCH" "$work/LICENSE.txt"
{
    printf '!define VERSION "%s"\n' "$version"
    printf '!define VERSION_NUMBERS "%s"\n' "$windowsVersion"
    printf '!define PUBLISHER "%s"\n' "$publisher"
    printf '!define HOMEPAGE "%s"\n' "$homepage"
    printf '!define COPYRIGHT "%s"\n' "$(grep -m 1 '^Copyright' "$root/LICENSE")"
    printf '!define SOURCE "%s"\n' "$folder"
    printf '!define OUTFILE "%s"\n' "$setup"
    printf '!define ICON "%s"\n' "$root/src/content/assets/icons/tessamid.ico"
    printf '!define LICENCE_FILE "%s"\n' "$work/LICENSE.txt"
    printf '!define DESCRIBE_UNINSTALLER "%s"\n' "$here/describe-uninstaller.py"
    printf '!define ESTIMATED_SIZE_KB %s\n' \
        "$(cd "$folder" && find . -type f -printf '%s\n' | awk '{ s += $1 } END { print int((s + 1023) / 1024) }')"
    # Inner folders first, so that each is empty when its parent is removed.
    echo '!macro ForEachFolder _MACRO'
    (cd "$folder" && find . -mindepth 1 -type d | sed 's|^\./||' | LC_ALL=C sort -r) | while read -r dir; do
        printf '  !insertmacro ${_MACRO} "%s"\n' "$(windowsPath "$dir")"
    done
    echo '!macroend'
    echo '!macro ForEachFile _MACRO'
    while read -r file; do
        printf '  !insertmacro ${_MACRO} "%s"\n' "$(windowsPath "$file")"
    done <<<"$files"
    echo '!macroend'
    # Each file into the staging folder, in a fixed order.
    echo '!macro UnpackFiles _TO'
    while read -r file; do
        dir=$(dirname "$file")
        printf '  SetOutPath "${_TO}%s"\n' "$([ "$dir" = . ] || printf '\\%s' "$(windowsPath "$dir")")"
        printf '  File "%s"\n' "$folder/$file"
    done <<<"$files"
    echo '!macroend'
    # The chart file a copy of the program leaves when it is ended without closing its window:
    # the size and SHA-256 of each chart the program carries.
    echo '!macro ForEachChart _MACRO'
    for chart in src/content/assets/charts/chart-*.jpg; do
        printf '  !insertmacro ${_MACRO} %s "%s"\n' "$(stat -c %s "$chart")" \
            "$(sha256sum "$chart" | cut -d' ' -f1)"
    done
    echo '!macroend'
} >"$work/build.nsh"

rm -f "$setup"
# makensis reads its command line in the locale's encoding: in plain ASCII, a folder with Chinese
# in its name (a checkout's, say) could not be named to it.
if ! LC_ALL=C.UTF-8 makensis -V2 -INPUTCHARSET UTF8 -OUTPUTCHARSET UTF8 -NOCD \
    "-X!include $work/build.nsh" "$root/packaging/windows/tessamid.nsi" >"$work/makensis.log" 2>&1; then
    cat "$work/makensis.log" >&2
    fail "makensis failed; its log is $work/makensis.log"
fi
echo "== $setup ($(du -h --apparent-size "$setup" | cut -f1))"

(cd "$build" && sha256sum "$(basename "$zipFile")" "$(basename "$setup")" >SHA256SUMS)
echo "== $build/SHA256SUMS:"
sed 's/^/   /' "$build/SHA256SUMS"
