#!/usr/bin/env python3
"""Opens a PSD file with psd-tools and prints, as JSON, what its image
resources and layer records say beyond the pixels: the resolution block,
the current-layer index, the guides and the grid cycle, the thumbnail
(its header fields, decoded size and a middle pixel), the SHA-1 of the ICC
profile, and per layer (by
name) its transparency protection, clipping, visibility, folder kind and
whether its mask is disabled.

Usage: psd_tools_resources.py FILE.psd
"""
import hashlib
import json
import sys

from psd_tools import PSDImage
from psd_tools.constants import Resource, Tag


def main():
    psd = PSDImage.open(sys.argv[1])
    resources = psd.image_resources
    result = {}
    resolution = resources.get_data(Resource.RESOLUTION_INFO)
    if resolution is not None:
        result["resolution"] = [resolution.horizontal, resolution.horizontal_unit, resolution.width_unit,
                                resolution.vertical, resolution.vertical_unit, resolution.height_unit]
    target = resources.get_data(Resource.LAYER_STATE_INFO)
    if target is not None:
        result["target"] = int(target)
    guides = resources.get_data(Resource.GRID_AND_GUIDES_INFO)
    if guides is not None:
        result["grid"] = [guides.horizontal, guides.vertical]
        result["guides"] = [[location, direction] for location, direction in guides.data]
    thumbnail = resources.get_data(Resource.THUMBNAIL_RESOURCE)
    if thumbnail is not None:
        picture = psd.thumbnail().convert("RGB")
        result["thumbnail"] = {
            "header": [thumbnail.fmt, thumbnail.width, thumbnail.height, thumbnail.row,
                       thumbnail.total_size, thumbnail.bits, thumbnail.planes],
            "size": list(picture.size),
            "middle": list(picture.getpixel((picture.size[0] // 2, picture.size[1] // 2))),
        }
    icc = resources.get_data(Resource.ICC_PROFILE)
    if icc is not None:
        result["icc_sha1"] = hashlib.sha1(icc).hexdigest()
    layers = {}
    for layer in psd.descendants():
        record = layer._record
        section = None
        if record.tagged_blocks is not None:
            setting = record.tagged_blocks.get_data(Tag.SECTION_DIVIDER_SETTING)
            if setting is not None:
                section = setting.kind.name
        layers[layer.name] = {
            "protected": bool(record.flags.transparency_protected),
            "clipping": bool(record.clipping),
            "visible": bool(layer.visible),
            "section": section,
            "mask_disabled": bool(layer.mask.disabled) if layer.has_mask() else None,
        }
    result["layers"] = layers
    print(json.dumps(result, ensure_ascii=False))


if __name__ == "__main__":
    main()
