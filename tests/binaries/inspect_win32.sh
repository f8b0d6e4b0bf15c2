#!/bin/sh
# Inspects the 32-bit binaries without running them (what the code and the
# headers say; the tests that run them are elsewhere).
#   inspect_win32.sh library OBJDUMP hklcore5.dll
#     the DLL exports exactly the core library's operations, undecorated, and
#     each one pops its stdcall argument bytes (ret $N in its own code);
#   inspect_win32.sh program OBJDUMP Program.exe
#     the program is a PE32 i386 executable that does not need hklcore5.dll to
#     load (no load-time import of it), whose delay-loaded imports from it
#     are exactly the undecorated names of the library's operations (the
#     build keeps every operation's thunk, core/CMakeLists.txt), and each of
#     whose delay-load address slots points into the program's code (at that
#     thunk) before the first call: a slot left at 0 makes the first call
#     jump to address 0.
set -u
mode=$1 objdump=$2 file=$3

# Each operation and the bytes of its arguments on the stack.
operations="AppRegister 12
AppUnregister 0
PrjOpen 8
PrjClose 4
PrjGetProjectMode 4
PrjGetXCells 4
PrjGetYCells 4
HeadGet 8
PhaseGetCount 4
PhaseGetCrySet 12
MeasGetPhaseID 8
MeasGetNumberOfBands 8
MeasGetErrorCode 8
MeasGetEuler1 8
MeasGetEuler2 8
MeasGetEuler3 8
MeasGetMAD 8
MeasGetBandContrast 8
MeasGetBandSlope 8"

failures=0
fail() { echo "FAIL: $file: $*"; failures=$((failures + 1)); }

[ -f "$file" ] || { echo "FAIL: $file does not exist"; exit 1; }
headers=$("$objdump" -p "$file") || { echo "FAIL: $objdump cannot read $file"; exit 1; }
echo "$headers" | grep -q "file format pei-i386" || fail "not a PE32 i386 image"

case $mode in
library)
  # Name table: "[ index] Name"; address table: "[ index] +base[ n] RVA Export RVA".
  exports=$(echo "$headers" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
            sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\] \([^ ]*\)$/\1 \2/p')
  expected=$(echo "$operations" | cut -d' ' -f1 | sort)
  actual=$(echo "$exports" | cut -d' ' -f2 | sort)
  [ "$actual" = "$expected" ] || fail "exports differ from the operations:
$(diff -u "$(printf '%s' "$expected" > /tmp/inspect.$$.e; echo /tmp/inspect.$$.e)" \
          "$(printf '%s' "$actual" > /tmp/inspect.$$.a; echo /tmp/inspect.$$.a)")"
  rm -f /tmp/inspect.$$.e /tmp/inspect.$$.a
  base=$(echo "$headers" | sed -n 's/^ImageBase[[:space:]]*\([0-9a-fA-F]*\)$/\1/p')
  code=$("$objdump" -d --no-show-raw-insn "$file")
  echo "$operations" | while read -r name bytes; do
    index=$(echo "$exports" | awk -v n="$name" '$2 == n { print $1 }')
    [ -n "$index" ] || continue
    rva=$(echo "$headers" | sed -n "s/^[[:space:]]*\[ *$index\] +base\[ *[0-9]*\] \([0-9a-fA-F]*\) Export RVA$/\1/p")
    address=$(printf '%x' $((0x$base + 0x$rva)))
    # The export's own code: from its address to the next label. Every return
    # must pop the argument bytes, and there must be one.
    rets=$(echo "$code" | awk -v start="$address" '
      $0 ~ "^0*" start " <" { inside = 1; next }
      inside && /^[0-9a-f]+ </ { exit }
      inside && /\tret/ { sub(/.*\tret[lw]? */, ""); print ($0 == "" ? "0" : $0) }')
    want=$([ "$bytes" -eq 0 ] && echo 0 || printf '$0x%x' "$bytes")
    if [ -z "$rets" ]; then
      echo "FAIL: $file: $name: no return found at its export address 0x$address"; exit 1
    fi
    for r in $rets; do
      [ "$r" = "$want" ] || { echo "FAIL: $file: $name pops $r, the library's convention is $want"; exit 1; }
    done
    echo "ok: $name returns with ret $want"
  done || failures=$((failures + 1))
  ;;
program)
  loadtime=$(echo "$headers" | awk '/DLL Name:/ && tolower($3) == "hklcore5.dll"')
  [ -z "$loadtime" ] && echo "ok: hklcore5.dll is not a load-time import" ||
    fail "hklcore5.dll is a load-time import: the program would not start without it"
  delayed=$(python3 "$(dirname "$0")/delay_imports.py" "$file" | awk 'tolower($1) == "hklcore5.dll"')
  imports=$(echo "$delayed" | awk '{ print $2 }' | sort)
  expected=$(echo "$operations" | cut -d' ' -f1 | sort)
  [ -n "$imports" ] || fail "imports nothing from hklcore5.dll"
  if [ "$imports" != "$expected" ]; then
    fail "delay-loaded imports from hklcore5.dll differ from the operations it calls:
got:
$imports
expected:
$expected"
  fi
  echo "$imports" | grep -q '@' && fail "decorated import names"
  unbound=$(echo "$delayed" | awk '$3 != "code" { print $2 " holds " $3 }')
  [ -z "$unbound" ] && echo "ok: every delay-load slot points into the program's code" ||
    fail "delay-load slots that do not point into the program's code (the first call would crash):
$unbound"
  # The notification procedure pops its six 32-bit arguments, when its symbol is there.
  notify=$("$objdump" -d --no-show-raw-insn "$file" | awk '
    /^[0-9a-f]+ <_CoreNotify@24>:/ { inside = 1; next }
    inside && /^[0-9a-f]+ </ { exit }
    inside && /\tret/ { sub(/.*\tret[lw]? */, ""); print }')
  if [ -n "$notify" ]; then
    for r in $notify; do [ "$r" = '$0x18' ] || fail "CoreNotify pops $r, not 24 bytes"; done
  fi
  ;;
*)
  echo "usage: $0 library|program OBJDUMP FILE"; exit 2 ;;
esac

[ "$failures" -eq 0 ] || exit 1
echo "ok: $file"
