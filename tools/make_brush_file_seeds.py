#!/usr/bin/env python3
"""Writes the seed corpus of the brush-file fuzz target: small chunk files
(a 132-byte header per chunk: "PAC ", chunk size, compression, stored size,
raw size, 48 reserved bytes, a 64-byte name) holding brushes, carried files
and the damage a hostile file may carry."""
import os
import struct
import sys

def chunk(name, data, compression=0):
    header = b"PAC " + struct.pack("<IiII", len(data) + 132, compression, len(data), len(data))
    header += bytes(48) + name.encode().ljust(64, b"\0")
    return header + data

def number(name, value):
    return chunk(name, struct.pack("<I", value))

def prop(xml):
    return chunk("_Property_", b'<?xml version="1.0" encoding="UTF-8"?>\n' + xml.encode())

SEEDS = {
    "pen": number("_Version_", 1) + prop('<Brush type="pen" name="Pen" R="12"/>')
           + number("_BrushFormat_", 12345),
    "bitmap_with_files": number("_Version_", 1)
           + prop('<Brush type="bitmap" name="Leaf" file="leaf.png" texFile="paper.png"/>')
           + chunk("_ImageFile_", b"\x89PNG\r\n\x1a\nnot really")
           + chunk("_TextureFile_", b"paper") + number("_BrushFormat_", 12345),
    "traversal_names": prop('<Brush type="bitmap" name="x" file="../../escape.png" '
                            'texFile="/etc/passwd"/>')
           + chunk("_ImageFile_", b"x") + chunk("_TextureFile_", b"y"),
    "preset_name": prop('<Brush type="bitmap" name="p" file="preset_dots.png"/>')
           + chunk("_ImageFile_", b"dots"),
    "script": prop('<Brush type="program" name="s" file="draw.bs"/>')
           + chunk("_BrushScript_", b"function main(x, y, p) end"),
    "wrong_mark": number("_BrushFormat_", 54321) + prop('<Brush name="no"/>'),
    "short_version": chunk("_Version_", b"\x01") + prop('<Brush type="airbrush"/>'),
    "unparsable": prop('<Brush name="half'),
    "huge_size_claim": b"PAC " + struct.pack("<IiII", 0xFFFFFFFF, 0, 0x7FFFFFFF, 0x7FFFFFFF)
           + bytes(48) + b"_Property_".ljust(64, b"\0"),
    "deflate_code": chunk("_Property_", b"\x78\x9c\x03\x00\x00\x00\x00\x01", 1),
}

def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "fuzz", "corpus", "brush_file")
    os.makedirs(out, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

if __name__ == "__main__":
    main()
