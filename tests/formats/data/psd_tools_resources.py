#!/usr/bin/env python3
"""Opens a PSD file with psd-tools and prints, as JSON, what its image
resources and layer records say beyond the pixels: the resolution block,
the current-layer index, the guides and the grid cycle, and per layer (by
name) its transparency protection, clipping, visibility, folder kind and
whether its mask is disabled.

Usage: psd_tools_resources.py FILE.psd
"""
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
