/*
 * Blends list highlights and rectangle frames into images and decides whether a change is
 * refreshed in parts. The thin frames share one helper that cuts an outline into spans and hands
 * each to a callback, so the two image types differ only in how a span is blended. The thick frame
 * repeats the thin one on shrinking rectangles.
 */
#include "image/ui_paint.h"

#include "blend/pixel_color.h"
#include "core/ui_utils.h"
#include "image/dirty_grid.h"
#include "image/image32.h"
#include "image/tile_image.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace vemo {

// ---- Drop indicator

void drawDropIndicator(CImage32& image, int x, int y, int width, uint32_t colour)
{
    // Each blend is clipped by the image; rows outside it simply draw nothing.
    for (const TDropBand& band : kDropIndicatorBands)
        (void)image.blendRect(x, y + band.dy, width, band.rows, colour, band.opacity);
}

// ---- Theme row boxes

void drawThemeBox(CImage32& image, int x, int y, int w, int h, bool selected)
{
    const uint32_t colour = isDarkTheme() ? kDarkThemeHighlight : highlightColor();
    (void)image.blendRect(x, y, w, h, colour, selected ? 196 : 148);
}

void drawThemeHover(CImage32& image, int x, int y, int w, int h)
{
    if (isDarkTheme())
        (void)image.blendRect(x, y, w, h, 0xFFFFFFFFu, 12);
    else
        (void)image.blendRect(x, y, w, h, highlightColor(), 24);
}

// ---- Frames

namespace {

// The outline's rows and columns, each pixel once: rows y and y + h - 1,
// then the columns x and x + w - 1 between them.
template <class Span>
void outlineSpans(int x, int y, int w, int h, Span span)
{
    // Computed in 64 bits because x + w may exceed int. A width of 1 at x = 10 counts as 2, giving
    // right = 11.
    const int64_t right = int64_t(x) + std::max(w, 2) - 1;
    const int64_t bottom = int64_t(y) + std::max(h, 2) - 1;
    if (right > INT_MAX || bottom > INT_MAX)
        return;
    const int rw = int(right - x + 1), rh = int(bottom - y + 1);
    span(x, y, rw, 1);
    span(x, int(bottom), rw, 1);
    // The rows own the corners; a translucent colour would darken there if the columns blended
    // them again. For y = 20, h = 4 the rows are 20 and 23 and the columns cover 21 and 22.
    if (rh > 2) {
        span(x, y + 1, 1, rh - 2);
        span(int(right), y + 1, 1, rh - 2);
    }
}

} // namespace

void drawRectOutline(CImage32& image, int x, int y, int w, int h, uint32_t colour, int opacity)
{
    outlineSpans(x, y, w, h, [&](int sx, int sy, int sw, int sh) {
        (void)image.blendRect(sx, sy, sw, sh, colour, opacity);
    });
}

void drawRectOutline(CImageTile32& image, int x, int y, int w, int h, uint32_t colour,
                     int opacity)
{
    outlineSpans(x, y, w, h, [&](int sx, int sy, int sw, int sh) {
        // Clipping before the loops keeps a huge outline from visiting pixels outside the image.
        // The ends are 64-bit since sx + sw can be one past INT_MAX.
        const int x0 = std::max(sx, 0), y0 = std::max(sy, 0);
        const int64_t x1 = std::min<int64_t>(int64_t(sx) + sw, image.width);
        const int64_t y1 = std::min<int64_t>(int64_t(sy) + sh, image.height);
        for (int64_t py = y0; py < y1; ++py)
            for (int64_t px = x0; px < x1; ++px)
                image.blendPixel(int(px), int(py), colour, opacity);
    });
}

void drawRectOutlineThick(CImage32& image, int x, int y, int w, int h, uint32_t colour, int opacity, int count)
{
    for (int i = 0; i < count; ++i) {
        // A 10 by 10 frame has rings of side 10, 8, 6, 4 and 2; at i = 5 the side is 0 and a
        // larger count stops.
        const int64_t rw = int64_t(w) - 2 * int64_t(i), rh = int64_t(h) - 2 * int64_t(i);
        if (rw < 1 || rh < 1)
            break;
        drawRectOutline(image, x + i, y + i, int(rw), int(rh), colour, opacity);
    }
}

// ---- Dirty-part refresh

bool useDirtyRectPath(const CDirtyGrid& grid, bool check)
{
    if (!brushDirtyDebug())
        return false;
    if (!check)
        return true;
    // Bounds of 128 by 128 just reach the limit, and exactly 50 percent dirty still counts as
    // sparse.
    constexpr int64_t kMinSparseArea = 16384;
    return grid.dirtyBounds().area() >= kMinSparseArea && grid.dirtyPercent() <= 50;
}

} // namespace vemo
