#!/usr/bin/env python3
"""Writes a small layered RGB PSD with psd-tools' own file structures and
serialiser (its high-level API cannot add layers): groups, a closed group,
a layer mask, blend modes, opacity, visibility, clipping and a Unicode
name. The reader tests open the result and compare it with the layout
printed by --describe, which is this script's own record of what it wrote.

Usage: psd_tools_make_layers.py OUTPUT.psd
       psd_tools_make_layers.py --describe
"""
import json
import sys

from psd_tools.constants import (
    BlendMode, ChannelID, Clipping, ColorMode, Compression, SectionDivider, Tag,
)
from psd_tools.psd import PSD
from psd_tools.psd.header import FileHeader
from psd_tools.psd.image_data import ImageData
from psd_tools.psd.layer_and_mask import (
    ChannelData, ChannelDataList, ChannelImageData, ChannelInfo,
    LayerAndMaskInformation, LayerFlags, LayerInfo, LayerRecord, LayerRecords,
    MaskData, MaskFlags,
)
from psd_tools.psd.tagged_blocks import TaggedBlocks

WIDTH, HEIGHT = 24, 16

# Bottom first, as the file stores them. rect: left, top, right, bottom.
# colour: red, green, blue, alpha, the same over the whole rectangle.
LAYERS = [
    {"name": "paper", "rect": [0, 0, 24, 16], "colour": [250, 240, 230, 255]},
    {"name": "</Layer group>", "section": "divider"},
    {"name": "inner", "rect": [1, 1, 5, 5], "colour": [0, 0, 0, 255]},
    {"name": "closed", "section": "closed", "blend": "NORMAL"},
    {"name": "</Layer group>", "section": "divider"},
    {"name": "shade", "rect": [2, 2, 12, 10], "colour": [0, 128, 0, 200],
     "blend": "MULTIPLY", "opacity": 128},
    {"name": "masked", "rect": [10, 4, 22, 14], "colour": [0, 0, 255, 255],
     "clipping": True,
     # The mask shows its left half (255) and hides its right half (0);
     # outside its rectangle it is hidden (background 0).
     "mask": {"rect": [12, 4, 20, 12], "background": 0}},
    {"name": "folder", "section": "open", "blend": "PASS_THROUGH"},
    {"name": "\u4e0a\u7d75", "rect": [20, 0, 24, 4], "colour": [255, 255, 0, 255],
     "visible": False, "blend": "SCREEN"},
]


def mask_plane(mask):
    left, top, right, bottom = mask["rect"]
    w, h = right - left, bottom - top
    return bytes((255 if x < w // 2 else 0) for y in range(h) for x in range(w))


def channel(plane, width, height):
    data = ChannelData(compression=Compression.RLE)
    data.set_data(plane, width, height, 8)
    return data


def record_for(layer):
    blocks = TaggedBlocks()
    blocks.set_data(Tag.UNICODE_LAYER_NAME, layer["name"])
    section = layer.get("section")
    if section == "divider":
        blocks.set_data(Tag.SECTION_DIVIDER_SETTING, SectionDivider.BOUNDING_SECTION_DIVIDER)
    elif section in ("open", "closed"):
        kind = (SectionDivider.OPEN_FOLDER if section == "open"
                else SectionDivider.CLOSED_FOLDER)
        blocks.set_data(Tag.SECTION_DIVIDER_SETTING, kind, signature=b"8BIM",
                        blend_mode=BlendMode[layer["blend"]])
    fields = {}
    channels = ChannelDataList()
    infos = []
    if "rect" in layer:
        left, top, right, bottom = layer["rect"]
        fields.update(left=left, top=top, right=right, bottom=bottom)
        w, h = right - left, bottom - top
        red, green, blue, alpha = layer["colour"]
        for cid, value in ((ChannelID.TRANSPARENCY_MASK, alpha), (ChannelID.CHANNEL_0, red),
                           (ChannelID.CHANNEL_1, green), (ChannelID.CHANNEL_2, blue)):
            channels.append(channel(bytes([value]) * (w * h), w, h))
            infos.append(ChannelInfo(id=cid, length=0))
    else:
        for cid in (ChannelID.TRANSPARENCY_MASK, ChannelID.CHANNEL_0, ChannelID.CHANNEL_1,
                    ChannelID.CHANNEL_2):
            channels.append(ChannelData(compression=Compression.RAW))
            infos.append(ChannelInfo(id=cid, length=0))
    if "mask" in layer:
        m = layer["mask"]
        left, top, right, bottom = m["rect"]
        fields["mask_data"] = MaskData(top=top, left=left, bottom=bottom, right=right,
                                       background_color=m["background"], flags=MaskFlags())
        channels.append(channel(mask_plane(m), right - left, bottom - top))
        infos.append(ChannelInfo(id=ChannelID.USER_LAYER_MASK, length=0))
    record = LayerRecord(
        channel_info=infos,
        blend_mode=BlendMode[layer.get("blend", "NORMAL")],
        opacity=layer.get("opacity", 255),
        clipping=Clipping.NON_BASE if layer.get("clipping") else Clipping.BASE,
        flags=LayerFlags(visible=layer.get("visible", True)),
        name=layer["name"].encode("ascii", "replace").decode(),
        tagged_blocks=blocks,
        **fields)
    return record, channels


def build(path):
    records = LayerRecords()
    image_data = ChannelImageData()
    for layer in LAYERS:
        record, channels = record_for(layer)
        records.append(record)
        image_data.append(channels)
    info = LayerInfo(layer_count=len(records), layer_records=records,
                     channel_image_data=image_data)
    header = FileHeader(channels=3, height=HEIGHT, width=WIDTH, depth=8,
                        color_mode=ColorMode.RGB)
    psd = PSD(header=header,
              layer_and_mask_information=LayerAndMaskInformation(layer_info=info))
    # A plain merged image: the paper colour.
    merged = ImageData(compression=Compression.RAW)
    merged.set_data([bytes([v]) * (WIDTH * HEIGHT) for v in (250, 240, 230)], header)
    psd.image_data = merged
    with open(path, "wb") as f:
        psd.write(f)


def main():
    if sys.argv[1:] == ["--describe"]:
        print(json.dumps({"width": WIDTH, "height": HEIGHT, "layers": LAYERS},
                         ensure_ascii=False))
    else:
        build(sys.argv[1])


if __name__ == "__main__":
    main()
