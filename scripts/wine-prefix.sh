#!/bin/sh
# Creates a Wine prefix once; safe to call concurrently.
# Usage: wine-prefix.sh PREFIX [x]
# By default the prefix uses Wine's null graphics driver, so that windows can
# be created without a screen (the tests under CTest). With "x" it draws on
# the X display in DISPLAY (the end-to-end test and the screenshot).
prefix="$1"
graphics="${2:-null}"
[ -f "$prefix/.vantorel-ready" ] && exit 0
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
[ -f "$prefix/.vantorel-ready" ] && exit 0
export WINEPREFIX="$prefix" WINEDEBUG=-all
# No questions about installing Mono or Gecko: they would wait for an answer.
WINEDLLOVERRIDES="mscoree,mshtml=" timeout 180 /usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1 || exit 1
if [ "$graphics" != x ]; then
  /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
fi
# Wine's own fonts (Tahoma, and Marlett for the caption buttons) in the
# prefix's Fonts folder: the window is measured and drawn in the font it asks
# for, not in a substitute.
cp /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
timeout 60 /usr/lib/wine/wineserver64 -w || exit 1
touch "$prefix/.vantorel-ready"
