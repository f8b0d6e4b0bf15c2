#!/bin/sh
# The summary page in a real browser: summary_fixture writes a folder of maps
# with their page and CSV, tests/support/browser_check.py checks them in
# headless chromium. Skipped (exit 77) when chromium is not installed;
# scripts/setup.sh installs it.
#
# Usage: summary_browser_check.sh FIXTURE_PROGRAM WORK_FOLDER
set -eu
fixture=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v "${VANTOREL_CHROMIUM:-chromium}" >/dev/null 2>&1; then
  echo "summary_browser_check: skipped: chromium is not installed (scripts/setup.sh installs it)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
page=$("$fixture" "$work/maps")
python3 "$here/../support/browser_check.py" "$page" --screenshot "$work/summary.png" \
  --escaped-text '<b>bold</b>' --escaped-text "b & c's #1.cpr" --escaped-text "broken 'x' & <y>.cpr" \
  --escaped-text 'The project file is damaged: <b>no header</b>'
