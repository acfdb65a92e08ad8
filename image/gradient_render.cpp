/*
 * Draws linear and circular gradients into images of several pixel formats, row by row.
 * CGradientParameter turns a pixel position into a number t between 0 and full, and render uses t
 * either to mix two values or to fade the first one out or in, scaled by the mask. The overloads
 * supply the mixing function and full, which is 255 or 65535. The 1-bit overload runs its own
 * loop, where a tone test decides between ink and none.
 */
#include "image/gradient_render.h"

#include "blend/pixel_average.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_blend64.h"
#include "image/matrix3.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vemo {

namespace {

// The parameter of a pixel: linear in 16.16 fixed point along rows,
// circular from the distance.
class CGradientParameter {
public:
    CGradientParameter(const TGradientLine& g, int full) : m_g(g), m_full(full)
    {
        const double dx = g.end.x - g.start.x, dy = g.end.y - g.start.y;
        m_length2 = dx * dx + dy * dy;
        m_length = std::sqrt(m_length2);
        // The first row of scale(1 / L) x rotation(-angle) x translation(-start),
        // in 16.16 fixed point.
        TMatrix3 m, r, t;
        // Projects a pixel onto the line from start to end, with 65536 standing for the whole
        // length. From (0, 0) to (100, 0), m_a is 655 and the others are 0, so x = 50 gives 32750,
        // which becomes t = 127 when full is 255.
        m.setScale(1.0 / m_length, 1.0 / m_length);
        r.setRotation(-std::atan2(dy, dx));
        t.setTranslation(-g.start.x, -g.start.y);
        m.multiply(r);
        m.multiply(t);
        m_a = int64_t(m.m[0][0] * 65536.0);
        m_b = int64_t(m.m[0][1] * 65536.0);
        m_c = int64_t(m.m[0][2] * 65536.0);
    }

    // To be asked before at(), which for circles divides by the length or its square.
    bool degenerate() const { return m_length2 == 0.0; }

    int at(int x, int y) const
    {
        if (m_g.shape == 0)
            return spreadLinear(int64_t(y) * m_b + int64_t(x) * m_a + m_c);
        const double ex = x - m_g.start.x, ey = y - m_g.start.y, d2 = ex * ex + ey * ey;
        switch (m_g.spread) {
        case 0:
            // Works on squared distances without a root, so half the radius gives a quarter of
            // full: 63 of 255. The other two spreads take the root and give 127 there.
            return d2 >= m_length2 ? m_full : int(d2 * m_full / m_length2);
        case 1:
        case 2: {
            const int64_t u = d2 == 0.0 ? 0 : int64_t(std::sqrt(d2) * m_full / m_length);
            // full is one less than a power of two, so the mask takes the remainder and the next
            // higher bit tells odd periods. With full 255, u = 300 gives 44, and spread 2 turns it
            // into 255 - 44 = 211.
            const int t = int(u & m_full);
            return m_g.spread == 2 && (u & (int64_t(m_full) + 1)) ? m_full - t : t;
        }
        default:
            return 0;
        }
    }

private:
    int spreadLinear(int64_t n) const
    {
        // Brings one line length to full + 1: 256 steps after the shift, or 65536 as it stands.
        const int64_t s = m_full == 255 ? (n >> 8) : n;
        switch (m_g.spread) {
        case 0:
            return int(std::clamp<int64_t>(s, 0, m_full));
        case 1:
            return int(s & m_full);
        default: {
            // The sign is dropped, so the pattern mirrors about the start point. Any spread other
            // than 0 and 1 comes here, while the circular case gives 0 for values it does not
            // know.
            const int64_t q = s < 0 ? -s : s;
            const int t = int(q & m_full);
            return q & (int64_t(m_full) + 1) ? m_full - t : t;
        }
        }
    }

