#!/bin/sh
# A subfolder that cannot be read, on a real file system: vantorel-cli names
# it on stderr with the system's text, converts the other projects and exits
# with 0. Root may read any folder, so when the tests run as root this runs
# the converter as the unprivileged user "nobody" (65534); either way in a
# folder and a Wine prefix of its own.
# Usage: unreadable_folder.sh CLI_EXE STANDIN_DLL WINE_RUN_SH (wine-run.sh)
set -eu
cli_exe=$1
standin_dll=$2
wine_run=$3
home=$(mktemp -d /tmp/vantorel-unreadable.XXXXXX)
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "setpriv is missing: cannot run as another user" >&2; exit 1; }
  as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$home" VANTOREL_WINEPREFIX="$home/wineprefix" "$@"; }
else
  as_user() { env HOME="$home" VANTOREL_WINEPREFIX="$home/wineprefix" "$@"; }
fi
# The server is stopped first: it finds its own folder through a file in the
# prefix that must keep its mode.
cleanup() {
  as_user env WINEPREFIX="$home/wineprefix" /usr/lib/wine/wineserver64 -k >/dev/null 2>&1 || true
  chmod 700 "$home/lab/locked" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT

mkdir "$home/scripts" "$home/lab" "$home/lab/locked" "$home/lab/open"
cp "$cli_exe" "$home/vantorel-cli.exe"
cp "$standin_dll" "$home/hklcore5.dll"
# The Wine wrapper and the scripts it calls.
cp "$(dirname "$wine_run")"/*.sh "$home/scripts/"
wine_run=$home/scripts/$(basename "$wine_run")
printf '[Project]\nMode=2\nXCells=2\nYCells=1\n[Header]\nXStep=1\nYStep=1\n[Points]\n%s\n%s\n' \
  '1 8 0 0.5 0.25 1.0 0.42 120 150' '1 8 0 0.5 0.25 1.0 0.42 120 150' >"$home/lab/z.cpr"
cp "$home/lab/z.cpr" "$home/lab/open/a.cpr"
cp "$home/lab/z.cpr" "$home/lab/locked/b.cpr"
[ "$(id -u)" -eq 0 ] && chown -R 65534:65534 "$home"
chmod 000 "$home/lab/locked"

cd "$home"
# The prefix is made first, so that nothing of its making reaches the
# converter's stderr.
as_user "$wine_run" "$home/vantorel-cli.exe" --help >/dev/null 2>&1
status=0
as_user "$wine_run" "$home/vantorel-cli.exe" lab >"$home/out.txt" 2>"$home/err.txt" || status=$?
echo "--- vantorel-cli lab (exit code $status), stdout:"
cat "$home/out.txt"
echo "--- stderr:"
cat "$home/err.txt"

fail() { echo "$0: $1" >&2; exit 1; }
[ "$status" -eq 0 ] || fail "exit code $status, not 0"
tr -d '\r' <"$home/out.txt" | grep -q '^Wrote .*\\lab\\z\.ctf$' || fail "lab\\z.cpr was not converted"
tr -d '\r' <"$home/out.txt" | grep -q '^Wrote .*\\lab\\open\\a\.ctf$' || fail "lab\\open\\a.cpr was not converted"
tr -d '\r' <"$home/out.txt" | grep -qx '2 file(s) converted' || fail "not the count of two files"
[ "$(wc -l <"$home/err.txt")" -eq 1 ] || fail "stderr is not one line"
tr -d '\r' <"$home/err.txt" |
  grep -qx 'vantorel-cli: the folder lab\\locked cannot be read and is passed over: .* (code 5)' ||
  fail "stderr does not name the folder with the system's text and code"
chmod 700 "$home/lab/locked"
[ ! -e "$home/lab/locked/b.ctf" ] || fail "a project of the unreadable folder was converted"
echo "ok"
