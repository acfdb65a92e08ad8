#!/usr/bin/env python3
"""Writes the seed corpora of the settings, brush list, BMP header, animated
PNG, raster picture, brush script and kvp XML part targets under
fuzz/corpus/, and copies the ICC profiles Debian ships (icc-profiles-free,
colord-data) into the ICC target's corpus. Pictures are made here with
struct and zlib; ImageMagick's convert, when present, adds GIF, JPEG and
TIFF seeds. Run from the repository root; the output is committed."""
import glob
import os
import shutil
import struct
import subprocess
import zlib

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def put(folder, name, data):
    os.makedirs(os.path.join(root, folder), exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(root, folder, name), "wb") as f:
        f.write(data)


# ---- Settings files read as plain text, and the colour history.
ini = {
    "history": "[0]\nb=3\ng=2\nr=1\n\n[1]\nb=255\ng=0\nr=128\n",
    "palette_names": '[0]\nname="red"\nr=255\n[1]\nname="@@double"\n[2]\nname="@Invalid()"\n'
                     '[3]\nname="a=b;c"\n[4]\nname="\\x1\\x31two\\nlines"\n',
    "qt_forms": "[General]\nversion=1\nactiveIndex=2\n[0]\nlist=a, b ,c\nf=@Variant(\\0\\0\\0\\x87?\\xc0\\0\\0)\n"
                "byte=@Variant(\\0\\0\\0\\x86\\x41)\npix=@Variant(\\0\\0\\0\\x41\\0\\0\\0\\0)\n"
                "ba=@ByteArray(\\x1z)\ncont=one\\\ntwo\n[a%20b]\nk%3D=v\r\nk%U00e9=w\n",
    "shortcuts": "[0]\nalt=false\nctrl=true\nid=FileNew\nkey=N\nshift=false\n[1]\nid=EditUndo\nkey=Z\nctrl=true\n",
    "sizes": "[0]\nsize=1\n[1]\nsize=2.5\n[2]\nsize=nan\n[3]\nsize=@Variant(\\0\\0\\0\\x6@\\x8\\0\\0\\0\\0\\0\\0)\n",
    "unterminated": '[0\nname="open quote\nr=\\x',
    "comments": "; only a comment\n;[0]\n  [1]  \n name = \"x\" ; c\n",
}
for name, text in ini.items():
    put("settings_text", name, text)

# ---- The brush list: XML and the older INI form.
brush_xml = {
    "list": '<?xml version="1.0" encoding="UTF-8"?>\n<BrushList version="1" activeIndex="1" scrollPos="0">'
            '<Group name="g" expand="1"/><Brush name="Pen" type="0" group="0" R="3"/>'
            '<Brush name="Air" type="1" R="20" alpha="0.5"/></BrushList>\n',
    "empty": '<BrushList/>',
    "not_xml": "<<<",
    "deep": "<a>" * 2000,
}
for name, text in brush_xml.items():
    put("brush_list", name, text)
put("brush_list", "ini", "[General]\nversion=1\nactiveIndex=0\n[0]\nname=Air\ntype=air\nwidth=7.5\n"
    "[1]\nname=Script\ntype=program\nscript=s.bs\noption=7\n[2]\nname=Tip\ntype=bitmap\nbitmapFile=../x.png\n")
put("brush_list", "ini_at_names", "[0]\nname=@Invalid()\n[1]\nname=@@x\nwidth=@Variant(\\0\\0\\0\\x41\\0\\0\\0\\0)\n")


