"""Measured runs of the benchmark suite: one command through run-measured,
its figures, and the medians the table is made of."""
import os
import signal
import statistics
import subprocess
import tempfile

TIMEOUT = 900  # seconds for any one run


class BenchError(Exception):
    pass


class Run:
    """One measured run: wall seconds, processor seconds (None when not
    known) and peak memory in KiB (None when not known)."""

    def __init__(self, wall, cpu, peak_kb):
        self.wall, self.cpu, self.peak_kb = wall, cpu, peak_kb


class Output:
    """What a measured command printed."""

    def __init__(self, stdout, stderr):
        self.stdout, self.stderr = stdout, stderr


def kill_group(proc):
    """Ends a child started in a session of its own and everything it
    started there (a native program run-measured forked, a Wine process)."""
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    proc.wait()


def run_quietly(command, env, scratch, timeout=TIMEOUT, what=None):
    """Runs a command with its output going to files, not pipes, and answers
    (exit code, Output). Wine's helper processes, started by whichever program
    first needs them, inherit that program's output: a pipe would stay open
    for as long as they run. The command gets a session of its own, so that an
    interrupted bench ends it and whatever it started."""
    out_fd, out_path = tempfile.mkstemp(dir=scratch, prefix="stdout-")
    err_fd, err_path = tempfile.mkstemp(dir=scratch, prefix="stderr-")
    try:
        proc = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=out_fd, stderr=err_fd,
                                start_new_session=True)
        os.close(out_fd)
        os.close(err_fd)
        out_fd = err_fd = None
        try:
            code = proc.wait(timeout)
        except subprocess.TimeoutExpired:
            kill_group(proc)
            raise BenchError("timed out after %d s: %s" % (timeout, what or " ".join(command)))
        except BaseException:
            kill_group(proc)
            raise
        with open(out_path, "rb") as out, open(err_path, "rb") as err:
            return code, Output(out.read().decode(errors="replace"), err.read().decode(errors="replace"))
    finally:
        for fd in (out_fd, err_fd):
            if fd is not None:
                os.close(fd)
        for path in (out_path, err_path):
            os.remove(path)


def run_measured(measurer, command, env, scratch):
    """Runs a command through run-measured; answers (Run, Output). For a
    program run with wine64 the figures are those of the Windows program's own
    process (wine64 becomes it)."""
    fd, result = tempfile.mkstemp(dir=scratch, prefix="run-measured-")
    os.close(fd)
    try:
        code, output = run_quietly([measurer, result] + command, env, scratch, what=" ".join(command))
        if code != 0:
            raise BenchError("%s failed (exit %d): %s" % (" ".join(command), code,
                                                          (output.stderr.strip() or output.stdout.strip())[-2000:]))
        with open(result) as f:
            fields = dict(part.split("=", 1) for part in f.read().split())
    finally:
        os.remove(result)
    return Run(float(fields["wall_seconds"]), float(fields["cpu_seconds"]), int(fields["max_rss_kb"])), output


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def pairwise_median(numerators, denominators):
    """The median of the ratios of the runs of one round to each other: a
    load that changed between rounds weighs on both sides of each ratio."""
    ratios = [a / b for a, b in zip(numerators, denominators) if a is not None and b]
    return statistics.median(ratios) if ratios else None
