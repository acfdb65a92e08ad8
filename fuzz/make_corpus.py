#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/: small valid and broken chunk
files for the chunk reader, and zlib streams and Base64 texts for the codecs.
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
