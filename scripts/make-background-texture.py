#!/usr/bin/env python3
"""Writes resources/MainBackgroundTextureV2.png, the paper texture behind the
program's panels: warm off-white paper with a clean, slightly lighter centre,
low-frequency mottling, faint grain, sparse horizontal scuffs and darker worn
patches along the border, deepest in the corners.

Plain Python 3 (zlib only), fixed seed: the same file on every run. The build
uses the committed PNG; run this only to change the picture:

    scripts/make-background-texture.py [output.png]
"""

import math
import os
import random
import struct
import sys
import zlib

WIDTH, HEIGHT = 1644, 957
SEED = 20240611

# Paper colours (RGB). The centre is a touch lighter than the average; worn
# patches move towards a warm grey-brown.
CENTRE = (247.0, 242.0, 234.0)
BORDER = (240.0, 233.0, 223.0)
WORN = (196.0, 183.0, 164.0)


def smooth(t):
    return t * t * (3.0 - 2.0 * t)


def clamp(v, lo, hi):
    return lo if v < lo else hi if v > hi else v


def value_noise(rng, cell, width, height):
    """Smoothly interpolated random values in -1..1 on a grid of `cell` pixels."""
    gw = width // cell + 2
    gh = height // cell + 2
    grid = [[rng.uniform(-1.0, 1.0) for _ in range(gw)] for _ in range(gh)]

    xi = [0] * width
    xf = [0.0] * width
    for x in range(width):
        p = x / cell
        xi[x] = int(p)
        xf[x] = smooth(p - int(p))

    out = []
    for y in range(height):
        p = y / cell
        gy = int(p)
        fy = smooth(p - gy)
        top, bottom = grid[gy], grid[gy + 1]
        row = [a + (b - a) * fy for a, b in zip(top, bottom)]
        out.append([row[i] + (row[i + 1] - row[i]) * f for i, f in zip(xi, xf)])
    return out


def add_layers(rng, layers, width, height):
    """Sum of value-noise octaves, each (cell size, weight)."""
    total = [[0.0] * width for _ in range(height)]
    for cell, weight in layers:
        noise = value_noise(rng, cell, width, height)
        for y in range(height):
            t, n = total[y], noise[y]
            for x in range(width):
                t[x] += n[x] * weight
    return total


def scuff_field(rng, width, height):
    """Sparse, faint, roughly horizontal streaks: a few pixels tall, tapered ends."""
    field = [[0.0] * width for _ in range(height)]
    for _ in range(46):
        length = rng.uniform(60.0, 360.0)
        x0 = rng.uniform(-40.0, width - length + 40.0)
        y0 = rng.uniform(8.0, height - 8.0)
        # fainter in the clean middle, stronger towards the border
        edge = max(abs(x0 + length / 2 - width / 2) / (width / 2), abs(y0 - height / 2) / (height / 2))
        amount = rng.uniform(2.0, 4.5) * (0.45 + 0.8 * edge)
        sign = -1.0 if rng.random() < 0.7 else 0.6
        thickness = rng.uniform(1.1, 1.8)
        drift = rng.uniform(-3.0, 3.0)
        wobble = rng.uniform(0.5, 1.5)
        for x in range(max(0, int(x0)), min(width, int(x0 + length) + 1)):
            u = (x - x0) / length
            if u < 0.0 or u > 1.0:
                continue
            taper = math.sin(math.pi * u) ** 0.7
            yc = y0 + drift * u + wobble * math.sin(u * 9.0)
            for y in range(max(0, int(yc - 4)), min(height, int(yc + 5))):
                d = (y - yc) / thickness
                field[y][x] += sign * amount * taper * math.exp(-d * d)
    return field


def build_image():
    rng = random.Random(SEED)
    w, h = WIDTH, HEIGHT

    mottle = add_layers(rng, [(260, 1.0), (110, 0.6), (46, 0.35)], w, h)
    grain = value_noise(rng, 2, w, h)
    wear_shape = add_layers(rng, [(150, 1.0), (60, 0.55), (22, 0.3)], w, h)
    scuffs = scuff_field(rng, w, h)

    edge_w, edge_h = w / 6.0, h / 6.0
    pixels = bytearray()
    for y in range(h):
        ty = clamp(1.0 - min(y, h - 1 - y) / edge_h, 0.0, 1.0)
        mrow, grow, wrow, srow = mottle[y], grain[y], wear_shape[y], scuffs[y]
        pixels.append(0)  # filter byte, replaced when the rows are encoded
        for x in range(w):
            tx = clamp(1.0 - min(x, w - 1 - x) / edge_w, 0.0, 1.0)
            # rounded contours: a hard max(tx, ty) shows the rectangle's diagonals
            border = min(1.0, (tx ** 3 + ty ** 3) ** (1.0 / 3.0))
            corner = tx * ty

            # paper: lighter middle, mottled
            base = smooth(border)
            r = CENTRE[0] + (BORDER[0] - CENTRE[0]) * base
            g = CENTRE[1] + (BORDER[1] - CENTRE[1]) * base
            b = CENTRE[2] + (BORDER[2] - CENTRE[2]) * base
            m = mrow[x] * (1.6 + 1.4 * base)

            # worn patches: only in the outer sixth, irregular, deepest in the corners
            reach = 0.5 * border ** 2.4 + 0.75 * corner ** 1.2
            patch = smooth(clamp(0.5 + 0.75 * wrow[x], 0.0, 1.0))
            wear = clamp(reach * (0.25 + 0.75 * patch), 0.0, 0.55)

            r = r + (WORN[0] - r) * wear
            g = g + (WORN[1] - g) * wear
            b = b + (WORN[2] - b) * wear

            shade = m + grow[x] * 1.3 + srow[x]
            pixels.append(int(clamp(r + shade, 0.0, 252.0) + 0.5))
            pixels.append(int(clamp(g + shade, 0.0, 252.0) + 0.5))
            pixels.append(int(clamp(b + shade * 0.92, 0.0, 252.0) + 0.5))
    return pixels


def encode_rows(raw, width, height):
    """PNG rows with the Up or Sub filter, whichever gives smaller residuals."""
    stride = width * 3
    out = bytearray()
    previous = bytes(stride)
    for y in range(height):
        start = y * (stride + 1) + 1
        row = raw[start:start + stride]
        up = bytes((row[i] - previous[i]) & 0xFF for i in range(stride))
        sub = bytes((row[i] - (row[i - 3] if i >= 3 else 0)) & 0xFF for i in range(stride))
        cost = lambda data: sum(v if v < 128 else 256 - v for v in data)
        if cost(up) <= cost(sub):
            out.append(2)
            out += up
        else:
            out.append(1)
            out += sub
        previous = row
    return bytes(out)


def write_png(path, width, height, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8-bit RGB, not interlaced
    data = zlib.compress(encode_rows(raw, width, height), 9)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", data))
        f.write(chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "MainBackgroundTextureV2.png")
    write_png(target, WIDTH, HEIGHT, build_image())


if __name__ == "__main__":
    main()
