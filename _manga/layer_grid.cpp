// Grid sizing and level upkeep of a layer: giving every grid the canvas size,
// re-sizing the pyramid of the layer's kind, the halftone screen of 8-bit
// layers, releasing the grids of other kinds after a conversion, compaction,
// and the level update over a changed rectangle.
#include "_manga/layer_owner.h"
#include "_manga/manga_layer.h"
#include "image/clip.h"

#include <cstdint>

namespace vemo {

void CMangaLayer::setCanvasSize(int w, int h)
{
    m_canvasWidth = w;
    m_canvasHeight = h;
    resizeGrids(w, h);
    resizeSavedTiles();
    resizeExtras(w, h);
}

void CMangaLayer::adoptCanvasGrids(int w, int h)
{
    (void)mip1.resizeLevels();
    (void)mip8.resizeLevels();
    (void)mip16.resizeLevels();
    (void)mip32.resizeLevels();
    (void)mip64.resizeLevels();
    adoptCanvasSize(w, h);
}

void CMangaLayer::resizeGrids(int w, int h)
{
    (void)grid1.resize(w, h);
    (void)mip1.resizeLevels();
    (void)grid8.resize(w, h);
    (void)mip8.resizeLevels();
    (void)grid16.resize(w, h);
    (void)mip16.resizeLevels();
    (void)grid32.resize(w, h);
    (void)mip32.resizeLevels();
    (void)grid64.resize(w, h);
    (void)mip64.resizeLevels();
}

void CMangaLayer::resizeSavedTiles()
{
    const int w = width(), h = height();
    (void)savedTiles.grid64.resize(w, h);
    (void)savedTiles.grid32.resize(w, h);
    (void)savedTiles.grid16.resize(w, h);
    (void)savedTiles.grid8.resize(w, h);
    (void)savedTiles.grid1.resize(w, h);
    (void)dirtyCells.resize(w, h, 128, true);
}

void CMangaLayer::resizeExtras(int w, int h)
{
    m_materials.resize(w, h);
    m_materials.render();
    m_effect.resize(w, h);
}

void CMangaLayer::resizeLevelsOfKind()
{
    visitGrid(kindGrid(), [this](const auto& grid) { (void)levelsLike(grid).resizeLevels(); });
    if (is8bpp())
        setHalftone(m_property.halftoneType, m_property.halftoneLine, true);
}

void CMangaLayer::setHalftone(int type, int lines, bool rebuild)
{
    if (m_property.type != kLayerType8Bit)
        return;
    if (lines < 5)
        lines = 5;
    m_property.halftoneLine = lines;
    m_property.halftoneType = type;
    if (type == kHalftoneNone) {
        tonePatterns.clear();
        return;
    }
    tonePatterns.build(type, double(lines), documentDpi(m_owner));
    if (rebuild) {
        // grid1 receives the screened preview of grid8.
        (void)grid1.resize(grid8.width, grid8.height);
        if (mip1.base)
            (void)mip1.resizeLevels();
    }
}

void CMangaLayer::releaseGrid64()
{
    releaseGrid(kLayerType64Bit);
}

void CMangaLayer::releaseGrid(int kind)
{
    if (kind < kLayerType1Bit || kind > kLayerType64Bit)
        return;
    visitGrid(gridRefOf(*this, layerGridDepth(kind)), [this](auto& grid) {
        grid.clear();
        auto& levels = levelsLike(grid);
        if (levels.base)
            levels.releaseLevelTiles();
    });
}

void CMangaLayer::releaseOtherGrids()
{
    const int kind = m_property.type;
    if (kind != kLayerType1Bit && kind != kLayerType8Bit && kind != kLayerType32Bit
        && kind != kLayerType64Bit)
        return;
    // The 16-bit grid goes too: after a conversion away from 16 bits its
    // pixels are unseen but would still hold memory.
    for (int other : {kLayerType1Bit, kLayerType8Bit, kLayerType16Bit, kLayerType32Bit,
                      kLayerType64Bit})
        if (other != kind)
            releaseGrid(other);
}

void CMangaLayer::clearSavedTiles()
{
    savedTiles.grid64.clear();
    savedTiles.grid32.clear();
    savedTiles.grid16.clear();
    savedTiles.grid8.clear();
    savedTiles.grid1.clear();
    dirtyCells.clear();
}

void CMangaLayer::compactTiles()
{
    if (isRaster())
        visitGrid(kindGrid(), [](auto& grid) { grid.compact(); });
}

void CMangaLayer::updateLevelsXYWH(int x, int y, int w, int h)
{
    // Vector and text layers draw their objects into grid32 and are shown
    // below full size from its levels like any 32-bit layer.
    visitGrid(kindGrid(),
              [&](const auto& grid) { updateLevelsOf(levelsLike(grid), x, y, w, h); });
    const TRect r(x, y, w, h);
    updateEffect(&r);
}

void CMangaLayer::updateEffect(const TRect* rect)
{
    if (m_effect.type() == 0)
        return;
    switch (m_property.type) {
    case kLayerType32Bit:
    case kLayerTypeText:
    case kLayerTypePen:
        m_effect.render32(grid32, rect);
        break;
    case kLayerType8Bit:
        m_effect.render8(grid8, rect, m_property.color);
        break;
    case kLayerType1Bit:
        m_effect.render1(grid1, rect, m_property.color);
        break;
    default:
        break;
    }
}

void scaleTile1Region(CImageTile1& dst, const CImageTile1& src, const TRect& rect,
                      TProgressFunc progress)
{
    if (dst.width <= 0 || dst.height <= 0 || src.width <= 0 || src.height <= 0)
        return;
    const double fx = double(dst.width) / double(src.width);
    const double fy = double(dst.height) / double(src.height);
    int64_t x = int64_t(rect.x * fx), y = int64_t(rect.y * fy);
    int64_t w = int64_t(rect.width * fx) + 1, h = int64_t(rect.height * fy) + 1;

    // Nearest-neighbour sampling near each destination pixel's centre, in
    // 16.16 steps over the whole images.
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    const int64_t stepX = int64_t(double(src.width) / double(dst.width) * 65536.0);
    const int64_t stepY = int64_t(double(src.height) / double(dst.height) * 65536.0);
    const int64_t rows = h > 0 ? h : 0;
    for (int64_t i = y; i < dst.height && i < y + h; ++i) {
        const int64_t sy = (stepY / 2 + i * stepY) >> 16;
        for (int64_t j = x; j < dst.width && j < x + w; ++j) {
            const int64_t sx = (stepX / 2 + j * stepX) >> 16;
            const uint8_t bit = sx < src.width && sy < src.height ? uint8_t(src.getPixel(int(sx), int(sy)) & 1) : 0;
            dst.setPixel(int(j), int(i), bit);
        }
        (void)reportProgressRatio(progress, int(i - y), int(rows));
    }
}

} // namespace vemo
