"""The watch's idle cost: `vantorel-cli --watch` over a tree of 10,000 small
projects, all converted, so that nothing is due.

  - the idle rate: the processor time of the watch's Windows process and of
    the Wine server (which serves its change notifications) over a quiet
    period after the start-up scan, with rescans so rare (once a day) that
    none falls in it; the server's less its own rate before the watch
    started (Wine's system processes keep it busy too: a device service
    polls);
  - one rescan: a second watch with --rescan 20 (each interval 15 to 25 s),
    from the end of its start-up scan to the end of its third rescan, less
    the idle rate over that time, divided by three; a rescan is seen by the
    listings it makes (every folder of the tree is opened, read and closed:
    Linux's inotify tells each of them), not guessed from the clock;
  - per 10 minutes with the default rescan (every 300 s): idle rate x 600 +
    two rescans;
  - the watch's peak memory (VmHWM) over the tree.
"""
import os
import signal
import subprocess
import time

import processes
from file_opens import FileOpens
from measured import BenchError, run_quietly
from project_tree import ProjectTree, windows_path  # noqa: F401 (windows_path: for run_bench)
from wine_server import WINE

FOLDERS = 250
PROJECTS = 10000
COLS, ROWS = 10, 10
IDLE_SECONDS = 60.0
BASELINE_SECONDS = 30.0
RESCAN_SECONDS = 20
RESCANS = 3
ONCE_A_DAY = 86400  # the longest --rescan the program takes
SAMPLE_SECONDS = 0.25
# The start-up scan (or a rescan) is over when the watch and the server
# together used at most this much processor time over QUIET_SECONDS.
QUIET_SECONDS = 2.0
QUIET_CPU = 0.02
STARTUP_LIMIT = 600  # seconds for a start-up scan
STOP_LIMIT = 15  # seconds for the watch to end after Ctrl+C


