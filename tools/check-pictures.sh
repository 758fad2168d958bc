#!/usr/bin/env bash
# Redraws every picture with the committed generators and checks that the committed files come
# out again byte for byte: the generators draw with fixed fonts and write deterministically, so
# any difference is a change that was not regenerated (or a generator that is not repeatable).
# Usage: check-pictures.sh CLOCKART CHARTART ASSETS_DIR
set -euo pipefail
clockart=$1
chartart=$2
assets=$3

# The generators draw with fixed font files, so that they write the same bytes on every machine.
for font in NotoSansCJK-Regular.ttc NotoSerifCJK-Bold.ttc; do
    if [ ! -f "/usr/share/fonts/opentype/noto/$font" ]; then
        echo "skipped: the font file $font is not installed (Debian package fonts-noto-cjk)"
        exit 77
    fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The generators' own output is kept and shown only when one of them fails.
run()
{
    if ! "$@" >"$scratch/log" 2>&1; then
        cat "$scratch/log" >&2
        echo "check-pictures.sh: a generator failed: $*" >&2
        exit 1
    fi
}
run "$clockart" "$scratch"
mkdir -p "$scratch/charts"
run "$chartart" "$scratch/charts"

status=0
compare()
{
    if ! cmp -s "$1" "$2"; then
        echo "differs from its generator's output: ${1#"$assets"/}"
        status=1
    fi
}
compare "$assets/clock.png" "$scratch/clock.png"
for icon in "$assets"/icons/*; do
    compare "$icon" "$scratch/icons/$(basename "$icon")"
done
for chart in "$assets"/charts/*.jpg; do
    compare "$chart" "$scratch/charts/$(basename "$chart")"
done
[ $status -eq 0 ] && echo "all pictures match their generators' output"
exit $status
