/*
 * Saves an open document as a brush tip, either by copying it with its layers or by flattening it
 * first. The flattened route renders into a tiled image, copies that to a plain one and builds a
 * temporary one-layer document, which goes through the same writer as the layered route.
 */
#include "commands/canvas_brush_tip.h"

#include "_manga/manga_doc.h"
#include "formats/kvp/kvp_copy.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/kvp_options.h"
#include "image/image32.h"
#include "image/tile_image.h"
#include "render/layer_compositor.h"

#include <memory>

namespace vemo {

bool canvasTipTooLarge(const CMangaDoc& doc)
{
    // The limit itself is allowed: 1024 by 1024 passes, 1025 on either side does not.
    return doc.width() > kMaxCanvasTipSide || doc.height() > kMaxCanvasTipSide;
}

bool writeCanvasTipFile(CMangaDoc& doc, int kind, const std::wstring& path)
{
    if (canvasTipTooLarge(doc) || (kind != kCanvasTipMerged && kind != kCanvasTipLayers))
        return false;
    TKvpSaveParam param;
    if (kind == kCanvasTipLayers)
        return writeKvpCopy(doc, path, param);

    // The picture as the canvas shows it: over the paper colour, or
    // transparent where the paper is.
    TRenderOptions options;
    options.setBackground(doc);
    CLayerCompositor* compositor = doc.compositor();
    CImageTile32 flat;
    if (!compositor || !flat.resize(doc.width(), doc.height()))
        return false;
    compositor->setDocument(&doc);
    if (!compositor->flattenToTiles(flat, options))
        return false;
    CImage32 picture;
    if (!picture.resize(doc.width(), doc.height()))
        return false;
    for (int y = 0; y < doc.height(); ++y)
        for (int x = 0; x < doc.width(); ++x)
            picture.setPixelUnchecked(x, y, flat.getPixel(x, y));
    // Declared before tip, which is given a raw pointer to it, so that it is destroyed after tip.
    auto parts = std::make_unique<TPartsBundle>();
    CMangaDoc tip(parts.get());
    return tip.initFromLayerImages({&picture}, false) && writeKvpCopy(tip, path, param);
}

} // namespace vemo
