#!/bin/sh
# Packs what a user installs: the two 32-bit programs, the user guide and the
# licence (as Windows text files), into BUILD_ROOT/dist/vantorel-VERSION-win32.zip,
# and the same files into the installer BUILD_ROOT/dist/vantorel-VERSION.msi
# (scripts/make-msi.sh).
# Never the stand-in hklcore5.dll: the real one comes with the acquisition
# software. The win32 build must be built (make dist does that first).
# Usage: dist.sh BUILD_ROOT
set -eu
cd "$(dirname "$0")/.."
root=${1:-build}
bin="$root/win32/bin"
cache="$root/win32/CMakeCache.txt"

fail() {
  echo "dist: $*" >&2
  exit 1
}

for f in "$bin/Vantorel.exe" "$bin/vantorel-cli.exe" "$cache"; do
  [ -f "$f" ] || fail "$f is missing; run 'make dist' to build it"
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$cache")
[ -n "$version" ] || fail "no project version in $cache"

# Both programs must be 32-bit Windows programs: the window and the console.
file -b "$bin/Vantorel.exe" | grep -q '^PE32 executable (GUI) Intel 80386' ||
  fail "$bin/Vantorel.exe is not a 32-bit Windows GUI program: $(file -b "$bin/Vantorel.exe")"
file -b "$bin/vantorel-cli.exe" | grep -q '^PE32 executable (console) Intel 80386' ||
  fail "$bin/vantorel-cli.exe is not a 32-bit Windows console program: $(file -b "$bin/vantorel-cli.exe")"

name="vantorel-$version"
dist="$root/dist"
stage="$dist/$name"
zip="$dist/$name-win32.zip"
msi="$dist/$name.msi"
rm -rf "$stage" "$zip" "$msi"
mkdir -p "$stage"

cp "$bin/Vantorel.exe" "$bin/vantorel-cli.exe" "$stage/"
# Without the debugging symbols (half the size); the imports stay as built.
i686-w64-mingw32-strip "$stage/Vantorel.exe" "$stage/vantorel-cli.exe"
# Stripped, they still start without hklcore5.dll and bind exactly its operations.
for program in "$stage/Vantorel.exe" "$stage/vantorel-cli.exe"; do
  sh tests/binaries/inspect_win32.sh program i686-w64-mingw32-objdump "$program" >"$dist/inspect.log" ||
    fail "$(cat "$dist/inspect.log")"
done
rm -f "$dist/inspect.log"
# Text files with CR LF line ends, for Notepad; UTF-8 with its byte order mark
# so that any Notepad reads the accents right.
crlf() { { printf '\357\273\277'; sed 's/\r$//; s/$/\r/' "$1"; } >"$2"; }
crlf docs/user-guide.md "$stage/user-guide.txt"
sed 's/\r$//; s/$/\r/' LICENSE >"$stage/LICENSE.txt"

(cd "$dist" && zip -q -X -r "$name-win32.zip" "$name")
sh scripts/make-msi.sh "$stage" "$version" "$msi"
rm -rf "$stage"

# What went in: exactly these four files, and no core library.
listed=$(unzip -Z1 "$zip" | grep -v "/$" | LC_ALL=C sort | tr '\n' ' ')
expected="$name/LICENSE.txt $name/Vantorel.exe $name/user-guide.txt $name/vantorel-cli.exe "
[ "$listed" = "$expected" ] || fail "the zip holds '$listed', expected '$expected'"

echo "dist: $zip"
unzip -l "$zip"
echo "dist: $msi"
msiinfo export "$msi" File | tail -n +4 | cut -f 3,4
