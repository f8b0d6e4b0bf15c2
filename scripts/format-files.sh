#!/bin/sh
# Lists the C and C++ files that the tree's style covers: every tracked .c,
# .cpp and .h file (the generated power-of-ten table and the fuzz corpora are
# no source). Shared by format.sh and check-format.sh.
cd "$(dirname "$0")/.." || exit 1
git ls-files -- '*.c' '*.cpp' '*.h'
