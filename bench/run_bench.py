#!/usr/bin/env python3
"""The benchmark suite behind `make bench`.

Generates the benchmark projects once (1 M and 4 M points, binary points
files, a tiny one for start-up cost and memory baselines, and a tree of
10,000 small projects for the watch), then measures in rounds: in each round
every measured command runs once, always in the same order, so that a load
that changes meanwhile weighs on all of them alike. Every figure is the
median of its runs. Measured:

  - the console converter under Wine (wall time, CPU time and peak resident
    memory of its Windows process), with all its threads (VANTOREL_THREADS
    unset) and with one, on the 1M and 4M maps, each in two places: the
    build's disk and a RAM disk (a folder of its own under /dev/shm, with
    copies of the projects and the programs); on the RAM disk also with
    --picture;
  - the disk's own speed: dd of the 4M output's size with fdatasync;
  - where the console converter's time goes (VANTOREL_RUN_TIMES=1, in one
    run of its own per round, not in the timed runs);
  - the window's run under Wine (click on "Convert to CTF" to the count
    message, timed by vantorel-window-driver.exe; peak working set), also
    on a slow screen: Vantorel-slow-screen.exe, whose progress bar takes
    30 ms to move (1 M points only);
  - the shared conversion code natively, without Wine (for reference);
  - the formatting floor (std::to_chars, 64 KiB writes), also pinned to
    each processor in turn (taskset): the processors' own speeds;
  - numpy.savetxt of the same columns (1 M points only: it is slow);
  - the watch's idle cost over the tree of 10,000 projects (watch_cost.py);
  - the summary page's cost beside --update over 2,000 projects up to date
    (summary_cost.py);
  - the number forms in ns per call (Google Benchmark, native).

Every Wine run is served by one Wine server, started (persistent) at the
beginning and stopped at the end, also when the bench fails or is
interrupted. Prints one table with the ratios and their targets. Usage:

  run_bench.py BUILD_ROOT SOURCE_DIR [--runs N] [--only rounds|watch|summary]

(--only measures a part, for work on the bench itself.)
"""
import argparse
import json
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import report
from bench_settings import (ALL_THREADS, CPUS, DISK, PHASES, RAM_DISK, README_MAP, README_PHASES, README_STEP, SIZES,
                            TINY)
from measured import BenchError, Run, run_measured
from summary_cost import SummaryCost
from watch_cost import WatchCost, windows_path
from wine_server import WINE, WineServer

TIMEOUT = 900  # seconds for any one run
RAM_DISK_ROOT = "/dev/shm"
RAM_DISK_NEEDS = 2 * 1000 ** 3  # bytes free: the maps, their outputs, the programs
PROGRAMS = [("bin", "vantorel-cli.exe"), ("bin", "Vantorel.exe"),
            ("bin", "Vantorel-slow-screen.exe"), ("bin", "vantorel-window-driver.exe"),
            ("standin", "hklcore5.dll")]


class Place:
    """Where a map, its output and the programs lie."""

    def __init__(self, name, folder, programs):
        self.name, self.folder, self.programs = name, folder, programs

    def project(self, name):
        return os.path.join(self.folder, name + ".cpr")

    def output(self, name):
        return os.path.join(self.folder, name + ".ctf")

    def kept(self, name, what):
        return os.path.join(self.folder, "%s.%s.ctf" % (name, what))


def remove(path):
    if os.path.exists(path):
        os.remove(path)


def parse_run_times(text):
    """The figures of the converter's line "run times: library=0.412 ...",
    or None when it wrote none."""
    figures = None
    for line in text.splitlines():
        line = line.strip()
        if not line.startswith("run times:"):
            continue
        figures = {}
        for part in line[len("run times:"):].split():
            key, _, value = part.partition("=")
            try:
                figures[key] = float(value)
            except ValueError:
                pass
    return figures


