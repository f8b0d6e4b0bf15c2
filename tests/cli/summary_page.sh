#!/bin/sh
# The summary page as the console converter writes it under Wine, checked in
# a real browser (headless chromium): three maps and a project that fails,
# their names and folders with spaces, #, &, %, ' and 日本, and a phase
# named <b>bold</b>. The browser check (tests/support/browser_check.py) opens
# the page by file://, and checks its pictures, links, sorting, filter,
# threshold and escaping, the CSV beside it, and the page without script.
# Usage: summary_page.sh CLI_EXE STANDIN_DLL WINE_RUN_SH [SCREENSHOT]
set -eu
cli_exe=$1
standin_dll=$2
wine_run=$3
screenshot=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
checker="$here/../support/browser_check.py"
command -v chromium >/dev/null || { echo "$0: chromium is not installed (make setup installs it)" >&2; exit 1; }

work=$(mktemp -d /tmp/vantorel-summary.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program" "$work/lab/maps & more #1" "$work/lab/50% 'done'" "$work/lab/日本"
cp "$cli_exe" "$work/program/vantorel-cli.exe"
cp "$standin_dll" "$work/program/hklcore5.dll"

# project FILE PHASE1 PHASE2 POINTS...: a 3 x 2 map of two phases.
project() {
  file=$1 first=$2 second=$3
  shift 3
  {
    printf '[Project]\nMode=2\nXCells=3\nYCells=2\n[Header]\nXStep=0.5\nYStep=0.25\n'
    printf '[Phase1]\nShortText=%s\nCode1=11\n[Phase2]\nShortText=%s\nCode1=9\n[Points]\n' "$first" "$second"
    for point in "$@"; do echo "$point"; done
  } >"$file"
}
indexed1='1 8 0 0.5 0.25 1.0 0.42 120 150'
indexed2='2 8 0 1.5 0.75 0.2 0.61 90 150'
unindexed='0 0 3 0 0 0 0 20 30'
# 100% indexed, one phase's name to be shown as text.
project "$work/lab/maps & more #1/map 1.cpr" "Iron bcc" "<b>bold</b>" \
  "$indexed1" "$indexed1" "$indexed2" "$indexed2" "$indexed2" "$indexed1"
# 1 in 6 indexed: under the page's threshold.
project "$work/lab/50% 'done'/c'est 2.cpr" "Iron bcc" "Ni & Co" \
  "$indexed1" "$unindexed" "$unindexed" "$unindexed" "$unindexed" "$unindexed"
# 4 in 6 indexed.
project "$work/lab/日本/地図 3.cpr" "Iron bcc" "Quartz" \
  "$indexed1" "$indexed2" "$unindexed" "$indexed1" "$unindexed" "$indexed2"
printf 'not a project\n' >"$work/lab/broken.cpr"

cd "$work"
status=0
"$wine_run" "$work/program/vantorel-cli.exe" -k --summary "lab/night #1.html" lab >out.txt 2>err.txt || status=$?
echo "--- vantorel-cli -k --summary \"lab/night #1.html\" lab (exit code $status), stdout:"
cat out.txt
echo "--- stderr:"
cat err.txt

fail() { echo "$0: $1" >&2; exit 1; }
[ "$status" -eq 1 ] || fail "exit code $status, not 1 (one project failed, with -k)"
tr -d '\r' <out.txt | grep -q '^Wrote .*\\lab\\night #1\.html$' || fail "the page was not said to be written"
tr -d '\r' <out.txt | grep -q '^Wrote .*\\lab\\night #1\.csv$' || fail "the CSV was not said to be written"
tr -d '\r' <out.txt | grep -qx '3 file(s) converted, 1 failed' || fail "not the count of three converted, one failed"
ls "$work/lab/night #1.html" "$work/lab/night #1.csv" >/dev/null
[ -z "$(find "$work/lab" -name '*.tmp')" ] || fail "a temporary file is left"

python3 "$checker" "$work/lab/night #1.html" --screenshot "${screenshot:-$work/page.png}" \
  --escaped-text '<b>bold</b>' --escaped-text 'Ni & Co' || fail "the browser check failed"
echo "ok"
