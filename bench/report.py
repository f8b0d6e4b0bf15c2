"""The bench's tables: the measured figures, the ratios with their targets,
where the console converter's time goes, and the watch's idle cost."""
from measured import median, pairwise_median
from bench_settings import ALL_THREADS, CPUS, DISK, RAM_DISK, README_MAP, RUN_TIMES_PARTS, SIZES, TINY
import statistics
import summary_cost
import watch_cost

ROWS = [  # label, title, threads
    ("converter, 1 thread", "console converter (Wine)", 1),
    ("converter", "console converter (Wine)", ALL_THREADS),
    ("converter, picture, 1 thread", "console converter, --picture (Wine)", 1),
    ("converter, picture", "console converter, --picture (Wine)", ALL_THREADS),
    ("window", "window's run (Wine)", ALL_THREADS),
    ("window, slow screen", "window's run, slow screen (Wine)", ALL_THREADS),
    ("converter natively", "converter code natively", 1),
    ("formatting floor", "formatting floor", 1),
    ("formatting floor, two halves at once", "formatting floor, two processes at once, each over half the rows", 2),
    ("numpy savetxt", "numpy savetxt", 1),
]
MAPS = [TINY[0]] + [s[0] for s in SIZES]
FIRST, LARGEST = SIZES[0][0], SIZES[-1][0]


def points_of(name):
    for size in [TINY] + SIZES + [README_MAP]:
        if size[0] == name:
            return size[1] * size[2]
    raise KeyError(name)


class Figures:
    """The medians of one row's runs."""

    def __init__(self, entry):
        self.runs = entry["runs"]
        self.bytes = entry["bytes"]
        self.wall = median([r.wall for r in self.runs])
        self.cpu = median([r.cpu for r in self.runs])
        peaks = [r.peak_kb for r in self.runs if r.peak_kb is not None]
        self.peak_kb = max(peaks) if peaks else None

    def walls(self):
        return [r.wall for r in self.runs]

    def cpus(self):
        return [r.cpu for r in self.runs]


