#!/bin/sh
# End to end: the real Vantorel.exe under Wine on a virtual X display. It is
# started with one project named on its command line (as Explorer's "Open
# with" does); the test clicks "Select CPR files", types two more project names
# into the real open-file dialog, clicks "Convert to CTF", answers the count
# message (its text read from another process) with Return, and checks that
# the program ended with exit code 0 and its window is gone, and that each
# Channel Text File names its project by its full path and is otherwise byte
# for byte what vantorel-cli makes of the same project.
#
# Usage: window_e2e.sh VANTOREL_EXE CLI_EXE STANDIN_DLL MESSAGE_BOX_TEXT_EXE
#                      WORK_DIR PREFIX_DIR
# Exit 77 (skipped) only when Xvfb or xdotool is missing.
set -u
exe=$1 cli=$2 standin=$3 reader=$4 work=$5 prefix=$6
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  }
done

XS_SCRIPTS="$here/../../scripts"
. "$XS_SCRIPTS/wine-x-session.sh"
for f in "$exe" "$cli" "$standin" "$reader" "$XS_WINE" "$XS_WINESERVER"; do
  [ -f "$f" ] || xs_fail "$f is missing"
done

rm -rf "$work"
mkdir -p "$work/app" "$work/maps" "$work/cli"
trap 'xs_stop' EXIT
trap 'exit 1' INT TERM HUP

# The stand-in core library goes beside a copy of each program.
cp "$exe" "$standin" "$work/app/"
cp "$cli" "$standin" "$work/cli/"

# write_project FILE MODE COLS ROWS: a small text project, one point per cell.
write_project() {
  {
    printf '[Project]\nMode=%s\nXCells=%s\nYCells=%s\n\n' "$2" "$3" "$4"
    printf '[Header]\nAuthor=End-to-end test\nMag=1500\nCoverage=100\nDevice=0\nXStep=0.5\nYStep=0.25\n'
    printf 'AcqE1=0\nAcqE2=0\nAcqE3=0\nKV=20\nTiltAngle=70\nTiltAxis=0\n\n'
    printf '[Phase1]\nShortText=Iron bcc\nLongText=Ferrite\nA=2.87\nB=2.87\nC=2.87\n'
    printf 'Alpha=90\nBeta=90\nGamma=90\nCode1=11\nCode2=229\n\n[Points]\n'
    i=0
    while [ "$i" -lt $(($3 * $4)) ]; do
      printf '%s %s 0 %s.125 0.%s 1.5 0.%s %s %s\n' $((i % 2)) $((5 + i % 4)) $((i % 6)) \
        $((i * 7 % 100)) $((i * 3 % 10)) $((100 + i)) $((200 - i))
      i=$((i + 1))
    done
  } >"$1"
}
# The first is given on the command line, the others are typed into the
# dialog (one with a space, to go through the dialog's quoting).
projects="alpha.cpr|map two.cpr|gamma.cpr"
typed="map two.cpr|gamma.cpr"
write_project "$work/maps/alpha.cpr" 2 4 3
write_project "$work/maps/map two.cpr" 2 5 2
write_project "$work/maps/gamma.cpr" 2 3 3

xs_start_display "$work"
xs_prepare_prefix "$prefix"
echo "display $DISPLAY, Wine prefix $WINEPREFIX"

# Started in the projects' folder: the program makes the relative name on its
# command line a full path, and the open-file dialog shows that folder first.
xs_run "$work/maps" "$work/app/Vantorel.exe" alpha.cpr
xs_wait 60 "the window \"Vantorel\" did not appear (see $work/program.log)" xs_has_window Vantorel
main=$(xs_find_window Vantorel)

# Without a window manager the X window is the client area, at 96 DPI.
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$WIDTH" = 419 ] && [ "$HEIGHT" = 534 ] ||
  xs_fail "the window's client area is ${WIDTH}x${HEIGHT}, expected 419x534"

# click X Y: a click at a point of the client area (96-DPI layout).
click() {
  xs_xdo mousemove --window "$main" "$1" "$2" click 1
}

# "Select CPR files" (left 287, top 41, 124 x 25).
click 349 53
xs_wait 30 "the open-file dialog \"Open\" did not appear after \"Select CPR files\"" xs_has_window Open
dialog=$(xs_find_window Open)
xs_xdo windowfocus --sync "$dialog"
names=$(echo "$typed" | sed 's/^/"/; s/|/" "/g; s/$/"/')
xs_xdo type --delay 20 "$names"
xs_xdo key Return
xs_wait 30 "the open-file dialog did not close after the names were typed" xs_no_window Open

# "Convert to CTF" (left 287, top 153, 124 x 25).
click 349 165
# The count message is captioned with the application title, which is also
# the window's caption: it is the other window of that name.
xs_wait 60 "no count message appeared after \"Convert to CTF\"" xs_has_window Vantorel "$main"
message=$(xs_find_window Vantorel "$main")
# The run is over once the message shows: the files are complete.
shown=$("$XS_WINE" "$reader" Vantorel </dev/null 2>"$work/reader.log" | tr -d '\r') ||
  xs_fail "the message box's text could not be read (see $work/reader.log)"
[ "$shown" = "3 file(s) converted|no icon" ] ||
  xs_fail "the message box shows '$shown', expected '3 file(s) converted' without an icon"
xs_xdo windowfocus --sync "$message"
xs_xdo key Return

xs_wait 30 "the program did not end after its message box was answered (an error box instead of the count message? the projects: $work/maps)" xs_program_ended
status=0
wait "$XS_PROGRAM_PID" || status=$?
XS_PROGRAM_PID=""
[ "$status" -eq 0 ] || xs_fail "Vantorel.exe ended with exit code $status, expected 0"
xs_no_window Vantorel || xs_fail "a window \"Vantorel\" is still there after the program ended"

# The same projects through the console converter.
cp "$work/maps"/*.cpr "$work/cli/"
(
  IFS='|'
  set -- $projects
  cd "$work/cli" && "$XS_WINE" "$work/cli/vantorel-cli.exe" "$@" >"$work/cli.log" 2>&1
) || xs_fail "vantorel-cli failed on the same projects (see $work/cli.log)"

echo "$projects" | tr '|' '\n' | while IFS= read -r project; do
  output="${project%.cpr}.ctf"
  [ -f "$work/maps/$output" ] || xs_fail "$output was not written by the window"
  # Line 2 names the project by the full path the dialog gave; the rest is
  # the same as the console converter's file.
  expected=$(printf 'Prj\t%s\r' "Z:$work/maps/$project" | tr / '\\')
  [ "$(sed -n 2p "$work/maps/$output")" = "$expected" ] ||
    xs_fail "$output: line 2 is '$(sed -n 2p "$work/maps/$output")', expected '$expected'"
  sed 2d "$work/maps/$output" >"$work/window.lines"
  sed 2d "$work/cli/$output" >"$work/cli.lines"
  cmp "$work/window.lines" "$work/cli.lines" ||
    xs_fail "$output from the window differs from vantorel-cli's (beyond the project path)"
  echo "ok: $output ($(wc -l <"$work/maps/$output") lines), same as vantorel-cli's"
done || exit 1

extra=$(cd "$work/maps" && ls | grep -v '\.cpr$' | grep -v '\.ctf$' || true)
[ -z "$extra" ] || xs_fail "unexpected files beside the projects: $extra"
echo "PASS"
rm -rf "$work/app" "$work/cli" "$work/maps"