    const TGradientLine& m_g;
    int m_full;
    double m_length2 = 0, m_length = 0;
    int64_t m_a = 0, m_b = 0, m_c = 0;
};

// (q + (q >> 8)) >> 8 of q = v + 1: the division by the scale the
// renderers share.
int scaleDown(int64_t v)
{
    // Divides by about 255 without a division: v = 128 * 255 = 32640 gives q = 32641, then 32641 +
    // 127 = 32768, shifted down to 128.
    const int64_t q = v + 1;
    return int((q + (q >> 8)) >> 8);
}

// Does no clipping of its own, so drawn must lie inside the image. False means a line of zero
// length or a stop by the progress call; rows finished before the stop stay drawn.
template <class Image, class Value, class Mix>
bool render(Image& image, const TRect& drawn, const CImageTile8* mask, int maskX, int maskY,
            const TGradientLine& g, Value value1, Value value2, int mode, int full,
            TProgressFunc progress, Mix mix)
{
    const CGradientParameter param(g, full);
    if (param.degenerate())
        return false;
    // An unknown shape or mode draws nothing but counts as success.
    if ((g.shape != 0 && g.shape != 1) || mode < 0 || mode > 2)
        return true;
    for (int row = 0; row < drawn.height; ++row) {
        const int y = drawn.y + row;
        for (int x = drawn.x; x < drawn.x + drawn.width; ++x) {
            // maskX and maskY are added to image coordinates to reach the mask; without a mask
            // each pixel counts as fully selected.
            const int f = mask ? mask->getPixel(x + maskX, y + maskY) : 255;
            if (f == 0)
                continue;
            int t = param.at(x, y);
            Value colour = value1;
            int opacity = 0;
            if (mode == 0) {
                mix(colour, value2, t);
                // The mask value has 8 bits, so it is widened for the formats whose full is 65535.
                opacity = full == 255 ? f : scaleDown(int64_t(f) * 65535);
            } else {
                // Mode 1 fades value1 from strongest at t = 0 to nothing at t = full; mode 2 turns
                // that around.
                if (mode == 2)
                    t = full - t;
                opacity = scaleDown(int64_t(f) * (full - t));
                if (opacity == 0)
                    continue;
            }
            if (g.protectAlpha)
                image.blendPixelKeepAlpha(x, y, colour, opacity);
            else
                image.blendPixel(x, y, colour, opacity);
        }
        if (!reportProgressRatio(progress, row, drawn.height))
            return false;
    }
    return true;
}

// With protectAlpha the area also shrinks to tileBounds. The clipping to the image size is what
// keeps the coordinates valid in render.
template <class T>
TRect drawnRect(const CImageTile<T, 128>& image, const TRect& rect, bool protectAlpha)
{
    const TRect inside = intersectRects(rect, TRect(image.width, image.height));
    return protectAlpha ? intersectRects(inside, image.tileBounds()) : inside;
}

} // namespace

bool drawGradient(CImageTile8& image, const CImageTile8* mask, const TRect& rect, int maskX,
                  int maskY, const TGradientLine& g, uint8_t value1, uint8_t value2, int mode,
                  TProgressFunc progress)
{
    return render(image, drawnRect(image, rect, g.protectAlpha), mask, maskX, maskY, g, value1,
                  value2, mode, 255, progress,
                  [](uint8_t& d, uint8_t s, int t) { mixValue8(d, s, unsigned(t)); });
}

// full must fit the depth the mixing function expects, since it sets the range of both t and the
// opacity.
bool drawGradient(CImageTile16& image, const CImageTile8* mask, const TRect& rect, int maskX,
                  int maskY, const TGradientLine& g, uint16_t value1, uint16_t value2, int mode,
                  TProgressFunc progress)
{
    return render(image, drawnRect(image, rect, g.protectAlpha), mask, maskX, maskY, g, value1,
                  value2, mode, 65535, progress,
                  [](uint16_t& d, uint16_t s, int t) { mixValue16(d, s, unsigned(t)); });
}

bool drawGradient(CImageTile32& image, const CImageTile8* mask, const TRect& rect, int maskX,
                  int maskY, const TGradientLine& g, uint32_t value1, uint32_t value2, int mode,
                  TProgressFunc progress)
{
    return render(image, drawnRect(image, rect, g.protectAlpha), mask, maskX, maskY, g, value1,
                  value2, mode, 255, progress,
                  [](uint32_t& d, uint32_t s, int t) { pixelBlend32Normal(d, s, unsigned(t)); });
}

bool drawGradient(CImageTile64& image, const CImageTile8* mask, const TRect& rect, int maskX,
                  int maskY, const TGradientLine& g, uint64_t value1, uint64_t value2, int mode,
                  TProgressFunc progress)
{
    return render(image, drawnRect(image, rect, g.protectAlpha), mask, maskX, maskY, g, value1,
                  value2, mode, 65535, progress,
                  [](uint64_t& d, uint64_t s, int t) { pixelBlend64Normal(d, s, unsigned(t)); });
}

