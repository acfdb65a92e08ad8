// What bounds a layer's content, and its pixels as a plain picture for a
// brush tip taken from a document.
#include "_manga/manga_layer.h"

#include "blend/blend_op.h"
#include "image/region_blend.h"

namespace vemo {

void CMangaLayer::updateContentRect()
{
    switch (type()) {
    case kLayerType1Bit:
        contentRectCache = grid1.contentBounds();
        break;
    case kLayerType8Bit:
        contentRectCache = grid8.contentBounds();
        break;
    case kLayerType16Bit:
        contentRectCache = grid16.contentBounds();
        break;
    case kLayerType32Bit:
    case kLayerTypePen:
        contentRectCache = grid32.contentBounds();
        break;
    case kLayerType64Bit:
        contentRectCache = grid64.contentBounds();
        break;
    case kLayerTypeText:
        contentRectCache = m_textData.rect(grid32);
        break;
    default:
        contentRectCache = TRect();
        break;
    }
}

TRect CMangaLayer::contentRect()
{
    updateContentRect();
    return contentRectCache;
}

namespace {

// The grid's part to export: its content, or all of it without crop.
template <class TGrid>
TRect exportRect(const TGrid& grid, bool crop)
{
    return crop ? grid.contentBounds() : TRect(0, 0, grid.width, grid.height);
}

// Image sized to r and cleared. An image that cannot take the size keeps
// the size it falls back to, and the blend clips to it.
void prepareImage(CImage32& image, const TRect& r)
{
    (void)image.resize(r.width, r.height);
    image.fill(0);
}

} // namespace

bool CMangaLayer::toImage32(CImage32& image, bool crop) const
{
    TBlendParam32 p;
    p.op = kBlendNormalOver;
    p.opacity = 255;
    p.color = 0xFF000000u;
    TRect r;
    switch (type()) {
    case kLayerType32Bit:
        r = exportRect(grid32, crop);
        if (r.isNull())
            return false;
        prepareImage(image, r);
        (void)blendTile32ToImage32(p, image, -r.x, -r.y, grid32, 0, 0, grid32.width, grid32.height);
        return true;
    case kLayerType8Bit:
        r = exportRect(grid8, crop);
        if (r.isNull())
            return false;
        prepareImage(image, r);
        (void)blendTile8ToImage32(p, image, -r.x, -r.y, grid8, 0, 0, grid8.width, grid8.height);
        return true;
    case kLayerType1Bit:
        r = exportRect(grid1, crop);
        if (r.isNull())
            return false;
        prepareImage(image, r);
        (void)blendTile1ToImage32(p, image, -r.x, -r.y, grid1, 0, 0, grid1.width, grid1.height);
        return true;
    default:
        return false;
    }
}

TRect layerContentRect(const CMangaLayer& layer)
{
    TRect r = layer.tileBounds();
    if (layer.isRaster() && !r.isNull()) {
        r.x += layer.offsetX();
        r.y += layer.offsetY();
    }
    return r;
}

} // namespace vemo