class WatchCost:
    def __init__(self, data, generator, programs, env, prefix, server, scratch):
        self.tree = os.path.join(data, "watch-tree")
        self._tree = ProjectTree(self.tree, generator, PROJECTS, FOLDERS, COLS, ROWS)
        self.program = os.path.join(programs, "vantorel-cli.exe")
        self.env, self.prefix, self.server, self.scratch = env, prefix, server, scratch
        self.log = os.path.join(data, "watch.log")

    # --- the tree

    def folders(self):
        return self._tree.folders()

    def generate(self):
        self._tree.generate()

    def convert(self):
        """Converts what is due, so that the watch finds nothing to do."""
        started = time.time()
        code, output = run_quietly([WINE, self.program, "--update", windows_path(self.tree)], self.env, self.scratch,
                                   timeout=3600, what="vantorel-cli --update " + self.tree)
        if code != 0:
            raise BenchError("vantorel-cli --update %s failed (exit %d): %s" % (self.tree, code,
                                                                               output.stderr.strip()[-2000:]))
        lines = output.stdout.strip().splitlines()
        print("  %s (%.0f s)" % (lines[-1] if lines else "no count line", time.time() - started), flush=True)

    # --- one watch

    def start(self, rescan):
        log = open(self.log, "w")
        try:
            proc = subprocess.Popen([WINE, self.program, "--watch", "--rescan", str(rescan), windows_path(self.tree)],
                                    env=self.env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                    start_new_session=True)
        finally:
            log.close()
        # wine64 becomes the Windows process; else look for it by name.
        deadline = time.time() + 60
        while time.time() < deadline:
            if proc.poll() is not None:
                raise BenchError("the watch ended at its start (exit %d): %s" % (proc.returncode, self.output()))
            line = processes.command_line(proc.pid)
            if line and line[0].replace("\\", "/").rsplit("/", 1)[-1].lower() == "vantorel-cli.exe":
                return proc, proc.pid
            found = processes.windows_processes("vantorel-cli.exe", self.prefix)
            if len(found) == 1:
                return proc, found[0]
            time.sleep(0.1)
        self.stop(proc)
        raise BenchError("the watch's Windows process was not found")

    def output(self):
        with open(self.log, errors="replace") as f:
            return f.read()

    def cpu(self, pid):
        watch = processes.cpu_seconds(pid)
        server = self.server.cpu_seconds()
        if watch is None or server is None:
            raise BenchError("the watch or the Wine server ended early: %s" % self.output()[-2000:])
        return watch, server

    def wait_quiet(self, pid, limit, inotify=None):
        """Waits until the watch and the server have been quiet for
        QUIET_SECONDS; answers the time, their processor times then and the
        opens of the folder seen meanwhile."""
        history = []
        opens = 0
        deadline = time.time() + limit
        while time.time() < deadline:
            now = time.time()
            watch, server = self.cpu(pid)
            if inotify:
                opens += inotify.opens()
            history.append((now, watch + server))
            while history and history[0][0] < now - QUIET_SECONDS - SAMPLE_SECONDS / 2:
                history.pop(0)
            if (now - history[0][0] >= QUIET_SECONDS - SAMPLE_SECONDS / 2 and
                    history[-1][1] - history[0][1] <= QUIET_CPU and "Watching" in self.output()):
                return now, watch, server, opens
            time.sleep(SAMPLE_SECONDS)
        raise BenchError("the watch was still busy after %d s: %s" % (limit, self.output()[-2000:]))

    def stop(self, proc):
        """Ctrl+C, as a user stops it: the watch ends with its count line
        (exit code 130). Anything left is ended with its session."""
        if proc.poll() is None:
            proc.send_signal(signal.SIGINT)
            try:
                proc.wait(STOP_LIMIT)
            except subprocess.TimeoutExpired:
                pass
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()
        deadline = time.time() + 10
        while processes.windows_processes("vantorel-cli.exe", self.prefix) and time.time() < deadline:
            time.sleep(0.1)
        left = processes.windows_processes("vantorel-cli.exe", self.prefix)
        if left:
            raise BenchError("the watch left processes behind: %s" % " ".join(map(str, left)))
        return proc.returncode

    def check_ended(self, code):
        """A watch measured idle converted nothing, failed on nothing, and
        ended on Ctrl+C as a user sees it end."""
        text = self.output()
        if "Wrote " in text or "error:" in text:
            raise BenchError("the watch converted or failed on something, so it was not idle (was %s converted "
                             "with this build?):\n%s" % (self.tree, text[-2000:]))
        if code != 130:
            raise BenchError("the watch ended with exit code %s on Ctrl+C, not 130:\n%s" % (code, text[-2000:]))

    # --- the figures

    def idle(self):
        """The idle rate (processor seconds per second) of the watch and the
        server, the start-up scan's figures and the watch's peak memory."""
        print("  the Wine server without the watch, %.0f s" % BASELINE_SECONDS, flush=True)
        server_before = self.server.cpu_seconds()
        time.sleep(BASELINE_SECONDS)
        started = time.time()
        server_started = self.server.cpu_seconds()
        baseline = (server_started - server_before) / BASELINE_SECONDS
        proc, pid = self.start(ONCE_A_DAY)
        try:
            begin, watch0, server0, _ = self.wait_quiet(pid, STARTUP_LIMIT)
            startup = (begin - started, watch0, server0 - server_started - baseline * (begin - started))
            print("  start-up scan over after %.1f s; idle for %.0f s" % (begin - started, IDLE_SECONDS), flush=True)
            time.sleep(IDLE_SECONDS)
            end = time.time()
            watch1, server1 = self.cpu(pid)
            peak = processes.peak_kb(pid)
        finally:
            code = self.stop(proc)
        self.check_ended(code)
        seconds = end - begin
        return {"startup": startup, "seconds": seconds, "watch_rate": (watch1 - watch0) / seconds,
                "server_rate": (server1 - server0) / seconds, "server_baseline": baseline, "peak_kb": peak}

    def rescans(self, idle):
        """The processor time of one rescan, the watch's and the server's."""
        folder = self.folders()[-1]
        inotify = FileOpens([folder])
        proc, pid = self.start(RESCAN_SECONDS)
        try:
            begin, watch0, server0, _ = self.wait_quiet(pid, STARTUP_LIMIT, inotify)
            inotify.opens()  # the start-up scan's
            print("  start-up scan over; waiting for %d rescans (every %d s, a quarter more or less)" %
                  (RESCANS, RESCAN_SECONDS), flush=True)
            seen = 0
            deadline = time.time() + RESCANS * RESCAN_SECONDS * 1.25 + STARTUP_LIMIT
            while seen < RESCANS:
                if time.time() > deadline:
                    raise BenchError("saw %d rescans of %s in %.0f s" % (seen, self.tree, time.time() - begin))
                time.sleep(SAMPLE_SECONDS)
                if inotify.opens():
                    seen += 1
                    # The rescan's own listings, and its end.
                    end, watch1, server1, _ = self.wait_quiet(pid, STARTUP_LIMIT, inotify)
        finally:
            inotify.close()
            code = self.stop(proc)
        self.check_ended(code)
        seconds = end - begin
        return {"seconds": seconds, "count": seen,
                "watch": max(0.0, (watch1 - watch0 - idle["watch_rate"] * seconds) / seen),
                "server": max(0.0, (server1 - server0 - idle["server_rate"] * seconds) / seen)}

    def measure(self):
        self.generate()
        self.convert()
        idle = self.idle()
        rescan = self.rescans(idle)
        figures = dict(idle=idle, rescan=rescan)
        # The default rescan, every 300 s: two in 10 minutes.
        figures["per_10_minutes"] = {
            "watch": idle["watch_rate"] * 600 + rescan["watch"] * 2,
            "server": max(0.0, idle["server_rate"] - idle["server_baseline"]) * 600 + rescan["server"] * 2}
        return figures
