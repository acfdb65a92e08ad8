#!/usr/bin/env python3
"""Writes the gradient files of the built-in gradient set, and the resource
bundle that lists them, under resources/gradients/.

    tools/make_builtin_gradients.py [OUTPUT_FOLDER]

Each file is named after its resource (":/grads/NAME.kvg") and holds one
linear gradient of colour stops of their own colour, fully opaque. A family
of several members ("Sepia1" .. "Sepia5") shares one run of colours; each
member gives it another turn (as it stands, reversed, banded or darkened), so the
members differ. The program lists the files in its own order and names them
itself, so the names stored here are only for reading the files. The output
is the same on every run, so the committed files change only when this
script does.
"""
import os
import sys
from xml.sax.saxutils import quoteattr

# Resource base name, member count, colours as 0xRRGGBB. A family of one
# member is named as it stands; the others get 1 .. n appended.
FAMILIES = [
    ("Z0_BlueNeon", 1, None),  # given exactly below
    ("Z0_Chamomile", 1, [0xFFF7D6, 0xF6E27A, 0xE8B83A, 0x7A9A3C]),
    ("Z0_Citron", 1, [0xF4F9C2, 0xE2EE5A, 0xB7C92C, 0x5E7A1C]),
    ("Z0_Fireplace", 1, [0x1A0500, 0x7A1A04, 0xD8480E, 0xFFB23F, 0xFFF2C2]),
    ("Z0_Hibiscus", 1, [0x4A0A26, 0xB0184E, 0xF0507E, 0xFFC2D4]),
    ("Z0_Lollipop", 1, [0xFF5C9A, 0xFFD25C, 0x6CE0C8, 0x8C7CFF]),
    ("Z0_RedHot", 1, [0x200000, 0x8C0000, 0xFF2A00, 0xFFB000, 0xFFFFC8]),
    ("Z0_Relax", 1, [0xDDEFE6, 0xA9D8C8, 0x7FB5C9, 0x8F8FC8]),
    ("Z0_Retro", 1, [0x2E4A5A, 0xE0A43A, 0xD9652B, 0xF2E3C2]),
    ("Z0_Twilight", 1, [0x0C0A2A, 0x3A2A6E, 0xA04A8A, 0xF2A07A]),
    ("Z0_Vivid", 1, [0xFF0066, 0xFFCC00, 0x00CC66, 0x0099FF, 0x9933FF]),
    ("Z0_Warm", 1, [0x7A2A10, 0xD8642A, 0xF5B25A, 0xFFF0C8]),
    ("Hydrangea", 1, [0x3A3A8C, 0x6A6AD0, 0xA98AE0, 0xE0C8F0]),
    ("Antique", 1, [0x3A2A1C, 0x8A6A42, 0xC8AE7E, 0xEFE2C4]),
    ("Aurora", 3, [0x0A1A2F, 0x1FAA8A, 0x7CF29C, 0x8A5CF6]),
    ("Cassis", 1, [0x2A0A2A, 0x6A1A5A, 0xA8307A, 0xE08AB0]),
    ("Colorful", 1, [0xF25C5C, 0xF2B25C, 0xF2F25C, 0x5CF28A, 0x5CB2F2, 0xA05CF2]),
    ("Chic", 2, [0x2A2A2E, 0x6A5A5E, 0xB0A09A, 0xE6DED6]),
    ("Sepia", 5, None),  # member 1 given exactly below
    ("Denim", 1, [0x0E1A33, 0x27406E, 0x5A7AAE, 0xA8BEDC]),
    ("Noir", 1, [0x000000, 0x2A2A2A, 0x6A6A6A, 0xD0D0D0]),
    ("Pastel", 2, [0xFFD1DC, 0xFFF1B5, 0xC8F0D0, 0xC8DCFF, 0xE6CCFF]),
    ("Peach", 1, [0xFFE5D4, 0xFFC2A0, 0xF2966E, 0xD8704E]),
    ("Macaroon", 1, [0xF7C8D8, 0xF7E8B0, 0xC8E8C0, 0xB8D8F0]),
    ("Agate", 1, [0x3A1A0E, 0x8A4A2A, 0xD89A6A, 0xF2DCC2, 0x8A4A2A]),
    ("Rose", 1, [0x4A0A1A, 0xA01E3A, 0xE0607A, 0xFFD0D8]),
    ("Dark Forest", 1, [0x050E08, 0x12301A, 0x24502A, 0x4A7A3A]),
    ("Summer", 3, [0x00A0E0, 0x40D0F0, 0xF0F0A0, 0xFFB040]),
    ("Summer Forest", 1, [0x0E3A12, 0x2E7A24, 0x7AC03A, 0xE0F2A0]),
    ("Dawn", 1, [0x1B1F4A, 0x7A3E7C, 0xE8736B, 0xFFD59A]),
    ("Gold - Gloss", 3, [0x5C3A0A, 0xB8860B, 0xFFF6CC, 0xD8A830, 0x7A5210]),
    ("Gold", 5, [0x5C3A0A, 0xB8860B, 0xF5D76E, 0xFFF6CC]),
    ("Silver - Gloss", 2, [0x3A3D42, 0x9AA0A8, 0xFFFFFF, 0xB8BEC6, 0x5A5E64]),
    ("Silver", 4, [0x4A4D52, 0xA8ADB3, 0xF2F4F7, 0x8C9096]),
    ("Autumn Foliage", 1, [0x5A1A0B, 0xB3401A, 0xE58A2E, 0xF2C94C]),
    ("Autumn", 3, [0x4A1E0A, 0x9A3A12, 0xD8782A, 0xE8B84A]),
    ("Spring", 3, [0xF8D8E8, 0xF2A8C8, 0xC8E89A, 0x8AD07A]),
    ("Blue Sky", 2, [0x2C7BD6, 0x7FB8F0, 0xE4F2FF]),
    ("Light Color Gradient", 6, [0xFFE8E8, 0xFFF8E0, 0xE8FFE8, 0xE0F0FF, 0xF0E8FF]),
    ("Morning Glow", 2, [0x3A2A5A, 0xC86A7A, 0xFFB07A, 0xFFF0C8]),
    ("Winter", 3, [0x4A5A73, 0xA7B8CC, 0xF4F8FC]),
    ("Copper - Gloss", 4, [0x3A1A0A, 0xA8572E, 0xFFD8B8, 0xC8743E, 0x5A2A12]),
    ("Copper", 4, [0x4A2212, 0xA8572E, 0xE8A273, 0x7A3A1C]),
    ("Dark Color Gradient", 2, [0x1A0A1A, 0x0A1A2A, 0x0A2A1A, 0x2A1A0A]),
    ("Gemstone - Amethyst", 1, [0x1E0A3A, 0x5A2A9A, 0xA070E0, 0xE8D8FF]),
    ("Gemstone - Fluorite", 1, [0x2A1A5A, 0x3A8AB0, 0x8AE0C0, 0xE0F8F0]),
    ("Gemstone - Malachite", 1, [0x02261A, 0x0A5A3A, 0x1FA06A, 0x8AE8B8]),
    ("Night Sky", 1, [0x02030A, 0x0E1A3C, 0x2E3F7A, 0x6A7AB0]),
    ("Cherry Blossoms at Night", 1, [0x0A0A1E, 0x3A2A5A, 0xC87AA0, 0xFFE0EC]),
    ("Dawing Sky", 1, [0x0E1A3A, 0x4A6AA0, 0xF0B0A0, 0xFFF0D8]),
    ("Dusk", 3, [0x2B1B3F, 0x8A2D54, 0xF26B38, 0xFFC15E]),
]

