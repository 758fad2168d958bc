#!/usr/bin/env bash
# Runs a suite with a small file system of its own that it may fill up, as a user's disk fills:
# a tmpfs of SIZE (as mount(8) reads it: 1m, 64m) on a folder of its own, when this run may mount
# one (as root), named to the suite in TESSAMID_SMALL_DISK and unmounted afterwards. Without it
# the suites do without (tests/util/SmallDisk.h).
# Usage: with-small-disk.sh [--wine] SIZE PROGRAM [ARGUMENTS...]; with --wine the folder is named
# as a program under Wine sees it, on drive Z:.
set -euo pipefail
wine=
if [ "${1:-}" = --wine ]; then
    wine=1
    shift
fi
size=$1
shift
disk=$(mktemp -d)
mounted=
cleanUp()
{
    [ -z "$mounted" ] || umount -l "$disk" 2>/dev/null || true
    rmdir "$disk" 2>/dev/null || true
}
trap cleanUp EXIT
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o "size=$size,mode=0755" tessamid-small-disk "$disk" \
    2>/dev/null; then
    mounted=1
    if [ -n "$wine" ]; then
        export TESSAMID_SMALL_DISK="Z:${disk//\//\\}"
    else
        export TESSAMID_SMALL_DISK=$disk
    fi
fi
# Not exec'd: the disk goes when the suite ends.
"$@"
