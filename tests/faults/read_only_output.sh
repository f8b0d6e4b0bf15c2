#!/bin/sh
# The read-only output file of the fault matrix, through the window and the
# console converter. Root may write a read-only file, so when the tests run
# as root this runs those cases as the unprivileged user "nobody" (65534),
# from copies of the programs in a folder of that user's own, with a Wine
# prefix of its own; otherwise it runs them directly.
# Usage: read_only_output.sh FAULT_TEST_EXE CLI_EXE STANDIN_DLL WINE_RUN_SH
set -eu
test_exe=$1
cli_exe=$2
standin_dll=$3
wine_run=$4
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "setpriv is missing: cannot run as another user" >&2; exit 1; }
  home=$(mktemp -d /tmp/vantorel-nobody.XXXXXX)
  as_nobody() {
    setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$home" WINEPREFIX="$home/wineprefix" "$@"
  }
  cleanup() {
    as_nobody /usr/lib/wine/wineserver64 -k >/dev/null 2>&1 || true
    rm -rf "$home"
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
else
  set --
fi
# Both ways must meet the fault: a skip means this user could still write
# the read-only file.
. "$(dirname "$0")/both_ways.sh"
run_both_ways ReadOnlyOutput "$@" "$wine_run" "$test_exe"
