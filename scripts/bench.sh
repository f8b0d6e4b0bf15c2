#!/bin/sh
# make bench: the benchmark suite (bench/run_bench.py). Needs the win64 build
# and the non-sanitized native build native-release (the Makefile builds the
# programs it uses). Not part of make test.
# Usage: bench.sh BUILD_ROOT [RUNS]   (RUNS: rounds, 7 unless given)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
root=$(cd "${1:-build}" && pwd)
# Debian's Python has Debian's numpy (python3-numpy); another python3 first on
# PATH may not.
python=python3
if /usr/bin/python3 -c 'import numpy' 2>/dev/null; then python=/usr/bin/python3; fi
exec "$python" "$source_dir/bench/run_bench.py" "$root" "$source_dir" --runs "${2:-7}"
