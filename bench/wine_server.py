"""One Wine server for the whole bench: started once (persistent, no time
limit) before the first Wine run and stopped at the end, so that no measured
run starts or stops a server or Wine's system processes."""
import os
import subprocess
import time

import processes
from measured import BenchError, run_quietly

WINE = "/usr/lib/wine/wine64"
# The 64-bit server the build's scripts pair with wine64 (scripts/wine-run.sh).
WINESERVER = "/usr/lib/wine/wineserver64"
# How long a server that another program of the build left running may take
# to end (the scripts' servers end 30 s after their last program).
WAIT_FOR_OTHER = 60


def server_pids(prefix):
    """The servers of the prefix: a server works in a folder named after the
    prefix's device and inode."""
    info = os.stat(prefix)
    name = "server-%x-%x" % (info.st_dev, info.st_ino)
    found = []
    for pid in processes.all_pids():
        line = processes.command_line(pid)
        if not line or os.path.basename(line[0]) != os.path.basename(WINESERVER):
            continue
        where = processes.folder(pid)
        if where is not None and os.path.basename(where) == name and processes.alive(pid):
            found.append(pid)
    return found


class WineServer:
    def __init__(self, prefix, env, scratch):
        self.prefix, self.env, self.scratch = prefix, env, scratch
        self.pid = None
        self.launched = False

    def start(self):
        others = server_pids(self.prefix)
        if others:
            print("a Wine server already runs for %s (pid %s): waiting up to %d s for it to end" %
                  (self.prefix, " ".join(map(str, others)), WAIT_FOR_OTHER), flush=True)
            deadline = time.time() + WAIT_FOR_OTHER
            while server_pids(self.prefix) and time.time() < deadline:
                time.sleep(1)
            if server_pids(self.prefix):
                raise BenchError("a Wine server still runs for %s (tests or programs of this build?): the bench "
                                 "needs one of its own; let them end, or stop it with "
                                 "WINEPREFIX=%s %s -k" % (self.prefix, self.prefix, WINESERVER))
        # It goes into the background itself; no output of ours stays open in it.
        self.launched = True
        code = subprocess.run([WINESERVER, "-p"], env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode
        mine = server_pids(self.prefix)
        deadline = time.time() + 10
        while code == 0 and not mine and time.time() < deadline:
            time.sleep(0.05)
            mine = server_pids(self.prefix)
        if code != 0 or len(mine) != 1:
            raise BenchError("could not start a Wine server for %s (%s -p: exit %d)" % (self.prefix, WINESERVER, code))
        self.pid = mine[0]
        # Wine's system processes (services, devices, the desktop's later)
        # start with the first program and stay as long as the server.
        code, output = run_quietly([WINE, "cmd.exe", "/c", "exit"], self.env, self.scratch, timeout=300)
        if code != 0:
            raise BenchError("Wine's first program failed (exit %d): %s" % (code, output.stderr.strip()[-2000:]))

    def cpu_seconds(self):
        return processes.cpu_seconds(self.pid) if self.pid else None

    def stop(self):
        """Stops the server and every Wine process of the prefix."""
        if not self.launched:
            return
        self.launched = False
        try:
            subprocess.run([WINESERVER, "-k"], env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=60)
        except subprocess.TimeoutExpired:
            pass
        deadline = time.time() + 10
        while server_pids(self.prefix) and time.time() < deadline:
            time.sleep(0.1)
        self.pid = None
