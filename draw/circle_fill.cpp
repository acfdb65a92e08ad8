/*
 * Paints one filled circle into a plain 8-, 16- or 32-bit image, with one pixel walk shared by the
 * three depths. fillCircle takes the circle's bounds within the image, turns each pixel's coverage
 * and the paint's opacity into a weight, and hands weights above 0 to a callback that does the
 * blending of that depth. The callback writes to the image whose size was passed in, so the two
 * must belong together. fillDiscAA only fills in a paint record and goes through the 32-bit entry.
 */
#include "draw/circle_fill.h"

#include "blend/div255.h"
#include "draw/circle_coverage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vemo {

namespace {

// Walks the circle's pixels and hands each one to be painted, with its
// weight above 0, to plot(x, y, weight).
template <class Paint, class Plot>
bool fillCircle(const Paint& paint, int width, int height, const TDabPoint& circle, Plot plot)
{
    // Written as a negated comparison so that a radius that is not a number is refused as well.
    if (!(circle.radius > 0.0) || circle.radius > kMaxDabRadius)
        return false;
    TRect b;
    if (!dabBounds(circle, width, height, b))
        return false;

    const double x = circle.x, y = circle.y, r = circle.radius;
    const int64_t m = std::min<int64_t>(paint.subdivisions, kMaxSubdivisions);
    // A step of 0 would keep the sampling loops of subSampleCoverage from ever advancing.
    const int64_t stepX = std::max(paint.stepX, 1);
    const int64_t stepY = std::max(paint.stepY, 1);
    const int64_t cxm = trunc64(double(m) * x);
    const int64_t cym = trunc64(double(m) * y);
    const int64_t rm = trunc64(double(m) * r);
    const int64_t rm2 = rm * rm;
    const int64_t cx32 = trunc64(32.0 * x);
    const int64_t cy32 = trunc64(32.0 * y);
    const int64_t r32 = trunc64(32.0 * r);
    const int64_t r32sq = r32 * r32;
    const bool tiny = isTinyDab(r);
    const bool antialias = paint.antialias != 0;
    const uint32_t opacity = paint.opacity;

    for (int j = b.y; j < b.y + b.height; ++j) {
        const int64_t top = 32 * int64_t(j) - cy32;
        for (int i = b.x; i < b.x + b.width; ++i) {
            // A small circle can cover part of a pixel without holding any of its corners, as
            // radius 0.4 around a pixel's middle does, so tiny ones skip the corner test.
            if (!tiny) {
                const int corners = cornersInside(32 * int64_t(i) - cx32, top, 32, r32sq);
                if (corners == 0)
                    continue;
                if (corners == 4) {
                    if (opacity > 0)
                        plot(i, j, opacity);
                    continue;
                }
            }
            uint32_t cov = 0;
            if (m >= 1) {
                cov = subSampleCoverage(m, stepX, stepY, i, j, cxm, cym, rm2);
            } else if (!antialias) {
                continue;
            }
            // With 16 samples, 8 inside give 8 * 255 / 16 = 127 and the pixel is left alone; 9
            // give 143 and it is painted.
            if (!antialias) {
                if (cov < 128)
                    continue;
                cov = 255;
            }
            const uint32_t w = div255u(cov * opacity);
            if (w > 0)
                plot(i, j, w);
        }
    }
    return true;
}

} // namespace

bool fillCircleAAImage8(const TDabPaint8& paint, CImage8& image, const TDabPoint& circle)
{
    const int value = paint.value;
    return fillCircle(paint, image.width, image.height, circle, [&](int x, int y, uint32_t w) {
        image.blendPixel(x, y, value, int(w));
    });
}

bool fillCircleAAImage16(const TDabPaint16& paint, CImage16& image, const TDabPoint& circle)
{
    const uint32_t value = paint.value;
    const bool maxMode = paint.maxMode != 0;
    return fillCircle(paint, image.width, image.height, circle, [&](int x, int y, uint32_t w) {
        uint16_t* p = image.pixelAddress(x, y);
        if (!p)
            return;
        // With weight and value at most 65535, the sums below reach at most 65535 * 65535 =
        // 4294836225, which still fits 32 bits.
        if (maxMode) {
            const uint32_t n = div65535(w * value);
            if (*p < n)
                *p = uint16_t(n);
        } else {
            *p = uint16_t(div65535(w * value + uint32_t(*p) * (65535 - w)));
        }
    });
}

bool fillCircleAAImage32(const TDabPaint32& paint, CImage32& image, const TDabPoint& circle)
{
    const uint32_t colour = paint.value;
    if (paint.overMode)
        return fillCircle(paint, image.width, image.height, circle,
                          [&](int x, int y, uint32_t w) { image.blendPixel(x, y, colour, int(w)); });
    return fillCircle(paint, image.width, image.height, circle, [&](int x, int y, uint32_t w) {
        image.blendPixelLocked(x, y, colour, int(w));
    });
}

void fillDiscAA(CImage32& image, double x, double y, double radius, uint32_t colour, int opacity)
{
    TDabPaint32 paint;
    paint.value = colour;
    // Narrowed to 8 bits, so opacity has to be within 0..255.
    paint.opacity = uint8_t(opacity);
    paint.antialias = 1;
    paint.overMode = 1;
    (void)fillCircleAAImage32(paint, image, TDabPoint(x, y, radius));
}

} // namespace vemo
