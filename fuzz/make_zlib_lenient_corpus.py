#!/usr/bin/env python3
"""Writes the seeds of fuzz_zlib_exact that zlib refuses and libdeflate
takes: one zlib stream of a tile of each kind libdeflate is lenient about,
each under the tile's own Adler-32, so the fuzzer starts beside every road
of the target's rule for refused streams; and one sound stream whose only
damage is its Adler-32 (damaged_adler32), which both refuse, so that an
inflate that stopped checking the sum breaks the target's replay.

  distance_30       a fixed block using distance symbol 30 (zlib: "invalid
                    distance code"), which libdeflate reads as 29
  too_many_codes    a dynamic block declaring 288 literal/length and 32
                    distance codes (zlib: "too many length or distance
                    symbols")
  length_286        a fixed block using literal/length symbol 286 as a
                    match of 258 (zlib: "invalid literal/length code")
  repeat_overrun    a dynamic block whose last run of zero code lengths
                    runs past the declared codes (zlib: "invalid bit
                    length repeat")

Each file is the target's input: a first byte picking the tile's size (0,
the stream's own, 4096 when zlib refuses it; else the byte times 97), then
the stream. With libdeflate's shared library at hand it also checks that
libdeflate takes each stream whole. Run from the repository root; the
output is committed.
"""
import ctypes
import ctypes.util
import os
import struct
import zlib

folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "zlib_exact")


class Bits:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def put(self, value, count):
        self.acc |= value << self.n
        self.n += count
        while self.n >= 8:
            self.out.append(self.acc & 0xFF)
            self.acc >>= 8
            self.n -= 8

    def huff(self, code, length):
        # Huffman codes go most significant bit first.
        self.put(int(format(code, "0%db" % length)[::-1], 2), length)

    def bytes(self):
        if self.n:
            self.out.append(self.acc & 0xFF)
            self.acc = 0
            self.n = 0
        return bytes(self.out)


def canonical(lengths):
    """Canonical codes of the code lengths (0: no code)."""
    top = max(lengths)
    count = [0] * (top + 1)
    for n in lengths:
        if n:
            count[n] += 1
    code, nxt = 0, [0] * (top + 2)
    for bits in range(1, top + 1):
        code = (code + count[bits - 1]) << 1
        nxt[bits] = code
    codes = [0] * len(lengths)
    for i, n in enumerate(lengths):
        if n:
            codes[i] = nxt[n]
            nxt[n] += 1
    return codes


FIXED_LITLEN = [8] * 144 + [9] * 112 + [7] * 24 + [8] * 8
FIXED_DIST = [5] * 32
LENGTH_BASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115,
               131, 163, 195, 227, 258]
LENGTH_EXTRA = [0] * 8 + [1] * 4 + [2] * 4 + [3] * 4 + [4] * 4 + [5] * 4 + [0]
DIST_BASE = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537,
             2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 24577, 24577]
DIST_EXTRA = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13,
              13, 13]


def length_symbol(length):
    for i in range(len(LENGTH_BASE) - 1, -1, -1):
        if LENGTH_BASE[i] <= length:
            return 257 + i, length - LENGTH_BASE[i]
    raise ValueError(length)


def dist_symbol(dist):
    for i in range(29, -1, -1):
        if DIST_BASE[i] <= dist:
            return i, dist - DIST_BASE[i]
    raise ValueError(dist)


def encode(bits, items, litlen, dist):
    """The items (a byte, or a (length, distance, forced symbols) match) and
    the end of block in the codes of those lengths."""
    lcodes, dcodes = canonical(litlen), canonical(dist)
    for item in items:
        if isinstance(item, int):
            bits.huff(lcodes[item], litlen[item])
            continue
        length, distance, lsym, dsym = item
        sym, extra = length_symbol(length) if lsym is None else (lsym, 0)
        bits.huff(lcodes[sym], litlen[sym])
        if sym <= 284:
            bits.put(extra, LENGTH_EXTRA[sym - 257])
        if dsym is None:
            dsym, dextra = dist_symbol(distance)
        else:
            dextra = distance - DIST_BASE[dsym]
        bits.huff(dcodes[dsym], dist[dsym])
        bits.put(dextra, DIST_EXTRA[dsym])
    bits.huff(lcodes[256], litlen[256])


def fixed_block(items):
    bits = Bits()
    bits.put(1, 1)  # final
    bits.put(1, 2)  # fixed codes
    encode(bits, items, FIXED_LITLEN, FIXED_DIST)
    return bits.bytes()


