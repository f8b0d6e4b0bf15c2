#!/bin/sh
# The demo: three synthetic projects of different sizes, converted by the
# console converter under Wine with the stand-in core library, each with its
# picture and all on one summary page, then where the results are and their
# first lines. Needs no display.
# Usage: demo.sh BUILD_ROOT   (the native and win64 builds must be built)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "${1:-build}" && pwd)
generator="$root/native/bin/vantorel-make-project"
converter="$root/win64/bin/vantorel-cli.exe"
standin="$root/win64/standin/hklcore5.dll"
for f in "$generator" "$converter" "$standin"; do
  [ -f "$f" ] || { echo "demo: $f is missing; run 'make demo' to build it" >&2; exit 1; }
done

demo="$root/demo"
rm -rf "$demo"
mkdir -p "$demo/converter"
echo "=== Generating three sample projects in $demo"
"$generator" "$demo/small.cpr" --cols 12 --rows 8 --seed 1
"$generator" "$demo/medium.cpr" --cols 240 --rows 180 --phases 2 --seed 2
"$generator" "$demo/large.cpr" --cols 1200 --rows 900 --phases 3 --seed 3 --binary
ls -l "$demo"/*.cpr "$demo"/*.bin

# The stand-in goes beside a copy of the converter, never into the build's bin/.
cp "$converter" "$standin" "$demo/converter/"

echo "=== Converting under Wine: vantorel-cli --summary summary.html small.cpr medium.cpr large.cpr"
VANTOREL_WINEPREFIX="$root/win64/wineprefix"
export VANTOREL_WINEPREFIX
start=$(date +%s)
status=0
(cd "$demo" && "$here/wine-run.sh" "$demo/converter/vantorel-cli.exe" --summary summary.html small.cpr medium.cpr \
  large.cpr) || status=$?
echo "(exit code $status, $(( $(date +%s) - start )) s)"
[ "$status" -eq 0 ] || { echo "demo: the conversion failed" >&2; exit 1; }

echo "=== Results"
ls -l "$demo"/*.ctf "$demo"/*.ctf.png "$demo"/summary.html "$demo"/summary.csv
echo
echo "The summary page of the three maps: $demo/summary.html (open it in a browser);"
echo "the same rows for a spreadsheet: $demo/summary.csv:"
tr -d '\r' <"$demo/summary.csv" | sed 's/^\xEF\xBB\xBF//' | cut -c 1-150
for f in small medium large; do
  echo
  echo "--- $demo/$f.ctf: $(wc -l < "$demo/$f.ctf") lines; the first 20:"
  head -n 20 "$demo/$f.ctf" | tr -d '\r' | cut -c 1-150
done
