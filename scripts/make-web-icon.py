#!/usr/bin/env python3
"""Writes the web page's icon: a square PNG of four columns of bricks.

Usage: make-web-icon.py OUT.png [SIZE]   (SIZE in pixels, default 192)
Only the standard library is needed.
"""
import struct
import sys
import zlib


def rounded_rect(pixels, size, x0, y0, x1, y1, radius, colour):
    for y in range(max(0, int(y0)), min(size, int(y1))):
        for x in range(max(0, int(x0)), min(size, int(x1))):
            cx = min(max(x + 0.5, x0 + radius), x1 - radius)
            cy = min(max(y + 0.5, y0 + radius), y1 - radius)
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius:
                pixels[y * size + x] = colour


def draw(size):
    background = (28, 30, 48)
    pixels = [background] * (size * size)
    # Column heights and brick colours, bottom first: a board in the middle of a game.
    columns = [
        [(236, 94, 76), (247, 178, 52), (96, 196, 120)],
        [(80, 150, 236), (236, 94, 76)],
        [(247, 178, 52), (160, 110, 230), (80, 150, 236), (96, 196, 120)],
        [(96, 196, 120)],
    ]
    margin = size * 0.1
    gap = size * 0.03
    width = (size - 2 * margin - 3 * gap) / 4
    height = width * 0.8
    for i, bricks in enumerate(columns):
        x0 = margin + i * (width + gap)
        for j, colour in enumerate(bricks):
            y1 = size - margin - j * (height + gap)
            rounded_rect(pixels, size, x0, y1 - height, x0 + width, y1, width * 0.18, colour)
    return pixels


def png(size, pixels):
    rows = b"".join(b"\x00" + b"".join(struct.pack("BBB", *pixels[y * size + x]) for x in range(size))
                    for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: make-web-icon.py OUT.png [SIZE]")
    try:
        size = int(sys.argv[2]) if len(sys.argv) == 3 else 192
    except ValueError:
        sys.exit("make-web-icon.py: SIZE must be a whole number of pixels, not '%s'" % sys.argv[2])
    if not 16 <= size <= 1024:
        sys.exit("make-web-icon.py: SIZE must be from 16 to 1024")
    with open(sys.argv[1], "wb") as out:
        out.write(png(size, draw(size)))


if __name__ == "__main__":
    main()