def make(suite, forms):
    figures = {key: Figures(entry) for key, entry in suite.results.items()}

    def get(label, name, place):
        return figures.get((label, name, place))

    # The place of the rows measured where the processor is the limit: the
    # RAM disk, or the disk when there is none.
    cpu_place = RAM_DISK if any(key[2] == RAM_DISK for key in figures) else DISK
    lines = []
    lines.append("| program | place | threads | map | wall s | CPU s | points/s | output MB/s | peak memory MB |")
    lines.append("|---|---|---|---|---|---|---|---|---|")
    for label, title, threads in ROWS:
        for name in MAPS:
            for place in (RAM_DISK, DISK):
                f = get(label, name, place)
                if f is None:
                    continue
                lines.append("| %s | %s | %d | %s | %.3f | %s | %.2f M | %.1f | %s |" % (
                    title, place, threads, name if name != TINY[0] else "100 points", f.wall,
                    "%.3f" % f.cpu if f.cpu is not None else "-", points_of(name) / f.wall / 1e6,
                    f.bytes / f.wall / 1e6, "%.1f" % (f.peak_kb / 1024) if f.peak_kb is not None else "-"))
    dd = get("disk write", LARGEST, DISK)
    if dd:
        lines.append("| dd bs=1M conv=fdatasync (the disk's own speed) | disk | - | %.0f MB, the %s output's size in "
                     "whole MiB | %.3f | %.3f | - | %.1f | - |" % (dd.bytes / 1e6, LARGEST, dd.wall, dd.cpu,
                                                                   dd.bytes / dd.wall / 1e6))
    speeds = processor_speeds(get, cpu_place)
    if speeds:
        lines.append("")
        lines.append("The processors' own speeds (the formatting floor on the %s map pinned to each, wall, medians): %s."
                     % (FIRST, ", ".join("processor %d %.3f s (%.2f of the fastest)" % (cpu, seconds, speed)
                                         for cpu, seconds, speed in speeds)))
    if suite.picture_bytes:
        lines.append("")
        lines.append("| picture (NAME.ctf.png, %s threads) | size MB | its step at the end of the run, s (finished, "
                     "labelled, encoded, written; median) |" % ALL_THREADS)
        lines.append("|---|---|---|")
        for name, title in ((LARGEST, "the %s map" % LARGEST),
                            (README_MAP[0], "the README's map (%d x %d points, 6 phases)" % README_MAP[1:3])):
            if name in suite.picture_bytes:
                seconds = median(suite.picture_seconds.get(name, []))
                lines.append("| %s | %.2f | %s |" % (title, suite.picture_bytes[name] / 1e6,
                                                     "%.3f" % seconds if seconds is not None else "-"))
    lines.append("")
    lines.append("Medians of %d rounds (in each round every program once, in the same order). Places: \"disk\" is "
                 "the build's" % suite.runs)
    lines.append("disk (%s), \"RAM disk\" a folder under /dev/shm (tmpfs) with copies of the maps and the programs."
                 % suite.data)
    if suite.ram_disk_note:
        lines.append("This run had " + suite.ram_disk_note + ".")
    lines.append("Wall time: the console converter's includes starting the program under Wine (see the 100-point "
                 "row), with")
    lines.append("one Wine server running for the whole bench; the window's runs from the click to the count "
                 "message. CPU: user")
    lines.append("and system time of the process (Wine tells none for the window). Memory: peak resident set of")
    lines.append("the process (for the window, its peak working set), Wine's own share included. Threads: those")
    lines.append("that format the point lines (%d: VANTOREL_THREADS unset, the processor count, at most 8; 1: the "
                 "run's own thread;" % ALL_THREADS)
    lines.append("maps under 4096 points always use 1).")

    if forms:
        lines.append("")
        lines.append("| form | ns per call (CPU, median) |")
        lines.append("|---|---|")
        for name, ns in forms.items():
            lines.append("| %s | %.1f |" % (name, ns))

    lines.append("")
    lines.append("| ratio | map | place | value (of the medians) | median of the rounds' ratios | target | met |")
    lines.append("|---|---|---|---|---|---|---|")

    def row(title, name, place, value, pairwise, target, ok, form="%.2f"):
        if value is None:
            lines.append("| %s | %s | %s | - | - | %s | skipped |" % (title, name, place, target))
            return
        text = value if isinstance(value, str) else form % value
        met = "-" if ok is None else ("yes" if ok else "NO")
        lines.append("| %s | %s | %s | %s | %s | %s | %s |" % (
            title, name, place, text, form % pairwise if pairwise is not None else "-", target, met))

    def ratio(title, top, bottom, name, place, limit=None, cpu=False, at_least=False, form="%.2f"):
        """top / bottom, each a (label) at (name, place); limit None: no target."""
        a, b = get(top, name, place), get(bottom, name, place)
        if a is None or b is None:
            target = "-" if limit is None else ("%s %s" % (">=" if at_least else "<=", form % limit))
            row(title, name, place, None, None, target, None, form)
            return
        value = (a.cpu / b.cpu) if cpu else (a.wall / b.wall)
        pairwise = pairwise_median(a.cpus(), b.cpus()) if cpu else pairwise_median(a.walls(), b.walls())
        if limit is None:
            row(title, name, place, value, pairwise, "-", None, form)
        elif at_least:
            row(title, name, place, value, pairwise, ">= " + form % limit, value >= limit, form)
        else:
            row(title, name, place, value, pairwise, "<= " + form % limit, value <= limit, form)

    threads = "%d threads" % ALL_THREADS
    # The split of the work shows on the largest map where the processor is the
    # limit; on 1M Wine's start weighs more, on the disk the disk may be the
    # limit: printed, without a target.
    # Printed for reference: the targets are against the measured perfect
    # split below.
    for place in (RAM_DISK, DISK):
        for name in (FIRST, LARGEST):
            ratio("console converter, %s / 1 thread, wall" % threads, "converter", "converter, 1 thread", name, place)
    for name in (FIRST, LARGEST):
        ratio("console converter, %s / 1 thread, CPU" % threads, "converter", "converter, 1 thread", name, RAM_DISK,
              cpu=True)

    # The perfect split, measured: two formatting floors over the halves of
    # the map at once against one over all of it, in the same rounds. The
    # converter's ideal is its start (the 100-point run) on one thread and the
    # rest at the split's ratio.
    halves, whole = get("formatting floor, two halves at once", LARGEST, cpu_place), get("formatting floor", LARGEST,
                                                                                          cpu_place)
    ratio("the perfect split: two floors over the halves at once / one floor over the whole, wall",
          "formatting floor, two halves at once", "formatting floor", LARGEST, cpu_place)
    ratio("the perfect split, CPU", "formatting floor, two halves at once", "formatting floor", LARGEST, cpu_place,
          cpu=True)
    two, one, start = (get("converter", LARGEST, cpu_place), get("converter, 1 thread", LARGEST, cpu_place),
                       get("converter", TINY[0], DISK))
    if halves and whole and two and one and start:
        def ideal(one_wall, halves_wall, whole_wall):
            return (start.wall + (one_wall - start.wall) * halves_wall / whole_wall) / one_wall

        value = (two.wall / one.wall) / ideal(one.wall, halves.wall, whole.wall)
        pairwise = median([(t / o) / ideal(o, h, w) for t, o, h, w in
                           zip(two.walls(), one.walls(), halves.walls(), whole.walls())])
        row("console converter, %s / 1 thread, wall, against the measured ideal (start + the rest x the perfect "
            "split's ratio: %.2f)" % (threads, ideal(one.wall, halves.wall, whole.wall)), LARGEST, cpu_place, value,
            pairwise, "<= 1.05", value <= 1.05)
        split_cpu = halves.cpu / whole.cpu
        value = (two.cpu / one.cpu) / split_cpu
        pairwise = median([(t / o) / (h / w) for t, o, h, w in
                           zip(two.cpus(), one.cpus(), halves.cpus(), whole.cpus())])
        row("console converter, %s / 1 thread, CPU, against the perfect split's CPU ratio (%.2f)" % (
            threads, split_cpu), LARGEST, cpu_place, value, pairwise, "<= 1.05", value <= 1.05)
    else:
        row("console converter, %s / 1 thread, wall, against the measured ideal" % threads, LARGEST, cpu_place, None,
            None, "<= 1.05", None)

    start, single = get("converter", TINY[0], DISK), get("converter, 1 thread", LARGEST, cpu_place)
    if speeds and start and single:
        # What the machine allows whatever the program does: the program's
        # start (the 100-point run) on one thread, the rest split perfectly
        # over processors of these speeds, against one thread on the fastest.
        total = sum(speed for _, _, speed in speeds[:ALL_THREADS])
        used = min(ALL_THREADS, len(speeds))
        wall = (start.wall + (single.wall - start.wall) / total) / single.wall
        cpu = (start.cpu + (single.cpu - start.cpu) * used / total) / single.cpu
        row("the processors' bound for %s / 1 thread, wall (the start on one, the rest split perfectly; 1 thread "
            "on the fastest)" % threads, LARGEST, cpu_place, wall, None, "-", None)
        row("the processors' bound for %s / 1 thread, CPU (the same)" % threads, LARGEST, cpu_place, cpu, None, "-",
            None)

    # The disk: at most the slower of the RAM disk's run and the disk's own
    # time for the output's bytes, and 15% more.
    disk_run, ram_run = get("converter", LARGEST, DISK), get("converter", LARGEST, RAM_DISK)
    if dd and disk_run:
        scale = disk_run.bytes / dd.bytes
        limit = dd.wall * scale
        row("the disk's time for the %s output (%.0f MB, dd with fdatasync)" % (LARGEST, disk_run.bytes / 1e6),
            LARGEST, DISK, "%.3f s" % limit, None, "-", None)
        if ram_run:
            bound = max(ram_run.wall, limit)
            value = disk_run.wall / bound
            pairwise = pairwise_median(disk_run.walls(), [max(r, d * scale) for r, d in
                                                          zip(ram_run.walls(), dd.walls())])
            row("console converter on the disk / max(RAM disk, the disk's time), %s, wall" % threads, LARGEST, DISK,
                "%.2f (%.3f s / max(%.3f, %.3f) s)" % (value, disk_run.wall, ram_run.wall, limit), pairwise,
                "<= 1.15", value <= 1.15)
        else:
            row("console converter on the disk / max(RAM disk, the disk's time), %s, wall" % threads, LARGEST, DISK,
                None, None, "<= 1.15", None)

    for name in (FIRST, LARGEST):
        ratio("window's run / console converter (%s)" % threads, "window", "converter", name, cpu_place, 1.05)
    # Every round of events costs 30 ms and is due 15 ms after the one before
    # ended: at most (15 + 30) / 15 = 3 times the converter. Were the rounds
    # tied to the points, it would be one round of 30 ms per point (8 hours).
    ratio("window's run on a slow screen / console converter (%s)" % threads, "window, slow screen", "converter",
          FIRST, cpu_place, 3.5)
    ratio("console converter with --picture / without (%s), wall" % threads, "converter, picture", "converter",
          LARGEST, cpu_place, 1.05)
    ratio("console converter with --picture / without (1 thread), wall", "converter, picture, 1 thread",
          "converter, 1 thread", LARGEST, cpu_place, 1.08)
    for name in (FIRST, LARGEST):
        ratio("console converter, 1 thread / formatting floor", "converter, 1 thread", "formatting floor", name,
              cpu_place, 1.5)
        ratio("the same on CPU time", "converter, 1 thread", "formatting floor", name, cpu_place, 1.5, cpu=True)
    ratio("numpy savetxt / console converter (%s)" % threads, "numpy savetxt", "converter", FIRST, cpu_place, 10,
          at_least=True, form="%.1f")
    ratio("numpy savetxt / console converter (1 thread)", "numpy savetxt", "converter, 1 thread", FIRST, cpu_place,
          form="%.1f")

    conv = {name: get("converter", name, DISK) for name in MAPS}
    single = get("converter, 1 thread", LARGEST, DISK)
    if all(conv.values()) and single:
        peaks = {name: conv[name].peak_kb / 1024 for name in MAPS}
        beyond = peaks[LARGEST] - single.peak_kb / 1024
        row("converter peak memory, %s, beyond the same with 1 thread" % threads, LARGEST, DISK,
            "%+.1f MB (%.1f MB in all)" % (beyond, peaks[LARGEST]), None, "< 32 MB", beyond < 32)
        growth = peaks[LARGEST] - peaks[FIRST]
        row("converter peak memory growth, %s to %s (%s)" % (FIRST, LARGEST, threads), LARGEST, DISK,
            "%+.2f MB" % growth, None, "constant (< 1 MB)", abs(growth) < 1)
    watch = suite.watch
    if watch:
        per = watch["per_10_minutes"]["watch"]
        row("the watch's CPU per 10 minutes, idle, rescan every 300 s (its process; the Wine server's below)",
            "%d projects" % watch_cost.PROJECTS, DISK, "%.2f s" % per, None, "<= 1 s", per <= 1)
    summary = getattr(suite, "summary", None)
    if summary:
        row("--update --summary / --update, every project up to date (wall)",
            "%d projects" % summary_cost.PROJECTS, DISK, summary["ratio_of_medians"], summary["ratio"], "<= 2",
            summary["ratio"] <= 2)
        row("the same without the figures kept by the summary before (every picture read)",
            "%d projects" % summary_cost.PROJECTS, DISK,
            statistics.median(summary["cold"]) / statistics.median(summary["alone"]), summary["cold_ratio"], "-", None)
        row(".ctf files opened by --update --summary, %d rounds" % len(summary["summary"]),
            "%d projects" % summary_cost.PROJECTS, DISK, "%d" % summary["ctf_opens"], None, "0",
            summary["ctf_opens"] == 0)
    for name, ns in forms.items():
        if name.startswith("FormatSignificant") or name.startswith("WidthForm"):
            row(name, "-", "-", "%.1f ns" % ns, None, "< 60 ns", ns < 60)
    lines.append("")
    lines.append("Value: the ratio of the two rows' medians; beside it the median of the ratios of the runs of one "
                 "round, the")
    lines.append("figure to trust on a machine whose load changes. A target of \"-\": printed for reference.")

    lines.extend(run_times_table(suite, get))
    if watch:
        lines.extend(watch_table(watch))
    if summary:
        lines.extend(summary_table(summary))
    return "\n".join(lines)


