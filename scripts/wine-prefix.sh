#!/bin/sh
# Creates a Wine prefix once; safe to call concurrently.
# Usage: wine-prefix.sh PREFIX [x]
# By default the prefix uses Wine's null graphics driver, so that windows can
# be created without a screen (the tests under CTest). With "x" it draws on
# the X display in DISPLAY (the end-to-end test and the screenshot).
# The Wine that makes it is wine64, or the one in VANTOREL_WINE (the emulated
# 32-bit Wine of scripts/wine32-run.sh, with WINEARCH=win32 and WINESERVER set).
prefix="$1"
graphics="${2:-null}"
wine=${VANTOREL_WINE:-/usr/lib/wine/wine64}
wineserver=${WINESERVER:-/usr/lib/wine/wineserver64}
[ -f "$prefix/.vantorel-ready" ] && exit 0
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
[ -f "$prefix/.vantorel-ready" ] && exit 0
export WINEPREFIX="$prefix" WINEDEBUG=-all
# No questions about installing Mono or Gecko: they would wait for an answer;
# no menu entries for the programs of the prefix.
boot() {
  WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" timeout 600 "$wine" wineboot -i </dev/null >/dev/null 2>&1 &&
    timeout 120 "$wineserver" -w &&
    [ -f "$prefix/drive_c/windows/system32/kernel32.dll" ]
}
# An emulated first start now and then ends before the prefix is complete:
# once more from nothing.
if ! boot; then
  "$wineserver" -k >/dev/null 2>&1
  rm -rf "$prefix"
  boot || exit 1
fi
if [ "$graphics" != x ]; then
  "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
fi
# Wine's own fonts (Tahoma, and Marlett for the caption buttons) in the
# prefix's Fonts folder: the window is measured and drawn in the font it asks
# for, not in a substitute.
cp /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
timeout 120 "$wineserver" -w || exit 1
touch "$prefix/.vantorel-ready"
