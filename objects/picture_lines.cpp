/*
 * Blends one-pixel lines and rectangle outlines into a 32-bit image, walking only positions inside
 * it, so shapes may lie partly or wholly outside. The two-pixel line is two passes of the single
 * line, while the rectangle plots its own pixels so that none is blended twice.
 */
#include "objects/picture_lines.h"

#include "image/image32.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vemo {

void drawPictureLine(CImage32& image, double x0, double y0, double x1, double y1,
                     uint32_t colour, int opacity)
{
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    const bool xMajor = std::fabs(x1 - x0) >= std::fabs(y1 - y0);
    double a0 = xMajor ? x0 : y0, a1 = xMajor ? x1 : y1;
    double b0 = xMajor ? y0 : x0, b1 = xMajor ? y1 : x1;
    if (a0 > a1) {
        std::swap(a0, a1);
        std::swap(b0, b1);
    }
    // A line whose ends coincide has no major length; slope 0 avoids dividing by zero and leaves
    // one pixel.
    const double slope = a1 == a0 ? 0.0 : (b1 - b0) / (a1 - a0);
    const int majorSize = xMajor ? image.width : image.height;
    const int minorSize = xMajor ? image.height : image.width;
    // Only the steps that land inside the image are walked, so a line of
    // any length costs at most the image's side.
    const double first = std::max(std::floor(a0 + 0.5), 0.0);
    const double last = std::min(std::floor(a1 + 0.5), double(majorSize) - 1.0);
    for (double m = first; m <= last; m += 1.0) {
        // Computed afresh from the start, so rounding errors do not add up: (0,0) to (4,2) gives
        // rows 0, 1, 1, 2, 2.
        const double minor = std::floor(b0 + slope * (m - a0) + 0.5);
        // The negated test also drops NaN, which finite but huge ends can produce when their
        // differences overflow.
        if (!(minor >= 0.0 && minor < minorSize))
            continue;
        const int major = int(m), other = int(minor);
        if (xMajor)
            image.blendPixel(major, other, colour, opacity);
        else
            image.blendPixel(other, major, colour, opacity);
    }
}

void drawPictureLine2px(CImage32& image, double x0, double y0, double x1, double y1,
                        uint32_t colour, int opacity)
{
    drawPictureLine(image, x0, y0, x1, y1, colour, opacity);
    // The second pass moves across the major axis; moved along it, the passes would overlap and
    // blend pixels twice. Exact diagonals move in x.
    if (std::fabs(x1 - x0) > std::fabs(y1 - y0))
        drawPictureLine(image, x0, y0 + 1, x1, y1 + 1, colour, opacity);
    else
        drawPictureLine(image, x0 + 1, y0, x1 + 1, y1, colour, opacity);
}

void drawPictureRectOutline(CImage32& image, const TRect& rect, uint32_t colour, int opacity)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    // 64-bit edges keep x + width - 1 from overflowing int.
    const int64_t x0 = rect.x, y0 = rect.y;
    const int64_t x1 = x0 + rect.width - 1, y1 = y0 + rect.height - 1;
    auto plot = [&](int64_t x, int64_t y) {
        if (x >= 0 && y >= 0 && x < image.width && y < image.height)
            image.blendPixel(int(x), int(y), colour, opacity);
    };
    const int64_t left = std::max<int64_t>(x0, 0), right = std::min<int64_t>(x1, image.width - 1);
    for (int64_t x = left; x <= right; ++x) {
        plot(x, y0);
        // A one-row rectangle has the same top and bottom, blended once.
        if (y1 != y0)
            plot(x, y1);
    }
    // The rows above already drew the corners: y 0 with height 5 leaves rows 1 to 3.
    const int64_t top = std::max<int64_t>(y0 + 1, 0), bottom = std::min<int64_t>(y1 - 1, image.height - 1);
    for (int64_t y = top; y <= bottom; ++y) {
        plot(x0, y);
        if (x1 != x0)
            plot(x1, y);
    }
}

} // namespace vemo
