// The integer arithmetic the round-dab and antialiased-circle rasterisers
// share: the rounding division by 255 of all dab code, a saturating
// truncation, and the two coverage tests of a pixel against a circle (how
// many of its corners lie inside, and what share of its sub-samples does).
// Divisions by 65535 are blend/div255.h's div65535 and div65535Wide.
#pragma once

#include <cstdint>

namespace vemo {

// v / 255 in the shift form of blend/div255.h, in unsigned arithmetic so
// that products of two weights up to 65535 stay exact.
inline uint32_t div255u(uint32_t v)
{
    return ((v + 1) + ((v + 1) >> 8)) >> 8;
}

// Truncation toward zero into 64 bits, saturating at 2^30 (not a number
// reads as 0). Every accepted dab or circle stays well inside it in
// fractions of a pixel and in sub-samples, and sums of two squares of such
// values stay inside 64 bits.
inline int64_t trunc64(double v)
{
    constexpr double kLimit = 1073741824.0; // 2^30
    if (!(v == v))
        return 0;
    if (v > kLimit)
        return int64_t(kLimit);
    if (v < -kLimit)
        return -int64_t(kLimit);
    return int64_t(v);
}

// Sub-sample counts beyond this only cost time.
constexpr int64_t kMaxSubdivisions = 256;

// How many corners of the square from (left, top) to (left + side,
// top + side), relative to the centre, lie strictly inside the circle of
// squared radius r2.
inline int cornersInside(int64_t left, int64_t top, int64_t side, int64_t r2)
{
    const int64_t right = left + side, bottom = top + side;
    return int(left * left + top * top < r2) + int(right * right + top * top < r2)
           + int(left * left + bottom * bottom < r2) + int(right * right + bottom * bottom < r2);
}

// The share, 0..255, of pixel (x, y)'s sub-samples that lie strictly inside
// the circle: m by m samples a pixel (m at least 1) of which every stepX-th
// column and stepY-th row is tested, the pixel's first at sample (m x, m y),
// the centre at sample (cx, cy) and the squared radius r2 in samples.
inline uint32_t subSampleCoverage(int64_t m, int64_t stepX, int64_t stepY, int x, int y,
                                  int64_t cx, int64_t cy, int64_t r2)
{
    const int64_t sx0 = m * x, sy0 = m * y;
    int inside = 0, count = 0;
    for (int64_t b = 0; b < m; b += stepY) {
        const int64_t dy = sy0 + b - cy;
        for (int64_t a = 0; a < m; a += stepX) {
            const int64_t dx = sx0 + a - cx;
            ++count;
            if (dx * dx + dy * dy < r2)
                ++inside;
        }
    }
    return uint32_t(inside * 255 / count);
}

} // namespace vemo
