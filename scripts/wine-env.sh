# Sourced by the Wine wrappers (wine-run.sh, wine32-run.sh): the suite's Wine
# runs with its own settings whatever the caller's environment holds. A
# caller's WINEPREFIX would otherwise be made (or changed) by the suite, a
# WINEARCH=win32 would make the 64-bit prefix 32-bit, a WINESERVER or
# WINELOADER would pair the wrong server or loader, and a WINEDEBUG channel
# list would slow every test down.
#   VANTOREL_WINEPREFIX   the prefix to use (the suite's own scripts set it;
#                         by default the wrapper takes its build's prefix)
#   VANTOREL_WINEDEBUG    WINEDEBUG for a run by hand (default -all)
unset WINEPREFIX WINEARCH WINESERVER WINELOADER WINEDLLPATH WINEDLLOVERRIDES WINEDEBUG
WINEDEBUG=${VANTOREL_WINEDEBUG:--all}
export WINEDEBUG
unset VANTOREL_WINE
# Wine names Unix files in the locale's character set and takes Windows'
# code page and its messages' language from the locale: in the C locale (a
# caller with no LANG, as under `env -i`) a file named "échantillon.cpr"
# cannot even be made. One locale for every run, whatever the caller's:
# C.UTF-8, which every Debian system has.
unset LANGUAGE
LANG=C.UTF-8
LC_ALL=C.UTF-8
export LANG LC_ALL

# run_program COMMAND...: runs COMMAND with its output going to files of its
# own, passed on to this script's output as it comes, and answers COMMAND's
# exit code as soon as COMMAND itself has ended. Wine starts its helper
# processes (the desktop window's explorer.exe, services.exe, ...) from
# whichever program first needs them, and they inherit that program's output;
# were it the caller's pipe (CTest's), they would hold it open, and the
# caller would wait, for as long as they run: a test finished in a second was
# seen to end minutes later, once a desktop that later tests kept busy had
# gone.
run_program() {
  rp_dir=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-wine-output.XXXXXX") || return 125
  : >"$rp_dir/stdout"
  : >"$rp_dir/stderr"
  "$@" >"$rp_dir/stdout" 2>"$rp_dir/stderr" &
  rp_program=$!
  tail -q -s 0.05 --pid="$rp_program" -n +1 -f "$rp_dir/stdout" &
  rp_out=$!
  tail -q -s 0.05 --pid="$rp_program" -n +1 -f "$rp_dir/stderr" >&2 &
  rp_err=$!
  rp_status=0
  wait "$rp_program" || rp_status=$?
  wait "$rp_out" "$rp_err"
  rm -rf "$rp_dir"
  return "$rp_status"
}
