#!/bin/sh
# The disk filling up in the middle of an output file, through the window and
# the console converter: mounts a small file system of its own (tmpfs, 1 MiB)
# for the two DiskFillsUpWhileWriting cases of the fault matrix. Mounting
# needs root; elsewhere the test is skipped (exit 77). The map has several
# blocks of points and three threads format them, whatever the machine has.
# Usage: small_disk.sh FAULT_TEST_EXE WINE_RUN_SH
set -eu
test_exe=$1
wine_run=$2
disk=$(dirname "$(dirname "$test_exe")")/small-disk
mkdir -p "$disk"
mountpoint -q "$disk" && umount "$disk"
if ! mount -t tmpfs -o size=1m,mode=1777 vantorel-small-disk "$disk" 2>/dev/null; then
  echo "small_disk.sh: cannot mount a small file system here (needs root): skipped"
  exit 77
fi
trap 'umount "$disk"' EXIT
. "$(dirname "$0")/both_ways.sh"
run_both_ways DiskFillsUpWhileWriting env VANTOREL_SMALL_DISK="$disk" VANTOREL_THREADS=3 "$wine_run" "$test_exe"
