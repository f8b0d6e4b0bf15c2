#!/bin/sh
# Takes docs/screenshot.png: the window with a queue of a few projects, under
# Wine on a virtual X display. Wine draws the window's frame itself here (no
# window manager), so the picture shows the caption too. With
# --missing-library, docs/missing-library.png instead: the message the window
# shows when it does not find hklcore5.dll.
# Usage: screenshot.sh BUILD_ROOT [--missing-library] [OUTPUT]   (the win64 build must be built)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "${1:-build}" && pwd)
missing=""
[ "${2:-}" = --missing-library ] && missing=yes && shift
out=${2:-$here/../docs/${missing:+missing-library.png}}
[ -n "$missing" ] || out=${2:-$here/../docs/screenshot.png}
exe="$root/win64/bin/Vantorel.exe"
standin="$root/win64/standin/hklcore5.dll"
for f in "$exe" "$standin"; do
  [ -f "$f" ] || { echo "screenshot: $f is missing; run 'make build-win64' first" >&2; exit 1; }
done
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null 2>&1 || { echo "screenshot: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

XS_SCRIPTS="$here"
. "$XS_SCRIPTS/wine-x-session.sh"
work="$root/win64/screenshot"
rm -rf "$work/app" "$work/run"
mkdir -p "$work/app" "$work/run"
cp "$exe" "$standin" "$work/app/"
trap 'xs_stop' EXIT
trap 'exit 1' INT TERM HUP

xs_start_display "$work"
xs_prepare_prefix "$work/wineprefix"
# The frame drawn by Wine rather than by a window manager.
"$XS_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f </dev/null >/dev/null 2>&1

if [ -n "$missing" ]; then
  # The program alone in a folder of drive C:, nothing remembered: the message.
  tools="$WINEPREFIX/drive_c/Tools/Vantorel"
  mkdir -p "$tools"
  cp "$exe" "$tools/"
  "$XS_WINE" reg delete 'HKCU\Software\Vantorel' /f </dev/null >/dev/null 2>&1 || true
  xs_run "$work/run" 'C:\Tools\Vantorel\Vantorel.exe'
  xs_wait 60 "the message \"Vantorel\" did not appear (see $work/program.log)" xs_has_window Vantorel
  box=$(xs_find_window Vantorel)
  sleep 1
  import -window "$box" "$out"
  echo "screenshot: $out ($(identify -format '%wx%h' "$out"))"
  exit 0
fi

# A few projects in a folder of the prefix's drive C:, queued from the
# command line as Explorer's "Open with" would.
maps="$WINEPREFIX/drive_c/Maps/2026 steel series"
mkdir -p "$maps"
set --
for name in weld-zone-01 weld-zone-02 "base metal 200x" heat-affected-zone; do
  printf '[Project]\nMode=2\nXCells=4\nYCells=3\n' >"$maps/$name.cpr"
  set -- "$@" "C:\\Maps\\2026 steel series\\$name.cpr"
done
xs_run "$work/run" "$work/app/Vantorel.exe" "$@"
xs_wait 60 "the window \"Vantorel\" did not appear (see $work/program.log)" xs_has_window Vantorel
window=$(xs_find_window Vantorel)
sleep 1  # let it paint
import -window "$window" "$out"
echo "screenshot: $out ($(identify -format '%wx%h' "$out"))"
