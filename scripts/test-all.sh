#!/bin/sh
# Checks the style, builds the three targets (and the fuzz and threads
# builds) and runs every test; prints one summary at the end.
# Usage: test-all.sh BUILD_ROOT JOBS
set -u
root=${1:-build}; jobs=${2:-2}
cd "$(dirname "$0")/.."
failed=""
echo "=== check-format"
sh scripts/check-format.sh || failed="$failed check-format"
for t in native tsan win32 win64 fuzz; do
  echo "=== build $t"
  if ! make --no-print-directory "build-$t" BUILD_ROOT="$root" JOBS="$jobs"; then
    failed="$failed build-$t"; continue
  fi
done
passed=0; fails=0
for t in native tsan win32 win64 fuzz; do
  case "$failed" in *"build-$t"*) continue ;; esac
  echo "=== test $t"
  log="$root/$t/ctest.log"
  (cd "$root/$t" && ctest --output-on-failure -j "$jobs" --timeout 600) 2>&1 | tee "$log"
  p=$(sed -n 's/.* tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\2 \1/p' "$log" | tail -n 1)
  if [ -n "$p" ]; then
    set -- $p; passed=$((passed + $1 - $2)); fails=$((fails + $2))
    [ "$2" -eq 0 ] || failed="$failed test-$t"
  elif ! grep -q "No tests were found" "$log"; then
    failed="$failed test-$t"
  fi
done
echo "=== summary"
echo "$passed passed, $fails failed"
if [ -n "$failed" ]; then echo "FAILED:$failed"; exit 1; fi
