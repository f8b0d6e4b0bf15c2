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
import concurrent.futures
import ctypes
import ctypes.util
import os
import select
import statistics
import struct
import subprocess
import time

from measured import BenchError, run_measured, run_quietly
from wine_server import WINE

FOLDERS = 40
PROJECTS = 2000
COLS, ROWS = 10, 10


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


class FileOpens:
    """The files opened in some folders (Linux's inotify, IN_OPEN), by name."""

    IN_OPEN = 0x20

    def __init__(self, folders):
        self.libc = ctypes.CDLL(ctypes.util.find_library("c") or "libc.so.6", use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0:
            raise BenchError("inotify_init1 failed: %s" % os.strerror(ctypes.get_errno()))
        for folder in folders:
            if self.libc.inotify_add_watch(self.fd, folder.encode(), self.IN_OPEN) < 0:
                os.close(self.fd)
                raise BenchError("inotify_add_watch %s failed: %s" % (folder, os.strerror(ctypes.get_errno())))

    def names(self):
        """The names of the files opened since the last call."""
        names = []
        while select.select([self.fd], [], [], 0)[0]:
            try:
                data = os.read(self.fd, 1 << 20)
            except BlockingIOError:
                break
            offset = 0
            while offset + 16 <= len(data):
                _, mask, _, length = struct.unpack_from("iIII", data, offset)
                name = data[offset + 16:offset + 16 + length].rstrip(b"\0").decode(errors="replace")
                if mask & self.IN_OPEN and name:
                    names.append(name)
                offset += 16 + length
        return names

    def close(self):
        os.close(self.fd)


class SummaryCost:
    def __init__(self, data, generator, measurer, programs, env, scratch, runs):
        self.tree = os.path.join(data, "summary-tree")
        self.page = os.path.join(self.tree, "summary.html")
        self.generator, self.measurer = generator, measurer
        self.program = os.path.join(programs, "vantorel-cli.exe")
        self.env, self.scratch, self.runs = env, scratch, runs

    def folders(self):
        return [os.path.join(self.tree, "f%02d" % i) for i in range(FOLDERS)]

    def generate(self):
        """The tree, made once (a stamp records what it was made with)."""
        stamp = os.path.join(self.tree, ".stamp")
        settings = "projects=%d folders=%d cols=%d rows=%d" % (PROJECTS, FOLDERS, COLS, ROWS)
        if os.path.isfile(stamp) and open(stamp).read() == settings:
            return
        print("generating %d projects of %d x %d points in %d folders of %s" % (PROJECTS, COLS, ROWS, FOLDERS,
                                                                                self.tree), flush=True)
        for path in self.folders():
            os.makedirs(path, exist_ok=True)
        per_folder = PROJECTS // FOLDERS

        def make(index):
            path = os.path.join(self.folders()[index // per_folder], "p%05d.cpr" % index)
            subprocess.run([self.generator, path, "--cols", str(COLS), "--rows", str(ROWS), "--seed", str(index + 1),
                            "--phases", str(1 + index % 3)], check=True, stdout=subprocess.DEVNULL)

        with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as pool:
            list(pool.map(make, range(PROJECTS)))
        with open(stamp, "w") as f:
            f.write(settings)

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
        self.generate()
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
