#!/usr/bin/env python3
"""Reads a PNG or APNG file with Python's zlib and Pillow, independently of
the program's reader, and prints one line per frame:

  frame N WxH raw=BYTES adler=XXXXXXXX rgba=SHA256 rgb=SHA256

Each frame's image data (the IDAT chunks of the default image, the fdAT
chunks of a later frame, their sequence numbers taken off) must be one
zlib stream that ends exactly where the frame's data ends, with nothing
after it, whose Adler-32 is that of the bytes it holds, and whose bytes
are the frame's filtered rows to the byte (a filter byte and the row's
pixels for every row). Every chunk's CRC must hold. The digests are of
the frame's pixels as Pillow decodes them (8-bit RGBA, the colour of
clear pixels taken as black, and RGB), so a caller compares them with
what it meant to write. A file of another kind (a BMP) gives its one
picture's line, without raw and adler.

Prints what is wrong and exits 1 when any of that fails.

  png_frames_check.py FILE
"""
import hashlib
import struct
import sys
import zlib

import numpy
from PIL import Image

Image.MAX_IMAGE_PIXELS = None

CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def fail(text):
    print("png_frames_check: " + text)
    sys.exit(1)


def chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("no PNG signature")
    at = 8
    while at < len(data):
        if at + 12 > len(data):
            fail("a chunk is cut at byte %d" % at)
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if len(body) != length or at + 12 + length > len(data):
            fail("chunk %r at byte %d is cut" % (kind, at))
        crc = struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0]
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            fail("chunk %r at byte %d has a wrong CRC" % (kind, at))
        yield kind, body
        at += 12 + length
        if kind == b"IEND":
            if at != len(data):
                fail("%d bytes after IEND" % (len(data) - at))
            return
    fail("no IEND")


def frames(data):
    """(width, height, data) of each frame, the default image first."""
    header = None
    out = []
    current = None  # [width, height, bytearray]
    default_is_frame = False
    for kind, body in chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
            current = [header[0], header[1], bytearray()]
        elif kind == b"fcTL":
            width, height = struct.unpack(">II", body[4:12])
            if out or (current is not None and current[2]):
                out.append(current)
                current = [width, height, bytearray()]
            else:
                default_is_frame = True
                current = [width, height, bytearray()]
        elif kind == b"IDAT":
            current[2] += body
        elif kind == b"fdAT":
            current[2] += body[4:]
    if current is not None and current[2]:
        out.append(current)
    if header is None:
        fail("no IHDR")
    return header, out, default_is_frame


def check_stream(number, width, height, header, stream):
    depth, colour, interlace = header[2], header[3], header[6]
    if interlace:
        fail("frame %d is interlaced" % number)
    row = (width * CHANNELS[colour] * depth + 7) // 8
    expected = height * (row + 1)
    inflater = zlib.decompressobj()
    try:
        raw = inflater.decompress(bytes(stream)) + inflater.flush()
    except zlib.error as e:
        fail("frame %d's stream does not inflate: %s" % (number, e))
    if not inflater.eof:
        fail("frame %d's stream has no end (%d bytes inflated)" % (number, len(raw)))
    if inflater.unused_data:
        fail("frame %d has %d bytes after its stream's end" % (number, len(inflater.unused_data)))
    if len(raw) != expected:
        fail("frame %d holds %d bytes, not its %d rows of %d" % (number, len(raw), height, row + 1))
    adler = struct.unpack(">I", bytes(stream[-4:]))[0]
    if adler != zlib.adler32(raw) & 0xFFFFFFFF:
        fail("frame %d's Adler-32 %08x is not its bytes' %08x" % (number, adler, zlib.adler32(raw)))
    for y in range(height):
        if raw[y * (row + 1)] > 4:
            fail("frame %d's row %d has filter %d" % (number, y, raw[y * (row + 1)]))
    return len(raw), adler


def digests(image):
    """RGBA with the colour of clear pixels taken as black (a clear pixel's
    colour is not the picture's), and RGB."""
    rgba = numpy.array(image.convert("RGBA"))
    rgb = numpy.ascontiguousarray(rgba[:, :, :3])
    rgba[rgba[:, :, 3] == 0] = 0
    return hashlib.sha256(rgba.tobytes()).hexdigest(), hashlib.sha256(rgb.tobytes()).hexdigest()


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(b"\x89PNG"):
        image = Image.open(path)
        rgba, rgb = digests(image)
        print("frame 0 %dx%d rgba=%s rgb=%s" % (image.width, image.height, rgba, rgb))
        return
    header, found, _ = frames(data)
    lines = []
    for number, (width, height, stream) in enumerate(found):
        raw, adler = check_stream(number, width, height, header, stream)
        lines.append([number, width, height, raw, adler])
    image = Image.open(path)
    count = getattr(image, "n_frames", 1)
    if count != len(lines):
        fail("Pillow sees %d frames, the chunks hold %d" % (count, len(lines)))
    for line in lines:
        image.seek(line[0])
        if image.size != (line[1], line[2]):
            fail("Pillow's frame %d is %dx%d" % (line[0], image.width, image.height))
        rgba, rgb = digests(image)
        print("frame %d %dx%d raw=%d adler=%08x rgba=%s rgb=%s" % (line[0], line[1], line[2], line[3], line[4],
                                                                   rgba, rgb))


if __name__ == "__main__":
    main()
