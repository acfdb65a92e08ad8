#!/usr/bin/env python3
"""Writes the three axis badges of the 3D dialog (resources/images/obj3d_*.png).

Each is a 16 x 16 badge: a rounded square in the axis colour with its letter
in white. The corners are pure blue (0xff0000ff), the colour the 3D view
leaves out when it blits a badge, so only the badge shows.
"""
import os
import struct
import sys
import zlib

KEY = (0, 0, 255)
LETTERS = {
    "x": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
}
COLOURS = {"x": (220, 40, 40), "y": (30, 160, 40), "z": (40, 90, 210)}
SIZE = 16


def badge(axis):
    rows = []
    glyph = LETTERS[axis]
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            corner = (x in (0, SIZE - 1)) and (y in (0, SIZE - 1))
            px = KEY if corner else COLOURS[axis]
            gx, gy = (x - 3) // 2, (y - 1) // 2
            if 3 <= x < 13 and 1 <= y < 15 and glyph[gy][gx] == "1":
                px = (255, 255, 255)
            row.append(px)
        rows.append(row)
    return rows


def png(rows):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "resources", "images")
    for axis in LETTERS:
        with open(os.path.join(out, "obj3d_%s.png" % axis), "wb") as f:
            f.write(png(badge(axis)))


if __name__ == "__main__":
    main()