bool drawGradient(CImage32& image, const CImageTile8* mask, const TRect& rect, int maskX,
                  int maskY, const TGradientLine& g, uint32_t value1, uint32_t value2, int mode,
                  TProgressFunc progress)
{
    const TRect drawn = intersectRects(rect, TRect(image.width, image.height));
    return render(image, drawn, mask, maskX, maskY, g, value1, value2, mode, 255, progress,
                  [](uint32_t& d, uint32_t s, int t) { pixelBlend32Normal(d, s, unsigned(t)); });
}

bool drawGradient(CImageTile1& image, const CImageTile8* mask, const TRect& rect, int maskX,
                  int maskY, const TGradientLine& g, uint8_t level1, uint8_t level2, int mode,
                  const TToneTest& toneOn, TProgressFunc progress)
{
    const CGradientParameter param(g, 255);
    if (param.degenerate())
        return false;
    if ((g.shape != 0 && g.shape != 1) || mode < 0 || mode > 2 || !toneOn)
        return true;
    const TRect drawn = intersectRects(rect, TRect(image.width, image.height));
    for (int row = 0; row < drawn.height; ++row) {
        const int y = drawn.y + row;
        for (int x = drawn.x; x < drawn.right(); ++x) {
            // A 1-bit pixel takes ink or not: only the mostly selected change.
            if (mask && mask->getPixel(x + maskX, y + maskY) < 128)
                continue;
            const int t = param.at(x, y);
            if (mode == 0) {
                const int level = (int(level1) + (int(level2) - int(level1)) * t / 255) & 255;
                image.setPixel(x, y, toneOn(x, y, level) ? 1 : 0);
            } else {
                const int fade = mode == 2 ? 255 - t : t;
                // With level1 200 and t = 51, mode 1 gives 204 * 200 / 255 = 160 and mode 2 gives
                // 40.
                const int level = (255 - fade) * int(level1) / 255;
                // Unlike mode 0, a failed test leaves the pixel as it is instead of writing 0.
                if (toneOn(x, y, level))
                    image.setPixel(x, y, 1);
            }
        }
        if (!reportProgressRatio(progress, row, drawn.height))
            return false;
    }
    return true;
}

// part is passed on unclipped, so the caller must keep it inside the image. The parameter comes
// from image coordinates, not from part, so neighbouring parts of one gradient join without a
// seam.
bool drawGradientPart(CImageTile8& image, const CImageTile8* mask, const TRect& part, int maskX,
                      int maskY, const TGradientLine& g, uint8_t value1, uint8_t value2, int mode)
{
    return render(image, part, mask, maskX, maskY, g, value1, value2, mode, 255, nullptr,
                  [](uint8_t& d, uint8_t s, int t) { mixValue8(d, s, unsigned(t)); });
}

bool drawGradientPart(CImageTile16& image, const CImageTile8* mask, const TRect& part, int maskX,
                      int maskY, const TGradientLine& g, uint16_t value1, uint16_t value2,
                      int mode)
{
    return render(image, part, mask, maskX, maskY, g, value1, value2, mode, 65535, nullptr,
                  [](uint16_t& d, uint16_t s, int t) { mixValue16(d, s, unsigned(t)); });
}

bool drawGradientPart(CImageTile32& image, const CImageTile8* mask, const TRect& part, int maskX,
                      int maskY, const TGradientLine& g, uint32_t value1, uint32_t value2,
                      int mode)
{
    return render(image, part, mask, maskX, maskY, g, value1, value2, mode, 255, nullptr,
                  [](uint32_t& d, uint32_t s, int t) { pixelBlend32Normal(d, s, unsigned(t)); });
}

// As in the other part versions, progress is null and protectAlpha does not narrow the area,
// though it still selects blendPixelKeepAlpha.
bool drawGradientPart(CImageTile64& image, const CImageTile8* mask, const TRect& part, int maskX,
                      int maskY, const TGradientLine& g, uint64_t value1, uint64_t value2,
                      int mode)
{
    return render(image, part, mask, maskX, maskY, g, value1, value2, mode, 65535, nullptr,
                  [](uint64_t& d, uint64_t s, int t) { pixelBlend64Normal(d, s, unsigned(t)); });
}

} // namespace vemo
