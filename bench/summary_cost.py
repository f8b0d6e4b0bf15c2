"""The summary page's cost beside --update: a tree of 2,000 small projects,
all converted with their pictures, then in alternating rounds

  - `vantorel-cli --update TREE` (every project up to date: the folders'
    listings only), and
  - `vantorel-cli --update --summary TREE\\summary.html TREE` (the same,
    plus each picture's first bytes for its figures, each .ctf file's size
    and time, and the page and its CSV written),

wall time of each run, the ratio of each pair; and the .ctf files the
summary's runs open (Linux's inotify on every folder of the tree), which must
be none: the page is made from the pictures and the listings alone. Each
summary keeps the figures it showed (summary.figures), so that the next one
reads only the pictures written since; the same rounds also time a summary
without them (every picture read: the first summary of a folder converted
without one), for reference.
"""
import os
import statistics
import time

from file_opens import FileOpens
from measured import BenchError, run_measured, run_quietly
from project_tree import ProjectTree, windows_path
from wine_server import WINE

FOLDERS = 40
PROJECTS = 2000
COLS, ROWS = 10, 10


class SummaryCost:
    def __init__(self, data, generator, measurer, programs, env, scratch, runs):
        self.tree = os.path.join(data, "summary-tree")
        self.page = os.path.join(self.tree, "summary.html")
        self._tree = ProjectTree(self.tree, generator, PROJECTS, FOLDERS, COLS, ROWS, lambda index: 1 + index % 3)
        self.measurer = measurer
        self.program = os.path.join(programs, "vantorel-cli.exe")
        self.env, self.scratch, self.runs = env, scratch, runs

    def folders(self):
        return self._tree.folders()

    def command(self, summary):
        command = [WINE, self.program, "--update"]
        if summary:
            command += ["--summary", windows_path(self.page)]
        return command + [windows_path(self.tree)]

    def run(self, summary):
        run, output = run_measured(self.measurer, self.command(summary), self.env, self.scratch)
        last = output.stdout.strip().splitlines()[-1] if output.stdout.strip() else ""
        if not last.startswith("0 file(s) converted, %d up to date" % PROJECTS):
            raise BenchError("%s: not every project up to date: %s" % (" ".join(self.command(summary)), last))
        return run

    def measure(self):
        self._tree.generate()
        started = time.time()
        code, output = run_quietly(self.command(True), self.env, self.scratch, timeout=3600,
                                   what="vantorel-cli --update --summary " + self.tree)
        if code != 0:
            raise BenchError("the summary tree's conversion failed (exit %d): %s" % (code,
                                                                                   output.stderr.strip()[-2000:]))
        print("  summary tree converted (%.0f s)" % (time.time() - started), flush=True)
        opens = FileOpens(self.folders())
        alone, summary, cold, ctf_opens, pictures_opened = [], [], [], 0, 0
        try:
            for _ in range(self.runs):
                alone.append(self.run(False).wall)
                opens.names()
                summary.append(self.run(True).wall)
                names = opens.names()
                ctf_opens += sum(1 for name in names if name.lower().endswith(".ctf"))
                pictures_opened = max(pictures_opened, sum(1 for name in names if name.lower().endswith(".ctf.png")))
                os.remove(os.path.join(self.tree, "summary.figures"))
                cold.append(self.run(True).wall)
                ctf_opens += sum(1 for name in opens.names() if name.lower().endswith(".ctf"))
                print("  --update %.3f s, --update --summary %.3f s (without the kept figures %.3f s)" % (
                    alone[-1], summary[-1], cold[-1]), flush=True)
        finally:
            opens.close()
        ratios = [s / a for a, s in zip(alone, summary)]
        return dict(alone=alone, summary=summary, cold=cold, ratio=statistics.median(ratios),
                    cold_ratio=statistics.median([c / a for a, c in zip(alone, cold)]),
                    ratio_of_medians=statistics.median(summary) / statistics.median(alone),
                    ctf_opens=ctf_opens, pictures_opened=pictures_opened)