def summary_table(summary):
    return ["", "The summary page over %d projects of %d x %d points in %d folders, all up to date (wall s, each "
            "round's runs one after the other; each --update --summary opened %d pictures for their figures):"
            % (summary_cost.PROJECTS, summary_cost.COLS, summary_cost.ROWS, summary_cost.FOLDERS,
               summary["pictures_opened"]), "",
            "| run | " + " | ".join("round %d" % (i + 1) for i in range(len(summary["alone"]))) + " | median |",
            "|---|" + "---|" * (len(summary["alone"]) + 1),
            "| --update | " + " | ".join("%.3f" % w for w in summary["alone"]) +
            " | %.3f |" % statistics.median(summary["alone"]),
            "| --update --summary | " + " | ".join("%.3f" % w for w in summary["summary"]) +
            " | %.3f |" % statistics.median(summary["summary"]),
            "| the same without the figures kept before | " + " | ".join("%.3f" % w for w in summary["cold"]) +
            " | %.3f |" % statistics.median(summary["cold"])]


def processor_speeds(get, place):
    """[(processor, median seconds, speed relative to the fastest)], the
    fastest first; empty when not measured."""
    times = []
    for cpu in CPUS:
        f = get("formatting floor, processor %d" % cpu, FIRST, place)
        if f is None:
            return []
        times.append((cpu, f.wall))
    fastest = min(seconds for _, seconds in times)
    return sorted(((cpu, seconds, fastest / seconds) for cpu, seconds in times), key=lambda entry: entry[1])


