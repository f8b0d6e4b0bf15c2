#!/bin/sh
# The read-only output file of the fault matrix, through the window and the
# console converter. Root may write a read-only file, so when the tests run
# as root this runs those cases as the unprivileged user "nobody" (65534),
# with a Wine prefix of that user's own; otherwise it runs them directly.
# Usage: read_only_output.sh FAULT_TEST_EXE WINE_RUN_SH
set -eu
test_exe=$1
wine_run=$2
filter='*ReadOnlyOutput*'
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "setpriv is missing: cannot run as another user" >&2; exit 1; }
  home=$(dirname "$(dirname "$test_exe")")/nobody-home
  mkdir -p "$home"
  chown 65534:65534 "$home"
  set -- setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$home" WINEPREFIX="$home/wineprefix"
else
  set --
fi
status=0
out=$("$@" "$wine_run" "$test_exe" --gtest_filter="$filter" 2>&1) || status=$?
echo "$out"
[ "$status" -eq 0 ] || exit "$status"
# Both ways must have met the fault: a skip means this user could still
# write the read-only file.
for way in WindowFaultTest CliFaultTest; do
  echo "$out" | grep -q "OK \] Faults/$way\..*/ReadOnlyOutput" ||
    { echo "read_only_output.sh: the $way case did not run to success" >&2; exit 1; }
done
