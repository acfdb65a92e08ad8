/*
 * Reads the pixels under an integer circle of a tile image and reduces them to an average or to a
 * yes or no. visitCircle does the walk and the clipping, and the three reducers averageColour,
 * averageValue and hasContent pass it a callback that gathers their sums or ends the walk early.
 * The public functions choose a reducer and, for colour images, supply the unpacking and packing
 * of the channels. isInCircleSpan stands apart: it reads no image and tests a point by arithmetic
 * alone.
 */
#include "draw/circle_sampling.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

// Calls visit(pixel) for every pixel of the circle inside the image, top
// row first, each row left to right; stops when visit returns false.
template <class T, class Visit>
void visitCircle(const CImageTile<T, 128>& image, int cx, int cy, int r, Visit visit)
{
    for (int dy = -r; dy <= r; ++dy) {
        const int y = cy + dy;
        if (y < 0 || y >= image.height)
            continue;
        // The squares are taken in double because r * r would overflow an int from r = 46341 on.
        // For r = 5 and dy = 3 the half width is sqrt(16) = 4, a row of 9 pixels.
        const int half = int(std::sqrt(double(r) * r - double(dy) * dy));
        // When the row lies wholly left or right of the image, x0 ends up above x1 and the loop
        // does not run.
        const int x0 = std::max(cx - half, 0), x1 = std::min(cx + half, image.width - 1);
        for (int x = x0; x <= x1; ++x)
            if (!visit(image.getPixel(x, y)))
                return;
    }
}

// The alpha-weighted average of colours split by `channel(p, k)` for k 0..2
// (colour) and 3 (alpha), packed again by `pack`.
template <class T, class Channel, class Pack>
auto averageColour(const CImageTile<T, 128>& image, int cx, int cy, int r, Channel channel,
                   Pack pack)
{
    // The test of r below matters: with r = 0 the walk would still visit the centre pixel.
    uint64_t count = 0, alphaSum = 0, sums[3] = {0, 0, 0};
    if (r > 0)
        visitCircle(image, cx, cy, r, [&](auto p) {
            ++count;
            const uint64_t a = channel(p, 3);
            if (a > 0) {
                alphaSum += a;
                for (int k = 0; k < 3; ++k)
                    sums[k] += a * channel(p, k);
            }
            return true;
        });
    // Guards both divisions below, by the alpha sum and by the pixel count.
    if (count == 0 || alphaSum == 0)
        return pack(0, 0, 0, 0);
    // One 8-bit pixel of colour 200 and alpha 255 beside a transparent one gives colour 200 and
    // alpha 255 / 2 = 127.
    return pack(sums[0] / alphaSum, sums[1] / alphaSum, sums[2] / alphaSum, alphaSum / count);
}

template <class T>
uint64_t averageValue(const CImageTile<T, 128>& image, int cx, int cy, int r)
{
    uint64_t count = 0, sum = 0;
    if (r > 0)
        visitCircle(image, cx, cy, r, [&](auto p) {
            ++count;
            sum += uint64_t(p);
            return true;
        });
    return count ? sum / count : 0;
}

template <class T>
bool hasContent(const CImageTile<T, 128>& image, int cx, int cy, int r)
{
    bool found = false;
    if (r > 0)
        visitCircle(image, cx, cy, r, [&](auto p) {
            // Returning false on the first pixel that is not 0 ends the walk.
            found = p != 0;
            return !found;
        });
    return found;
}

} // namespace

uint64_t circleAverageTile64(const CImageTile64& image, int cx, int cy, int r)
{
    // Channels B, G, R, A from the low end; k 0..2 take B, G, R.
    return averageColour(
        image, cx, cy, r, [](uint64_t p, int k) { return (p >> (16 * k)) & 0xFFFFu; },
        [](uint64_t b, uint64_t g, uint64_t rr, uint64_t a) {
            // No masking is needed: a weighted mean cannot exceed the largest channel value, so no
            // channel spills into the next.
            return b | (g << 16) | (rr << 32) | (a << 48);
        });
}

uint32_t circleAverageTile32(const CImageTile32& image, int cx, int cy, int r)
{
    return averageColour(
        image, cx, cy, r, [](uint32_t p, int k) { return uint64_t((p >> (8 * k)) & 0xFFu); },
        [](uint64_t b, uint64_t g, uint64_t rr, uint64_t a) {
            return uint32_t(b | (g << 8) | (rr << 16) | (a << 24));
        });
}

uint64_t circleAverageTile16(const CImageTile16& image, int cx, int cy, int r)
{
    return averageValue(image, cx, cy, r);
}

uint8_t circleAverageTile8(const CImageTile8& image, int cx, int cy, int r)
{
    return uint8_t(averageValue(image, cx, cy, r));
}

uint8_t circleAverageTile1(const CImageTile1& /*image*/, int /*cx*/, int /*cy*/, int /*r*/)
{
    return 0;
}

bool circleHasContentTile64(const CImageTile64& image, int cx, int cy, int r)
{
    return hasContent(image, cx, cy, r);
}

bool circleHasContentTile16(const CImageTile16& image, int cx, int cy, int r)
{
    return hasContent(image, cx, cy, r);
}

bool isInCircleSpan(int cx, int cy, int r, int px, int py)
{
    if (py < cy - r || py > cy + r)
        return false;
    // Widened to 64 bits before multiplying. For r = 5 and a point 4 rows off the centre, rem is 9
    // and the span reaches 3 pixels to either side.
    const int64_t rem = int64_t(r) * r - int64_t(py - cy) * (py - cy);
    if (rem <= 0)
        return false;
    const int half = int(std::sqrt(double(rem)));
    return cx - half <= px && px <= cx + half;
}

} // namespace vemo