# Members whose colours repeat along the line instead of holding at the end.
REPEAT_SPREAD = {"Gold1", "Gold2", "Gold3", "Gold4", "Silver1", "Silver2", "Silver4"}
HUE = {"Autumn Foliage": 70}

# The stops given in full: (position, 0xRRGGBB, interpolation).
EXACT = {
    "Sepia1": [(0.0, 0x755325, "smooth50"), (1.0, 0xE6D0B1, "linear")],
    "Z0_BlueNeon": [(0.0, 0x1A0247, "linear"), (0.135659, 0x0F2397, "linear"), (0.51938, 0x4DD4E8, "linear"),
                    (0.713178, 0x8DF2F7, "linear"), (0.864341, 0xF5DBDB, "linear"), (1.0, 0xFFFFFF, "linear")],
}
SEPIA = [0x2B1D12, 0x755325, 0xB08A5A, 0xE6D0B1]

INTERPS = ["linear", "smooth", "smooth50"]


def darker(c, f):
    return (int(((c >> 16) & 0xFF) * f) << 16) | (int(((c >> 8) & 0xFF) * f) << 8) | int((c & 0xFF) * f)


def member_stops(colours, k):
    """The stops of member k (0-based) of a family: each member turns the
    family's run of colours another way."""
    turn = k % 4
    if turn == 1:
        colours = list(reversed(colours))
    elif turn == 3:
        colours = [darker(c, 0.75) for c in colours]
    n = len(colours)
    if turn == 2:
        # Hard bands: a flat stop holds its colour up to the next one.
        return [(i / n, c, "flat") for i, c in enumerate(colours)] + [(1.0, colours[-1], "flat")]
    interp = INTERPS[(k // 4 + (1 if turn == 3 else 0)) % len(INTERPS)]
    return [(i / (n - 1), c, interp) for i, c in enumerate(colours)]


def resources():
    """(resource name, stops) of every file, in the set's order."""
    out = []
    for base, count, colours in FAMILIES:
        for k in range(count):
            name = base if count == 1 else f"{base}{k + 1}"
            if name in EXACT:
                stops = EXACT[name]
            else:
                stops = member_stops(colours if colours else SEPIA, k)
            assert 2 <= len(stops) <= 15, name
            out.append((name, stops))
    return out


def attr(**values):
    return " ".join(f"{k}={quoteattr(str(v))}" for k, v in values.items())


def exact(x):
    # The shortest text that reads back as the same double.
    text = repr(float(x))
    return text[:-2] if text.endswith(".0") else text


def gradient_xml(name, stops, spread, hue):
    props = attr(name=name, type="linear", spread=spread, hue=hue, aa="true", repeat=1)
    controls = "".join(
        "            <Control {} />\n".format(
            attr(pos=exact(p), alpha=1, interp=i, colorType="spec",
                 colorR=(c >> 16) & 0xFF, colorG=(c >> 8) & 0xFF, colorB=c & 0xFF))
        for p, c, i in stops)
    return ('<?xml version="1.0" encoding="UTF-8" ?>\n<Root>\n    <Gradient>\n'
            f"        <Prop {props} />\n        <PropSrc {props} />\n"
            f"        <Controls>\n{controls}        </Controls>\n"
            f"        <ControlsSrc>\n{controls}        </ControlsSrc>\n"
            "    </Gradient>\n</Root>\n")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources",
                                                             "gradients")
    os.makedirs(out, exist_ok=True)
    for old in os.listdir(out):
        if old.endswith(".kvg"):
            os.remove(os.path.join(out, old))
    files = []
    for name, stops in resources():
        spread = "repeat" if name in REPEAT_SPREAD else "pad"
        base = name.rstrip("0123456789")
        hue = HUE.get(name, HUE.get(base, 0))
        file = name + ".kvg"
        with open(os.path.join(out, file), "w", encoding="utf-8", newline="\n") as f:
            f.write(gradient_xml(name, stops, spread, hue))
        files.append(file)
    assert len(files) == 93, len(files)
    with open(os.path.join(out, "gradients.qrc"), "w", encoding="utf-8", newline="\n") as f:
        f.write("<!DOCTYPE RCC>\n<!-- The built-in gradient set's files, made by"
                " tools/make_builtin_gradients.py. -->\n<RCC version=\"1.0\">\n"
                "  <qresource prefix=\"/grads\">\n")
        for file in files:
            f.write(f"    <file>{file}</file>\n")
        f.write("  </qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
