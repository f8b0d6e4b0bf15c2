#!/bin/sh
# Runs a 32-bit Windows program (the win32 build) under the emulated 32-bit
# Wine of the run32 environment (scripts/run32-setup.sh): Debian's 32-bit Wine
# loader under qemu-i386, served by the installed 64-bit wineserver, in a
# WINEARCH=win32 prefix of the build (build/win32/wineprefix) with the null
# graphics driver. The CTest emulator of the win32 build, as wine-run.sh is
# for win64.
# The run32 folder: VANTOREL_RUN32, else run32 beside the build folder
# (BUILD_ROOT/run32), else the one registered with binfmt_misc.
. "$(dirname "$0")/wine-env.sh"
here=$(cd "$(dirname "$1")" 2>/dev/null && pwd) || here=$(pwd)
while [ "$here" != "/" ] && [ ! -f "$here/CMakeCache.txt" ]; do here=$(dirname "$here"); done
[ -f "$here/CMakeCache.txt" ] || here=""
binfmt_entry=/proc/sys/fs/binfmt_misc/vantorel-i386
if [ -z "${VANTOREL_RUN32:-}" ]; then
  if [ -n "$here" ] && [ -f "$(dirname "$here")/run32/.ready" ]; then
    VANTOREL_RUN32=$(dirname "$here")/run32
  elif [ -f "$binfmt_entry" ]; then
    VANTOREL_RUN32=$(dirname "$(sed -n 's/^interpreter //p' "$binfmt_entry")")
  fi
fi
run32=${VANTOREL_RUN32:-}
if [ -z "$run32" ] || [ ! -f "$run32/.ready" ]; then
  echo "wine32-run: no run32 environment${run32:+ in $run32}: run 'make run32' (scripts/run32-setup.sh) first" >&2
  exit 125
fi
export VANTOREL_RUN32="$run32"
# i386 programs must reach this environment's qemu: another checkout may have
# registered its own since (run32-setup.sh then only registers ours again).
if ! grep -qx "interpreter $run32/qemu-i386-launch" "$binfmt_entry" 2>/dev/null; then
  sh "$(dirname "$0")/run32-setup.sh" "$run32" >&2 || exit 125
fi
WINEPREFIX=${VANTOREL_WINEPREFIX:-${here:-$(pwd)}/wineprefix}
VANTOREL_WINE="$run32/sysroot/usr/lib/wine/wine"
WINESERVER=/usr/lib/wine/wineserver64
WINEARCH=win32
export WINEPREFIX VANTOREL_WINE WINESERVER WINEARCH
"$(dirname "$0")/wine-prefix.sh" "$WINEPREFIX" || {
  echo "wine32-run: the 32-bit Wine prefix $WINEPREFIX could not be made" >&2
  exit 125
}
# A detached, persistent server first (see wine-run.sh).
if "$WINESERVER" -p30 </dev/null >/dev/null 2>&1; then
  "$VANTOREL_WINE" cmd.exe /c exit </dev/null >/dev/null 2>&1
fi
run_program "$VANTOREL_WINE" "$@"