def dynamic_block(items, litlen, dist, overrun=0):
    """A dynamic block; the code lengths are sent with zero runs (17, 18),
    the last run made overrun lengths longer than the codes declared."""
    bits = Bits()
    bits.put(1, 1)
    bits.put(2, 2)
    lengths = list(litlen) + list(dist)
    sequence = []  # (code length symbol, extra value, extra bits)
    i = 0
    while i < len(lengths):
        run = 1
        while i + run < len(lengths) and lengths[i + run] == lengths[i]:
            run += 1
        if lengths[i] == 0 and run >= 3:
            take = min(run, 138)
            last = i + take == len(lengths)
            if last:
                take += overrun
            if take >= 11:
                sequence.append((18, take - 11, 7))
            else:
                sequence.append((17, take - 3, 3))
            i += min(take, run)
            continue
        sequence.append((lengths[i], 0, 0))
        i += 1
    # Code length code: every symbol 5 bits would overflow; 16 symbols of 4
    # bits fill it, and this sequence needs fewer.
    order = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15]
    used = sorted({s for s, _, _ in sequence})
    assert len(used) <= 16
    cl_lengths = [0] * 19
    for s in used:
        cl_lengths[s] = 4
    # Fill the code so it is complete: spare symbols of 4 bits.
    spare = [s for s in order if cl_lengths[s] == 0]
    for s in spare[:16 - len(used)]:
        cl_lengths[s] = 4
    hclen = max(k for k, s in enumerate(order) if cl_lengths[s]) + 1
    bits.put(len(litlen) - 257, 5)
    bits.put(len(dist) - 1, 5)
    bits.put(hclen - 4, 4)
    for s in order[:hclen]:
        bits.put(cl_lengths[s], 3)
    cl_codes = canonical(cl_lengths)
    for s, extra, count in sequence:
        bits.huff(cl_codes[s], cl_lengths[s])
        if count:
            bits.put(extra, count)
    encode(bits, items, litlen, dist)
    return bits.bytes()


def zlib_stream(block, data):
    return b"\x78\x9c" + block + struct.pack(">I", zlib.adler32(data))


def tile_rows(size, seed):
    """A tile-like picture: soft bands with a little noise."""
    out = bytearray()
    state = seed
    for i in range(size):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        out.append(((i % 64) * 3 + (i // 64) * 5 + (state >> 20 & 3)) & 0xFF)
    return bytes(out)


def literals_then(data, start, match):
    """data's bytes up to start as literals, then the match."""
    return list(data[:start]) + [match]


def with_repeat(prefix, length, distance):
    out = bytearray(prefix)
    for _ in range(length):
        out.append(out[-distance])
    return bytes(out)


def checked(name, stream, data, refusal):
    try:
        zlib.decompress(stream)
        raise SystemExit("%s: zlib takes it" % name)
    except zlib.error as e:
        if refusal not in str(e):
            raise SystemExit("%s: zlib says %s, not %s" % (name, e, refusal))
    lib = ctypes.util.find_library("deflate")
    if lib:
        deflate = ctypes.CDLL(lib)
        deflate.libdeflate_alloc_decompressor.restype = ctypes.c_void_p
        deflate.libdeflate_zlib_decompress.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t,
                                                       ctypes.c_char_p, ctypes.c_size_t, ctypes.c_void_p]
        d = deflate.libdeflate_alloc_decompressor()
        out = ctypes.create_string_buffer(len(data))
        rc = deflate.libdeflate_zlib_decompress(d, stream, len(stream), out, len(data), None)
        if rc != 0 or out.raw != data:
            raise SystemExit("%s: libdeflate does not give the tile (%d)" % (name, rc))


def main():
    os.makedirs(folder, exist_ok=True)
    seeds = {}

    # Distance symbol 30: only a tile longer than 24577 bytes has a byte that
    # far back; the size byte 255 asks for 24735.
    size = 255 * 97
    head = tile_rows(size - 100, 1)
    data = with_repeat(head, 100, 24577 + 7)
    seeds["distance_30"] = (b"\xff", fixed_block(literals_then(data, size - 100, (100, 24577 + 7, None, 30))),
                            data, "invalid distance code")

    # 288 and 32 codes declared, the last two of each never used.
    data = tile_rows(4096, 2)
    litlen = [8] * 224 + [9] * 64  # complete: 224/256 + 64/512
    dist = [5] * 32
    data = with_repeat(data[:4096 - 40], 40, 64)
    items = literals_then(data, 4096 - 40, (40, 64, None, None))
    seeds["too_many_codes"] = (b"\x00", dynamic_block(items, litlen, dist), data,
                               "too many length or distance symbols")

    # Symbol 286 in a fixed block: a match of 258.
    data = with_repeat(tile_rows(4096 - 258, 3), 258, 512)
    seeds["length_286"] = (b"\x00", fixed_block(literals_then(data, 4096 - 258, (258, 512, 286, None))), data,
                           "invalid literal/length code")

    # The distance code lengths end in zeros whose run is sent 5 too long.
    data = tile_rows(4096, 4)
    litlen = [8] * 226 + [9] * 60  # complete: 226/256 + 60/512
    dist = [1, 1] + [0] * 28
    data = with_repeat(data[:4096 - 10], 10, 1)
    items = literals_then(data, 4096 - 10, (10, 1, None, None))
    seeds["repeat_overrun"] = (b"\x00", dynamic_block(items, litlen, dist, overrun=5), data,
                               "invalid bit length repeat")

    for name, (size_byte, block, data, refusal) in seeds.items():
        stream = zlib_stream(block, data)
        checked(name, stream, data, refusal)
        with open(os.path.join(folder, "lenient_" + name), "wb") as f:
            f.write(size_byte + stream)

    # A tile zlib itself packed, one bit of its Adler-32 flipped.
    stream = bytearray(zlib.compress(tile_rows(4096, 5), 6))
    stream[-1] ^= 0x01
    try:
        zlib.decompress(bytes(stream))
        raise SystemExit("damaged_adler32: zlib takes the stream")
    except zlib.error as e:
        if "incorrect data check" not in str(e):
            raise SystemExit("damaged_adler32: zlib refuses it for another reason: %s" % e)
    with open(os.path.join(folder, "damaged_adler32"), "wb") as f:
        f.write(b"\x00" + bytes(stream))


if __name__ == "__main__":
    main()