def run_times_table(suite, get):
    lines = ["", "Where the console converter's time goes (%s map, VANTOREL_RUN_TIMES=1, one run of its own per "
             "round; seconds, medians):" % LARGEST, "",
             "| place | threads | wall s, this run | wall s, timed runs | %s | sum of the parts |" %
             " | ".join(RUN_TIMES_PARTS), "|---|---|---|---|%s---|" % ("---|" * len(RUN_TIMES_PARTS))]
    any_line = False
    for place in (RAM_DISK, DISK):
        for threads in (ALL_THREADS, 1):
            rounds = suite.run_times.get((place, threads))
            if rounds is None:
                continue
            suffix = ", 1 thread" if threads == 1 else ""
            this = get("converter, run times line" + suffix, LARGEST, place)
            timed = get("converter" + suffix, LARGEST, place)
            lines_of_runs = [r for r in rounds if r]
            parts = []
            for part in RUN_TIMES_PARTS:
                value = median([r.get(part) for r in lines_of_runs])
                parts.append("%.3f" % value if value is not None else "-")
            total = median([sum(r.get(part, 0.0) for part in RUN_TIMES_PARTS) for r in lines_of_runs])
            any_line = any_line or bool(lines_of_runs)
            lines.append("| %s | %d | %s | %s | %s | %s |" % (
                place, threads, "%.3f" % this.wall if this else "-", "%.3f" % timed.wall if timed else "-",
                " | ".join(parts), "%.3f" % total if total is not None else "-"))
    lines.append("")
    if any_line:
        lines.append("library: calls of the core library; formatting: the point lines (and the picture's colours), "
                     "summed over")
        lines.append("the threads; writing: to the output file; waiting: the run's thread waiting for a block a "
                     "worker formats;")
        lines.append("flush: closing the file (its last bytes, the flush to the disk, putting it in place); picture: "
                     "encoding and")
        lines.append("writing it. With several threads the parts sum to more than the wall time.")
    else:
        lines.append("The console converter wrote no \"run times:\" line (this build does not have it yet): no "
                     "figures.")
    return lines


