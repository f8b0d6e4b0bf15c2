#!/bin/sh
# Fails, naming each file, when a C or C++ file of the tree is not in the
# style of .clang-format; `sh scripts/format.sh` mends them. Part of make test.
set -eu
cd "$(dirname "$0")/.."
formatter=${CLANG_FORMAT:-clang-format-14}
command -v "$formatter" >/dev/null || { echo "check-format: $formatter is missing (apt-get install clang-format-14)" >&2; exit 1; }
unformatted=0
for f in $(sh scripts/format-files.sh); do
  if ! "$formatter" --style=file --dry-run -Werror "$f" >/dev/null 2>&1; then
    echo "check-format: $f is not formatted (run: sh scripts/format.sh)" >&2
    unformatted=$((unformatted + 1))
  fi
done
[ "$unformatted" -eq 0 ] || { echo "check-format: $unformatted file(s) to format" >&2; exit 1; }
echo "check-format: every file is formatted"
