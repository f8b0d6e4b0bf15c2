#!/bin/sh
# Makes docs/map-picture.png: the picture the console converter writes of a
# generated map (--picture), under Wine with the stand-in core library. The
# map has six phases of three Laue groups (m-3m, -3m, 6/mmm), so that their
# colour keys show.
# Usage: picture.sh BUILD_ROOT [OUTPUT]   (the native and win64 builds must be built)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "${1:-build}" && pwd)
out=${2:-$here/../docs/map-picture.png}
generator="$root/native/bin/vantorel-make-project"
cli="$root/win64/bin/vantorel-cli.exe"
standin="$root/win64/standin/hklcore5.dll"
for f in "$generator" "$cli" "$standin"; do
  [ -f "$f" ] || { echo "picture: $f is missing; run 'make build-native build-win64' first" >&2; exit 1; }
done
work="$root/win64/picture"
rm -rf "$work"
mkdir -p "$work/program" "$work/maps"
cp "$cli" "$standin" "$work/program/"
"$generator" "$work/maps/sample-07.cpr" --cols 360 --rows 240 --phases 6 --seed 7 --step 0.25 --binary >/dev/null
(cd "$work/maps" && sh "$here/wine-run.sh" "$work/program/vantorel-cli.exe" --picture sample-07.cpr)
cp "$work/maps/sample-07.ctf.png" "$out"
echo "picture: $out"
