#!/bin/sh
# The read-only output file of the fault matrix, through the window and the
# console converter. Root may write a read-only file, so when the tests run
# as root this runs those cases as the unprivileged user "nobody" (65534),
# from copies of the programs in a folder of that user's own, with a Wine
# prefix of its own; otherwise it runs them directly.
# The 32-bit build's Wine runs from the run32 environment inside the build
# tree, which that user may not be able to reach (a checkout under /root):
# then the cases run in a mount namespace of their own where the run32
# folder, and only it, is reachable under its own path (the kernel looks up
# the emulator registered for i386 programs by that path).
# Usage: read_only_output.sh FAULT_TEST_EXE CLI_EXE STANDIN_DLL WINE_RUN_SH
set -eu
test_exe=$1
cli_exe=$2
standin_dll=$3
wine_run=$4
. "$(dirname "$0")/both_ways.sh"
nobody_can_reach() {  # nobody_can_reach PATH: can "nobody" read PATH?
  setpriv --reuid=65534 --regid=65534 --clear-groups test -r "$1"
}
# The run32 folder the 32-bit wrapper would use for this build.
run32_folder() {
  build=$(cd "$(dirname "$test_exe")/.." && pwd)
  if [ -n "${VANTOREL_RUN32:-}" ]; then
    echo "$VANTOREL_RUN32"
  elif [ -f "$(dirname "$build")/run32/.ready" ]; then
    echo "$(dirname "$build")/run32"
  else
    dirname "$(sed -n 's/^interpreter //p' /proc/sys/fs/binfmt_misc/vantorel-i386 2>/dev/null)"
  fi
}
# Inside a private mount namespace: makes FOLDER reachable by everyone under
# its own path. The topmost folder on the way that "nobody" cannot enter is
# covered by an empty file system of mode 755, in which the way down to FOLDER
# is made again and FOLDER itself bound back in.
make_reachable() {
  folder=$1 path="" blocked=""
  old_ifs=$IFS
  IFS=/
  for part in $folder; do
    [ -n "$part" ] || continue
    path="$path/$part"
    if ! setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$path"; then
      blocked=$path
      break
    fi
  done
  IFS=$old_ifs
  [ -n "$blocked" ] || return 0
  kept=$(mktemp -d /tmp/vantorel-run32-view.XXXXXX)
  mount --bind "$folder" "$kept"
  mount -t tmpfs -o mode=755 vantorel-run32-view "$blocked"
  mkdir -p "$folder"
  mount --bind "$kept" "$folder"
}
if [ "$(id -u)" -eq 0 ] && [ "$(basename "$wine_run")" = wine32-run.sh ] && [ -z "${VANTOREL_RUN32_REACHABLE:-}" ]; then
  run32=$(run32_folder)
  if ! nobody_can_reach "$run32/.ready"; then
    command -v unshare >/dev/null ||
      { echo "read_only_output.sh: the user nobody cannot reach $run32, and unshare is missing to make it reachable" >&2; exit 1; }
    echo "read_only_output.sh: the user nobody cannot reach $run32: the cases run in a mount namespace where it can"
    exec unshare --mount --propagation private env VANTOREL_RUN32_REACHABLE="$run32" sh "$0" "$@"
  fi
fi
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "setpriv is missing: cannot run as another user" >&2; exit 1; }
  home=$(mktemp -d /tmp/vantorel-nobody.XXXXXX)
  as_nobody() {
    setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$home" VANTOREL_WINEPREFIX="$home/wineprefix" "$@"
  }
  kept=""
  cleanup() {
    # The server is told its prefix itself: the wrappers' variable is not Wine's.
    as_nobody env WINEPREFIX="$home/wineprefix" /usr/lib/wine/wineserver64 -k >/dev/null 2>&1 || true
    rm -rf "$home"
    if [ -n "$kept" ]; then umount "$kept" && rmdir "$kept"; fi
  }
  trap cleanup EXIT
  mkdir "$home/programs" "$home/scripts"
  cp "$test_exe" "$standin_dll" "$home/programs/"
  cp "$cli_exe" "$home/programs/vantorel-cli.exe"
  # The Wine wrapper (wine-run.sh, or wine32-run.sh for the 32-bit build) and
  # the scripts it calls.
  cp "$(dirname "$wine_run")"/*.sh "$home/scripts/"
  chmod -R a+rX "$home"
  chown -R 65534:65534 "$home"
  chmod 755 "$home"
  test_exe=$home/programs/$(basename "$test_exe")
  wine_run=$home/scripts/$(basename "$wine_run")
  set -- as_nobody env VANTOREL_FAULT_PROGRAMS="$home/programs"
  # Last, as it covers the folders above the run32 folder, the build tree's
  # among them: the copies above are made.
  if [ -n "${VANTOREL_RUN32_REACHABLE:-}" ]; then
    make_reachable "$VANTOREL_RUN32_REACHABLE"
    nobody_can_reach "$VANTOREL_RUN32_REACHABLE/.ready" ||
      { echo "read_only_output.sh: $VANTOREL_RUN32_REACHABLE is still out of the user nobody's reach" >&2; exit 1; }
  fi
else
  set --
fi
# Both ways must meet the fault: a skip means this user could still write
# the read-only file.
run_both_ways ReadOnlyOutput "$@" "$wine_run" "$test_exe"
