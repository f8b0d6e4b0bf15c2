#!/bin/sh
# Formats every C and C++ file of the tree in place with the style in
# .clang-format. Pinned to clang-format 14 (Debian's clang-format-14): another
# version lays some constructs out differently.
set -eu
cd "$(dirname "$0")/.."
formatter=${CLANG_FORMAT:-clang-format-14}
command -v "$formatter" >/dev/null || { echo "format: $formatter is missing (apt-get install clang-format-14)" >&2; exit 1; }
sh scripts/format-files.sh | xargs "$formatter" -i --style=file
