// Erasing what lies outside a selection, for a document made from the
// selected part of another.
#include "_manga/manga_layer.h"

#include "blend/blend_op.h"
#include "image/region_blend.h"

namespace vemo {

namespace {

// Whether a selection grid holds anything: a tile, or a non-zero fill.
bool holdsSomething(const CImageTile<CImage8, 128>& selection)
{
    for (size_t i = 0; i < selection.tileCount; ++i)
        if (selection.tileAt(i) || selection.fillAt(i) != 0)
            return true;
    return false;
}

} // namespace

void CMangaLayer::clipToSelection(const CImageTile<CImage8, 128>& selection)
{
    if (!holdsSomething(selection))
        return;
    // The selection's pixel (0, 0) lies at minus the offset in the grid.
    const int x = -offsetX(), y = -offsetY();
    const int w = selection.width, h = selection.height;
    switch (type()) {
    case kLayerType64Bit: {
        TBlendParam64 p;
        p.op = kBlendEraseOutside;
        (void)blendTile8ToTile64(p, grid64, x, y, selection, 0, 0, w, h);
        break;
    }
    case kLayerType32Bit: {
        TBlendParam32 p;
        p.op = kBlendEraseOutside;
        (void)blendTile8ToTile32(p, grid32, x, y, selection, 0, 0, w, h);
        break;
    }
    case kLayerType8Bit: {
        TBlendParam8 p;
        p.op = kBlendIntersect;
        (void)blendTile8ToTile8(p, grid8, x, y, selection, 0, 0, w, h);
        break;
    }
    case kLayerType1Bit: {
        TBlendParam8 p;
        p.op = kBlendIntersect;
        (void)blendTile8ToTile1(p, grid1, x, y, selection, 0, 0, w, h);
        break;
    }
    default:
        return;
    }
    updateCache(true);
}

} // namespace vemo
