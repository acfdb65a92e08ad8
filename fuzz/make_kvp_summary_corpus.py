#!/usr/bin/env python3
"""Writes the seeds of fuzz_kvp_summary under fuzz/corpus/kvp_summary/:
small kvp files with a thumbnail chunk, comic frames and titled layers, and
broken ones named after their fault. Run from the repository root; the
output is committed."""
import os
import struct
import zlib

folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "kvp_summary")


def header(name, code, stored, raw):
    h = b"PAC " + struct.pack("<IiII", (stored + 132) & 0xFFFFFFFF, code, stored, raw)
    return h + bytes(48) + name.encode().ljust(64, b"\0")


def stored(name, data):
    return header(name, 0, len(data), len(data)) + data


def deflated(name, data):
    z = zlib.compress(data, 6)
    return header(name, 1, len(z), len(data)) + z


def kvp(xml, bin=b"", xml_length=None, magic=b"kvipack\0"):
    x = xml.encode("utf-8")
    n = len(x) if xml_length is None else xml_length
    return magic + struct.pack("<III", 0, n, len(bin)) + x + bin


thumb = bytes(range(256)) * 4  # 16 by 16 pixels
page = ('innerWidth="21" innerHeight="30" outerWidth="25.7" outerHeight="36.4" '
        'cutSize="0.5" open="false" openOffset="0"')
layers = ('<Layers><Layer type="8bpp" name="en:Canvas"/>'
          '<Layer type="vector" name="ja:\u30ad\u30e3\u30f3\u30d0\u30b9"><S type="comic" ' + page + '/>'
          '<S type="line"/></Layer><Layer type="vector"><S type="comic" innerWidth="x"/></Layer></Layers>')
good = ('<Kviapp width="320" height="240" dpi="350"><Thumb width="16" height="16" bin="thumb"/>'
        + layers + '</Kviapp>')
seeds = {
    "good_stored": kvp(good, stored("thumb", thumb)),
    "good_deflated": kvp(good, stored("other", b"x") + deflated("thumb", thumb)),
    "no_thumb": kvp('<Kviapp width="5" height="6">' + layers + '</Kviapp>'),
    "thumb_chunk_short": kvp(good, stored("thumb", thumb[:100])),
    "thumb_chunk_missing": kvp(good, stored("thumbs", thumb)),
    "thumb_huge": kvp('<Kviapp><Thumb width="65536" height="65536" bin="thumb"/></Kviapp>',
                      stored("thumb", thumb)),
    "thumb_negative": kvp('<Kviapp><Thumb width="-16" height="-16" bin="thumb"/></Kviapp>',
                          stored("thumb", thumb)),
    "words_for_numbers": kvp('<Kviapp width="wide" height="1e9" dpi="-3"><Thumb width="16px" '
                             'height="16" bin="thumb"/></Kviapp>', stored("thumb", thumb)),
    "raw_size_lies": kvp(good, header("thumb", 0, 16, 0x7FFFFFFF) + thumb[:16]),
    "xml_length_past_end": kvp(good, stored("thumb", thumb), xml_length=0x7FFFFFF0),
    "wrong_magic": kvp(good, stored("thumb", thumb), magic=b"kvipock\0"),
    "other_root": kvp('<Other width="1"/>'),
    "xml_cut": kvp(good[:60]),
    "empty": b"",
}
os.makedirs(folder, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
