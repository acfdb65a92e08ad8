/*
 * Splits a gradient into one work item per 128-pixel tile and runs the items on the parallel-for,
 * where drawGradientPart computes the pixels. The four public functions differ only in pixel type
 * and forward to fillTiles. Tiles are created while the list is built, before a task starts, so
 * the tasks never add tiles themselves. The items share the image, mask and line by pointer, and
 * each one draws only its own square.
 */
#include "draw/gradient_fill.h"

#include "core/parallel_items.h"

#include <cmath>
#include <vector>

namespace vemo {

namespace {

template <class T, class Value>
struct TGradientTileItem {
    CImageTile<T, 128>* image = nullptr;
    const CImageTile8* mask = nullptr;
    TRect part; // the tile's square inside the image
    int maskX = 0;
    int maskY = 0;
    const TGradientLine* line = nullptr;
    Value value1{};
    Value value2{};
    int mode = 0;
};

// The result of drawGradientPart is dropped, so a tile that draws nothing does not stop the
// others.
template <class T, class Value>
void gradientTileWork(TGradientTileItem<T, Value>& item, int)
{
    (void)drawGradientPart(*item.image, item.mask, item.part, item.maskX, item.maskY, *item.line,
                           item.value1, item.value2, item.mode);
}

template <class T, class Value>
bool fillTiles(CImageTile<T, 128>& image, const CImageTile8* mask, const TRect& region, int maskX,
               int maskY, const TGradientLine& line, Value value1, Value value2, int mode,
               TProgressFunc progress)
{
    const double dx = line.end.x - line.start.x, dy = line.end.y - line.start.y;
    // Tested before the tile loop, so a line without length creates no tiles.
    if (dx * dx + dy * dy == 0.0)
        return false;
    TRect cells = intersectRects(region, TRect(image.width, image.height));
    if (line.protectAlpha)
        cells = intersectRects(cells, image.tileBounds());
    if (cells.width <= 0 || cells.height <= 0)
        return true;
    // From here cells counts tiles, not pixels: x 100 with width 100 covers pixels 100 to 199 and
    // so becomes columns 0 and 1.
    cells.toCells(128);
    using Item = TGradientTileItem<T, Value>;
    std::vector<Item> items;
    for (int r = cells.y; r < cells.y + cells.height; ++r)
        for (int c = cells.x; c < cells.x + cells.width; ++c) {
            if (!image.getOrCreateTileChecked(c, r))
                continue;
            // Tiles on the right and bottom border are cut to the image: at width 300, column 2
            // starts at 256 and its part is 44 wide.
            const TRect part =
                intersectRects(TRect(c * 128, r * 128, 128, 128), TRect(image.width, image.height));
            items.push_back(Item{&image, mask, part, maskX, maskY, &line, value1, value2, mode});
        }
    // Only shapes 0 and 1 are drawn here; another shape or mode counts as success without running
    // a task.
    if ((line.shape != 0 && line.shape != 1) || mode < 0 || mode > 2)
        return true;
    return parallelForEach<Item, &gradientTileWork<T, Value>>(items, progress);
}

} // namespace

// The pixel type is deduced from the image and the value type from value1, so another depth needs
// a drawGradientPart that accepts both.
bool fillGradientTile8(CImageTile8& image, const CImageTile8* mask, const TRect& region, int maskX,
                       int maskY, const TGradientLine& line, uint8_t value1, uint8_t value2,
                       int mode, TProgressFunc progress)
{
    return fillTiles(image, mask, region, maskX, maskY, line, value1, value2, mode, progress);
}

bool fillGradientTile16(CImageTile16& image, const CImageTile8* mask, const TRect& region,
                        int maskX, int maskY, const TGradientLine& line, uint16_t value1,
                        uint16_t value2, int mode, TProgressFunc progress)
{
    return fillTiles(image, mask, region, maskX, maskY, line, value1, value2, mode, progress);
}

bool fillGradientTile32(CImageTile32& image, const CImageTile8* mask, const TRect& region,
                        int maskX, int maskY, const TGradientLine& line, uint32_t value1,
                        uint32_t value2, int mode, TProgressFunc progress)
{
    return fillTiles(image, mask, region, maskX, maskY, line, value1, value2, mode, progress);
}

bool fillGradientTile64(CImageTile64& image, const CImageTile8* mask, const TRect& region,
                        int maskX, int maskY, const TGradientLine& line, uint64_t value1,
                        uint64_t value2, int mode, TProgressFunc progress)
{
    return fillTiles(image, mask, region, maskX, maskY, line, value1, value2, mode, progress);
}

} // namespace vemo
