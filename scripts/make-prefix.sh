#!/bin/sh
# Makes the Wine prefix of a Windows build (win64 or win32) before its tests
# run: making the 32-bit one under emulation takes a minute or more, which
# would otherwise count against the first test's time limit while the other
# tests wait for it. Quick when the prefix is there.
# Usage: make-prefix.sh BUILD_ROOT TARGET
set -eu
root=$(cd "$1" && pwd)
target=$2
scripts=$(cd "$(dirname "$0")" && pwd)
runner=wine-run.sh
[ "$target" = win32 ] && runner=wine32-run.sh
cd "$root/$target"
VANTOREL_WINEPREFIX="$root/$target/wineprefix" VANTOREL_RUN32="$root/run32" \
  sh "$scripts/$runner" cmd.exe /c exit </dev/null >/dev/null
