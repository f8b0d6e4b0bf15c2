#!/bin/sh
# Checks the style, builds the three targets (and the fuzz and threads
# builds) with warnings as errors, and runs every test; prints one summary at
# the end.
# The win32 build's tests run under the emulated 32-bit Wine of the run32
# environment, which is set up first (scripts/run32-setup.sh); then the
# programs of `make dist` convert generated projects in 32 bits and are
# compared with the x86_64 build's files (tests/shipped/shipped_programs_32.sh),
# and the installer is installed, upgraded and removed (tests/installer/).
# Usage: test-all.sh BUILD_ROOT JOBS
set -u
root=${1:-build}; jobs=${2:-2}
cd "$(dirname "$0")/.."
# The suite's Wine takes nothing from the caller's environment (another
# prefix, WINEARCH, WINESERVER, a debug channel list): see wine-env.sh.
. scripts/wine-env.sh
failed=""
timings=""
retries=""
now() { date +%s; }
timed() {  # timed LABEL START: notes how long LABEL took
  timings="$timings
  $1: $(( $(now) - $2 )) s"
}
echo "=== check-format"
sh scripts/check-format.sh || failed="$failed check-format"
echo "=== check-layers"
python3 scripts/check-layers.py || failed="$failed check-layers"
for t in native tsan win32 win64 fuzz; do
  echo "=== build $t"
  if ! make --no-print-directory "build-$t" BUILD_ROOT="$root" JOBS="$jobs" VANTOREL_WERROR=ON; then
    failed="$failed build-$t"; continue
  fi
done
echo "=== run32 environment (32-bit Wine under qemu-i386)"
start=$(now)
if ! sh scripts/run32-setup.sh "$root/run32"; then
  failed="$failed run32"
fi
timed "run32 environment" "$start"
# The Wine prefixes are made once here, before the suites (make-prefix.sh).
echo "=== Wine prefixes"
start=$(now)
for t in win64 win32; do
  case "$failed" in *"build-$t"*) continue ;; esac
  case "$t:$failed" in win32:*run32*) continue ;; esac
  if ! sh scripts/make-prefix.sh "$root" "$t"; then
    echo "the $t Wine prefix could not be made"; failed="$failed prefix-$t"
  fi
done
timed "Wine prefixes" "$start"
passed=0; fails=0
for t in native tsan win32 win64 fuzz; do
  case "$failed" in *"build-$t"*) continue ;; esac
  case "$t:$failed" in win32:*run32*) failed="$failed test-win32"; continue ;; esac
  echo "=== test $t"
  log="$root/$t/ctest.log"
  start=$(now)
  # A guard against the emulator's rare failures at a process's start: a
  # Windows test that fails runs once more. A fresh clone needs none; every
  # test that did is named in the summary below, its first failure stays in
  # the log. Each test has its own time limit (tests/CMakeLists.txt).
  repeat=""
  case "$t" in win32|win64) repeat="--repeat until-pass:2" ;; esac
  (cd "$root/$t" && ctest --output-on-failure -j "$jobs" $repeat) 2>&1 | tee "$log"
  for name in $(sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .*\*\*\*\(Failed\|Timeout\|Exception\).*/\1/p' "$log" | sort -u); do
    retries="$retries
  $t: $name (see $log)"
  done
  timed "test $t" "$start"
  p=$(sed -n 's/.* tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\2 \1/p' "$log" | tail -n 1)
  if [ -n "$p" ]; then
    set -- $p; passed=$((passed + $1 - $2)); fails=$((fails + $2))
    [ "$2" -eq 0 ] || failed="$failed test-$t"
  elif ! grep -q "No tests were found" "$log"; then
    failed="$failed test-$t"
  fi
done
echo "=== test the shipped 32-bit programs (make dist)"
case "$failed" in
  *build-native*|*build-win32*|*build-win64*|*run32*)
    echo "not run: a build or the run32 environment failed"; failed="$failed test-shipped" ;;
  *)
    start=$(now)
    if make --no-print-directory dist BUILD_ROOT="$root" JOBS="$jobs" >/dev/null &&
        sh tests/shipped/shipped_programs_32.sh "$root"; then
      passed=$((passed + 1))
    else
      fails=$((fails + 1)); failed="$failed test-shipped"
    fi
    timed "test shipped" "$start"
    # The installer: in a copy of the x86_64 prefix (also per-machine) and in
    # a copy of the 32-bit one, where the installed programs run. Time limits
    # of about three times their time on a loaded machine (60 s and 110 s).
    for bits in 64 32; do
      echo "=== test the installer ($bits-bit Wine)"
      start=$(now)
      limit=180; [ "$bits" = 32 ] && limit=330
      if timeout -k 10 "$limit" sh tests/installer/installer_test.sh "$root" "$bits"; then
        passed=$((passed + 1))
      else
        fails=$((fails + 1)); failed="$failed test-installer-$bits"
      fi
      timed "test installer $bits" "$start"
    done ;;
esac
echo "=== timings$timings"
[ -z "$retries" ] || echo "=== tests that failed once (run a second time, or failed)$retries"
echo "=== summary"
echo "$passed passed, $fails failed"
if [ -n "$failed" ]; then echo "FAILED:$failed"; exit 1; fi
