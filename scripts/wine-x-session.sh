# Shell functions (sourced, POSIX sh) for running Vantorel.exe under Wine on a
# virtual X display of its own: the end-to-end window test and the screenshot.
# The caller sets XS_SCRIPTS to this folder before sourcing.
#
#   xs_start_display DIR        starts Xvfb on a free display; sets DISPLAY
#   xs_prepare_prefix PREFIX    a Wine prefix that draws on X (not the null
#                               graphics driver of the in-process tests); sets
#                               WINEPREFIX; created once, kept for later runs
#   xs_wait SECONDS WHAT CMD... runs CMD until it succeeds, or fails naming WHAT
#   xs_xdo ARGS...              xdotool ARGS, failing after a limit
#   xs_find_window NAME [NOT]   id of a visible window whose caption is NAME
#                               (other than the window id NOT), or nothing
#   xs_stop                     stops the program started with xs_run, the
#                               prefix's wineserver and Xvfb
#
# Every wait has a limit; on failure the caller gets a message saying what did
# not happen.

XS_WINE=/usr/lib/wine/wine64
XS_WINESERVER=/usr/lib/wine/wineserver64
XS_XVFB_PID=""
XS_PROGRAM_PID=""

xs_fail() {
  printf "FAIL: %s\n" "$*" >&2
  exit 1
}

xs_wait() {
  xs_limit=$1 xs_what=$2
  shift 2
  xs_tries=$((xs_limit * 5))
  while [ "$xs_tries" -gt 0 ]; do
    if "$@"; then return 0; fi
    sleep 0.2
    xs_tries=$((xs_tries - 1))
  done
  xs_fail "$xs_what (waited ${xs_limit} s)"
}

xs_start_display() {
  xs_dir=$1
  mkdir -p "$xs_dir"
  rm -f "$xs_dir/display"
  # -displayfd: Xvfb picks a free display number itself and writes it out.
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp \
    3>"$xs_dir/display" >"$xs_dir/xvfb.log" 2>&1 &
  XS_XVFB_PID=$!
  xs_wait 20 "Xvfb did not start (see $xs_dir/xvfb.log)" test -s "$xs_dir/display"
  DISPLAY=":$(head -n 1 "$xs_dir/display")"
  export DISPLAY
}

xs_prepare_prefix() {
  # Wine's variables of the caller play no part (see wine-env.sh).
  unset WINEARCH WINESERVER WINELOADER WINEDLLPATH WINEDLLOVERRIDES VANTOREL_WINE
  WINEPREFIX=$1
  WINEDEBUG=${VANTOREL_WINEDEBUG:--all}
  export WINEPREFIX WINEDEBUG
  # A server left over from an earlier, interrupted run would keep its own
  # display; start from none.
  "$XS_WINESERVER" -k >/dev/null 2>&1 || true
  sh "$XS_SCRIPTS/wine-prefix.sh" "$WINEPREFIX" x ||
    xs_fail "wineboot could not create the Wine prefix $WINEPREFIX"
}

# xs_run DIR PROGRAM [ARG...]: starts PROGRAM under Wine in the folder DIR, in
# the background; its output goes to DIR/../program.log.
xs_run() {
  xs_cwd=$1
  shift
  (cd "$xs_cwd" && exec "$XS_WINE" "$@") </dev/null >"$xs_cwd/../program.log" 2>&1 &
  XS_PROGRAM_PID=$!
}

xs_program_ended() {
  ! kill -0 "$XS_PROGRAM_PID" 2>/dev/null
}

# xs_xdo ARGS...: xdotool with a limit (a --sync that never sees its event
# would wait for ever).
xs_xdo() {
  timeout 30 xdotool "$@" || xs_fail "xdotool $* did not succeed"
}

xs_find_window() {
  for xs_id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    if [ "$xs_id" != "${2:-}" ]; then
      echo "$xs_id"
      return 0
    fi
  done
  return 1
}

xs_has_window() {
  xs_find_window "$@" >/dev/null
}

xs_no_window() {
  ! xs_find_window "$@" >/dev/null
}

xs_stop() {
  if [ -n "$XS_PROGRAM_PID" ] && kill -0 "$XS_PROGRAM_PID" 2>/dev/null; then
    kill "$XS_PROGRAM_PID" 2>/dev/null
  fi
  if [ -n "${WINEPREFIX:-}" ]; then "$XS_WINESERVER" -k >/dev/null 2>&1 || true; fi
  if [ -n "$XS_XVFB_PID" ]; then
    kill "$XS_XVFB_PID" 2>/dev/null
    wait "$XS_XVFB_PID" 2>/dev/null
  fi
  XS_PROGRAM_PID="" XS_XVFB_PID=""
}
