#!/usr/bin/env python3
"""Draws examples/sample_panel.png: an 800 by 600 instrument panel to lay
gauges over (blue-grey paint, a glareshield, instrument cut-outs, placards
and screws). Only the standard library: PNG is written with zlib.

    python3 examples/make_sample_panel.py examples/sample_panel.png

With --window it draws instead the background bitmap of the example panel
window (examples/demo_panel/panel.cfg): the same paint with a cut-out for
the radar altimeter, its knob and buttons (which the gauge does not draw)
under its mouse areas, and a recess for the flap lights, as a Windows BMP
of 8 bits a pixel (a colour table of the picture's own colours) or 24.

    python3 examples/make_sample_panel.py --window [--bits 8|24] panel.bmp
"""
import math
import struct
import sys
import zlib

W, H = 800, 600
PAINT = (52, 58, 66)


def panel():
    px = [[PAINT] * W for _ in range(H)]

    def put(x, y, c):
        if 0 <= x < W and 0 <= y < H:
            px[y][x] = c

    def rect(x0, y0, x1, y1, c):
        for y in range(max(y0, 0), min(y1, H)):
            row = px[y]
            for x in range(max(x0, 0), min(x1, W)):
                row[x] = c

    def disc(cx, cy, r, c):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    put(x, y, c)

    def ring(cx, cy, r0, r1, c):
        for y in range(cy - r1, cy + r1 + 1):
            for x in range(cx - r1, cx + r1 + 1):
                d = math.hypot(x - cx, y - cy)
                if r0 <= d <= r1:
                    put(x, y, c)

    # Paint shading: a little lighter toward the bottom, and a fine grain.
    for y in range(H):
        shade = int(6 * y / H)
        for x in range(W):
            grain = ((x * 7 + y * 13) % 5) - 2
            px[y][x] = tuple(max(0, min(255, v + shade + grain)) for v in PAINT)

    # Glareshield along the top, with its lip.
    rect(0, 0, W, 34, (28, 30, 34))
    rect(0, 34, W, 38, (70, 74, 80))

    # Instrument cut-outs in two rows, each with a bezel and four screws.
    for row, cy in enumerate((150, 330)):
        for i in range(3):
            cx = 300 + i * 170
            ring(cx, cy, 70, 76, (96, 100, 108))
            disc(cx, cy, 70, (18, 20, 22))
            for a in (45, 135, 225, 315):
                sx = cx + int(82 * math.cos(math.radians(a)))
                sy = cy + int(82 * math.sin(math.radians(a)))
                disc(sx, sy, 3, (140, 144, 150))
                put(sx - 1, sy, (60, 62, 66))
                put(sx, sy, (60, 62, 66))
                put(sx + 1, sy, (60, 62, 66))

    # Placards: white on black, and an amber caution strip.
    for i, x in enumerate((250, 420, 590)):
        rect(x, 238, x + 100, 250, (235, 235, 230))
        rect(x + 2, 240, x + 98, 248, (20, 20, 20))
        for k in range(6 + i):
            rect(x + 8 + k * 12, 242, x + 14 + k * 12, 246, (235, 235, 230))
    rect(250, 430, 760, 442, (230, 160, 30))
    for x in range(250, 760, 24):
        for y in range(430, 442):
            for d in range(12):
                if (x + d + y) % 24 < 12:
                    put(x + d, y, (24, 24, 24))

    # A row of switches near the bottom.
    for i in range(8):
        x = 270 + i * 60
        rect(x, 480, x + 30, 540, (34, 36, 40))
        rect(x + 11, 490, x + 19, 520, (180, 184, 190))
        disc(x + 15, 490, 5, (210, 214, 220))
    return px


def window():
    """The example window: paint and glareshield, the radar altimeter's
    cut-out at (470, 150) to (772, 452), the flap lights' recess around
    (300, 80) to (374, 110), a row of switches."""
    px = [[PAINT] * W for _ in range(H)]
    for y in range(H):
        shade = int(6 * y / H)
        for x in range(W):
            grain = ((x * 7 + y * 13) % 5) - 2
            px[y][x] = tuple(max(0, min(255, v + shade + grain)) for v in PAINT)

    def fill(x0, y0, x1, y1, c):
        for y in range(max(y0, 0), min(y1, H)):
            for x in range(max(x0, 0), min(x1, W)):
                px[y][x] = c

    def round_shape(cx, cy, r0, r1, c):
        for y in range(cy - r1, cy + r1 + 1):
            for x in range(cx - r1, cx + r1 + 1):
                if 0 <= x < W and 0 <= y < H and r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1:
                    px[y][x] = c

    fill(0, 0, W, 34, (28, 30, 34))
    fill(0, 34, W, 38, (70, 74, 80))
    # The altimeter's cut-out: a bezel ring round the 302-pixel dial, four
    # screws at the corners of its square.
    cx, cy = 470 + 151, 150 + 151
    round_shape(cx, cy, 0, 151, (18, 20, 22))
    round_shape(cx, cy, 151, 158, (96, 100, 108))
    for sx, sy in ((cx - 140, cy - 140), (cx + 140, cy - 140), (cx - 140, cy + 140),
                   (cx + 140, cy + 140)):
        round_shape(sx, sy, 0, 4, (140, 144, 150))
        fill(sx - 2, sy, sx + 3, sy + 1, (60, 62, 66))
    controls(fill, round_shape, 470, 150)
    # The flap lights' recess with a white placard strip under it.
    fill(292, 72, 382, 118, (70, 74, 80))
    fill(295, 75, 379, 115, (18, 20, 22))
    fill(300, 122, 374, 130, (235, 235, 230))
    fill(302, 124, 372, 128, (20, 20, 20))
    # Switches along the bottom, right of the pedestal.
    for i in range(7):
        x = 260 + i * 70
        fill(x, 500, x + 30, 560, (34, 36, 40))
        fill(x + 11, 510, x + 19, 540, (180, 184, 190))
        round_shape(x + 15, 510, 0, 5, (210, 214, 220))
    return px


