#!/usr/bin/env python3
"""The benchmark suite behind `make bench`.

Generates the benchmark projects once (1 M and 4 M points, binary points
files, plus a tiny one for start-up cost and memory baselines), then measures
in one invocation, each figure the median of several runs:

  - the console converter under Wine (wall time, points/s, output MB/s, peak
    resident memory of the Wine process), with all its threads and with one
    (VANTOREL_THREADS=1: the run's own thread formats every point);
  - the window's run under Wine (click on "Convert to CTF" to the count
    message, timed by vantorel-window-driver.exe; peak working set), also
    on a slow screen: Vantorel-slow-screen.exe, whose progress bar takes
    30 ms to move, so that every round of the window's events takes longer
    than the run's interval between rounds (1 M points only);
  - the shared conversion code natively, without Wine (for reference);
  - the formatting floor (std::to_chars, 64 KiB writes);
  - numpy.savetxt of the same columns (1 M points only: it is slow);
  - the number forms in ns per call (Google Benchmark, native).

and prints one table with the ratios and their targets. Usage:

  run_bench.py BUILD_ROOT SOURCE_DIR [--runs N]
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

SIZES = [  # name, columns, rows, seed
    ("1M", 1000, 1000, 11),
    ("4M", 2000, 2000, 12),
]
TINY = ("tiny", 10, 10, 10)
PHASES = 2
TIMEOUT = 900  # seconds for any one run
# The threads the programs use by default: the processor count, at most 8.
ALL_THREADS = max(1, min(os.cpu_count() or 1, 8))


class BenchError(Exception):
    pass


def run_measured(measurer, command, env=None, capture=False):
    """Runs a command through run-measured; answers (Run, stdout text). For a
    program run with wine64 the figures are those of the Windows program's own
    process."""
    result = os.path.join(os.path.dirname(measurer), ".run-measured.txt")
    try:
        proc = subprocess.run([measurer, result] + command, env=env, timeout=TIMEOUT,
                              stdout=subprocess.PIPE if capture else subprocess.DEVNULL, stderr=subprocess.PIPE)
    except subprocess.TimeoutExpired:
        raise BenchError("timed out: " + " ".join(command))
    if proc.returncode != 0:
        raise BenchError("%s failed (exit %d): %s" % (" ".join(command), proc.returncode,
                                                      proc.stderr.decode(errors="replace").strip()))
    fields = dict(part.split("=", 1) for part in open(result).read().split())
    out = proc.stdout.decode(errors="replace") if capture else ""
    return Run(float(fields["wall_seconds"]), float(fields["cpu_seconds"]), int(fields["max_rss_kb"])), out


class Run:
    """One measured run: wall seconds, processor seconds (None when not
    known) and peak memory in KiB."""

    def __init__(self, wall, cpu, peak_kb):
        self.wall, self.cpu, self.peak_kb = wall, cpu, peak_kb


def median(values):
    return statistics.median(values)


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


class Suite:
    def __init__(self, root, source, runs):
        self.root = root
        self.source = source
        self.runs = runs
        self.data = os.path.join(root, "bench")
        self.native = os.path.join(root, "native-release", "bin")
        self.win = os.path.join(root, "win64")
        self.programs = os.path.join(self.data, "programs")
        self.wine_run = os.path.join(source, "scripts", "wine-run.sh")
        self.wine = "/usr/lib/wine/wine64"
        self.measurer = os.path.join(self.native, "run-measured")
        prefix = os.path.join(self.win, "wineprefix")
        # Wine's variables of the caller (another prefix, WINEARCH=win32, a
        # debug channel list) never reach the measured programs.
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("WINE")}
        self.env.update(WINEPREFIX=prefix, VANTOREL_WINEPREFIX=prefix, WINEDEBUG="-all")
        self.results = {}

    # --- set-up

    def need(self, path):
        if not os.path.isfile(path):
            raise BenchError("%s is missing; run 'make bench' to build it" % path)
        return path

    def project(self, name):
        return os.path.join(self.data, name + ".cpr")

    def generate(self):
        """The projects, made once: a stamp records what they were made with."""
        os.makedirs(self.data, exist_ok=True)
        generator = self.need(os.path.join(self.native, "vantorel-make-project"))
        self.need(self.measurer)
        for name, cols, rows, seed in [TINY] + SIZES:
            stamp = os.path.join(self.data, name + ".stamp")
            settings = "cols=%d rows=%d phases=%d seed=%d binary" % (cols, rows, PHASES, seed)
            bin_path = os.path.join(self.data, name + ".bin")
            if (os.path.isfile(stamp) and open(stamp).read() == settings and os.path.isfile(self.project(name))
                    and os.path.isfile(bin_path) and os.path.getsize(bin_path) == cols * rows * 52):
                continue
            print("generating %s (%d x %d points)" % (self.project(name), cols, rows), flush=True)
            subprocess.run([generator, self.project(name), "--cols", str(cols), "--rows", str(rows),
                            "--phases", str(PHASES), "--seed", str(seed), "--binary"],
                           check=True, stdout=subprocess.DEVNULL)
            with open(stamp, "w") as f:
                f.write(settings)

    def install(self):
        """A copy of each Windows program beside the stand-in core library."""
        os.makedirs(self.programs, exist_ok=True)
        for path in [os.path.join(self.win, "bin", "vantorel-cli.exe"), os.path.join(self.win, "bin", "Vantorel.exe"),
                     os.path.join(self.win, "bin", "Vantorel-slow-screen.exe"),
                     os.path.join(self.win, "bin", "vantorel-window-driver.exe"),
                     os.path.join(self.win, "standin", "hklcore5.dll")]:
            shutil.copy2(self.need(path), self.programs)
        subprocess.run([os.path.join(self.source, "scripts", "wine-prefix.sh"), self.env["WINEPREFIX"]],
                       check=True, env=self.env)

    # --- single measurements

    def output_of(self, name):
        return os.path.join(self.data, name + ".ctf")

    def wine_server(self):
        """A running Wine server, so that no measured run starts one."""
        subprocess.run([self.wine_run, "cmd.exe", "/c", "exit"], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def cli(self, name, threads=ALL_THREADS):
        self.wine_server()
        env = dict(self.env, VANTOREL_THREADS=str(threads))
        run, _ = run_measured(self.measurer, [self.wine, os.path.join(self.programs, "vantorel-cli.exe"),
                                              windows_path(self.project(name))], env=env)
        return run

    def window(self, name, program="Vantorel.exe"):
        self.wine_server()
        _, out = run_measured(self.measurer, [self.wine, os.path.join(self.programs, "vantorel-window-driver.exe"),
                                              windows_path(os.path.join(self.programs, program)),
                                              windows_path(self.project(name)), str(TIMEOUT)],
                              env=self.env, capture=True)
        fields = dict(part.split("=", 1) for part in out.split() if "=" in part)
        # Wine tells no reliable processor time of another process.
        return Run(float(fields["click_to_message_ms"]) / 1000.0, None, int(fields["peak_working_set_kb"]))

    def native_converter(self, name):
        # One thread, as the program to profile.
        run, _ = run_measured(self.measurer, [self.need(os.path.join(self.native, "convert-bench")), self.project(name),
                                              os.path.join(self.data, name + ".native.ctf")],
                              env=dict(os.environ, VANTOREL_THREADS="1"))
        return run

    def floor(self, name):
        run, _ = run_measured(self.measurer, [self.need(os.path.join(self.native, "formatting-floor")),
                                              self.project(name), os.path.join(self.data, name + ".floor.ctf")])
        return run

    def numpy(self, name):
        run, _ = run_measured(self.measurer, [sys.executable,
                                              os.path.join(self.source, "bench", "floor", "numpy_savetxt.py"),
                                              self.project(name), os.path.join(self.data, name + ".numpy.ctf")])
        return run

    def settle(self):
        """Writes the files of the runs before to the disk, so that no run pays
        for the one before it."""
        os.sync()

    def record(self, label, name, run, output):
        entry = self.results.setdefault((label, name), {"runs": [], "bytes": 0})
        entry["runs"].append(run)
        entry["bytes"] = os.path.getsize(output)

    def summarise(self):
        for (label, name), entry in sorted(self.results.items()):
            runs = entry["runs"]
            entry["wall"] = median([r.wall for r in runs])
            cpus = [r.cpu for r in runs if r.cpu is not None]
            entry["cpu"] = median(cpus) if cpus else None
            entry["peak_kb"] = max(r.peak_kb for r in runs)
            print("  %-20s %-4s wall %s s" % (label, name, " ".join("%.3f" % r.wall for r in runs)), flush=True)

    # --- the suite

    def measure(self):
        print("warming up (Wine server, file cache)", flush=True)
        self.cli(TINY[0])
        for name, _, _, _ in [TINY] + SIZES:
            with open(os.path.join(self.data, name + ".bin"), "rb") as f:
                while f.read(1 << 20):
                    pass

        # In rounds, each round every program once: a machine whose load
        # changes meanwhile weighs on all of them alike.
        print("measuring, %d rounds" % self.runs, flush=True)
        tiny = TINY[0]
        for round_number in range(self.runs):
            print("  round %d of %d" % (round_number + 1, self.runs), flush=True)
            self.record("converter", tiny, self.cli(tiny), self.output_of(tiny))
            self.record("window", tiny, self.window(tiny), self.output_of(tiny))
            for name, _, _, _ in SIZES:
                self.settle()
                self.record("converter, 1 thread", name, self.cli(name, 1), self.output_of(name))
                single = os.path.join(self.data, name + ".single.ctf")
                os.replace(self.output_of(name), single)
                self.settle()
                self.record("converter", name, self.cli(name), self.output_of(name))
                kept = os.path.join(self.data, name + ".converter.ctf")
                os.replace(self.output_of(name), kept)
                if subprocess.run(["cmp", "-s", kept, single]).returncode != 0:
                    raise BenchError("the converter's file %s differs from its file with 1 thread %s" % (kept, single))
                os.remove(single)
                self.settle()
                self.record("window", name, self.window(name), self.output_of(name))
                if subprocess.run(["cmp", "-s", kept, self.output_of(name)]).returncode != 0:
                    raise BenchError("the window's file %s differs from the converter's %s" %
                                     (self.output_of(name), kept))
                if name == SIZES[0][0]:
                    self.settle()
                    self.record("window, slow screen", name, self.window(name, "Vantorel-slow-screen.exe"),
                                self.output_of(name))
                    if subprocess.run(["cmp", "-s", kept, self.output_of(name)]).returncode != 0:
                        raise BenchError("the slow screen's file %s differs from the converter's %s" %
                                         (self.output_of(name), kept))
                os.replace(kept, self.output_of(name))
                native = os.path.join(self.data, name + ".native.ctf")
                self.settle()
                self.record("converter natively", name, self.native_converter(name), native)
                floor = os.path.join(self.data, name + ".floor.ctf")
                self.settle()
                self.record("formatting floor", name, self.floor(name), floor)
                if name == SIZES[0][0]:
                    numpy = os.path.join(self.data, name + ".numpy.ctf")
                    self.settle()
                    self.record("numpy savetxt", name, self.numpy(name), numpy)
                for path in (native, floor, os.path.join(self.data, name + ".numpy.ctf")):
                    if os.path.exists(path):  # only the converter's own files are kept
                        os.remove(path)
        self.summarise()

    def forms(self):
        program = os.path.join(self.native, "forms-bench")
        if not os.path.isfile(program):
            print("forms-bench is missing (libbenchmark-dev not installed?): no figures for the forms")
            return {}
        out = subprocess.run([program, "--benchmark_format=json", "--benchmark_repetitions=%d" % self.runs,
                              "--benchmark_report_aggregates_only=true", "--benchmark_min_time=0.3"],
                             check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
        figures = {}
        for entry in json.loads(out)["benchmarks"]:
            if entry.get("aggregate_name") == "median":
                figures[entry["run_name"].replace("BM_", "")] = entry["cpu_time"]
        return figures


def points_of(name):
    for size in [TINY] + SIZES:
        if size[0] == name:
            return size[1] * size[2]
    raise KeyError(name)


def report(suite, forms):
    r = suite.results
    lines = []
    lines.append("| program | threads | map | wall s | CPU s | points/s | output MB/s | peak memory MB |")
    lines.append("|---|---|---|---|---|---|---|---|")
    rows = [("converter, 1 thread", "console converter (Wine)", 1),
            ("converter", "console converter (Wine)", ALL_THREADS), ("window", "window's run (Wine)", ALL_THREADS),
            ("window, slow screen", "window's run, slow screen (Wine)", ALL_THREADS),
            ("converter natively", "converter code natively", 1), ("formatting floor", "formatting floor", 1),
            ("numpy savetxt", "numpy savetxt", 1)]
    for key, title, threads in rows:
        for name in [TINY[0]] + [s[0] for s in SIZES]:
            if (key, name) not in r:
                continue
            f = r[(key, name)]
            points = points_of(name)
            lines.append("| %s | %d | %s | %.3f | %s | %s | %.1f | %.1f |" % (
                title, threads, name if name != "tiny" else "100 points", f["wall"],
                "%.3f" % f["cpu"] if f["cpu"] is not None else "-",
                "%.2f M" % (points / f["wall"] / 1e6), f["bytes"] / f["wall"] / 1e6, f["peak_kb"] / 1024))
    lines.append("")
    lines.append("Medians of %d rounds. Wall time: the console converter's includes starting the program under" %
                 suite.runs)
    lines.append("Wine (see the 100-point row); the window's runs from the click to the count message. CPU: user")
    lines.append("and system time of the process (Wine tells none for the window). Memory: peak resident set of")
    lines.append("the process (for the window, its peak working set), Wine's own share included. Threads: those")
    lines.append("that format the point lines (1: the run's own thread; maps under 4096 points always use 1).")

    if forms:
        lines.append("")
        lines.append("| form | ns per call (CPU, median) |")
        lines.append("|---|---|")
        for name, ns in forms.items():
            lines.append("| %s | %.1f |" % (name, ns))

    lines.append("")
    lines.append("| ratio | map | value | target | met |")
    lines.append("|---|---|---|---|---|")

    def ratio(title, name, value, target, ok):
        lines.append("| %s | %s | %s | %s | %s |" % (title, name, value, target, "yes" if ok else "NO"))

    for name, _, _, _ in SIZES:
        conv = r[("converter", name)]["wall"]
        single = r[("converter, 1 thread", name)]["wall"]
        v = conv / single
        ratio("console converter, %d threads / 1 thread" % ALL_THREADS, name, "%.2f" % v, "<= 0.65", v <= 0.65)
        v = single / r[("formatting floor", name)]["wall"]
        ratio("console converter, 1 thread / formatting floor", name, "%.2f" % v, "<= 1.5", v <= 1.5)
        v = r[("converter, 1 thread", name)]["cpu"] / r[("formatting floor", name)]["cpu"]
        ratio("the same on CPU time", name, "%.2f" % v, "<= 1.5", v <= 1.5)
        v = r[("window", name)]["wall"] / conv
        ratio("window's run / console converter (%d threads)" % ALL_THREADS, name, "%.2f" % v, "<= 1.1", v <= 1.1)
    first = SIZES[0][0]
    # Every round of events costs 30 ms and is due 15 ms after the one before
    # ended: at most (15 + 30) / 15 = 3 times the converter. Were the rounds
    # tied to the points, it would be one round of 30 ms per point (8 hours).
    v = r[("window, slow screen", first)]["wall"] / r[("converter", first)]["wall"]
    ratio("window's run on a slow screen / console converter (%d threads)" % ALL_THREADS, first, "%.2f" % v,
          "<= 3.5", v <= 3.5)
    v = r[("numpy savetxt", first)]["wall"] / r[("converter", first)]["wall"]
    ratio("numpy savetxt / console converter (%d threads)" % ALL_THREADS, first, "%.1f" % v, ">= 10", v >= 10)
    v = r[("numpy savetxt", first)]["wall"] / r[("converter, 1 thread", first)]["wall"]
    ratio("numpy savetxt / console converter (1 thread)", first, "%.1f" % v, "-", True)
    largest = SIZES[-1][0]
    peaks = {name: r[("converter", name)]["peak_kb"] / 1024 for name in [TINY[0]] + [s[0] for s in SIZES]}
    beyond = peaks[largest] - r[("converter, 1 thread", largest)]["peak_kb"] / 1024
    ratio("converter peak memory, %d threads, beyond the same with 1 thread" % ALL_THREADS, largest,
          "%+.1f MB (%.1f MB in all)" % (beyond, peaks[largest]), "< 32 MB", beyond < 32)
    growth = peaks[largest] - peaks[first]
    ratio("converter peak memory growth, %s to %s (%d threads)" % (first, largest, ALL_THREADS), largest,
          "%+.2f MB" % growth, "constant (< 1 MB)", abs(growth) < 1)
    for name, ns in forms.items():
        if name.startswith("FormatSignificant") or name.startswith("WidthForm"):
            ratio(name, "-", "%.1f ns" % ns, "< 60 ns", ns < 60)
    return "\n".join(lines)


def machine():
    cpu = "unknown CPU"
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    wine = subprocess.run(["/usr/lib/wine/wine64", "--version"], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL).stdout.decode().strip()
    load = os.getloadavg()[0]
    return "%s, %d cores, %s, load average %.1f at the start" % (cpu, os.cpu_count(), wine, load)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("source")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    suite = Suite(os.path.abspath(args.root), os.path.abspath(args.source), max(1, args.runs))
    started = time.time()
    try:
        header = machine()
        suite.generate()
        suite.install()
        suite.measure()
        print("measuring the forms", flush=True)
        forms = suite.forms()
    except (BenchError, subprocess.CalledProcessError) as e:
        print("bench: %s" % e, file=sys.stderr)
        return 1
    print()
    print("Machine: " + header)
    print()
    text = report(suite, forms)
    print(text)
    with open(os.path.join(suite.data, "results.md"), "w") as f:
        f.write("Machine: " + header + "\n\n" + text + "\n")
    print()
    print("(%d s in all; the table is also in %s)" % (time.time() - started, os.path.join(suite.data, "results.md")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
