#!/bin/sh
# Makes docs/summary-page.png: the summary page of the demo's maps as
# headless chromium shows it (run `make demo` first), after the page has
# passed the browser's checks (tests/support/browser_check.py).
# Usage: summary-page.sh BUILD_ROOT [OUTPUT]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "${1:-build}" && pwd)
out=${2:-$here/../docs/summary-page.png}
page="$root/demo/summary.html"
[ -f "$page" ] || { echo "summary-page: $page is missing; run 'make demo' first" >&2; exit 1; }
python3 "$here/../tests/support/browser_check.py" "$page" --screenshot "$out"
echo "summary-page: $out"
