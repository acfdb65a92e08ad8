#include "image/ui_paint.h"

#include "blend/pixel_color.h"
#include "core/ui_utils.h"
#include "image/dirty_grid.h"
#include "image/image32.h"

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

void drawRectOutline(CImage32& image, int x, int y, int w, int h, uint32_t colour, int opacity)
{
    w = w < 2 ? 1 : w;
    h = h < 2 ? 1 : h;
    (void)image.blendRect(x, y, w, 1, colour, opacity);
    if (h > 1)
        (void)image.blendRect(x, y + h - 1, w, 1, colour, opacity);
    if (h > 2) {
        (void)image.blendRect(x, y + 1, 1, h - 2, colour, opacity);
        if (w > 1)
            (void)image.blendRect(x + w - 1, y + 1, 1, h - 2, colour, opacity);
    }
}

void drawRectOutlineThick(CImage32& image, int x, int y, int w, int h, uint32_t colour, int opacity, int count)
{
    for (int i = 0; i < count; ++i) {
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
    constexpr int64_t kMinSparseArea = 16384;
    return grid.dirtyBounds().area() >= kMinSparseArea && grid.dirtyPercent() <= 50;
}

} // namespace vemo
