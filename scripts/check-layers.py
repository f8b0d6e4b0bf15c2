#!/usr/bin/env python3
"""Fails, naming the file and the include, when a folder of the tree includes
one it may not: the layer table of docs/developing.md says, for each folder
from the bottom up, which folders it may include. Part of make test
(`make check-layers`).

The table's last column is read as follows: folders in backquotes; "(Windows
files only)" after a folder allows it to the folder's win32_* files only;
"all of the above" is every folder in an earlier row ("except" then names
those left out); "anything" is every folder; other words allow no folder.
"""
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TABLE = "docs/developing.md"
SOURCES = (".c", ".cpp", ".h", ".inc", ".rc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
FOLDER = re.compile(r"`([A-Za-z0-9_./-]+/)`")
WINDOWS_ONLY = "(Windows files only)"


class Row:
    def __init__(self, folders, allowed, windows_only, anything):
        self.folders = folders  # the folders this row is about
        self.allowed = allowed  # folders any file may include
        self.windows_only = windows_only  # folders only win32_* files may include
        self.anything = anything


def read_table(text):
    """The rows of the table under "## The layers", in their order."""
    section = text.split("## The layers", 1)[1].split("\n## ", 1)[0]
    rows = []
    for line in section.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) != 3 or not cells[0].startswith("`"):
            continue
        folders = FOLDER.findall(cells[0])
        rule = cells[2]
        allowed, windows_only = set(), set()
        anything = rule.startswith("anything")
        above = [folder for row in rows for folder in row.folders]
        if rule.startswith("all of the above"):
            excepted = FOLDER.findall(rule.split("except", 1)[1]) if "except" in rule else []
            allowed = {folder for folder in above if folder not in excepted}
        else:
            for match in FOLDER.finditer(rule):
                following = rule[match.end():].lstrip()
                (windows_only if following.startswith(WINDOWS_ONLY) else allowed).add(match.group(1))
        for folder in sorted((allowed | windows_only) - set(above)):
            sys.exit(f"check-layers: {TABLE}: {folders[0]} may include {folder}, which is not above it")
        rows.append(Row(folders, allowed, windows_only, anything))
    if not rows:
        sys.exit(f"check-layers: no layer table found in {TABLE}")
    return rows


def folder_of(path, folders):
    """The longest folder of the table that `path` is in, or None."""
    matches = [folder for folder in folders if path.startswith(folder)]
    return max(matches, key=len) if matches else None


def main():
    rows = read_table((ROOT / TABLE).read_text(encoding="utf-8"))
    row_of = {folder: row for row in rows for folder in row.folders}
    files = subprocess.run(["git", "ls-files", "--", *[f"*{s}" for s in SOURCES]], cwd=ROOT, check=True,
                           capture_output=True, text=True).stdout.split()
    faults = 0
    for name in files:
        own = folder_of(name, row_of)
        if own is None or row_of[own].anything:
            continue
        row = row_of[own]
        is_windows_file = Path(name).name.startswith("win32_")
        text = (ROOT / name).read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            included = folder_of(match.group(1), row_of)
            if included is None or included == own or included in row.allowed:
                continue
            if included in row.windows_only and is_windows_file:
                continue
            where = " from its win32_* files only" if included in row.windows_only else ""
            print(f"check-layers: {name}:{number} includes \"{match.group(1)}\": {own} may not include "
                  f"{included}{where} ({TABLE})", file=sys.stderr)
            faults += 1
    if faults:
        print(f"check-layers: {faults} include(s) against the layers", file=sys.stderr)
        return 1
    print("check-layers: every include keeps to the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
