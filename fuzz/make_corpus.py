#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/: small valid and broken chunk
files for the chunk reader, zlib streams and Base64 texts for the codecs, and
tile streams and document tile blocks for their loaders.
Run from the repository root; the output is committed."""
import base64
import os
import struct
import zlib

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def header(name, code, stored, raw):
    h = b"PAC " + struct.pack("<IiII", (stored + 132) & 0xFFFFFFFF, code, stored, raw)
    h += bytes(48) + name.encode().ljust(64, b"\0")
    return h


def stored(name, data):
    return header(name, 0, len(data), len(data)) + data


def deflated(name, data):
    z = zlib.compress(data, 6)
    return header(name, 1, len(z), len(data)) + z


def put(folder, name, data):
    os.makedirs(os.path.join(root, folder), exist_ok=True)
    with open(os.path.join(root, folder, name), "wb") as f:
        f.write(data)


text = b"layer pixels " * 40
pac = {
    "stored_one": stored("a", b"hello"),
    "deflated_one": deflated("a", text),
    "two_chunks": stored("thumbnail", b"\x89PNG....") + deflated("a", text),
    "empty_chunks": stored("a", b"") + header("b", 1, 0, 0),
    "duplicate_names": stored("a", b"first") + stored("a", b"second"),
    "leading_bytes": bytes(range(20)) + stored("a", b"after offset"),
    "truncated_data": stored("a", b"0123456789")[:-4],
    "truncated_header": stored("a", b"x")[:90],
    "wrong_tag": b"PAK" + stored("a", b"x")[3:],
    "size_past_end": header("a", 0, 1000, 1000) + b"xy",
    "size_seeks_back": header("b", 0, 0xFFFFFF7C, 0xFFFFFF7C) + stored("a", b"x"),
    "raw_not_stored": header("a", 0, 4, 0x7FFFFFFF) + b"abcd",
    "huge_raw": header("a", 1, 8, 0xFFFFFFF0) + zlib.compress(b"")[:8],
    "bad_code": header("a", 9, 3, 3) + b"abc",
    "garbage_after": stored("b", b"x") + b"not a header at all" * 8,
}
for name, data in pac.items():
    put("pac_reader", name, data)

# Codec inputs: first byte picks the output capacity (2^(b % 21)).
codec = {
    "zlib_small": b"\x0a" + zlib.compress(text),
    "zlib_bomb": b"\x04" + zlib.compress(bytes(1 << 20), 9),
    "zlib_truncated": b"\x10" + zlib.compress(text)[:-5],
    "zlib_garbage": b"\x08" + b"\x78\x9c\xff\xff\xff\x00garbage",
    "zlib_empty": b"\x00" + zlib.compress(b""),
    "b64_plain": b"\x05" + b"Zm9vYmFy",
    "b64_padded": b"\x05" + b"Zm9vYg==",
    "b64_only_pad": b"\x05" + b"==",
    "b64_short": b"\x05" + b"A",
    "b64_partial": b"\x05" + b"Zm9vYmF",
    "b64_noise": b"\x05" + b"!!**==\n\r  \x00\xff",
}
for name, data in codec.items():
    put("codecs", name, data)

# Tile streams: first byte picks the depth (value mod 5: 1, 8, 16, 32, 64
# bits), the rest is the stream. Snappy blocks are written by a minimal
# encoder (literals and 2-byte-offset copies), so no Snappy module is needed.
TILE_BYTES = {0: 2048, 1: 16384, 2: 32768, 3: 65536, 4: 131072}
VALUE_WIDTH = {0: 1, 1: 1, 2: 2, 3: 4, 4: 8}


def i32(v):
    return struct.pack("<i", v)


def padded(b):
    return b + bytes(-len(b) % 4)


def varint(n):
    out = b""
    while n >= 0x80:
        out += bytes([(n & 0x7F) | 0x80])
        n >>= 7
    return out + bytes([n])


def snappy_literal(chunk):
    n = len(chunk)
    if n <= 60:
        return bytes([(n - 1) << 2]) + chunk
    if n <= 256:
        return bytes([60 << 2, n - 1]) + chunk
    return bytes([61 << 2]) + struct.pack("<H", n - 1) + chunk


def snappy_block(data, period=None):
    """One Snappy raw block of data; with a period, data must repeat with it
    and is coded as one literal period followed by copies."""
    out = varint(len(data))
    if period is None:
        for k in range(0, len(data), 65536):
            out += snappy_literal(data[k:k + 65536])
        return out
    out += snappy_literal(data[:period])
    left = len(data) - period
    while left:
        n = min(64, left)
        out += bytes([((n - 1) << 2) | 2]) + struct.pack("<H", period)
        left -= n
    return out


def t_empty(c, r):
    return i32(c) + i32(r) + i32(128)


def t_uniform(depth, c, r, value):
    return padded(i32(c) + i32(r) + i32(255) + value.to_bytes(VALUE_WIDTH[depth], "little"))


def t_raw(c, r, px):
    return padded(i32(c) + i32(r) + i32(0) + i32(len(px)) + px)


def t_snappy(c, r, z):
    return padded(i32(c) + i32(r) + i32(2) + i32(len(z)) + z)


def tile_stream(depth, entries, count=None):
    n = len(entries) if count is None else count
    return bytes([depth]) + i32(n) + b"".join(entries)


def pattern(depth, period=8):
    return (bytes(range(1, period + 1)) * (TILE_BYTES[depth] // period + 1))[:TILE_BYTES[depth]]


mixed32 = tile_stream(3, [t_uniform(3, 0, 0, 0x80FF0000), t_empty(5, 5),
                          t_snappy(1, 0, snappy_block(pattern(3), 8)), t_empty(1, 1)])
tiles = {
    "no_entries": tile_stream(1, []),
    "uniform8": tile_stream(1, [t_uniform(1, 0, 0, 7), t_empty(1, 0)]),
    "raw1": tile_stream(0, [t_raw(0, 0, pattern(0)), t_uniform(0, 1, 1, 1)]),
    "snappy1_literal": tile_stream(0, [t_snappy(2, 1, snappy_block(pattern(0)))]),
    "snappy8_copies": tile_stream(1, [t_snappy(0, 1, snappy_block(pattern(1), 8))]),
    "uniform16": tile_stream(2, [t_uniform(2, 2, 0, 0xBEEF)]),
    "mixed32": mixed32,
    "uniform64": tile_stream(4, [t_uniform(4, 0, 0, 0xFFFF123456789ABC)]),
    "snappy64_copies": tile_stream(4, [t_snappy(0, 0, snappy_block(pattern(4), 8))]),
    "repeated_position": tile_stream(1, [t_uniform(1, 0, 0, 3),
                                         t_snappy(0, 0, snappy_block(pattern(1), 8)), t_empty(0, 0)]),
    "truncated": mixed32[:len(mixed32) - 40],
    "count_too_big": tile_stream(1, [t_empty(0, 0)], count=1000),
    "negative_count": tile_stream(1, [], count=-5),
    "bad_kind": tile_stream(1, [t_uniform(1, 0, 0, 1), i32(1) + i32(0) + i32(7)]),
    "outside_grid": tile_stream(1, [t_uniform(1, 3, 0, 1)]),
    "raw_wrong_length": tile_stream(1, [t_raw(0, 0, pattern(0))]),
    "snappy_wrong_size": tile_stream(1, [t_snappy(0, 0, snappy_block(pattern(0), 8))]),
    "snappy_garbage": tile_stream(1, [t_snappy(0, 0, varint(16384) + b"\xa5" * 40)]),
    "bit_value_two": tile_stream(0, [t_uniform(0, 0, 0, 2)]),
}
for name, data in tiles.items():
    put("tile_stream", name, data)

# Document tile blocks: first byte picks the depth (mod 5), then the block.
# Records: column, row, kind (0 zlib, 1 Snappy), length, data, padding.


def b_record(c, r, kind, data, length=None):
    n = len(data) if length is None else length
    return padded(i32(c) + i32(r) + i32(kind) + i32(n) + data)


def b_block(depth, records, count=None, size=128):
    n = len(records) if count is None else count
    if n == 0 and count is None:
        return bytes([depth]) + i32(0)
    return bytes([depth]) + i32(n) + i32(size) + b"".join(records)


def b_zlib(depth, period=8):
    return zlib.compress(pattern(depth, period), 6)


mixed_block = b_block(3, [b_record(0, 0, 0, b_zlib(3)),
                          b_record(2, 1, 1, snappy_block(pattern(3), 8))])
blocks = {
    "empty": b_block(1, []),
    "zlib1": b_block(0, [b_record(1, 1, 0, b_zlib(0))]),
    "zlib8_uniform": b_block(1, [b_record(0, 0, 0, zlib.compress(bytes([255]) * 16384, 6))]),
    "snappy16": b_block(2, [b_record(2, 0, 1, snappy_block(pattern(2), 8))]),
    "mixed32": mixed_block,
    "zlib64": b_block(4, [b_record(1, 0, 0, b_zlib(4))]),
    "unknown_kind": b_block(1, [b_record(0, 0, 7, b"abc"), b_record(1, 0, 0, b_zlib(1))]),
    "truncated": mixed_block[:len(mixed_block) - 30],
    "negative_length": b_block(1, [b_record(0, 0, 0, b"", length=-16)]),
    "length_past_end": b_block(1, [b_record(0, 0, 0, b_zlib(1), length=100000)]),
    "count_too_big": b_block(1, [b_record(0, 0, 0, b_zlib(1))], count=1000),
    "tile_size_256": b_block(1, [b_record(0, 0, 0, b_zlib(1))], size=256),
    "column_outside": b_block(1, [b_record(3, 0, 0, b_zlib(1))]),
    "zlib_short": b_block(1, [b_record(0, 0, 0, zlib.compress(b"x" * 100))]),
    "zlib_garbage": b_block(1, [b_record(0, 0, 0, b"\x78\x9c\xff\xff\xff\x00garbage")]),
    "snappy_wrong_size": b_block(1, [b_record(0, 0, 1, snappy_block(pattern(0), 8))]),
    "good_then_bad": b_block(1, [b_record(0, 0, 0, b_zlib(1)), b_record(0, 5, 0, b_zlib(1))]),
}
for name, data in blocks.items():
    put("tile_blocks", name, data)


def kvp_layer_chunks_corpus():
    """Seeds of fuzz_kvp_layer_chunks: the reader byte (0 layer pixels,
    1 mask, 2 materials, 3 bare row blocks), the kind or depth byte, the XML
    length, the XML text standing for the "Layer" element, then the chunk
    file (for mode 3 the row blocks)."""
    def seed(mode, pick, xml, tail=b""):
        x = xml.encode()
        return bytes([mode, pick]) + struct.pack("<H", len(x)) + x + tail

    def block(records):
        if not records:
            return i32(0)
        return i32(len(records)) + i32(128) + b"".join(records)

    def record(c, r, kind, data):
        return padded(i32(c) + i32(r) + i32(kind) + i32(len(data)) + data)

    def rows(width, bits, ys, fill=0x5A):
        row = bytes([fill]) * ((width + 63) // 64 * 64 * bits // 8)
        return b"".join(i32(y) + row for y in ys)

    tile32 = zlib.compress(pattern(3), 6)
    tile16 = snappy_block(pattern(2), 8)
    good32 = stored("layer0img", block([record(1, 0, 0, tile32)]))
    pixels = '<Layer bin="layer0img" binType="2" width="300" height="200"/>'
    legacy = '<Layer bin="a" binType="%s" width="%d" height="%d"/>'
    mask = '<Layer><LayerMask %s/></Layer>'
    bitmap = ('<Material type="bitmap" width="100" height="3" bpp="32" x="12" y="-3" '
              'mulx="2" muly="0.5" rot="0.25" bin="layer0overlay0"/>')
    frames = ('<Material type="frameRect" x0="1" fw="2" red="300"/>'
              '<Material type="framePoly" num="3" x0="0" y0="0" x1="10" y1="0" x2="5" y2="8"/>')
    seeds = {
        "pixels32_zlib": seed(0, 3, pixels, good32),
        "pixels16_snappy": seed(0, 2, pixels, stored("layer0img", block([record(2, 1, 1, tile16)]))),
        "pixels_text": seed(0, 5, pixels, good32),
        "pixels_count_zero": seed(0, 3, pixels, stored("layer0img", block([]))),
        "pixels_missing": seed(0, 4, pixels, stored("other", block([]))),
        "pixels_outside": seed(0, 3, pixels, stored("layer0img", block([record(9, 0, 0, tile32)]))),
        "pixels_truncated": seed(0, 3, pixels, stored("layer0img", block([record(1, 0, 0, tile32)])[:-50])),
        "pixels_size_mismatch": seed(0, 3, pixels.replace("300", "301"), good32),
        "pixels_huge": seed(0, 3, pixels.replace("300", "70000"), good32),
        "pixels_bad_width": seed(0, 1, pixels.replace("300", "3x0"), good32),
        "legacy64": seed(0, 4, legacy % ("0", 256, 10), deflated("a", rows(256, 64, [0, 4, 9]))),
        "legacy8_cut": seed(0, 1, legacy % ("", 100, 10), deflated("a", rows(100, 8, [1, 2])[:-3])),
        "legacy1": seed(0, 0, legacy % ("1", 300, 200), stored("a", rows(300, 1, [0, 199, 200, -1]))),
        "legacy32_uniform": seed(0, 3, legacy % ("1", 128, 128), deflated("a", rows(128, 32, range(128), 0xFF))),
        "mask_block": seed(1, 0, mask % 'width="260" height="150" ofsx="-5" ofsy="3" link="false" '
                           'enabled="false" binType="2" bin="layer0mask"',
                           stored("layer0mask", block([record(2, 1, 1, tile16)]))),
        "mask_rows": seed(1, 0, mask % 'width="100" height="200" binType="1" bin="m"',
                          deflated("m", rows(100, 16, [130, -1, 200, 5]))),
        "mask_rows_cut": seed(1, 0, mask % 'width="100" height="200" binType="1" bin="m"',
                              stored("m", rows(100, 16, [3])[:-2])),
        "mask_unknown_kind": seed(1, 0, mask % 'width="40" height="30" binType="7" bin="m"',
                                  stored("m", b"12345")),
        "mask_no_size": seed(1, 0, mask % 'link="yes"'),
        "mask_bad_numbers": seed(1, 0, mask % 'width="abc" ofsx="1e3"'),
        "mask_over_budget": seed(1, 0, mask % 'width="65535" height="65535" binType="2" bin="m"',
                                 stored("m", block([]))),
        "materials": seed(2, 0, "<Layer>" + bitmap + frames + "</Layer>",
                          deflated("layer0overlay0", rows(100, 32, [0, 2]))),
        "materials_rows_cut": seed(2, 0, "<Layer>" + bitmap + "</Layer>",
                                   deflated("layer0overlay0", rows(100, 32, [0])[:-1])),
        "materials_empty_chunk": seed(2, 0, "<Layer>" + bitmap + "</Layer>", deflated("layer0overlay0", b"")),
        "materials_bad_count": seed(2, 0, '<Layer><Material type="frameRect"/>'
                                    '<Material type="framePoly" num="1000000"/></Layer>'),
        "materials_nan": seed(2, 0, "<Layer>" + bitmap.replace('mulx="2"', 'mulx="nan"') + "</Layer>"),
        "rows32": seed(3, 3, "", rows(300, 32, [0, 5, 199])),
        "rows1_cut": seed(3, 0, "", rows(300, 1, [3])[:-1]),
        "rows64": seed(3, 4, "", rows(300, 64, [128])),
        "rows16": seed(3, 2, "", rows(300, 16, [-5, 7])),
        "rows8_empty": seed(3, 1, ""),
    }
    for name, data in seeds.items():
        put("kvp_layer_chunks", name, data)


kvp_layer_chunks_corpus()


def kvp_records_corpus():
    """Seeds of fuzz_kvp_records: the XML text of one record element, then,
    after a NUL byte, the chunk file that image and text objects read their
    row blocks from (chunks "v0", "v1", ... by object index)."""
    def seed(xml, chunks=None):
        return xml.encode() + (b"\0" + chunks if chunks is not None else b"")

    def rows(width, bits, ys, fill=0x5A):
        row = bytes([fill]) * ((width + 63) // 64 * 64 * bits // 8)
        return b"".join(i32(y) + row for y in ys)

    shapes = ('<Layer><S type="rect" x="10" y="-20" w="300" h="40" round="true" roundRate="0.25" '
              'c="102030" name="box"/><S type="ellipse" x="1" y="2" w="3" h="4" visible="false" '
              'alpha="100"/><S type="frect" r="9" x="100" y="50" w="-20" h="-5"/>'
              '<S type="poly" oddEven="true" p="0,0,12.5,3,,7.25,100.125"/>'
              '<S type="frame" r="4" p="1,1,50,1,50,60"/><S type="line" r="2" p="-3,4,5,-6"/>'
              '<S r="3" m="0.5" a="128" alpha="128" p="1,2,0,3,4,0,5,6,0"/>'
              '<S type="comic" name="page" innerWidth="18.2" open="true"/>'
              '<S type="3d" x="0" y="0" w="640" h="480"/><S type="star" name="n"/></Layer>')
    images = ('<Layer><S type="img" x="5" y="6" width="64" height="4" bpp="32" dpi="350" '
              'zoomx="1.5" zoomy="0.25" repeatx="3" bin="v0"/>'
              '<S type="img" width="100" height="130" bpp="8"/>'
              '<S type="img" width="130" height="3" bpp="1"/>'
              '<S type="text" font="Sans" unit="pixel" cs="24" align="center" edgePixel="2" '
              'edgeColor="FF0000" ofsx="7" ofsy="8" width="64" height="2" bpp="32">'
              '<Line text="Hello"/><Line text=""/></S></Layer>')
    chunks = (deflated("v0", rows(64, 32, [0, 3])) + stored("v1", rows(100, 8, [129, 0]))
              + deflated("v2", rows(130, 1, [2])) + stored("v3", rows(64, 32, [1])))
    unified = ('<Brush type="unified" name="u" R="12" curR="6" alpha="0.8" pp="true" '
               'ppFadeFunc="smooth"><uUnified uDest="mono" uOrder="below" uEraser="true" '
               'uEraseThrough="true"/><uStroke uEnabled="true" uMerge="mask" uDraw="normal" '
               'uInterval="0.25" uSizeMul="1.5" uOpacity="0.75" uAA="on" uStrokeColor="spec" '
               'uStrokeColorSpec="#123456" uStrokeMix="wc" uWcAround="10" uScatterEnabled="true" '
               'uScatterTimes="4" uColorJitterHue="5" uOfsXPer="-12.5" uTextureFile="paper.png" '
               'uTextureOp="2" uTextureBrightness="-20.5" uTipIndex="random" uTipOrder="descend">'
               '<uSizeControl><uInput uType="speed" uPoints="0 0.2 0.5 0.9 1 1"/></uSizeControl>'
               '<uWcWaterControl><uInput uType="azimuth"/></uWcWaterControl>'
               '<uTextureEffectControl><uInput uType="pressure" uPoints="0 1 1 0.5"/>'
               '</uTextureEffectControl><uTips><uTip uType="circle"/><uTip uType="bmp" '
               'uFile="leaf.png" uRotAlong="false" uRotDeg="45" uMul="150" uColor="spec" '
               'uColorSpec="#ABCDEF"/><uTip uType="path" uPath="M 0 0 L 10 0 L 10 10 Z" '
               'uPathRule="nonZero"/></uTips></uStroke><uStroke uEnabled="true"/></Brush>')
    def pen_samples(points):
        """The exact sample block of a pen stroke: per sample x, y, pressure,
        altitude, twist, azimuth, extra (doubles) and the time (int32)."""
        return base64.b64encode(b"".join(struct.pack("<7di", *p) for p in points)).decode()

    exact = ('<Layer><Pen><Obj width="7.12346" aa="false" r="32" g="64" b="96" eraser="true">'
             '<Info type="pen" R="3.33333" curR="7.12346" alpha="0.777778"/>'
             '<V x="0.1" y="300" p="0.1"/><V x="14.3857" y="284.444" p="0.203093"/>'
             '<Exact seed="-123456" curved="false" window="12" fgAlpha="128" bg="FF102030" '
             'pressureExp="0.8123" radius="7.123456789" opacity="0.33333333" curR="7.123456789" '
             'R="3.3333333333333335" alpha="0.7777777777" sizeExp="1.25" interpolation="2" '
             'name="ink" group="3" n="2">'
             + pen_samples([(0.1, 300.0, 0.1, 0.83, 0.0, 1 / 3, 0.0, 5000),
                            (100 / 7 + 0.1, 300 - 2 ** 0.5 * 11, 0.1 + 1 / 9.7, 0.83, 0.015625,
                             1 / 3, 0.05, 5007)])
             + '</Exact></Obj></Pen></Layer>')
    seeds = {
        "shapes": seed(shapes),
        "images_with_chunks": seed(images, chunks),
        "images_without_chunks": seed(images),
        "image_chunk_cut": seed(images, deflated("v0", rows(64, 32, [0])[:-7])),
        "image_chunk_bad_zlib": seed(images, header("v0", 1, 8, 100) + b"\x78\x9c\xff\xff\0\1\2\3"),
        "image_too_wide": seed('<Layer><S type="img" width="70000" height="1" bpp="8"/></Layer>',
                               stored("v0", rows(64, 8, [0]))),
        "bad_number": seed('<Layer><S type="rect" x="ten"/></Layer>'),
        "bad_points": seed('<Layer><S type="poly" p="1,2,x"/></Layer>'),
        "huge_geometry": seed('<Layer><S type="frect" x="-2147483648" w="-1e300" r="1e12"/></Layer>'),
        "pen_brush": seed('<Brush type="pen" name="p" R="5000" control="5" correction="-7" '
                          'pressWidth="true" drawColor="spec" drawColorFixedR="255" aa="off"/>'),
        "bitmap_upgrade": seed('<Brush type="bitmap" R="5" option0="50" option1="1" option2="1" '
                               'option3="0" option4="1" option5="7" file="../../x.png" '
                               'texFile="t.png" texOp="mul2" texRandom="true"/>'),
        "script_brush": seed('<Brush type="program" file="C:\\s\\ink.lua" option0="-50"/>'),
        "unified_brush": seed(unified),
        "brush_bad_real": seed('<Brush type="air" R="4" alpha="dim"/>'),
        "pen_strokes": seed('<Layer><Pen><Obj width="12.5" aa="true" r="255" g="0" b="0">'
                            '<Info type="wc" R="12.5" alpha="0.5"/><V x="1234.57" y="10"/>'
                            '<V x="3" y="4" p="0.25"/></Obj><Obj width="5000" eraser="true" '
                            'r="257"><V p="1.7"/></Obj><Obj/></Pen></Layer>'),
        "pen_bad_sample": seed('<Layer><Pen><Obj><V x="1" y="nan"/></Obj></Pen></Layer>'),
        "pen_exact": seed(exact),
        # Blocks for another count, cut short, outside Base64, holding NaN;
        # values far outside their ranges.
        "pen_exact_unsound": seed('<Layer><Pen><Obj><V x="3" y="4"/><Exact n="2">AAAA</Exact>'
                                  '</Obj><Obj><V x="3" y="4"/><Exact n="1">' + "A" * 79 + '*'
                                  '</Exact></Obj><Obj><V/><Exact n="1">'
                                  + pen_samples([(float("nan"), 0, 1, 0, 0, 0, 0, 0)])
                                  + '</Exact></Obj><Obj><Exact pressureExp="1e300" '
                                  'opacity="-7" fgAlpha="300" window="100000" group="-9" '
                                  'interpolation="9" curR="1e-300"/></Obj></Pen></Layer>'),
        "pen_exact_bad_number": seed('<Layer><Pen><Obj><Exact bg="GG000000"/></Obj></Pen></Layer>'),
        "text": seed('<S type="text" font="Serif" unit="pt" cs="abc" cm="2" bold="true" '
                     'align="right" rotRad="0.5" edgePixel2="3" edgeColor2="00FF00">'
                     '<Line text="a"/></S>'),
        "deep": seed("<a>" * 200),
        # A UTF-8 lead byte right before the end: the parser must not step
        # over the terminator.
        "utf8_cut_at_end": b'<Layer><S type="text" edgeColor="FF\xc4\xc4',
    }
    for name, data in seeds.items():
        put("kvp_records", name, data)


kvp_records_corpus()


def kvp_vector_object_corpus():
    """Seeds of fuzz_kvp_records for the object records' geometry: curves
    with their third values, comic pages, and 3D scenes with their view,
    counters, solids, cameras and meshes."""
    def seed(xml):
        return xml.encode()

    scene = ('<Layer><S type="3d" name="scene" x="10" y="20" w="320" h="240" culling="true" '
             'shadowing="false"><ObjectCount camera="2" box="3" plane="1" roof="4" stairway="5"/>'
             '<Camera ax="1" ay="2" az="3" distance="450" rx="-0.25" ry="1.5" rz="0.125" '
             'angle="60"/><Objects>'
             '<Object type="camera" ax="0" ay="50" az="0" distance="300" rx="-0.5" ry="0" '
             'rz="0" angle="45" defaultCamera="true" name="Camera1" visible="true" '
             'color="FF0000" billboard="false"/>'
             '<Object type="box" x="10" y="20" z="30" px="5" py="0" pz="-5" rx="0.25" ry="0.5" '
             'rz="-1" divlong="4" divshort="2" name="Box1" visible="true" color="123456" '
             'billboard="true"/>'
             '<Object type="plane_xz" x="400" z="300" stage="true" visible="false"/>'
             '<Object type="roof" x="100" y="20" z="30" m="0.25"/>'
             '<Object type="stairway" x="100" y="20" z="20" n="100000"/>'
             '<Object type="obj" x="2" y="2" z="1"><Vertices><Vertex x="0" y="0" z="0"/>'
             '<Vertex x="4" y="0" z="0"/><Vertex x="4" y="2" z="0"/><Vertex x="0" y="2" z="1"/>'
             '</Vertices><Mesh><Face num="3" idx0="0" idx1="1" idx2="2"/>'
             '<Face num="4" idx0="0" idx1="1" idx2="2" idx3="3"/>'
             '<Face num="4" idx0="0" idx1="1" idx2="2" idx3="99"/>'
             '<Face num="5" idx0="0" idx1="1" idx2="2"/></Mesh></Object>'
             '<Object px="3" name="plain"/><Object type="camera"/></Objects></S></Layer>')
    seeds = {
        "vector_curves": seed('<Layer><S r="3" m="0.5" p="1,2,0.5,3,4,-7,5.125,6,0"/>'
                              '<S r="1" p="1,2,9,3,4"/><S p=",,1,2,3,,"/></Layer>'),
        "vector_comic_pages": seed('<Layer><S type="comic" innerWidth="18" innerHeight="26.8" '
                                   'outerWidth="21" outerHeight="29.7" cutSize="0.5" open="true" '
                                   'openOffset="0.75"/><S type="comic"/></Layer>'),
        "vector_3d_scene": seed(scene),
        "vector_3d_bare": seed('<Layer><S type="3d"/><S type="3d"><Camera ax="1" distance="50"/>'
                               '<Objects><Object type="obj"/></Objects></S></Layer>'),
        "vector_3d_bad_number": seed('<Layer><S type="3d"><Objects><Object type="box" x="wide"/>'
                                     '</Objects></S></Layer>'),
    }
    for name, data in seeds.items():
        put("kvp_records", name, data)


kvp_vector_object_corpus()


def png_reader_corpus():
    """Seeds for the PNG reader: plain PNGs of each colour type (interlaced
    too), animations with both default-image layouts, an embedded profile,
    and broken files named after their fault."""

    def chunk(kind, payload=b"", crc_delta=0):
        crc = (zlib.crc32(kind + payload) + crc_delta) & 0xFFFFFFFF
        return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", crc)

    def ihdr(w, h, depth, ctype, interlace=0):
        return chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, ctype, 0, 0, interlace))

    def actl(frames, plays=0):
        return chunk(b"acTL", struct.pack(">II", frames, plays))

    def fctl(seq, w, h, x=0, y=0, num=1, den=10, dispose=0, blend=0):
        return chunk(b"fcTL", struct.pack(">IIIIIHHBB", seq, w, h, x, y, num, den, dispose, blend))

    def fdat(seq, data):
        return chunk(b"fdAT", struct.pack(">I", seq) + data)

    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
    sig = b"\x89PNG\r\n\x1a\n"
    iend = chunk(b"IEND")

    def rows(w, h, depth, ctype, x0=0, y0=0, dx=1, dy=1, seed=1, filt=0):
        """Packed rows of a pass (filter type filt, values from a counter)."""
        out = b""
        bpp = max(1, channels[ctype] * depth // 8)
        prior = None
        for y in range(y0, h, dy):
            bits = "".join(format((seed * 31 + x * 7 + y * 13 + c) % (1 << depth), "0%db" % depth)
                           for x in range(x0, w, dx) for c in range(channels[ctype]))
            bits += "0" * (-len(bits) % 8)
            raw = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
            line = bytearray(raw)
            if filt == 1:
                line = bytearray((raw[i] - (raw[i - bpp] if i >= bpp else 0)) & 0xFF
                                 for i in range(len(raw)))
            elif filt == 2 and prior is not None:
                line = bytearray((raw[i] - prior[i]) & 0xFF for i in range(len(raw)))
            out += bytes([filt if (filt != 2 or prior is not None) else 0]) + bytes(line)
            prior = raw
        return out

    def data(w, h, depth, ctype, interlace=0, seed=1, filt=0):
        if not interlace:
            return zlib.compress(rows(w, h, depth, ctype, seed=seed, filt=filt))
        raw = b""
        for x0, y0, dx, dy in ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4),
                               (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)):
            if x0 < w and y0 < h:
                raw += rows(w, h, depth, ctype, x0, y0, dx, dy, seed)
        return zlib.compress(raw)

    def png(w, h, depth, ctype, extra=b"", interlace=0, filt=0):
        return (sig + ihdr(w, h, depth, ctype, interlace) + extra
                + chunk(b"IDAT", data(w, h, depth, ctype, interlace, filt=filt)) + iend)

    palette = chunk(b"PLTE", bytes(range(48))) + chunk(b"tRNS", bytes([0, 128, 255]))
    idat44 = chunk(b"IDAT", data(4, 4, 8, 6))
    anim_first = (sig + ihdr(4, 4, 8, 6) + actl(3) + fctl(0, 4, 4) + idat44
                  + fctl(1, 2, 2, 1, 1, dispose=1, blend=1) + fdat(2, data(2, 2, 8, 6, seed=2))
                  + fctl(3, 3, 1, 0, 3, dispose=2) + fdat(4, data(3, 1, 8, 6, seed=3)) + iend)
    anim_hidden = (sig + ihdr(4, 4, 8, 6) + actl(2) + idat44
                   + fctl(0, 4, 4, blend=1) + fdat(1, data(4, 4, 8, 6, seed=4))
                   + fctl(2, 1, 1, 3, 3) + fdat(3, data(1, 1, 8, 6, seed=5)) + iend)
    profile = chunk(b"iCCP", b"sRGB\0\0" + zlib.compress(b"acsp" * 64))
    good = png(5, 3, 8, 6)
    seeds = {
        "grey1": png(13, 5, 1, 0),
        "grey16_interlaced": png(9, 9, 16, 0, interlace=1),
        "palette4_trns": png(7, 6, 4, 3, palette),
        "rgb8_sub": png(6, 4, 8, 2, filt=1),
        "rgb16_up": png(3, 5, 16, 2, filt=2),
        "grey_alpha8": png(4, 4, 8, 4),
        "rgba8_interlaced": png(11, 10, 8, 6, interlace=1),
        "rgba16": png(3, 3, 16, 6),
        "with_profile": png(2, 2, 8, 6, profile),
        "apng_default_first": anim_first,
        "apng_hidden_default": anim_hidden,
        "bad_crc": sig + ihdr(5, 3, 8, 6) + chunk(b"IDAT", data(5, 3, 8, 6), 1) + iend,
        "truncated": good[:len(good) - 20],
        "length_past_end": sig + ihdr(4, 4, 8, 6) + struct.pack(">I", 100000) + b"IDAT" + b"x" * 8,
        "huge_header": sig + ihdr(0x7FFFFFFF, 0x7FFFFFFF, 8, 6) + idat44 + iend,
        "bomb": sig + ihdr(16, 16, 8, 0) + chunk(b"IDAT", zlib.compress(bytes(1 << 20), 9)) + iend,
        "frame_outside": (sig + ihdr(4, 4, 8, 6) + actl(2) + fctl(0, 4, 4) + idat44
                          + fctl(1, 4, 4, 2, 2) + fdat(2, data(4, 4, 8, 6)) + iend),
        "fdat_before_idat": (sig + ihdr(4, 4, 8, 6) + actl(1) + fctl(0, 4, 4)
                             + fdat(1, data(4, 4, 8, 6)) + idat44 + iend),
        "zero_frames": sig + ihdr(4, 4, 8, 6) + actl(0) + idat44 + iend,
        "bad_filter": sig + ihdr(2, 2, 8, 0) + chunk(b"IDAT", zlib.compress(b"\x07ab\x00cd")) + iend,
    }
    for name, payload in seeds.items():
        put("png_reader", name, payload)


png_reader_corpus()


def kvp_document_corpus():
    """Seeds of fuzz_kvp_document: whole kvp files (header, XML part, chunk
    part) with layers of every kind, and broken ones named after their
    fault."""
    def kvp(xml, bin=b"", reserved=0, xml_length=None, magic=b"kvipack\0"):
        x = xml.encode("utf-8")
        n = len(x) if xml_length is None else xml_length
        return magic + struct.pack("<III", reserved, n, len(bin)) + x + bin

    def block(records):
        if not records:
            return i32(0)
        return i32(len(records)) + i32(128) + b"".join(records)

    def record(c, r, kind, data):
        return padded(i32(c) + i32(r) + i32(kind) + i32(len(data)) + data)

    def rows(width, bits, ys, fill=0x5A):
        row = bytes([fill]) * ((width + 63) // 64 * 64 * bits // 8)
        return b"".join(i32(y) + row for y in ys)

    pixels32 = block([record(1, 0, 0, zlib.compress(pattern(3), 6))])
    pixels8 = block([record(0, 1, 1, snappy_block(pattern(1), 8))])
    mask16 = block([record(2, 1, 1, snappy_block(pattern(2), 8))])
    chunks = (deflated("thumb", bytes(256 * 170 * 4)) + stored("layer0img", pixels32)
              + stored("layer0mask", mask16) + stored("layer1img", pixels8)
              + deflated("layer3overlay0", rows(100, 32, [0, 2]))
              + deflated("layer4vector1", rows(64, 32, [0, 3]))
              + stored("select0", block([record(0, 0, 0, zlib.compress(bytes([255]) * 16384))])))
    root = ('<Kviapp width="300" height="200" dpi="350" checkerBG="false" bgColorR="10" '
            'bgColorG="20" bgColorB="30">'
            '<CreateTime time="1600000000" timeString="2020-09-13T21:26:40+09:00"/>'
            '<UpdateTime time="1600000001" timeString="" rev="7"/>'
            '<Thumb width="256" height="170" bin="thumb"/>'
            '<Snaps><Snap name="a" type="para" rad="0.5"/><Snap type="vanish"><point x="1" y="2"/>'
            '</Snap><Snap type="curve" ellipse="true"><point x="1" y="2"/></Snap></Snaps>'
            '<Guides><Guide dir="1" pos="12.5"/></Guides>'
            '<ICCProfiles enabled="true" renderingIntent="relative"/>'
            '<ComicGuide visible="true" spread="true" outerWidthUnit="inch"/>'
            '<Animation enabled="true" fps="12" baseLayer="true"/>')
    layers = ('<Layers active="1">'
              '<Layer name="colour" width="300" height="200" mode="mul" alpha="200" id="1" '
              'parentId="5" ofsx="128" effect="wcEdge" wcEdgePx="3" wcEdgeAlpha="90" binType="2" '
              'bin="layer0img" type="32bpp"><LayerMask width="300" height="200" ofsy="-128" '
              'enabled="false" binType="2" bin="layer0mask"/></Layer>'
              '<Layer name="tone" width="300" height="200" id="2" parentId="5" binType="2" '
              'bin="layer1img" color="FF00FF00" halftoneType="circle" halftoneLine="85" '
              'halftoneDensityType="fixed" halftoneDensityValue="40" type="8bpp"/>'
              '<Layer name="gray" width="300" height="200" id="3" parentId="5" binType="2" '
              'bin="layer2img" type="16bpp"/>'
              '<Layer name="frames" width="300" height="200" id="4" binType="2" bin="layer3img" '
              'type="adjust"><Material type="bitmap" width="100" height="3" bpp="32" x="12" '
              'y="-3" bin="layer3overlay0"/><Material type="frameRect" x0="1" fw="2" red="300"/>'
              '</Layer>'
              '<Layer name="folder" width="300" height="200" id="5" folderOpen="false" '
              'frameNum="2" binType="2" bin="layer4img" type="folder"/>'
              '<Layer name="shapes" width="300" height="200" id="6" vectorCount="4" aa="off" '
              'binType="2" bin="layer5img" type="vector"><S type="rect" x="1" y="2" w="30" '
              'h="40" c="102030"/><S type="img" x="5" y="6" width="64" height="4" bpp="32" '
              'bin="layer5vector1"/></Layer>'
              '<Layer name="words" width="300" height="200" id="7" binType="2" bin="layer6img" '
              'font="Sans" cs="24" tofsx="3" tofsy="4" taa="false" color="FF0000FF" '
              'type="text"><Line text="Hello"/></Layer>'
              '<Layer name="pen" width="300" height="200" id="8" binType="2" bin="layer7img" '
              'type="pen"><Pen><Obj width="12.5" aa="true" r="255" g="0" b="0"><V x="1" y="2"/>'
              '<V x="3" y="4" p="0.25"/></Obj></Pen></Layer>'
              '<Layer name="deep" width="300" height="200" id="9" mode="add" lumi="false" '
              'binType="2" bin="layer8img" type="64bpp"/>'
              '<Layer name="ink" width="300" height="200" id="10" binType="0" bin="ink" '
              'color="FF102030" type="1bpp"/>'
              '</Layers>')
    selections = ('<Selections current="0"><Selection mode="3" width="300" height="200" '
                  'bin="select0"/></Selections>')
    legacy = deflated("ink", rows(300, 1, [0, 5, 199]))
    whole_xml = root + layers + selections + "</Kviapp>"
    whole = kvp(whole_xml, chunks + legacy)
    seeds = {
        "whole": whole,
        "import_only_layers": kvp('<Kviapp><Layers><Layer name="x" width="8" height="8" '
                                  'type="1bpp"/></Layers></Kviapp>'),
        "no_root": kvp("<Other/>"),
        "empty_parts": kvp(""),
        "truncated": whole[:len(whole) - 100],
        "wrong_magic": kvp(whole_xml, chunks + legacy, magic=b"kvipacx\0"),
        "reserved_set": kvp(whole_xml, chunks + legacy, reserved=1),
        "xml_past_end": kvp("<Kviapp/>", xml_length=100000),
        "bad_number": kvp(whole_xml.replace('alpha="200"', 'alpha="2OO"'), chunks + legacy),
        "huge_canvas": kvp(whole_xml.replace('width="300" height="200" dpi', 'width="99999" height="9" dpi'),
                           chunks + legacy),
        "huge_layers": kvp('<Kviapp width="10" height="10"><Layers>'
                           + '<Layer width="65535" height="65535" type="8bpp"/>' * 80
                           + '</Layers></Kviapp>'),
        "layer_too_wide": kvp('<Kviapp width="10" height="10"><Layers>'
                              '<Layer width="70000" height="1" type="32bpp"/></Layers></Kviapp>'),
        "chunk_past_end": kvp(whole_xml, header("thumb", 1, 0xFFFFF000, 10) + b"x" * 40),
        "tile_count_huge": kvp(whole_xml, stored("layer0img", i32(0x40000000) + i32(128) + bytes(40))),
        "deep": kvp("<Kviapp>" + "<a>" * 5000 + "</a>" * 5000 + "</Kviapp>"),
        "duplicate_ids": kvp('<Kviapp width="10" height="10"><Layers>'
                             '<Layer id="1" parentId="1" width="10" height="10" type="folder"/>'
                             '<Layer id="1" parentId="2" width="10" height="10" type="32bpp"/>'
                             '<Layer id="2" parentId="1" width="10" height="10" type="folder"/>'
                             '</Layers></Kviapp>'),
    }
    for name, data in seeds.items():
        put("kvp_document", name, data)


kvp_document_corpus()


def psd_reader_corpus():
    """PSD files for the layered reader: flat files of every colour mode,
    a layered file with a group, a mask, names and resources, zlib
    channels, and damaged variants (cut short, lengths past their
    sections, impossible rectangles and counts)."""
    def be16(v):
        return struct.pack(">H", v & 0xFFFF)

    def be32(v):
        return struct.pack(">I", v & 0xFFFFFFFF)

    def header(w, h, channels, mode, depth=8):
        return b"8BPS" + be16(1) + bytes(6) + be16(channels) + be32(h) + be32(w) + be16(depth) + be16(mode)

    def literal_rows(plane, row_bytes, rows):
        table, data = b"", b""
        for y in range(rows):
            row = plane[y * row_bytes:(y + 1) * row_bytes]
            packed = b"".join(bytes([len(row[i:i + 128]) - 1]) + row[i:i + 128]
                              for i in range(0, len(row), 128))
            table += be16(len(packed))
            data += packed
        return table, data

    def merged(planes, row_bytes, rows, compression):
        if compression == 0:
            return be16(0) + b"".join(planes)
        table, data = b"", b""
        for p in planes:
            t, d = literal_rows(p, row_bytes, rows)
            table += t
            data += d
        return be16(1) + table + data

    def resource(rid, data):
        return b"8BIM" + be16(rid) + bytes(2) + be32(len(data)) + data + bytes(len(data) % 2)

    def resources(*blocks):
        body = b"".join(blocks)
        return be32(len(body)) + body

    def channel(plane, w, h, compression=1):
        if compression == 1:
            t, d = literal_rows(plane, w, h)
            return be16(1) + t + d
        if compression == 2:
            return be16(2) + zlib.compress(plane)
        return be16(0) + plane

    def record(rect, channels, name, key=b"norm", opacity=255, clip=0, flags=8, mask=None,
               section=None, unicode=None):
        top, left, bottom, right = rect
        head = b"".join(be32(v) for v in (top, left, bottom, right)) + be16(len(channels))
        head += b"".join(struct.pack(">hI", cid, len(data)) for cid, data in channels)
        extra = be32(0) if mask is None else be32(20) + b"".join(be32(v) for v in mask) + bytes([255, 0]) + bytes(2)
        extra += be32(0)
        field = bytes([len(name)]) + name
        extra += field + bytes((4 - len(field) % 4) % 4)
        if unicode is not None:
            units = unicode.encode("utf-16-be")
            extra += b"8BIMluni" + be32(4 + len(units)) + be32(len(units) // 2) + units
        if section is not None:
            extra += b"8BIMlsct" + be32(12) + be32(section) + b"8BIM" + key
        head += b"8BIM" + key + bytes([opacity, clip, flags, 0]) + be32(len(extra)) + extra
        return head, b"".join(data for _, data in channels)

    def layer_section(records, count=None):
        info = be16(len(records) if count is None else count)
        info += b"".join(r[0] for r in records) + b"".join(r[1] for r in records)
        info += bytes(len(info) % 2)
        return be32(len(info) + 8) + be32(len(info)) + info + be32(0)

    w, h = 8, 6
    solid = lambda v, n=w * h: bytes([v]) * n
    empty = [(cid, be16(1)) for cid in (0, 1, 2, -1)]
    layered_records = [
        record((0, 0, h, w), [(-1, channel(solid(255), w, h)), (0, channel(bytes(range(48)), w, h)),
                              (1, channel(solid(9), w, h)), (2, channel(solid(200), w, h))], b"base"),
        record((0, 0, 0, 0), empty, b"</Layer group>", section=3),
        record((1, 2, 4, 6), [(0, channel(solid(1, 12), 4, 3)), (1, channel(solid(2, 12), 4, 3)),
                              (2, channel(solid(3, 12), 4, 3)), (-1, channel(solid(128, 12), 4, 3)),
                              (-2, channel(bytes([255, 0]) * 4, 2, 4))],
               b"masked", key=b"mul ", opacity=100, clip=1, mask=(1, 2, 5, 4), unicode="\u7dda\u753b"),
        record((0, 0, 0, 0), empty, b"group", key=b"pass", section=2),
        record((-3, -3, 3, 3), [(0, channel(solid(7, 36), 6, 6, 2)), (1, channel(solid(8, 36), 6, 6, 0)),
                                (2, channel(solid(9, 36), 6, 6, 2)), (-3, be16(0) + bytes(4))],
               b"off canvas", flags=8 | 2),
    ]
    res = resources(resource(1005, be32(72 << 16) + be16(1) + be16(2) + be32(72 << 16) + be16(1) + be16(2)),
                    resource(1024, be16(1)),
                    resource(1032, be32(1) + bytes([0, 0, 2, 0x40, 0, 0, 2, 0x40]) + be32(2)
                             + be32(100) + b"\0" + be32(64) + b"\1"),
                    resource(1039, b"not a profile"))
    rgb_planes = [solid(10), solid(20), solid(30)]
    layered = (header(w, h, 3, 3) + be32(0) + res + layer_section(layered_records)
               + merged(rgb_planes, w, h, 1))
    flat = lambda mode, channels, planes, row_bytes, compression, depth=8, colour=b"": (
        header(w, h, channels, mode, depth) + be32(len(colour)) + colour + resources()
        + be32(0) + merged(planes, row_bytes, h, compression))
    palette = bytes(range(256)) + bytes(range(255, -1, -1)) + bytes(256)
    masked_head, masked_data = layered_records[2]
    at = masked_head.index(b"8BIMluni") + 12
    luni_huge = (masked_head[:at] + be32(0x7FFFFFFF) + masked_head[at + 4:], masked_data)
    seeds = {
        "flat_gray_raw": flat(1, 1, [bytes(range(0, 240, 5))], w, 0),
        "flat_rgb_packed": flat(3, 3, rgb_planes, w, 1),
        "flat_rgba_zip": header(w, h, 4, 3) + be32(0) + resources() + be32(0) + be16(2)
        + zlib.compress(b"".join(rgb_planes) + solid(255)),
        "flat_bitmap": flat(0, 1, [bytes([0x81]) * h], 1, 1, depth=1),
        "flat_indexed": flat(2, 1, [bytes(range(48))], w, 0, colour=palette),
        "flat_cmyk": flat(4, 4, [solid(255), solid(0), solid(128), solid(255)], w, 1),
        "layered": layered,
        "layered_truncated": layered[:len(layered) * 2 // 3],
        "layered_trailing": layered + b"trailing",
        "layer_count_huge": header(w, h, 3, 3) + be32(0) + resources()
        + layer_section(layered_records, count=0x7FFF) + merged(rgb_planes, w, h, 0),
        "record_inverted": header(w, h, 3, 3) + be32(0) + resources()
        + layer_section([record((6, 8, 0, 0), empty, b"x")]) + merged(rgb_planes, w, h, 0),
        "record_huge": header(w, h, 3, 3) + be32(0) + resources()
        + layer_section([record((0, 0, 40000, 40000), empty, b"x")]) + merged(rgb_planes, w, h, 0),
        "resources_past_end": header(w, h, 3, 3) + be32(0) + be32(0x7FFFFFF0) + res,
        "layer_section_past_end": header(w, h, 3, 3) + be32(0) + res + be32(0x10000) + be32(0x8000),
        "luni_count_huge": header(w, h, 3, 3) + be32(0) + resources()
        + layer_section([luni_huge]) + merged(rgb_planes, w, h, 0),
        "guides_count_huge": header(w, h, 3, 3) + be32(0)
        + resources(resource(1032, be32(1) + bytes(8) + be32(0xFFFFFFFF) + be32(64) + b"\0"))
        + be32(0) + merged(rgb_planes, w, h, 1),
        "bad_signature": b"8BPX" + flat(3, 3, rgb_planes, w, 1)[4:],
        "depth_16": header(w, h, 3, 3, depth=16) + be32(0) + resources() + be32(0),
    }
    for name, data in seeds.items():
        put("psd_reader", name, data)


psd_reader_corpus()


def kvp_kept_state_corpus():
    """Seeds for what a document keeps beside the plain records: an image
    object's source bytes in their own chunk with their name, a layer's
    edit target on its mask record, a free halftone density; and hostile
    forms of each (sizes past the cap, broken streams, numbers that are not
    numbers, names that look like paths)."""
    def record_seed(xml, chunks=None):
        return xml.encode() + (b"\0" + chunks if chunks is not None else b"")

    def kvp(xml, bin=b""):
        x = xml.encode("utf-8")
        return b"kvipack\0" + struct.pack("<III", 0, len(x), len(bin)) + x + bin

    def rows(width, bits, ys, fill=0x5A):
        row = bytes([fill]) * ((width + 63) // 64 * 64 * bits // 8)
        return b"".join(i32(y) + row for y in ys)

    source = bytes((i * 31 + (i >> 9)) & 0xFF for i in range(3000))
    junk = b"\x78\x9c\xff\xff\0\1\2\3"
    image = ('<Layer><S type="img" x="5" y="6" width="64" height="4" bpp="32" bin="v0" '
             'srcName="%s" srcBin="v0src"/>'
             '<S type="text" cs="12" ofsx="1" ofsy="2" width="8" height="8"><Line text="a"/></S>'
             '<S type="text" cs="12" bpp="32" width="8" height="8"><Line text="b"/></S></Layer>')
    records = {
        "source_kept": record_seed(image % "scan.png",
                                   deflated("v0", rows(64, 32, [0, 3])) + deflated("v0src", source)),
        "source_name_is_a_path": record_seed(image % "../../x/\\y.png",
                                             deflated("v0src", source[:10])),
        "source_past_cap": record_seed(image % "big.png",
                                       header("v0src", 1, len(junk), 0x10000001) + junk),
        "source_bad_zlib": record_seed(image % "bad.png", header("v0src", 1, len(junk), 100) + junk),
        "source_empty": record_seed(image % "", stored("v0src", b"")),
    }
    for name, data in records.items():
        put("kvp_records", name, data)

    layers = ('<Kviapp width="200" height="100"><Layers active="0">'
              '<Layer name="tone" width="200" height="100" id="1" binType="2" bin="layer0img" '
              'color="FF00FF00" halftoneType="xline" halftoneLine="60" '
              'halftoneDensityUnfixedValue="%s" type="8bpp"/>'
              '<Layer name="masked" width="200" height="100" id="2" binType="2" bin="layer1img" '
              'type="32bpp"><LayerMask width="200" height="100" enabled="%s" binType="2" '
              'bin="layer1mask" editTarget="%s"/></Layer>'
              '<Layer name="shapes" width="200" height="100" id="3" binType="2" bin="layer2img" '
              'type="vector"><S type="img" x="5" y="6" width="64" height="4" bpp="32" '
              'bin="layer2vector0" srcName="%s" srcBin="%s"/></Layer>'
              '</Layers></Kviapp>')
    pixels = stored("layer0img", i32(0)) + stored("layer1img", i32(0)) + stored("layer1mask", i32(0))
    picture = deflated("layer2vector0", rows(64, 32, [1]))
    documents = {
        "kept_state": kvp(layers % ("25", "true", "1", "photo.png", "layer2vector0src"),
                          pixels + picture + deflated("layer2vector0src", source)),
        "kept_state_disabled_mask": kvp(layers % ("-7", "false", "1", "", "layer2vector0src"),
                                        pixels + picture + stored("layer2vector0src", source[:5])),
        "kept_state_not_numbers": kvp(layers % ("9e99", "true", "2147483648", "a\x01b", "x"),
                                      pixels + picture),
        "kept_state_source_past_cap": kvp(layers % ("25", "true", "1", "p.png", "../../etc/passwd"),
                                          pixels + picture
                                          + header("layer2vector0src", 1, len(junk), 0xFFFFFFF0)
                                          + junk),
    }
    for name, data in documents.items():
        put("kvp_document", name, data)


kvp_kept_state_corpus()


def tiff_reader_corpus():
    """TIFF files for the TIFF reader: both byte orders, strips and tiles,
    every compression it takes (LZW coded here as TIFF codes it), each
    colour kind, and damaged variants named after their fault."""
    def lzw(data):
        out, bits, nbits = bytearray(), 0, 0
        def put(code, width):
            nonlocal bits, nbits
            bits = bits << width | code
            nbits += width
            while nbits >= 8:
                out.append(bits >> (nbits - 8) & 0xFF)
                nbits -= 8
        table, width, nxt = {bytes([i]): i for i in range(256)}, 9, 258
        put(256, width)
        w = b""
        for b in data:
            wb = w + bytes([b])
            if wb in table:
                w = wb
                continue
            put(table[w], width)
            table[wb] = nxt
            nxt += 1
            if nxt + 1 >= (1 << width) and width < 12:
                width += 1
            w = bytes([b])
        if w:
            put(table[w], width)
        put(257, width)
        if nbits:
            out.append(bits << (8 - nbits) & 0xFF)
        return bytes(out)

    def packbits(data):
        return b"".join(bytes([len(data[i:i + 128]) - 1]) + data[i:i + 128] for i in range(0, len(data), 128))

    def tiff(w, h, samples, bits, photometric, chunks, compression=1, big=False, tile=None, rows=None,
             predictor=1, extra=None, colormap=None):
        e = ">" if big else "<"
        body = b"".join(chunks)
        offsets, at = [], 8
        for c in chunks:
            offsets.append(at)
            at += len(c)
        tags = [(256, 4, [w]), (257, 4, [h]), (258, 3, [bits] * samples), (259, 3, [compression]),
                (262, 3, [photometric]), (277, 3, [samples])]
        if tile:
            tags += [(322, 4, [tile[0]]), (323, 4, [tile[1]]), (324, 4, offsets), (325, 4, [len(c) for c in chunks])]
        else:
            tags += [(273, 4, offsets), (279, 4, [len(c) for c in chunks])]
            if rows:
                tags.append((278, 4, [rows]))
        if predictor != 1:
            tags.append((317, 3, [predictor]))
        if extra is not None:
            tags.append((338, 3, [extra]))
        if colormap:
            tags.append((320, 3, colormap))
        tags.sort()
        ifd = 8 + len(body) + (len(body) & 1)
        tail = b""
        entries = b""
        after = ifd + 2 + 12 * len(tags) + 4
        for tag, typ, values in tags:
            size = 2 if typ == 3 else 4
            packed = b"".join(struct.pack(e + ("H" if typ == 3 else "I"), v) for v in values)
            if len(packed) <= 4:
                field = packed.ljust(4, b"\0")
            else:
                field = struct.pack(e + "I", after + len(tail))
                tail += packed
            entries += struct.pack(e + "HHI", tag, typ, len(values)) + field
        head = (b"MM" if big else b"II") + struct.pack(e + "HI", 42, ifd)
        return head + body + (b"\0" if len(body) & 1 else b"") + struct.pack(e + "H", len(tags)) + entries + \
            struct.pack(e + "I", 0) + tail

    w, h = 9, 6
    rgb = bytes((x * 29 + y * 7 + c * 50) & 0xFF for y in range(h) for x in range(w) for c in range(3))
    rgba = bytes((x * 13 + y * 31 + c * 60) & 0xFF for y in range(h) for x in range(w) for c in range(4))
    grey = bytes((x * 23 + y * 41) & 0xFF for y in range(h) for x in range(w))
    grey16_le = b"".join(struct.pack("<H", v * 257) for v in grey)
    grey16_be = b"".join(struct.pack(">H", v * 257) for v in grey)
    bilevel = bytes([0b10110010, 0b10000000] * h)
    rows = lambda data, rb, n: [data[i:i + rb * n] for i in range(0, len(data), rb * n)]
    seeds = {
        "rgb_none_le": tiff(w, h, 3, 8, 2, [rgb]),
        "rgb_lzw_be_strips": tiff(w, h, 3, 8, 2, [lzw(c) for c in rows(rgb, w * 3, 2)], 5, big=True, rows=2),
        "rgba_deflate": tiff(w, h, 4, 8, 2, [zlib.compress(rgba)], 8, extra=2),
        "rgba_packbits_assoc": tiff(w, h, 4, 8, 2, [packbits(rgba)], 32773, extra=1),
        "grey_lzw_predictor": tiff(w, h, 1, 8, 1, [lzw(grey)], 5, predictor=2),
        "grey16_le": tiff(w, h, 1, 16, 1, [grey16_le]),
        "grey16_be_deflate": tiff(w, h, 1, 16, 0, [zlib.compress(grey16_be)], 32946, big=True),
        "cmyk": tiff(w, h, 4, 8, 5, [rgba]),
        "bilevel": tiff(w, h, 1, 1, 0, [bilevel]),
        "palette": tiff(w, h, 1, 8, 3, [grey], colormap=[(i * 997) & 0xFFFF for i in range(768)]),
        "tiles": tiff(w, h, 3, 8, 2, [bytes(16 * 16 * 3)] * 1, tile=(16, 16)),
        "tiles_lzw": tiff(w, h, 1, 8, 1, [lzw(bytes(8 * 8))] * 2, 5, tile=(8, 8)),
    }
    good = seeds["rgb_none_le"]
    seeds["cut_short"] = good[:40]
    seeds["bigtiff"] = b"II+\0\x08\0\0\0" + bytes(16)
    seeds["ifd_past_end"] = good[:4] + struct.pack("<I", 0x7FFFFFF0) + good[8:]
    seeds["lzw_noise"] = tiff(w, h, 3, 8, 2, [b"\xff" * 40], 5)
    seeds["deflate_noise"] = tiff(w, h, 3, 8, 2, [b"\x78\x9c" + b"\xff" * 40], 8)
    seeds["huge_claim"] = tiff(60000, 60000, 4, 16, 2, [b"\0" * 16], 8)
    seeds["palette_without_map"] = tiff(w, h, 1, 8, 3, [grey])
    seeds["few_offsets"] = tiff(w, h, 3, 8, 2, [rgb], rows=1)
    for name, data in seeds.items():
        put("tiff_reader", name, data)


tiff_reader_corpus()


def file_reader_corpora():
    """Seeds of the targets that read through a path: the PNG and PSD files
    are the memory readers' seeds; profiles come out of the PNG seed that
    carries one, bent into other colour spaces and cut short; index and
    object list files are small texts, sound and broken."""
    for source, target in (("png_reader", "png_file"), ("psd_reader", "psd_file"), ("psd_reader", "psd_merged")):
        folder = os.path.join(root, source)
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as f:
                put(target, name, f.read())

    with open(os.path.join(root, "png_reader", "with_profile"), "rb") as f:
        png = f.read()
    at = 8
    profile = None
    while at + 8 <= len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        body = png[at + 8:at + 8 + length]
        if kind == b"iCCP":
            profile = zlib.decompress(body[body.index(b"\0") + 2:])
            break
        at += 12 + length
    assert profile and len(profile) >= 128
    profiles = {
        "rgb": profile,
        "cmyk_space": profile[:16] + b"CMYK" + profile[20:],
        "gray_space": profile[:16] + b"GRAY" + profile[20:],
        "header_only": profile[:128],
        "cut_in_tags": profile[:len(profile) // 2],
        "size_too_large": struct.pack(">I", 0x7FFFFFFF) + profile[4:],
        "tag_count_huge": profile[:128] + struct.pack(">I", 0xFFFFFFF) + profile[132:],
    }
    for name, data in profiles.items():
        put("icc_profile", name, data)

    indexes = {
        "sound": '<?xml version="1.0" encoding="UTF-8" ?>\n<Kviapp path="/home/a/p1.kvp" />\n',
        "entities": '<Kviapp path="/a &amp; b/&#x00e9;&lt;&quot;.kvp"/>',
        "no_path": "<Kviapp/>",
        "other_root": '<Other path="/x.kvp"/>',
        "deep": "<Kviapp>" + "<a>" * 200 + "</a>" * 200 + "</Kviapp>",
        "not_xml": "\x00\xff\xfe garbage <",
        "two_roots": '<Kviapp path="one"/><Kviapp path="two"/>',
    }
    for name, text in indexes.items():
        put("autosave_index", name, text.encode("utf-8", "surrogateescape"))

    lists = {
        "shapes": '<VL w="400" h="300"><S type="rect" x="10" y="20" w="30" h="40"/>'
                  '<S type="ellipse" x="1" y="2" w="50" h="60"/>'
                  '<S r="3" m="0.5" p="1,2,0.5,3,4,-7,5.125,6,0"/></VL>',
        "text": '<VL><S type="text" x="5" y="5" w="100" h="40" text="a b"/></VL>',
        "bad_record": "<VL><S type='rect'/><S type='rect' y='?'/></VL>",
        "empty": "<VL/>",
        "no_list": "<Layer><S/></Layer>",
        "deep": "<VL>" + "<S>" * 100 + "</S>" * 100 + "</VL>",
        "trailing": "<VL><S/></VL>\x00<junk",
        "unknown_kind": '<VL><S type="regt" x="10"/><S typen="ellipse" x="1"/></VL>',
    }
    for name, text in lists.items():
        put("vector_objects_file", name, text.encode())


file_reader_corpora()


def resource_corpora():
    """Swatch, palette and gradient files: sound ones and damaged ones."""
    def aco_section(version, entries):
        out = struct.pack(">HH", version, len(entries))
        for space, w, x, y, z, name in entries:
            out += struct.pack(">HHHHH", space, w, x, y, z)
            if version == 2:
                t = name.encode("utf-16-be")
                out += struct.pack(">I", len(t) // 2 + 1) + t + b"\0\0"
        return out

    entries = [(0, 0xFF00, 0x8000, 0, 0, "Orange"), (1, 21845, 65535, 65535, 0, "Gr\u00fcn"),
               (2, 0, 65535, 65535, 65535, "\u6731"), (7, 5000, 0x1F40, 0xE0C0, 0, "Lab"),
               (8, 5000, 0, 0, 0, "Grey"), (3, 1, 2, 3, 4, "other")]
    v1 = aco_section(1, entries)
    both = v1 + aco_section(2, entries)
    swatches = {
        "v1": v1, "v1v2": both, "v2": aco_section(2, entries), "empty": b"\0\1\0\0",
        "cut_colours": v1[:-3], "cut_names": both[:-5], "version3": b"\0\3\0\0",
        "count_too_big": b"\0\1\xff\xff" + v1[4:], "name_too_long": b"\0\2\0\1" + bytes(10) + b"\x7f\xff\xff\xff",
    }
    for name, data in swatches.items():
        put("aco_swatches", name, data)

    palettes = {
        "xml": '<?xml version="1.0" encoding="UTF-8" ?><Palette><Color r="255" g="128" b="0" name="Orange"/>'
               '<Color r="1" g="1.5" b="2"/><Color r="300" name="&#x6731;"/></Palette>',
        "xml_cut": '<Palette><Color r="255" g="128" b="0" name="Or',
        "xml_other": "<Other/>",
        "ini": "[0]\nname=a\nr=300\ng=2\nb=3\n[1]\nname=\"q\\\"x\\x41\"\n[3]\nname=gap\n",
        "ini_variant": "[0]\nb=@Variant(\\0\\0\\0\\x86\\x41)\nname=v\n",
        "not_text": "\x00\xff\xfe[[[\n=",
    }
    for name, text in palettes.items():
        put("palette_file", name, text.encode("utf-8", "surrogateescape"))

    control = '<Control pos="%s" alpha="%s" interp="%s" colorType="%s" colorR="10" colorG="300" colorB="3"/>'
    def gradient(prop, controls):
        return "<Gradient><Prop %s/><PropSrc %s/><Controls>%s</Controls><ControlsSrc>%s</ControlsSrc></Gradient>" % (
            prop, prop, controls, controls)
    sound = control % ("0", "1", "smooth", "spec") + control % ("0.5", "0.5", "flat", "fore") + \
        control % ("1", "1", "linear", "bg")
    gradients = {
        "list": "<Root><Gradients>%s%s</Gradients></Root>" % (
            gradient('name="a" type="radial" spread="reflect" hue="70" aa="false" repeat="3"', sound),
            gradient('name="b"', control % ("0", "1", "cosine", "spec") + control % ("1", "0", "power", "x"))),
        "kvg": "<Root>%s</Root>" % gradient('name="k"', sound),
        "hostile": "<Root><Gradients>%s</Gradients></Root>" % gradient(
            'hue="-1000" repeat="-5" type="9"',
            control % ("7", "9", "quint", "spec") + control % ("-3", "-1", "cubic", "bg") +
            control % ("0.5", "2", "bogus", "fore")),
        "one_stop": "<Root><Gradients>%s</Gradients></Root>" % gradient('name="x"', control % ("0", "1", "flat", "spec")),
        "not_numbers": "<Root><Gradients>%s</Gradients></Root>" % gradient('hue="x"', sound),
        "cut": ("<Root><Gradients>%s</Gradients></Root>" % gradient('name="a"', sound))[:150],
        "no_gradients": "<Root/>",
    }
    for name, text in gradients.items():
        put("gradient_files", name, text.encode())


resource_corpora()


def jpeg_icc_corpus():
    def segment(marker, body):
        return b"\xff" + bytes([marker]) + struct.pack(">H", len(body) + 2) + body

    def icc(seq, count, data):
        return segment(0xE2, b"ICC_PROFILE\0" + bytes([seq, count]) + data)

    profile = bytes(range(256)) * 3
    app0 = segment(0xE0, b"JFIF\0\1\1\0\0\1\0\1\0\0")
    scan = segment(0xDA, b"\0" * 10) + b"\x12\x34\xff\xd9"
    seeds = {
        "one_piece": b"\xff\xd8" + app0 + icc(1, 1, profile) + scan,
        "three_out_of_order": b"\xff\xd8" + icc(2, 3, profile[256:512]) + icc(3, 3, profile[512:]) +
        segment(0xE2, b"FPXR\0" + b"x" * 20) + icc(1, 3, profile[:256]) + scan,
        "missing_piece": b"\xff\xd8" + icc(1, 2, profile) + scan,
        "short_length": b"\xff\xd8\xff\xe2\x00\x01" + profile,
        "cut": (b"\xff\xd8" + icc(1, 1, profile))[:300],
        "no_soi": icc(1, 1, profile),
    }
    for name, data in seeds.items():
        put("jpeg_icc", name, data)


jpeg_icc_corpus()


def interface_corpora():
    def message(paths, count=None, magic=b"MLK1"):
        out = magic + struct.pack(">I", len(paths) if count is None else count)
        for p in paths:
            b = p if isinstance(p, bytes) else p.encode("utf-8")
            out += struct.pack(">I", len(b)) + b
        return out

    two = message(["/home/a/picture one.kvp", "/tmp/\u753b\u50cf.png"])
    messages = {
        "none": message([]),
        "one": message(["/home/a/b.png"]),
        "two_unicode": two,
        "cut_in_path": two[:20],
        "cut_in_count": two[:6],
        "magic_only": b"MLK1",
        "wrong_magic": message(["/a"], magic=b"MLK2"),
        "too_many": message([], count=4097),
        "path_too_long": b"MLK1" + struct.pack(">II", 1, 16385) + b"x" * 64,
        "bytes_after": message(["/a"]) + b"extra",
        "not_utf8": message([b"/\xff\xfe\xc0\x80"]),
        "empty_path": message([""]),
    }
    for name, data in messages.items():
        put("single_instance", name, data)

    headers = {
        "plain": b'attachment; filename="Soft Round.kvb"',
        "no_quote": b"attachment; filename=brush.kvb",
        "one_quote": b'attachment; filename="unterminated.kvb',
        "three_quotes": b'filename="a"b".kvb"',
        "no_dot": b'filename="name"',
        "dots": b'filename="a.b.c.kvb"',
        "controls": b'filename="a\x01b\tc\x7fd\r\n.kvb"',
        "nul_inside": b'filename="before\x00after.kvb"',
        "nul_before_quote": b'attachment\x00; filename="hidden.kvb"',
        "latin1": b'filename="caf\xe9 \xff.kvb"',
        "utf8": 'filename="\u7b46.kvb"'.encode("utf-8"),
        "long": b'filename="' + b"x" * 500 + b'.kvb"',
        "empty_quotes": b'filename="".kvb',
        "empty": b"",
    }
    for name, data in headers.items():
        put("store_brush_name", name, data)


interface_corpora()


def psd_thumbnail_corpus():
    """PSD files whose image resources carry a thumbnail: raw rows with
    padding, a JPEG block (taken from a JPEG seed when there is one), and
    damaged ones (rows past the data, sizes past the resource)."""
    def be16(v):
        return struct.pack(">H", v & 0xFFFF)

    def be32(v):
        return struct.pack(">I", v & 0xFFFFFFFF)

    def thumb(fmt, w, h, row, size, data):
        return be32(fmt) + be32(w) + be32(h) + be32(row) + be32(row * h) + be32(size) + be16(24) + be16(1) + data

    def psd(block):
        res = b"8BIM" + be16(1036) + bytes(2) + be32(len(block)) + block + bytes(len(block) % 2)
        head = b"8BPS" + be16(1) + bytes(6) + be16(3) + be32(2) + be32(2) + be16(8) + be16(3)
        return head + be32(0) + be32(len(res)) + res + be32(0) + be16(0) + bytes(12)

    raw = bytes(range(1, 10)) + bytes(3) + bytes(range(10, 19)) + bytes(3)
    jpeg = b"\xff\xd8\xff\xd9"
    jpeg_seeds = os.path.join(root, "raster_image")
    if os.path.isdir(jpeg_seeds):
        for name in sorted(os.listdir(jpeg_seeds)):
            with open(os.path.join(jpeg_seeds, name), "rb") as f:
                data = f.read()
            # The target's seeds begin with a byte that picks the reader.
            at = data.find(b"\xff\xd8\xff", 0, 4)
            if at >= 0 and len(data) < 4096:
                jpeg = data[at:]
                break
    seeds = {
        "thumbnail_raw": psd(thumb(0, 3, 2, 12, 0, raw)),
        "thumbnail_jpeg": psd(thumb(1, 8, 8, 24, len(jpeg), jpeg)),
        "thumbnail_rows_past_data": psd(thumb(0, 3, 200, 12, 0, raw)),
        "thumbnail_jpeg_size_past": psd(thumb(1, 8, 8, 24, 1 << 30, jpeg)),
        "thumbnail_huge": psd(thumb(0, 1 << 20, 1 << 20, 3 << 20, 0, raw)),
    }
    for name, data in seeds.items():
        put("psd_merged", name, data)


psd_thumbnail_corpus()