def watch_table(watch):
    idle, rescan = watch["idle"], watch["rescan"]
    startup_seconds, startup_watch, startup_server = idle["startup"]
    lines = ["", "The watch over %d projects of %d x %d points in %d folders (vantorel-cli --watch; CPU seconds):" %
             (watch_cost.PROJECTS, watch_cost.COLS, watch_cost.ROWS, watch_cost.FOLDERS), "",
             "| | the watch's process | the Wine server, for the watch |", "|---|---|---|"]
    lines.append("| start-up scan (%.1f s) | %.2f | %.2f |" % (startup_seconds, startup_watch, startup_server))
    lines.append("| idle (--rescan %d, %.0f s measured), per 10 minutes | %.3f | %.3f |" % (
        watch_cost.ONCE_A_DAY, idle["seconds"], idle["watch_rate"] * 600,
        max(0.0, idle["server_rate"] - idle["server_baseline"]) * 600))
    lines.append("| one rescan (--rescan %d, %d rescans in %.0f s) | %.3f | %.3f |" % (
        watch_cost.RESCAN_SECONDS, rescan["count"], rescan["seconds"], rescan["watch"], rescan["server"]))
    per = watch["per_10_minutes"]
    lines.append("| per 10 minutes, idle, rescan every 300 s: idle x 600 + 2 rescans | %.3f | %.3f |" % (
        per["watch"], per["server"]))
    lines.append("")
    lines.append("The Wine server's figures are its processor time while the watch ran less its own rate before the "
                 "watch started")
    lines.append("(%.3f s per 10 minutes: Wine's system processes keep it busy too; a share below that rate's noise "
                 "shows as 0)." % (idle["server_baseline"] * 600))
    lines.append("Target: the watch's process, at most 1 s")
    lines.append("per 10 minutes (on Windows the server's work is the system's). The watch's peak memory: %s. This "
                 "row took %.0f s." % ("%.1f MB" % (idle["peak_kb"] / 1024) if idle["peak_kb"] else "unknown",
                                       watch["total_seconds"]))
    return lines
