#!/usr/bin/env python3
"""Writes the program's icon, app/vantorel.ico: the logo's grain map in a
rounded square. A few grains, each in an orientation colour (mixtures of red,
green and blue, as in an inverse pole figure key), with dark boundaries and a
dark rim, so that it still reads at 16 pixels.

Sizes 16, 32 and 48 are 32-bit bitmaps with alpha; 256 is a PNG (as Windows
stores large icons). Only the standard library is used and the result is the
same on every run:

    python3 tools/make_icon.py app/vantorel.ico
"""

import struct
import sys
import zlib

SIZES = (16, 32, 48, 256)
SUBSAMPLES = 4  # per axis, for smooth edges
GRAIN_COUNT = 7
CORNER = 0.2  # corner radius, as a part of the side
RIM = 0.045  # dark rim, as a part of the side


class Sequence:
    """The logo's fixed sequence (64-bit linear congruential), so every run
    gives the same grains."""

    def __init__(self, seed=0x5EED):
        self.state = seed

    def next(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return (self.state >> 11) / 9007199254740992.0


def orientation_colour(random):
    # A point spread evenly over the colour triangle.
    root, v = random.next() ** 0.5, random.next()
    r, g, b = 1 - root, root * (1 - v), root * v
    top = max(r, g, b)
    return tuple(round(60 + 195 * c / top) for c in (r, g, b))


def make_grains():
    random = Sequence()
    grains = []
    # Spread over a jittered 3 x 3 grid less two cells, so that no grain is
    # too small to see at 16 pixels.
    cells = [(i, j) for j in range(3) for i in range(3)][:GRAIN_COUNT + 2]
    for index, (i, j) in enumerate(cells):
        x = (i + 0.2 + 0.6 * random.next()) / 3
        y = (j + 0.2 + 0.6 * random.next()) / 3
        colour = orientation_colour(random)
        if index % 4 != 3:  # leave two cells to their neighbours
            grains.append((x, y, colour))
    return grains[:GRAIN_COUNT]


def inside_distance(x, y):
    """Distance from (x, y) in the unit square to the rounded square's edge,
    positive inside."""
    dx = max(CORNER - x, x - (1 - CORNER))
    dy = max(CORNER - y, y - (1 - CORNER))
    if dx > 0 and dy > 0:
        return CORNER - (dx * dx + dy * dy) ** 0.5
    return CORNER - max(dx, dy, 0.0)


def render(size, grains):
    """Rows of (r, g, b, a) from the top, not premultiplied."""
    boundary = max(1.0, size / 40) / size  # about one pixel at every size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            red = green = blue = covered = 0.0
            for sy in range(SUBSAMPLES):
                for sx in range(SUBSAMPLES):
                    x = (px + (sx + 0.5) / SUBSAMPLES) / size
                    y = (py + (sy + 0.5) / SUBSAMPLES) / size
                    edge = inside_distance(x, y)
                    if edge < 0:
                        continue
                    distances = sorted(((gx - x) ** 2 + ((gy - y) * 1.15) ** 2) ** 0.5 for gx, gy, _ in grains)
                    nearest = min(grains, key=lambda g: (g[0] - x) ** 2 + ((g[1] - y) * 1.15) ** 2)
                    if edge < RIM or distances[1] - distances[0] < boundary:
                        colour = (40, 44, 52)
                    else:
                        colour = nearest[2]
                    red += colour[0]
                    green += colour[1]
                    blue += colour[2]
                    covered += 1
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                alpha = covered / SUBSAMPLES ** 2
                row.append((round(red / covered), round(green / covered), round(blue / covered), round(255 * alpha)))
        rows.append(row)
    return rows


def bitmap_entry(rows):
    """A 32-bit BITMAPINFOHEADER image: height doubled for the mask, rows from
    the bottom, BGRA, then the AND mask (all zero: alpha decides)."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask_row = ((size + 31) // 32) * 4
    return header + pixels + bytes(mask_row * size)


def png_entry(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    size = len(rows)
    raw = b"".join(b"\0" + bytes(channel for pixel in row for channel in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon_file(images):
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for size, image in images:
        side = 0 if size == 256 else size
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset + len(data))
        data += image
    return directory + entries + data


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUT.ico")
    grains = make_grains()
    images = []
    for size in SIZES:
        rows = render(size, grains)
        images.append((size, png_entry(rows) if size == 256 else bitmap_entry(rows)))
    with open(sys.argv[1], "wb") as out:
        out.write(icon_file(images))


if __name__ == "__main__":
    main()
