#!/usr/bin/env python3
"""What a user might write instead of the converter: numpy.savetxt of the
same eleven columns from a project's binary points file.

Usage: numpy_savetxt.py PROJECT.cpr OUTPUT
"""
import os
import sys

import numpy as np


def read_grid(path):
    grid, section = {}, ""
    with open(path, "rb") as f:
        for raw in f:
            line = raw.rstrip(b"\r\n").decode("latin-1")
            if not line or line[0] in ";#":
                continue
            if line.startswith("["):
                section = line
                continue
            key, _, value = line.partition("=")
            grid[(section, key)] = value
    return grid


def main():
    project, output = sys.argv[1], sys.argv[2]
    g = read_grid(project)
    cols, rows = int(g[("[Project]", "XCells")]), int(g[("[Project]", "YCells")])
    xstep, ystep = float(g[("[Header]", "XStep")]), float(g[("[Header]", "YStep")])
    points_file = os.path.join(os.path.dirname(project), g[("[Points]", "File")])
    rec = np.dtype([("e1", "<f8"), ("e2", "<f8"), ("e3", "<f8"), ("mad", "<f8"),
                    ("phase", "<i4"), ("bands", "<i4"), ("error", "<i4"),
                    ("bc", "<i4"), ("bs", "<i4")])
    pts = np.fromfile(points_file, dtype=rec, count=cols * rows)
    n = cols * rows
    idx = np.arange(n)
    table = np.empty((n, 11))
    table[:, 0] = pts["phase"]
    table[:, 1] = (idx % cols) * xstep
    table[:, 2] = (idx // cols) * ystep
    table[:, 3] = pts["bands"] & 0xFF
    table[:, 4] = pts["error"] & 0xFF
    table[:, 5] = np.degrees(pts["e1"])
    table[:, 6] = np.degrees(pts["e2"])
    table[:, 7] = np.degrees(pts["e3"])
    table[:, 8] = pts["mad"]
    table[:, 9] = pts["bc"] & 0xFF
    table[:, 10] = pts["bs"] & 0xFF
    fmt = ["%d", "%.4f", "%.4f", "%d", "%d", "%.3f", "%.3f", "%.3f", "%.4f", "%d", "%d"]
    with open(output, "wb") as out:
        # The column line as the converter writes it (no tab at its end), then
        # the points, each line ending in a tab like the converter's.
        out.write(b"Phase\tX\tY\tBands\tError\tEuler1\tEuler2\tEuler3\tMAD\tBC\tBS\r\n")
        np.savetxt(out, table, fmt=fmt, delimiter="\t", newline="\t\r\n")


if __name__ == "__main__":
    main()