# ---- BMP headers and pictures.
def bmp(width, height, bits, pixels, compression=0, header=40, masks=b"", palette=b""):
    info = struct.pack("<IiiHHIIiiII", header, width, height, 1, bits, compression, len(pixels), 2835, 2835,
                       len(palette) // 4, 0)
    info += bytes(max(0, header - 40 - len(masks))) if header > 40 else b""
    body = info + masks + palette
    return b"BM" + struct.pack("<IHHI", 14 + len(body) + len(pixels), 0, 0, 14 + len(body)) + body + pixels


row24 = bytes([0, 0, 255, 0, 255, 0, 255, 0, 0]) + b"\0\0\0"
bmps = {
    "rgb24": bmp(3, 2, 24, row24 * 2),
    "top_down": bmp(3, -2, 24, row24 * 2),
    "rgb16_565": bmp(2, 1, 16, b"\xff\xff\x00\xf8", 3, 40, struct.pack("<III", 0xF800, 0x07E0, 0x001F)),
    "rgb555": bmp(2, 1, 16, b"\xff\x7f\x00\x7c"),
    "indexed8_rle": bmp(4, 1, 8, b"\x04\x01\x00\x01", 1, palette=b"\0\0\0\0\xff\xff\xff\0"),
    "v5_alpha": bmp(1, 1, 32, b"\x10\x20\x30\x80", 3, 124,
                    struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0xFF000000)),
    "truncated": bmp(3, 2, 24, row24 * 2)[:40],
    "huge": bmp(100000, 100000, 24, b""),
    "zero_width": bmp(0, 5, 24, b""),
    "min_height": bmp(1, -2147483648, 24, b""),
}
for name, data in bmps.items():
    put("bmp_info", name, data)


# ---- PNG and animated PNG.
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_rows(width, height, rgba):
    raw = b"".join(b"\0" + bytes(rgba) * width for _ in range(height))
    return zlib.compress(raw)


def ihdr(width, height):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))


def fctl(seq, width, height, x=0, y=0, dispose=0, blend=0):
    return chunk(b"fcTL", struct.pack(">IIIIIHHBB", seq, width, height, x, y, 1, 10, dispose, blend))


sig = b"\x89PNG\r\n\x1a\n"
still = sig + ihdr(4, 3) + chunk(b"IDAT", png_rows(4, 3, (255, 0, 0, 255))) + chunk(b"IEND", b"")
apng = (sig + ihdr(4, 3) + chunk(b"acTL", struct.pack(">II", 2, 0)) + fctl(0, 4, 3)
        + chunk(b"IDAT", png_rows(4, 3, (255, 0, 0, 255))) + fctl(1, 2, 2, 1, 1, 1, 1)
        + chunk(b"fdAT", struct.pack(">I", 2) + png_rows(2, 2, (0, 0, 255, 128))) + chunk(b"IEND", b""))
