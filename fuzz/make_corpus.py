#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/: small valid and broken chunk
files for the chunk reader, zlib streams and Base64 texts for the codecs, and
tile streams and document tile blocks for their loaders.
Run from the repository root; the output is committed."""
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
