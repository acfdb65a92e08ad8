#!/usr/bin/env python3
"""Writes the gradient files of the built-in gradient set, and the resource
bundle that lists them, under resources/gradients/.

    tools/make_builtin_gradients.py [OUTPUT_FOLDER]

Every theme below is a run of colours; each gives three gradients: a smooth
blend of its colours, the same colours as hard bands, and its first colour
fading out. The files are numbered in that order, which is the order the set
shows them in. The output is the same on every run, so the committed files
change only when this script does.
"""
import os
import sys
from xml.sax.saxutils import quoteattr

# Name, colours as 0xRRGGBB.
THEMES = [
    ("Dawn", [0x1B1F4A, 0x7A3E7C, 0xE8736B, 0xFFD59A]),
    ("Noon Sky", [0x2C7BD6, 0x7FB8F0, 0xE4F2FF]),
    ("Dusk", [0x2B1B3F, 0x8A2D54, 0xF26B38, 0xFFC15E]),
    ("Night", [0x02030A, 0x0E1A3C, 0x2E3F7A]),
    ("Deep Sea", [0x021B33, 0x064D73, 0x1A9BB0, 0x8EE0D2]),
    ("Shallows", [0x0B6E75, 0x3FBFB2, 0xC9F2E6, 0xF3E6C2]),
    ("Forest", [0x0D2613, 0x2E5E2A, 0x6E9A3C, 0xC6D98A]),
    ("Meadow", [0x4F8A2B, 0x9CCB4A, 0xEFF3A0]),
    ("Autumn", [0x5A1A0B, 0xB3401A, 0xE58A2E, 0xF2C94C]),
    ("Winter", [0x4A5A73, 0xA7B8CC, 0xF4F8FC]),
    ("Cherry", [0xB03A5B, 0xF08FA8, 0xFDE4EC]),
    ("Lavender", [0x4B3B73, 0x9A82C9, 0xE7DEF7]),
    ("Flame", [0x2A0500, 0xA61B00, 0xFF6A00, 0xFFD23F, 0xFFF8D6]),
    ("Embers", [0x1A0A05, 0x6B1E0C, 0xC44A16]),
    ("Ice", [0x0E3D5C, 0x5FB3D9, 0xD8F3FF, 0xFFFFFF]),
    ("Gold", [0x5C3A0A, 0xB8860B, 0xF5D76E, 0xFFF6CC, 0xB8860B]),
    ("Silver", [0x4A4D52, 0xA8ADB3, 0xF2F4F7, 0x8C9096]),
    ("Copper", [0x4A2212, 0xA8572E, 0xE8A273, 0x7A3A1C]),
    ("Skin Light", [0xF9E0CF, 0xEFC1A4, 0xD99B7E]),
    ("Skin Dark", [0x8A5A3C, 0x6B3F27, 0x3F2416]),
    ("Blush", [0xFFFFFF, 0xF7C6C0, 0xE88C8C]),
    ("Hair Brown", [0x2A1A10, 0x6B4426, 0xB07A48]),
    ("Hair Blond", [0x8A6A2C, 0xD9B662, 0xFAEBB0]),
    ("Sepia", [0x2B1D12, 0x8C6A48, 0xE9DCC3]),
    ("Grey Ramp", [0x000000, 0x808080, 0xFFFFFF]),
    ("Ink Wash", [0x1A1C20, 0x5A6068, 0xC9CED4, 0xF6F7F8]),
    ("Neon", [0xFF2E97, 0x7B2FFF, 0x00E5FF]),
    ("Candy", [0xFF9EC7, 0xFFF3A6, 0x9EE8FF, 0xC7A6FF]),
    ("Aurora", [0x0A1A2F, 0x1FAA8A, 0x7CF29C, 0x8A5CF6]),
    ("Desert", [0x8C4A1E, 0xD98C4A, 0xF2CF8E, 0x8FC1E3]),
    ("Rainbow Soft", [0xF28B82, 0xFBBC70, 0xFFF176, 0xA5D6A7, 0x90CAF9, 0xCE93D8]),
]

VARIANTS = ["", " (Bands)", " (Fade)"]


def attr(**values):
    return " ".join(f"{k}={quoteattr(str(v))}" for k, v in values.items())


def exact(x):
    # The shortest text that reads back as the same double.
    text = repr(float(x))
    return text[:-2] if text.endswith(".0") else text


def stops_for(colours, variant):
    n = len(colours)
    if variant == 0:
        return [(i / (n - 1), c, 1.0, "smooth") for i, c in enumerate(colours)]
    if variant == 1:
        # Equal bands; a flat stop holds its colour up to the next one, and the
        # last stop repeats the last band's colour.
        return [(i / n, c, 1.0, "flat") for i, c in enumerate(colours)] + [(1.0, colours[-1], 1.0, "flat")]
    return [(0.0, colours[0], 1.0, "linear"), (1.0, colours[0], 0.0, "linear")]


def gradient_xml(name, stops, spread):
    props = attr(name=name, type="linear", spread=spread, hue=0, aa="true", repeat=1)
    controls = "".join(
        "            <Control {} />\n".format(
            attr(pos=exact(p), alpha=exact(a), interp=i, colorType="spec",
                 colorR=(c >> 16) & 0xFF, colorG=(c >> 8) & 0xFF, colorB=c & 0xFF))
        for p, c, a, i in stops)
    return ('<?xml version="1.0" encoding="UTF-8" ?>\n<Root>\n    <Gradient>\n'
            f"        <Prop {props} />\n        <PropSrc {props} />\n"
            f"        <Controls>\n{controls}        </Controls>\n"
            f"        <ControlsSrc>\n{controls}        </ControlsSrc>\n"
            "    </Gradient>\n</Root>\n")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources",
                                                             "gradients")
    os.makedirs(out, exist_ok=True)
    names = []
    for theme, colours in THEMES:
        for v, suffix in enumerate(VARIANTS):
            number = len(names) + 1
            file = f"g{number:03d}.kvg"
            with open(os.path.join(out, file), "w", encoding="utf-8", newline="\n") as f:
                f.write(gradient_xml(theme + suffix, stops_for(colours, v), "pad"))
            names.append(file)
    with open(os.path.join(out, "gradients.qrc"), "w", encoding="utf-8", newline="\n") as f:
        f.write("<!DOCTYPE RCC>\n<!-- The built-in gradient set's files, made by"
                " tools/make_builtin_gradients.py. -->\n<RCC version=\"1.0\">\n"
                "  <qresource prefix=\"/gradients\">\n")
        for file in names:
            f.write(f"    <file>{file}</file>\n")
        f.write("  </qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
