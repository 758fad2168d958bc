#!/usr/bin/env bash
# Checks that the Windows downloads are the same bytes whoever builds them, wherever: the
# committed sources are cloned into another folder (another length, with Chinese in it), built
# there by build.sh as here, and tessamid.exe, the portable folder, the zip, the installer and
# SHA256SUMS compared with this checkout's build/windows, which build.sh made.
# Usage: check-same-bytes.sh
set -euo pipefail
source "$(dirname "$(readlink -f "$0")")/lib.sh"
cd "$root"
first=$root/build/windows
[ -e "$first/SHA256SUMS" ] || fail "nothing is built in $first; run tools/windows/build.sh first"
version=$(cacheValue "$first" CMAKE_PROJECT_VERSION)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
clone="$scratch/另一个文件夹/tessamid"
mkdir -p "$(dirname "$clone")"
git clone -q --no-hardlinks "$root" "$clone"
git -C "$clone" checkout -q "$(git -C "$root" rev-parse HEAD)"
echo "== A second build, from $clone"
log=$scratch/second-build.log
"$clone/tools/windows/build.sh" >"$log" 2>&1 || fail "the second build failed"
second=$clone/build/windows

echo "== The two builds compared"
status=0
compare()
{
    if cmp -s "$first/$1" "$second/$1"; then
        echo "   same: $1"
    else
        echo "   differs: $1 ($(cmp "$first/$1" "$second/$1" 2>&1 | head -n 1))" >&2
        status=1
    fi
}
compare tessamid.exe
while read -r file; do
    compare "Tessamid/$file"
done < <(cd "$first/Tessamid" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$(cd "$first/Tessamid" && find . | LC_ALL=C sort)" = "$(cd "$second/Tessamid" && find . | LC_ALL=C sort)" ] ||
    { echo "   the two portable folders hold different files" >&2; status=1; }
compare "tessamid-$version-windows-x64.zip"
compare "tessamid-$version-setup.exe"
compare SHA256SUMS
[ "$status" -eq 0 ] || fail "the two builds differ (above)"
echo "Both builds made the same bytes: $(wc -l <"$first/SHA256SUMS") downloads, $(cd "$first/Tessamid" && find . -type f | wc -l) files in the folder."
