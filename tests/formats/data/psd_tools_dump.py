#!/usr/bin/env python3
"""Opens a PSD file with psd-tools and prints what it sees as JSON: the
header, and every layer in stacking order from the bottom (a group after its
contents, as the layer stack keeps them) with its name, kind, parent group,
visibility, opacity, blend mode, clipping, bounding box and mask. With an
output folder it also saves psd-tools' own composite of the layers
(composite.png), the file's merged image (merged.png) and each pixel
layer's pixels (layer<N>.png, N its place in the list).

Usage: psd_tools_dump.py FILE.psd [OUTPUT_FOLDER]
"""
import json
import os
import sys

from psd_tools import PSDImage


def walk(group, parent, out):
    for layer in group:  # bottom first
        if layer.is_group():
            walk(layer, layer.name, out)
        entry = {
            "name": layer.name,
            "kind": layer.kind,
            "parent": parent,
            "visible": bool(layer.visible),
            "opacity": int(layer.opacity),
            "blend_mode": layer.blend_mode.name if layer.blend_mode else None,
            "clipping": bool(layer.clipping_layer),
            "bbox": list(layer.bbox),
            "has_mask": bool(layer.has_mask()),
        }
        if layer.has_mask():
            entry["mask_bbox"] = list(layer.mask.bbox)
            entry["mask_disabled"] = bool(layer.mask.disabled)
            entry["mask_background"] = int(layer.mask.background_color)
        out.append((entry, layer))


def main():
    psd = PSDImage.open(sys.argv[1])
    folder = sys.argv[2] if len(sys.argv) > 2 else None
    layers = []
    walk(psd, None, layers)
    result = {
        "width": psd.width,
        "height": psd.height,
        "channels": psd.channels,
        "depth": psd.depth,
        "color_mode": psd.color_mode.name,
        "layers": [entry for entry, _ in layers],
    }
    if folder:
        psd.composite(ignore_preview=True, color=1.0, alpha=0.0).save(
            os.path.join(folder, "composite.png"))
        psd.topil().save(os.path.join(folder, "merged.png"))
        for i, (entry, layer) in enumerate(layers):
            if entry["kind"] != "group" and layer.width > 0 and layer.height > 0:
                image = layer.topil()
                if image is not None:
                    image.save(os.path.join(folder, "layer%d.png" % i))
    print(json.dumps(result, ensure_ascii=False))


if __name__ == "__main__":
    main()
