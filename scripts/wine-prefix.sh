#!/bin/sh
# Creates a Wine prefix once, set to Wine's null graphics driver so that
# windows can be created without a screen. Safe to call concurrently.
prefix="$1"
[ -f "$prefix/.vantorel-ready" ] && exit 0
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
[ -f "$prefix/.vantorel-ready" ] && exit 0
export WINEPREFIX="$prefix" WINEDEBUG=-all
/usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1
/usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
# Wine's own fonts (Tahoma among them) in the prefix's Fonts folder: the
# window is measured in the font it asks for, not in a substitute.
cp /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
/usr/lib/wine/wineserver64 -w
touch "$prefix/.vantorel-ready"
