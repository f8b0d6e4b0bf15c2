"""What the bench's parts share: the maps, the thread count, the places."""
import os

SIZES = [  # name, columns, rows, seed
    ("1M", 1000, 1000, 11),
    ("4M", 2000, 2000, 12),
]
TINY = ("tiny", 10, 10, 10)
# The README's map (scripts/picture.sh): its picture's size and encoding.
README_MAP = ("readme", 360, 240, 7)
README_PHASES = 6
README_STEP = "0.25"
PHASES = 2
# The threads the programs use by default: the processor count, at most 8.
ALL_THREADS = max(1, min(os.cpu_count() or 1, 8))
# The processors the bench may use, each measured on its own.
CPUS = sorted(os.sched_getaffinity(0))[:8]
DISK, RAM_DISK = "disk", "RAM disk"
# The parts of the console converter's "run times:" line.
RUN_TIMES_PARTS = ("library", "formatting", "writing", "waiting", "flush", "picture")
