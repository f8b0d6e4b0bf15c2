#!/bin/sh
# Runs a Windows program under Wine with the build's own prefix (or the one
# in VANTOREL_WINEPREFIX); Wine's variables of the caller are not used
# (wine-env.sh).
# A detached, persistent wineserver is started first: otherwise the server
# inherits the caller's output pipe and every ctest run waits for it.
. "$(dirname "$0")/wine-env.sh"
if [ -n "${VANTOREL_WINEPREFIX:-}" ]; then
  WINEPREFIX=$VANTOREL_WINEPREFIX
else
  # The prefix lives beside the build's bin/ folder: build/<target>/wineprefix.
  here=$(cd "$(dirname "$1")" 2>/dev/null && pwd) || here=$(pwd)
  while [ "$here" != "/" ] && [ ! -f "$here/CMakeCache.txt" ]; do here=$(dirname "$here"); done
  [ -f "$here/CMakeCache.txt" ] || here=$(pwd)
  WINEPREFIX="$here/wineprefix"
fi
export WINEPREFIX
"$(dirname "$0")/wine-prefix.sh" "$WINEPREFIX" || exit 125
if /usr/lib/wine/wineserver64 -p30 </dev/null >/dev/null 2>&1; then
  /usr/lib/wine/wine64 cmd.exe /c exit </dev/null >/dev/null 2>&1
fi
run_program /usr/lib/wine/wine64 "$@"
