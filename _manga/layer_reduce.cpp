// A layer brought down to the smallest kind that holds its pixels: imported
// pictures of one ink colour become 1- or 8-bit layers of that colour.
#include "_manga/manga_layer.h"

#include <algorithm>

namespace vemo {

namespace {

// The pixels of a grid position that lie inside the grid.
int spanOf(int cell, int size)
{
    // Cells are 128 pixels square, but the last column or row may be cut short: for a width of
    // 300, cell 0 spans 128 pixels and cell 2 spans 300 - 256 = 44.
    return std::min(128, size - cell * 128);
}

} // namespace

// One call reaches the smallest kind. A 32-bit layer turns 8-bit only when some pixel has an alpha
// of 1 to 254, and reduceGrayLayer would refuse exactly such a layer.
bool CMangaLayer::reduceKind()
{
    switch (m_property.type) {
    case kLayerType32Bit:
        return reduceColorLayer();
    case kLayerType8Bit:
        return reduceGrayLayer();
    default:
        return false;
    }
}

// Works in two passes over the cells: the first only reads and may refuse, the second converts. A
// false result therefore leaves pixels, type and colour as they were.
bool CMangaLayer::reduceColorLayer()
{
    if (m_property.type != kLayerType32Bit)
        return false;
    // First pass: one colour for every visible pixel, and whether all of
    // them are opaque. Nothing changes before it has passed.
    bool haveColour = false;
    uint32_t colour = 0;
    bool allOpaque = true;
    auto visit = [&](uint32_t p) {
        const uint32_t alpha = p >> 24;
        // The colour bits of a fully transparent pixel are ignored, so 0x00FF0000 beside black ink
        // does not count as a second colour.
        if (alpha == 0)
            return true;
        if (!haveColour) {
            haveColour = true;
            colour = p & 0xFFFFFFu;
        } else if ((p & 0xFFFFFFu) != colour) {
            return false;
        }
        if (alpha != 255)
            allOpaque = false;
        return true;
    };
    for (int r = 0; r < grid32.rows; ++r)
        for (int c = 0; c < grid32.cols; ++c) {
            const CImage32* t = grid32.tile(c, r);
            if (!t) {
                // A cell without a tile is uniform, so its fill value stands for all its pixels
                // and is tested once.
                if (!visit(grid32.fillValue(c, r)))
                    return false;
                continue;
            }
            const int w = spanOf(c, grid32.width), h = spanOf(r, grid32.height);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (!visit(t->getPixel(x, y)))
                        return false;
        }

    // A single partly transparent pixel forces 8 bits: 0x80FF0000 is stored as 128 with red as the
    // layer colour. A wholly transparent layer leaves both flags at their start values and becomes
    // 1-bit with black as its colour.
    const int target = allOpaque ? kLayerType1Bit : kLayerType8Bit;
    (void)grid1.resize(grid32.width, grid32.height);
    (void)grid8.resize(grid32.width, grid32.height);
    grid1.clear();
    grid8.clear();
    for (int r = 0; r < grid32.rows; ++r)
        for (int c = 0; c < grid32.cols; ++c) {
            const CImage32* t = grid32.tile(c, r);
            if (!t) {
                const uint32_t alpha = grid32.fillValue(c, r) >> 24;
                // With a 1-bit target the first pass has proved each alpha to be 0 or 255, so this
                // test and the == 255 used for tiles agree.
                if (target == kLayerType1Bit)
                    grid1.setTileUniform(c, r, alpha > 0 ? 1 : 0);
                else
                    grid8.setTileUniform(c, r, uint8_t(alpha));
                continue;
            }
            const int w = spanOf(c, grid32.width), h = spanOf(r, grid32.height);
            if (target == kLayerType1Bit) {
                if (CImage1* out = grid1.getOrCreateTile(c, r))
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            out->setPixel(x, y, (t->getPixel(x, y) >> 24) == 255 ? 1 : 0);
            } else if (CImage8* out = grid8.getOrCreateTile(c, r)) {
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        out->setPixel(x, y, int(t->getPixel(x, y) >> 24));
            }
            // Released as it is converted, so the layer never holds both.
            grid32.releaseTile(c, r);
        }
    // The type changes only after every cell is converted; the levels, cache and histogram are
    // then redone for the new kind.
    m_property.type = target;
    // Coverage now lives in the grid, so the layer colour itself is made opaque: 0x123456 becomes
    // 0xFF123456.
    m_property.color = colour | 0xFF000000u;
    resizeLevelsOfKind();
    releaseOtherGrids();
    updateCache(true);
    updateHistogram();
    return true;
}

// Succeeds only if every pixel is 0 or 255; one value of 128 keeps the layer at 8 bits. The layer
// colour is not touched, as an 8-bit layer is already drawn with it.
bool CMangaLayer::reduceGrayLayer()
{
    if (m_property.type != kLayerType8Bit)
        return false;
    auto between = [](int v) { return v > 0 && v < 255; };
    for (int r = 0; r < grid8.rows; ++r)
        for (int c = 0; c < grid8.cols; ++c) {
            const CImage8* t = grid8.tile(c, r);
            if (!t) {
                if (between(grid8.fillValue(c, r)))
                    return false;
                continue;
            }
            const int w = spanOf(c, grid8.width), h = spanOf(r, grid8.height);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (between(t->getPixel(x, y)))
                        return false;
        }

    (void)grid1.resize(grid8.width, grid8.height);
    grid1.clear();
    for (int r = 0; r < grid8.rows; ++r)
        for (int c = 0; c < grid8.cols; ++c) {
            const CImage8* t = grid8.tile(c, r);
            if (!t) {
                // The scan above let only 0 and 255 through, so comparing with 255 loses nothing.
                grid1.setTileUniform(c, r, grid8.fillValue(c, r) == 255 ? 1 : 0);
                continue;
            }
            if (CImage1* out = grid1.getOrCreateTile(c, r)) {
                const int w = spanOf(c, grid8.width), h = spanOf(r, grid8.height);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        out->setPixel(x, y, t->getPixel(x, y) == 255 ? 1 : 0);
            }
        }
    m_property.type = kLayerType1Bit;
    resizeLevelsOfKind();
    releaseOtherGrids();
    updateCache(true);
    updateHistogram();
    return true;
}

} // namespace vemo
