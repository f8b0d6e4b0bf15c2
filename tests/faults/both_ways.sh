# Sourced by the fault scripts that need a set-up of their own: runs the
# fault matrix's cases named CASE with COMMAND... (the test program and its
# arguments come last) and fails unless the case ran to success both through
# the window and through the console converter (a skip is a failure here).
# Usage: run_both_ways CASE COMMAND...
run_both_ways() {
  case_name=$1
  shift
  status=0
  out=$("$@" --gtest_filter="*$case_name*" 2>&1) || status=$?
  echo "$out"
  [ "$status" -eq 0 ] || exit "$status"
  for way in WindowFaultTest CliFaultTest; do
    echo "$out" | grep -q "OK \] Faults/$way\..*/$case_name" ||
      { echo "$0: the $way case did not run to success" >&2; exit 1; }
  done
}
