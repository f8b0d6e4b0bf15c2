#!/bin/sh
# The programs a user installs, run: the two 32-bit executables of `make dist`'s
# zip, beside the 32-bit stand-in hklcore5.dll, convert generated projects under
# the emulated 32-bit Wine (run32), and every file must be byte for byte the
# file that the x86_64 build's console converter writes for the same project
# at the same path: the Channel Text Files, and the console converter's
# pictures (--picture), whose pixels are then the same too. The window's runs are driven by vantorel-window-driver.exe
# (start with one project, click "Convert to CTF", answer the count message).
# Run by scripts/test-all.sh once the native, win32 and win64 builds, the zip
# and the run32 environment are there.
# Usage: shipped_programs_32.sh BUILD_ROOT
set -eu
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
root=$(cd "$1" && pwd)
generator="$root/native/bin/vantorel-make-project"
cli64="$root/win64/bin/vantorel-cli.exe"
standin64="$root/win64/standin/hklcore5.dll"
standin32="$root/win32/standin/hklcore5.dll"
driver32="$root/win32/bin/vantorel-window-driver.exe"
zip=$(ls "$root"/dist/vantorel-*-win32.zip 2>/dev/null | tail -n 1)
for f in "$generator" "$cli64" "$standin64" "$standin32" "$driver32" "$zip"; do
  [ -f "$f" ] || { echo "shipped: '$f' is missing (the builds and make dist come first)" >&2; exit 1; }
done

work="$root/shipped"
rm -rf "$work"
mkdir -p "$work/program32" "$work/program64" "$work/maps" "$work/expected"
unzip -q -j "$zip" '*.exe' -d "$work/program32"
cp "$standin32" "$work/program32/"
cp "$cli64" "$standin64" "$work/program64/"

# Maps of several shapes: one phase and text points, several phases,
# binary points, an odd step, a name with spaces.
maps="$work/maps"
"$generator" "$maps/small.cpr" --cols 12 --rows 8 --seed 1 >/dev/null
"$generator" "$maps/two phases.cpr" --cols 60 --rows 40 --phases 2 --seed 2 >/dev/null
"$generator" "$maps/binary.cpr" --cols 200 --rows 150 --phases 3 --seed 3 --binary >/dev/null
"$generator" "$maps/odd-step.cpr" --cols 30 --rows 20 --seed 4 --step 0.37 >/dev/null
set -- small.cpr "two phases.cpr" binary.cpr odd-step.cpr

windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
run64() { (cd "$maps" && VANTOREL_WINEPREFIX="$root/win64/wineprefix" "$scripts/wine-run.sh" "$@"); }
run32() { (cd "$maps" && VANTOREL_RUN32="$root/run32" VANTOREL_WINEPREFIX="$root/win32/wineprefix" "$scripts/wine32-run.sh" "$@"); }

failures=0
fail() {
  printf "FAIL: %s\n" "$*" >&2
  failures=$((failures + 1))
}

# The x86_64 build's files: the reference.
run64 "$work/program64/vantorel-cli.exe" --picture "$@" >"$work/cli64.log" 2>&1 ||
  { echo "shipped: the x86_64 console converter failed (see $work/cli64.log)" >&2; exit 1; }
for p in "$@"; do mv "$maps/${p%.cpr}.ctf" "$maps/${p%.cpr}.ctf.png" "$work/expected/"; done

# compare WAY FILE: the file written beside the projects against the x86_64
# build's, then removed.
compare() {
  way=$1 file=$2
  if [ ! -f "$maps/$file" ]; then
    fail "$way wrote no $maps/$file"
  elif cmp "$work/expected/$file" "$maps/$file"; then
    echo "same: $way, $file ($(wc -c <"$maps/$file") bytes)"
  else
    fail "$way: $file differs from the x86_64 build's"
  fi
  rm -f "$maps/$file"
}

# The 32-bit console converter, all projects in one run, with their pictures.
if run32 "$work/program32/vantorel-cli.exe" --picture "$@" >"$work/cli32.log" 2>&1; then
  for p in "$@"; do
    compare "console converter (32-bit)" "${p%.cpr}.ctf"
    compare "console converter (32-bit)" "${p%.cpr}.ctf.png"
  done
else
  fail "the 32-bit console converter failed: $(cat "$work/cli32.log")"
fi

# The 32-bit console converter with 1, 2 and 8 threads in all (its own
# among them) on the map large enough to be formatted by several: the
# x86_64 build's file and picture each time.
for threads in 1 2 8; do
  if (VANTOREL_THREADS=$threads && export VANTOREL_THREADS && run32 "$work/program32/vantorel-cli.exe" --picture \
      binary.cpr) >"$work/threads.log" 2>&1; then
    compare "console converter (32-bit, $threads threads)" binary.ctf
    compare "console converter (32-bit, $threads threads)" binary.ctf.png
  else
    fail "the 32-bit console converter failed with $threads threads: $(cat "$work/threads.log")"
  fi
done

# The 32-bit console converter given the 64-bit stand-in: named as such, exit 1.
if run32 "$work/program32/vantorel-cli.exe" --core-library "$(windows_path "$standin64")" small.cpr \
    >"$work/wrong-kind.log" 2>&1; then
  fail "the 32-bit console converter accepted the 64-bit stand-in"
elif grep -q "cannot be used: not a 32-bit library (it is a 64-bit one)" "$work/wrong-kind.log"; then
  printf 'named: %s\n' "$(tr -d '\r' <"$work/wrong-kind.log")"
else
  fail "the 32-bit console converter's line for the 64-bit stand-in: $(cat "$work/wrong-kind.log")"
fi
[ ! -f "$maps/small.ctf" ] || fail "a file was written with a library of the wrong kind"

# The 32-bit window, one project a run.
for p in "$@"; do
  if run32 "$driver32" "$(windows_path "$work/program32/Vantorel.exe")" "$(windows_path "$maps/$p")" 600 \
      >"$work/window32.log" 2>&1; then
    compare "window (32-bit)" "${p%.cpr}.ctf"
  else
    fail "the 32-bit window did not convert $p: $(cat "$work/window32.log")"
  fi
done

[ "$failures" -eq 0 ] || { echo "shipped: $failures failure(s)" >&2; exit 1; }
echo "shipped: the 32-bit programs wrote the x86_64 build's files for $# projects, both ways, and its pictures, also with 1, 2 and 8 threads"
