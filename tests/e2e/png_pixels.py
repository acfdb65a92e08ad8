#!/usr/bin/env python3
"""Writes and reads small 8-bit RGBA PNG files for the clipboard scenario.

  png_pixels.py write FILE   the scenario's 16 by 8 picture with alpha
  png_pixels.py read FILE    "W H" and then one "x y RRGGBBAA" line per pixel
                             that is not fully transparent
"""
import struct
import sys
import zlib


def picture():
    rows = []
    for y in range(8):
        row = []
        for x in range(16):
            alpha = 0 if (x + y) % 5 == 0 else (40 + x * 13 + y * 7) % 256
            row.append((x * 16, 255 - y * 30, (x * y * 9) % 256, alpha))
        rows.append(row)
    return rows


def write(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw)))
        f.write(chunk(b"IEND", b""))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {6: 4, 2: 3}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise SystemExit("unexpected PNG form %r" % (header,))
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, pos = [], bytearray(stride), 0
    zero = bytes(stride)
    prev_zero = True
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        # Below an empty row every predictor gives 0: an all-zero line stays
        # empty, which keeps a large empty canvas quick to read.
        if prev_zero and line == zero:
            rows.append(None)
            prev = line
            continue
        prev_zero = False
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = prev[i]
            corner = prev[i - channels] if i >= channels else 0
            line[i] = (line[i] + (0, left, up, (left + up) // 2, paeth(left, up, corner))[kind]) & 0xFF
        rows.append([tuple(line[x * channels:(x + 1) * channels]) + ((255,) if channels == 3 else ())
                     for x in range(width)])
        prev = line
        prev_zero = line == zero
    return width, height, rows


def show(size_rows):
    width, height, rows = size_rows
    print(width, height)
    for y, row in enumerate(rows):
        for x, px in enumerate(row or ()):
            if px[3]:
                print(x, y, "%02X%02X%02X%02X" % px)


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2], picture())
    else:
        show(read(sys.argv[2]))