# Letters 3 by 5, drawn twice as large: the button labels.
GLYPHS = {
    "A": ("010", "101", "111", "101", "101"), "R": ("110", "101", "110", "101", "101"),
    "M": ("101", "111", "111", "101", "101"), "D": ("110", "101", "101", "101", "110"),
    "I": ("111", "010", "010", "010", "111"), "S": ("011", "100", "010", "001", "110"),
}


def controls(fill, round_shape, gx, gy):
    """The radar altimeter's knob and its two buttons, which the gauge does
    not draw, under its mouse areas for a gauge at (gx, gy): the knob over
    both halves (x 0 to 62, y 210 to 254 of the gauge) with a groove between
    them, a minus on the lowering half and a plus on the raising one; the
    disarm button at (43, 258), the arm button at (30, 276), 26 by 15."""
    dark, edge, face, mark = (34, 36, 40), (140, 144, 150), (84, 88, 96), (235, 235, 230)
    kx, ky = gx + 31, gy + 232
    round_shape(kx, ky, 0, 22, edge)
    round_shape(kx, ky, 0, 20, face)
    for a in range(0, 360, 20):  # the knurled rim
        x = kx + round(21 * math.cos(math.radians(a)))
        y = ky + round(21 * math.sin(math.radians(a)))
        fill(x, y, x + 1, y + 1, dark)
    fill(kx - 1, ky - 20, kx + 2, ky + 21, dark)
    fill(kx - 15, ky - 1, kx - 6, ky + 2, mark)  # minus
    fill(kx + 6, ky - 1, kx + 15, ky + 2, mark)  # plus
    fill(kx + 9, ky - 4, kx + 12, ky + 5, mark)

    def button(x, y, label, colour):
        fill(x, y, x + 26, y + 15, edge)
        fill(x + 1, y + 1, x + 25, y + 14, dark)
        left = x + (26 - (8 * len(label) - 2)) // 2
        for i, letter in enumerate(label):
            for row, bits in enumerate(GLYPHS[letter]):
                for col, bit in enumerate(bits):
                    if bit == "1":
                        px0 = left + 8 * i + 2 * col
                        fill(px0, y + 3 + 2 * row, px0 + 2, y + 5 + 2 * row, colour)

    button(gx + 43, gy + 258, "DIS", mark)
    button(gx + 30, gy + 276, "ARM", (230, 160, 30))


def write_bmp(path, px, bits):
    """A Windows BMP, bottom row first: 8 bits with a colour table of the
    picture's colours in sorted order, or 24 bits."""
    h, w = len(px), len(px[0])
    if bits == 8:
        colours = sorted({c for row in px for c in row})
        if len(colours) > 256:
            sys.exit("make_sample_panel: %d colours do not fit an 8-bit bitmap" % len(colours))
        index = {c: i for i, c in enumerate(colours)}
        table = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)
        stride = (w + 3) // 4 * 4
        rows = b"".join(bytes(index[c] for c in row) + b"\0" * (stride - w) for row in reversed(px))
    else:
        colours, table = [], b""
        stride = (w * 3 + 3) // 4 * 4
        rows = b"".join(bytes(v for r, g, b in row for v in (b, g, r)) + b"\0" * (stride - 3 * w)
                        for row in reversed(px))
    offset = 14 + 40 + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, 0, len(rows), 2835, 2835,
                       len(colours), 0)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + info + table + rows)


def write_png(path, px):
    raw = b"".join(b"\0" + bytes(v for c in row for v in c) for row in px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    args = sys.argv[1:]
    if args and args[0] == "--window":
        bits = 8
        if len(args) > 2 and args[1] == "--bits":
            bits = int(args[2])
            args = [args[0]] + args[3:]
        if bits not in (8, 24) or len(args) != 2:
            sys.exit("usage: make_sample_panel.py --window [--bits 8|24] <panel.bmp>")
        write_bmp(args[1], window(), bits)
    else:
        write_png(args[0] if args else "sample_panel.png", panel())
