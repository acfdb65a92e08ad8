/*
 * Fills a hard-edged circle into a tile image one row at a time. For each row fillCircleSpans
 * works out the span, reads it into a scratch row, lets the callback blend over it and writes it
 * back. The two entries differ only in the blend record and span routine they supply.
 */
#include "draw/circle_spans.h"

#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "blend/span_cov16.h"
#include "blend/span_mask1.h"
#include "core/rect.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

template <class T, class Param, class Fill>
bool fillCircleSpans(CImageTile<T, 128>& image, const TDabPoint& dab, const Param& param, Fill fill)
{
    if (!(dab.radius > 0.0))
        return false;
    TRect bounds;
    if (!dabTileBounds(dab, image, bounds))
        return false;
    // Without a scratch row nothing is drawn, yet the result is true because the bounds were not
    // empty.
    auto* row = image.getLine(0, 0);
    if (!row)
        return true;
    const double r2 = dab.radius * dab.radius;
    for (int y = bounds.y; y < bounds.y + bounds.height; ++y) {
        const double dy = double(y) - dab.y;
        const double d2 = r2 - dy * dy;
        // Keeps the square root from a negative number and drops rows that only touch the circle.
        if (d2 <= 0.0)
            continue;
        // For centre (10.5, 10), radius 5 and row 13, d is 4 and the span runs from 6 to 14.
        const double d = std::sqrt(d2);
        // Both ends lie within the bounds, which were clipped to the image's
        // int range, so the truncations cannot overflow.
        const int right = int(std::trunc(dab.x + d));
        const int left = int(std::trunc(dab.x - d));
        // After this test the clamped span holds at least one pixel; the unsigned comparison also
        // rejects a negative y.
        if (right < 0 || left >= image.width || unsigned(y) >= unsigned(image.height))
            continue;
        const int a = std::max(left, 0);
        const int b = std::min(right, image.width - 1);
        const int n = b - a + 1;
        if (!image.readLine(row, a, y, n))
            continue;
        fill(param, row, a, n);
        (void)image.writeLine(row, a, y, n);
    }
    return true;
}

} // namespace

bool fillCircleTile1(const TDabPaint8& paint, CImageTile1& image, const TDabPoint& dab)
{
    TBlendParam8 p = TBlendParam1();
    p.op = kBlendNormalOver;
    // Fixed at full: the paint's own opacity plays no part on 1-bit images.
    p.opacity = 255;
    p.color = uint8_t(paint.value & 1u);
    return fillCircleSpans(image, dab, p, [](const TBlendParam8& q, uint8_t* row, int x, int n) {
        fillSpan1(q, row, x, n);
    });
}

bool fillCircleTile16(const TDabPaint16& paint, CImageTile16& image, const TDabPoint& dab)
{
    TBlendParam16 p;
    p.op = paint.maxMode ? kBlendMax : kBlendNormalOver;
    p.opacity = paint.opacity;
    p.color = paint.value;
    return fillCircleSpans(image, dab, p, [](const TBlendParam16& q, uint16_t* row, int x, int n) {
        fillSpan16(q, row, x, n);
    });
}

} // namespace vemo
