#!/bin/sh
# Fails, naming each file, when a C or C++ file of the tree is not in the
# style of .clang-format; `sh scripts/format.sh` mends them. Part of make test.
set -eu
cd "$(dirname "$0")/.."
formatter=${CLANG_FORMAT:-clang-format-14}
command -v "$formatter" >/dev/null || { echo "check-format: $formatter is missing (apt-get install clang-format-14)" >&2; exit 1; }
# One run over every file; each place out of style is reported as
# "FILE:LINE:COLUMN: error: code should be clang-formatted".
unformatted=$(sh scripts/format-files.sh | xargs "$formatter" --style=file --dry-run 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: \(error\|warning\): code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
  for f in $unformatted; do echo "check-format: $f is not formatted (run: make format)" >&2; done
  echo "check-format: $(echo "$unformatted" | wc -l) file(s) to format" >&2
  exit 1
fi
echo "check-format: every file is formatted"