apngs = {
    "two_frames": apng,
    "still": still,
    "frames_huge": sig + ihdr(4000, 4000) + chunk(b"acTL", struct.pack(">II", 100000, 0)) + fctl(0, 4000, 4000)
                   + chunk(b"IDAT", png_rows(1, 1, (0, 0, 0, 0))) + chunk(b"IEND", b""),
    "frame_outside": sig + ihdr(4, 3) + chunk(b"acTL", struct.pack(">II", 1, 0)) + fctl(0, 9, 9, 5, 5)
                     + chunk(b"IDAT", png_rows(4, 3, (1, 2, 3, 4))) + chunk(b"IEND", b""),
    "truncated": apng[: len(apng) // 2],
}
for name, data in apngs.items():
    put("apng_frames", name, data)

# ---- Raster pictures: the first byte picks the reader (0 PNG, 1 TIFF,
# 2 the system's readers).
put("raster_image", "png", b"\0" + still)
put("raster_image", "apng", b"\0" + apng)
put("raster_image", "bmp_system", b"\2" + bmps["rgb24"])
put("raster_image", "bmp_top_down", b"\2" + bmps["top_down"])
put("raster_image", "bmp_truncated", b"\2" + bmp(3, 2, 24, row24 * 2)[:-5])
put("raster_image", "png_as_system", b"\2" + still)
put("raster_image", "huge_png_header", b"\0" + sig + ihdr(100000, 100000) + chunk(b"IEND", b""))
convert = shutil.which("convert")
if convert:
    for fmt, picker in (("gif", 2), ("jpg", 2), ("tif", 1), ("ico", 2), ("xpm", 2), ("ppm", 2)):
        out = subprocess.run([convert, "-size", "5x4", "gradient:red-blue", fmt + ":-"], capture_output=True)
        if out.returncode == 0 and out.stdout:
            put("raster_image", fmt, bytes([picker]) + out.stdout)
            put("raster_image", fmt + "_cut", bytes([picker]) + out.stdout[: len(out.stdout) * 2 // 3])

# ---- Brush scripts, hostile ones included.
scripts = {
    "draw": "function param1() return 'size', 1, 100, 10 end\nfunction default_size() return 12 end\n"
            "function main( x, y, p ) bs_ellipse( x, y, 4, 4, 0, bs_fore() ) return 1 end\n",
    "loop": "function main( x, y, p ) while true do end end\n",
    "loop_at_load": "while true do end\n",
    "pcall_loop": "function main( x, y, p ) while true do pcall( function() while true do end end ) end end\n",
    "memory": "function main( x, y, p ) local s = 'x' while true do s = s .. s end end\n",
    "tables": "function main( x, y, p ) local t = {} local i = 0 while true do i = i + 1 t[i] = {} end end\n",
    "recursion": "local function f( n ) return f( n + 1 ) + 1 end\nfunction main( x, y, p ) return f( 1 ) end\n",
    "coroutines": "function main( x, y, p ) while true do coroutine.resume( coroutine.create( "
                  "function() while true do end end ) ) end end\n",
    "pattern": "function main( x, y, p ) return string.find( string.rep( 'a', 3000 ), '.-.-.-.-.-.-b' ) end\n",
    "gsub": "function main( x, y, p ) local s = string.rep( 'ab', 1000 ) return s:gsub( '(a*)*b', '%1%1' ) end\n",
    "rep": "function main( x, y, p ) return string.rep( 'x', 2^31 ) end\n",
    "format": "function main( x, y, p ) return string.format( '%099999d', 1 ) end\n",
    "images": "function main( x, y, p ) for i = 0, 40 do bs_image_new( i, 1e9, 1e9 ) end return 1 end\n",
    "bytecode": "\x1bLua\x51\x00",
    "syntax": "function main( x, y\n",
}
for name, text in scripts.items():
    put("brush_script", name, text)

# ---- kvp files for the XML part's extraction, from the document corpus.
for path in sorted(glob.glob(os.path.join(root, "kvp_document", "*")))[:12]:
    with open(path, "rb") as f:
        put("kvp_xml_file", os.path.basename(path), f.read())

# ---- The clipboard's private mask types: the first byte picks 8-bit (even)
# or 1-bit (odd); then width and height (little-endian) and a byte a pixel.
def mask(width, height, pixels):
    return struct.pack("<II", width & 0xFFFFFFFF, height & 0xFFFFFFFF) + pixels


masks = {
    "mask8": b"\0" + mask(3, 2, bytes([0, 128, 255, 1, 2, 3])),
    "mask1": b"\1" + mask(2, 2, bytes([0, 1, 1, 0])),
    "short": b"\0" + mask(100, 100, b"\xff" * 10),
    "huge": b"\0" + mask(0x7FFFFFFF, 0x7FFFFFFF, b""),
    "negative": b"\1" + mask(-1, 2, b"\0\0"),
    "zero": b"\0" + mask(0, 0, b""),
    "no_header": b"\0abc",
}
for name, data in masks.items():
    put("clipboard_masks", name, data)

# ---- The ICC profiles Debian ships.
for path in sorted(glob.glob("/usr/share/color/icc/**/*.ic[cm]", recursive=True)
                   + glob.glob("/usr/share/color/icc/**/*.ICM", recursive=True)):
    if os.path.getsize(path) <= 64 << 10:
        name = os.path.relpath(path, "/usr/share/color/icc").replace("/", "_").replace(" ", "_")
        with open(path, "rb") as f:
            put("icc_profile", "debian_" + name, f.read())
