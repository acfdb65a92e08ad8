/*
 * Cuts a dab's bounding rectangle to a target and lists the row ends of an integer circle. The
 * bounds are written only on success, and the span builders append to what the vector already
 * holds.
 */
#include "draw/dab_geometry.h"

#include <cstdint>

namespace vemo {

bool dabBounds(const TDabPoint& dab, int width, int height, TRect& bounds)
{
    const double left = std::floor(dab.x - dab.radius);
    const double top = std::floor(dab.y - dab.radius);
    const double right = std::ceil(dab.x + dab.radius);
    const double bottom = std::ceil(dab.y + dab.radius);
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right)
        || !std::isfinite(bottom))
        return false;
    // Edges beyond the target are pulled in to one pixel past it before the
    // conversion, so that far-away dabs cannot overflow an int; the clip
    // that follows gives the same rectangle.
    auto pull = [](double v, int size) {
        // With a size of 100, an edge at 1e12 becomes 101 and one at -5000 becomes -1.
        return v < -1.0 ? -1 : (v > double(size) + 1.0 ? size + 1 : int(v));
    };
    const int x0 = pull(left, width), y0 = pull(top, height);
    const int x1 = pull(right, width), y1 = pull(bottom, height);
    TRect r(x0, y0, x1 - x0, y1 - y0);
    if (!clipRectToSize(width, height, r))
        return false;
    bounds = r;
    return true;
}

void buildCircleSpans(std::vector<TPointI>& spans, int r)
{
    if (r < 0)
        return;
    // Squared in 64 bits because r * r passes the int range from r = 46341 on.
    const int64_t rr = int64_t(r) * r;
    spans.reserve(spans.size() + 2 * (size_t(r) * 2 + 1));
    for (int y = -r; y <= r; ++y) {
        const int64_t rest = rr - int64_t(y) * y;
        // For r = 5 and y = 3 the rest is 16 and the half width 4, giving (-4, 3) and (4, 3).
        const int half = rest == 0 ? 0 : int(std::sqrt(double(rest)));
        spans.emplace_back(-half, y);
        spans.emplace_back(half, y);
    }
}

void buildCircleSpansD(std::vector<TPointD>& spans, int r)
{
    if (r < 0)
        return;
    const int64_t rr = int64_t(r) * r;
    spans.reserve(spans.size() + 2 * (size_t(r) * 2 + 1));
    for (int y = -r; y <= r; ++y) {
        const int64_t rest = rr - int64_t(y) * y;
        const double half = rest == 0 ? 0.0 : std::sqrt(double(rest));
        spans.emplace_back(-half, double(y));
        spans.emplace_back(half, double(y));
    }
}

} // namespace vemo
