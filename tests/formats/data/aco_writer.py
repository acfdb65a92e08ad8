# Writes swatch files the way the published layout describes them, without
# the program's own writer: big-endian 16-bit numbers, a version 1 section
# of (space, w, x, y, z) entries, and optionally a version 2 section whose
# entries also carry a UTF-16 name with its length and terminating zero.
import struct
import sys

RGB, HSB, CMYK, LAB, GREY, OTHER = 0, 1, 2, 7, 8, 3

ENTRIES = [
    (RGB, 0xFF00, 0x8000, 0x0000, 0, "Orange"),
    (HSB, 21845, 65535, 65535, 0, "Vert \u00e9meraude"),
    (CMYK, 0, 65535, 65535, 65535, "\u6731\u8272 cyan"),
    (LAB, 10000, 0, 0, 0, "Blanc"),
    (LAB, 5000, 0, 0, 0, "Grau 50"),
    (LAB, 5429, 8080, 6989, 0, "Rouge \U0001F3A8"),
    (OTHER, 1, 2, 3, 4, "skipped"),
    (GREY, 5000, 0, 0, 0, "\u0421\u0435\u0440\u044b\u0439"),
    (GREY, 10000, 0, 0, 0, "Black"),
]


def section(version, entries):
    out = struct.pack(">HH", version, len(entries))
    for space, w, x, y, z, name in entries:
        out += struct.pack(">HHHHH", space, w & 0xFFFF, x & 0xFFFF, y & 0xFFFF, z & 0xFFFF)
        if version == 2:
            text = name.encode("utf-16-be")
            out += struct.pack(">I", len(text) // 2 + 1) + text + b"\0\0"
    return out


folder = sys.argv[1]
with open(folder + "/v1.aco", "wb") as f:
    f.write(section(1, ENTRIES))
with open(folder + "/v1v2.aco", "wb") as f:
    f.write(section(1, ENTRIES) + section(2, ENTRIES))
with open(folder + "/v2.aco", "wb") as f:
    f.write(section(2, ENTRIES))