def ram_disk_free():
    """Bytes free on the RAM disk and the reason it cannot be used, if any."""
    if not os.path.isdir(RAM_DISK_ROOT):
        return 0, "there is no %s" % RAM_DISK_ROOT
    kind = None
    try:
        with open("/proc/mounts") as f:
            for line in f:
                fields = line.split()
                if len(fields) > 2 and fields[1] == RAM_DISK_ROOT:
                    kind = fields[2]
    except OSError:
        pass
    if kind != "tmpfs":
        return 0, "%s is not a tmpfs (a file system in memory) but %s" % (RAM_DISK_ROOT, kind or "no mount")
    info = os.statvfs(RAM_DISK_ROOT)
    free = info.f_bavail * info.f_frsize
    if free < RAM_DISK_NEEDS:
        return free, "%s (tmpfs) has %.1f GB free, under the %.0f GB its rows need" % (
            RAM_DISK_ROOT, free / 1e9, RAM_DISK_NEEDS / 1e9)
    return free, None


class Suite:
    def __init__(self, root, source, runs):
        self.root = root
        self.source = source
        self.runs = runs
        self.data = os.path.join(root, "bench")
        self.native = os.path.join(root, "native-release", "bin")
        self.win = os.path.join(root, "win64")
        self.measurer = os.path.join(self.native, "run-measured")
        self.prefix = os.path.join(self.win, "wineprefix")
        # Wine's variables and Vantorel's of the caller (another prefix,
        # WINEARCH=win32, a debug channel list, a thread count) never reach the
        # measured programs; one locale, as scripts/wine-env.sh sets it.
        self.env = {k: v for k, v in os.environ.items() if not k.startswith(("WINE", "VANTOREL_"))}
        self.env.update(WINEPREFIX=self.prefix, VANTOREL_WINEPREFIX=self.prefix, WINEDEBUG="-all", LANG="C.UTF-8",
                        LC_ALL="C.UTF-8")
        self.env.pop("LANGUAGE", None)
        self.places = {DISK: Place(DISK, self.data, os.path.join(self.data, "programs"))}
        self.ram_disk_note = None
        self.scratch = None
        self.server = None
        self.results = {}  # (label, map, place) -> {"runs": [Run, one per round], "bytes": output size}
        self.run_times = {}  # (place, threads) -> [figures or None, one per round]
        self.picture_bytes = {}  # map -> the size of its picture
        self.picture_seconds = {}  # map -> [the run times' picture= of a run with --picture, one per round]
        self.watch = None
        self.summary = None
        self.load_at_start = os.getloadavg()

    # --- set-up

    def need(self, path):
        if not os.path.isfile(path):
            raise BenchError("%s is missing; run 'make bench' to build it" % path)
        return path

    def generate(self):
        """The projects, made once: a stamp records what they were made with."""
        os.makedirs(self.data, exist_ok=True)
        generator = self.need(os.path.join(self.native, "vantorel-make-project"))
        self.need(self.measurer)
        disk = self.places[DISK]
        for name, cols, rows, seed in [TINY] + SIZES + [README_MAP]:
            phases, step = (README_PHASES, ["--step", README_STEP]) if name == README_MAP[0] else (PHASES, [])
            stamp = os.path.join(self.data, name + ".stamp")
            settings = "cols=%d rows=%d phases=%d seed=%d binary%s" % (cols, rows, phases, seed,
                                                                      " step=" + step[1] if step else "")
            bin_path = os.path.join(self.data, name + ".bin")
            if (os.path.isfile(stamp) and open(stamp).read() == settings and os.path.isfile(disk.project(name))
                    and os.path.isfile(bin_path) and os.path.getsize(bin_path) == cols * rows * 52):
                continue
            print("generating %s (%d x %d points)" % (disk.project(name), cols, rows), flush=True)
            subprocess.run([generator, disk.project(name), "--cols", str(cols), "--rows", str(rows),
                            "--phases", str(phases), "--seed", str(seed), "--binary"] + step,
                           check=True, stdout=subprocess.DEVNULL)
            with open(stamp, "w") as f:
                f.write(settings)

    def install(self):
        """A copy of each Windows program beside the stand-in core library,
        and the build's Wine prefix."""
        programs = self.places[DISK].programs
        os.makedirs(programs, exist_ok=True)
        for folder, name in PROGRAMS:
            shutil.copy2(self.need(os.path.join(self.win, folder, name)), programs)
        subprocess.run([os.path.join(self.source, "scripts", "wine-prefix.sh"), self.prefix], check=True,
                       env=self.env)
        self.scratch = tempfile.mkdtemp(prefix="scratch-", dir=self.data)

    def make_ram_disk(self):
        """The RAM disk: a fresh folder under /dev/shm with copies of the maps
        and the programs (removed by clean_up)."""
        free, reason = ram_disk_free()
        if reason:
            self.ram_disk_note = "no RAM disk rows: " + reason
            print(self.ram_disk_note, flush=True)
            return
        folder = tempfile.mkdtemp(prefix="vantorel-bench-", dir=RAM_DISK_ROOT)
        place = Place(RAM_DISK, folder, os.path.join(folder, "programs"))
        self.places[RAM_DISK] = place
        print("RAM disk: %s (tmpfs, %.1f GB free); copying the maps and the programs" % (folder, free / 1e9),
              flush=True)
        for name, _, _, _ in SIZES + [README_MAP]:
            for extension in (".cpr", ".bin"):
                shutil.copy2(os.path.join(self.data, name + extension), folder)
        shutil.copytree(self.places[DISK].programs, place.programs)

    def clean_up(self):
        """Whatever the bench started or made for the time of its run: also
        after a failure or an interruption."""
        if self.server:
            self.server.stop()
            self.server = None
        ram = self.places.pop(RAM_DISK, None)
        if ram:
            shutil.rmtree(ram.folder, ignore_errors=True)
        if self.scratch:
            shutil.rmtree(self.scratch, ignore_errors=True)
            self.scratch = None
        remove(os.path.join(self.data, "dd-test.bin"))

    # --- single measurements

    def settle(self):
        """Writes the files of the runs before to the disk, so that no run pays
        for the one before it."""
        os.sync()

    def measured(self, command, env=None):
        self.settle()
        return run_measured(self.measurer, command, env or self.env, self.scratch)

    def cli(self, place, name, threads=None, picture=False, run_times=False):
        """The console converter; threads None: as many as it takes by
        default."""
        env = dict(self.env)
        if threads is not None:
            env["VANTOREL_THREADS"] = str(threads)
        if run_times:
            env["VANTOREL_RUN_TIMES"] = "1"
        command = [WINE, os.path.join(place.programs, "vantorel-cli.exe")]
        if picture:
            command.append("--picture")
        return self.measured(command + [windows_path(place.project(name))], env)

    def window(self, place, name, program="Vantorel.exe"):
        _, out = self.measured([WINE, os.path.join(place.programs, "vantorel-window-driver.exe"),
                                windows_path(os.path.join(place.programs, program)),
                                windows_path(place.project(name)), str(TIMEOUT)])
        fields = dict(part.split("=", 1) for part in out.stdout.split() if "=" in part)
        if os.path.exists(place.output(name) + ".png"):
            raise BenchError("the window wrote a picture (%s): its check box \"Write a picture of each map\" is on in "
                             "the prefix %s; its runs would not compare with the console converter's" %
                             (place.output(name) + ".png", self.prefix))
        # Wine tells no reliable processor time of another process.
        return Run(float(fields["click_to_message_ms"]) / 1000.0, None, int(fields["peak_working_set_kb"]))

    def native_converter(self, place, name, output):
        # One thread, as the program to profile.
        run, _ = self.measured([self.need(os.path.join(self.native, "convert-bench")), place.project(name), output],
                               dict(self.env, VANTOREL_THREADS="1"))
        return run

    def floor(self, place, name, output, cpu=None):
        """cpu: the processor to run it on (taskset), or any."""
        pinned = ["taskset", "-c", str(cpu)] if cpu is not None else []
        run, _ = self.measured(pinned + [self.need(os.path.join(self.native, "formatting-floor")),
                                         place.project(name), output])
        return run

    def floor_halves(self, place, name, rows, outputs):
        """Two formatting floors at once, one over each half of the map's rows:
        the perfect split of its work over two processes (unequal processors,
        shared caches and memory included). Wall: until both end; CPU: both."""
        floor = self.need(os.path.join(self.native, "formatting-floor"))
        half = rows // 2
        script = ('"$0" "$1" "$2" 0 %d & first=$!; "$0" "$1" "$3" %d %d; second=$?; wait $first && '
                  '[ $second -eq 0 ]' % (half, half, rows))
        run, _ = self.measured(["sh", "-c", script, floor, place.project(name)] + outputs)
        return run

    def numpy(self, place, name, output):
        run, _ = self.measured([sys.executable, os.path.join(self.source, "bench", "floor", "numpy_savetxt.py"),
                                place.project(name), output])
        return run

    def disk_write(self, size):
        """dd of `size` bytes (in whole MiB) to the build's disk, on the disk
        when it ends."""
        path = os.path.join(self.data, "dd-test.bin")
        count = max(1, math.ceil(size / 2 ** 20))
        run, _ = self.measured(["dd", "if=/dev/zero", "of=" + path, "bs=1M", "count=%d" % count, "conv=fdatasync"])
        remove(path)
        return run, count * 2 ** 20

    def record(self, label, name, place, run, size):
        """size: the output's path, or its size in bytes."""
        entry = self.results.setdefault((label, name, place.name), {"runs": [], "bytes": 0})
        entry["runs"].append(run)
        entry["bytes"] = size if isinstance(size, int) else os.path.getsize(size)

    def same(self, path, reference, what):
        if subprocess.run(["cmp", "-s", path, reference]).returncode != 0:
            raise BenchError("%s: %s differs from %s" % (what, path, reference))

    def same_but_project(self, path, reference, what):
        """The same bytes but for the project's path in the second line
        ("Prj<TAB>path"): two places' files."""
        with open(path, "rb") as a, open(reference, "rb") as b:
            heads = [(a.readline(), a.readline()), (b.readline(), b.readline())]
            same = heads[0][0] == heads[1][0] and all(h[1].startswith(b"Prj\t") for h in heads)
            while same:
                block_a, block_b = a.read(1 << 20), b.read(1 << 20)
                same = block_a == block_b
                if not block_a:
                    break
        if not same:
            raise BenchError("%s: %s differs from %s (beyond the project's path)" % (what, path, reference))

    # --- the suite

    def warm_up(self):
        print("starting a Wine server for the bench; warming up (Wine's system processes, the file cache)",
              flush=True)
        self.server = WineServer(self.prefix, self.env, self.scratch)
        self.server.start()
        disk = self.places[DISK]
        self.cli(disk, TINY[0])
        self.window(disk, TINY[0])
        for name, _, _, _ in [TINY] + SIZES:
            with open(os.path.join(self.data, name + ".bin"), "rb") as f:
                while f.read(1 << 20):
                    pass

    def converter_runs(self, place, name, cpu_place):
        """The console converter on one map in one place, and what is compared
        with it there."""
        output = place.output(name)
        remove(output)
        single = place.kept(name, "single")
        kept = place.kept(name, "converter")
        run, _ = self.cli(place, name, threads=1)
        self.record("converter, 1 thread", name, place, run, output)
        os.replace(output, single)
        run, _ = self.cli(place, name)
        self.record("converter", name, place, run, output)
        os.replace(output, kept)
        self.same(kept, single, "the converter's file with %d threads against 1 thread" % ALL_THREADS)
        os.remove(single)
        if place is cpu_place:
            self.record("window", name, place, self.window(place, name), output)
            self.same(output, kept, "the window's file against the converter's")
            os.remove(output)
            if name == SIZES[0][0]:
                self.record("window, slow screen", name, place, self.window(place, name, "Vantorel-slow-screen.exe"),
                            output)
                self.same(output, kept, "the slow screen's file against the converter's")
                os.remove(output)
            if name == SIZES[-1][0]:
                for threads in (None, 1):
                    run, _ = self.cli(place, name, threads=threads, picture=True)
                    self.record("converter, picture" + (", 1 thread" if threads else ""), name, place, run, output)
                    self.same(output, kept, "the converter's file with --picture against without")
                    self.picture_of(output, name)
                    os.remove(output)
        if name == SIZES[-1][0]:
            # Where the time goes: in runs of their own, not in the figures above.
            for threads in (None, 1):
                run, out = self.cli(place, name, threads=threads, run_times=True)
                self.record("converter, run times line" + (", 1 thread" if threads else ""), name, place, run, output)
                self.run_times.setdefault((place.name, threads or ALL_THREADS), []).append(
                    parse_run_times(out.stderr))
                os.remove(output)
        ram = self.places.get(RAM_DISK)
        if place.name == DISK and ram:
            self.same_but_project(kept, ram.kept(name, "converter"),
                                  "the converter's file on the disk against the RAM disk")

    def picture_of(self, output, name):
        """Checks that the run wrote the picture, records its size, removes it."""
        picture = output + ".png"
        if not os.path.isfile(picture):
            raise BenchError("the converter with --picture wrote no %s" % picture)
        self.picture_bytes[name] = os.path.getsize(picture)
        os.remove(picture)

    def picture_times(self, place):
        """The picture's step at the end of the run (finished, labelled,
        encoded, written: the run times' picture=) for the largest map and the
        README's, in runs of their own."""
        for name in (SIZES[-1][0], README_MAP[0]):
            _, out = self.cli(place, name, picture=True, run_times=True)
            figures = parse_run_times(out.stderr) or {}
            self.picture_seconds.setdefault(name, []).append(figures.get("picture"))
            self.picture_of(place.output(name), name)
            os.remove(place.output(name))

    def round(self):
        disk = self.places[DISK]
        ram = self.places.get(RAM_DISK)
        cpu_place = ram or disk
        tiny = TINY[0]
        self.record("converter", tiny, disk, self.cli(disk, tiny)[0], disk.output(tiny))
        self.record("window", tiny, disk, self.window(disk, tiny), disk.output(tiny))
        for place in [p for p in (ram, disk) if p]:
            for name, _, _, _ in SIZES:
                self.converter_runs(place, name, cpu_place)
        largest = SIZES[-1][0]
        self.picture_times(cpu_place)
        run, size = self.disk_write(os.path.getsize(disk.kept(largest, "converter")))
        self.record("disk write", largest, disk, run, size)
        for name, _, _, _ in SIZES:
            native = cpu_place.kept(name, "native")
            self.record("converter natively", name, cpu_place, self.native_converter(cpu_place, name, native), native)
            os.remove(native)
            floor = cpu_place.kept(name, "floor")
            self.record("formatting floor", name, cpu_place, self.floor(cpu_place, name, floor), floor)
            os.remove(floor)
            if name == largest:
                halves = [cpu_place.kept(name, "floor-half-1"), cpu_place.kept(name, "floor-half-2")]
                run = self.floor_halves(cpu_place, name, SIZES[-1][2], halves)
                self.record("formatting floor, two halves at once", name, cpu_place, run,
                            sum(os.path.getsize(h) for h in halves))
                for h in halves:
                    os.remove(h)
            if name == SIZES[0][0]:
                # Each processor's own speed: the same work pinned to each.
                # Virtual machines' processors may differ (another guest on
                # the same core), which bounds what a second thread can gain.
                for cpu in CPUS:
                    self.record("formatting floor, processor %d" % cpu, name, cpu_place,
                                self.floor(cpu_place, name, floor, cpu), floor)
                    os.remove(floor)
                numpy = cpu_place.kept(name, "numpy")
                self.record("numpy savetxt", name, cpu_place, self.numpy(cpu_place, name, numpy), numpy)
                os.remove(numpy)

    def measure(self):
        print("measuring, %d rounds" % self.runs, flush=True)
        for number in range(self.runs):
            started = time.time()
            self.round()
            print("  round %d of %d: %.0f s" % (number + 1, self.runs, time.time() - started), flush=True)
        # The converter's files stay beside the projects on the disk.
        disk = self.places[DISK]
        for name, _, _, _ in SIZES:
            os.replace(disk.kept(name, "converter"), disk.output(name))
        for (label, name, place), entry in sorted(self.results.items()):
            print("  %-28s %-4s %-8s wall %s s" % (label, name, place, " ".join("%.3f" % r.wall
                                                                                for r in entry["runs"])), flush=True)

    def measure_watch(self):
        print("the watch's idle cost", flush=True)
        cost = WatchCost(self.data, self.need(os.path.join(self.native, "vantorel-make-project")),
                         self.places[DISK].programs, self.env, self.prefix, self.server, self.scratch)
        started = time.time()
        self.watch = cost.measure()
        self.watch["total_seconds"] = time.time() - started

    def measure_summary(self):
        print("the summary page beside --update", flush=True)
        cost = SummaryCost(self.data, self.need(os.path.join(self.native, "vantorel-make-project")), self.measurer,
                           self.places[DISK].programs, self.env, self.scratch, self.runs)
        self.summary = cost.measure()

    def forms(self):
        program = os.path.join(self.native, "forms-bench")
        if not os.path.isfile(program):
            print("forms-bench is missing (libbenchmark-dev not installed?): no figures for the forms")
            return {}
        print("measuring the forms", flush=True)
        out = subprocess.run([program, "--benchmark_format=json", "--benchmark_repetitions=%d" % self.runs,
                              "--benchmark_report_aggregates_only=true", "--benchmark_min_time=0.3"],
                             check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
        figures = {}
        for entry in json.loads(out)["benchmarks"]:
            if entry.get("aggregate_name") == "median":
                figures[entry["run_name"].replace("BM_", "")] = entry["cpu_time"]
        return figures


def machine(load_at_start):
    cpu = "unknown CPU"
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    wine = subprocess.run([WINE, "--version"], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL).stdout.decode().strip()
    return "%s, %d cores, %s, load average (1, 5, 15 min) %s at the start, %s at the end" % (
        cpu, os.cpu_count(), wine, " ".join("%.1f" % v for v in load_at_start),
        " ".join("%.1f" % v for v in os.getloadavg()))


def stop_on_signal(signum, frame):
    raise KeyboardInterrupt("signal %d" % signum)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("source")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--only", choices=("rounds", "watch", "summary"))
    args = parser.parse_args()
    suite = Suite(os.path.abspath(args.root), os.path.abspath(args.source), max(1, args.runs))
    started = time.time()
    # A terminal closed or a kill: the same clean-up as Ctrl+C.
    signal.signal(signal.SIGTERM, stop_on_signal)
    signal.signal(signal.SIGHUP, stop_on_signal)
    forms = {}
    try:
        suite.generate()
        suite.install()
        if args.only in (None, "rounds"):
            suite.make_ram_disk()
        suite.warm_up()
        if args.only in (None, "rounds"):
            suite.measure()
        if args.only in (None, "watch"):
            suite.measure_watch()
        if args.only in (None, "summary"):
            suite.measure_summary()
        suite.clean_up()
        if args.only is None:
            forms = suite.forms()
    except (BenchError, subprocess.CalledProcessError) as e:
        print("bench: %s" % e, file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        print("bench: interrupted", file=sys.stderr)
        return 130
    finally:
        for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            signal.signal(number, signal.SIG_IGN)
        suite.clean_up()
    header = "Machine: " + machine(suite.load_at_start)
    text = report.make(suite, forms)
    print()
    print(header)
    print()
    print(text)
    results = os.path.join(suite.data, "results.md")
    with open(results, "w") as f:
        f.write(header + "\n\n" + text + "\n")
    print()
    print("(%d s in all; the table is also in %s)" % (time.time() - started, results))
    return 0


if __name__ == "__main__":
    sys.exit(main())
