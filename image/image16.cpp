/*
 * Holds one 16-bit value per pixel and provides plotting, 2 by 2 averaging, fills, blits and
 * uniformity tests on it. Rectangle fills build a TBlendParam16 and meet in fillRectWith, while
 * pastes and blits meet in blit; both clip first and then work row by row through a span function.
 * Rows follow one another without padding, which lets fill and isAll walk the image as one array.
 * Plot members look the pixel up through pixelAddress, whose null result outside the image turns
 * the call into a no-op.
 */
#include "image/image16.h"

#include "blend/div255.h"
#include "blend/pixel_average.h"
#include "blend/span_cov16.h"
#include "image/clip.h"

#include <cstring>

namespace vemo {

namespace {

// Copy, full opacity, value 65535.
TBlendParam16 defaultParam16()
{
    return TBlendParam16();
}

// Value and opacity are cut to their low 16 bits, not clamped: an opacity of 65536 would become 0.
// Callers keep both in 0..65535.
TBlendParam16 makeParam16(TBlendOp op, int v, int o)
{
    TBlendParam16 p;
    p.op = op;
    p.color = static_cast<uint16_t>(v);
    p.opacity = static_cast<uint16_t>(o);
    return p;
}

} // namespace

CImage16::CImage16()
{
    data = fallback;
    (void)resize(1, 1);
}

CImage16::CImage16(int w, int h)
{
    data = fallback;
    (void)resize(w, h);
}

CImage16::CImage16(const CImage16& source) : CImageBase()
{
    data = fallback;
    (void)copyFrom(source);
}

CImage16& CImage16::operator=(const CImage16& source)
{
    if (this != &source)
        (void)copyFrom(source);
    return *this;
}

CImage16::~CImage16()
{
    freePixelBuffer(data, fallback);
}

bool CImage16::resize(int w, int h)
{
    if (w == width && h == height && data)
        return true;
    freePixelBuffer(data, fallback);
    data = nullptr;
    // The cell is cleared because it may become the pixel store of the 1 by 1 image if the
    // allocation fails.
    std::memset(fallback, 0, sizeof fallback);
    return adoptPixelBuffer(data, fallback, w, h, 2.0);
}

void CImage16::releaseBuffer()
{
    freePixelBuffer(data, fallback);
    // The null pointer, not only the zero size, marks the image as having no pixels; resize tests
    // it before it keeps a buffer.
    data = nullptr;
    setSize(0, 0, 2.0);
}

bool CImage16::copyFrom(const CImage16& source)
{
    if (this == &source)
        return true;
    (void)resize(source.width, source.height);
    return paste(0, 0, source);
}

int CImage16::average2x2(int x, int y) const
{
    // The block needs column x + 1 and row y + 1, so on an image 10 pixels wide x = 9 already
    // gives 0. The sums are formed in 64 bits because x or y may be INT_MAX.
    if (x < 0 || y < 0 || int64_t(x) + 1 >= width || int64_t(y) + 1 >= height || !data)
        return 0;
    return average2x2Unchecked(x, y);
}

int CImage16::average2x2Unchecked(int x, int y) const
{
    // The width is passed as the distance in pixels from the upper row to the lower one.
    return average2x2Pixel16(pixelAddressUnchecked(x, y), width);
}

void CImage16::blendPixel(int x, int y, int v, int o)
{
    if (uint16_t* p = pixelAddress(x, y))
        mixValue16(*p, static_cast<uint16_t>(v), static_cast<uint16_t>(o));
}

void CImage16::plotMax(int x, int y, int v, int o)
{
    uint16_t* p = pixelAddress(x, y);
    if (!p)
        return;
    // The 32-bit cast matters: two uint16_t factors would be multiplied as int, and 65535 x 65535
    // does not fit there, though it does fit in uint32_t.
    const uint32_t n = div65535(uint32_t(uint16_t(v)) * uint16_t(o));
    if (n >= *p)
        *p = static_cast<uint16_t>(n);
}

void CImage16::maxPixel(int x, int y, int v)
{
    uint16_t* p = pixelAddress(x, y);
    // The comparison uses the whole int but the store keeps 16 bits, so v has to be in 0..65535
    // here and in minPixel.
    if (p && v >= *p)
        *p = static_cast<uint16_t>(v);
}

void CImage16::minPixel(int x, int y, int v)
{
    uint16_t* p = pixelAddress(x, y);
    if (p && *p >= v)
        *p = static_cast<uint16_t>(v);
}

void CImage16::fill(int v)
{
    if (!data)
        return;
    const uint16_t value = static_cast<uint16_t>(v);
    // The product is formed in size_t because width x height can exceed the range of int.
    const size_t n = size_t(width) * size_t(height);
    for (size_t i = 0; i < n; ++i)
        data[i] = value;
}

bool CImage16::fillRectWith(const TBlendParam16& param, int x, int y, int w, int h)
{
    if (!data || !clipRectToSize(width, height, x, y, w, h))
        return false;
    // The address is that of column 0, and x goes to the span separately; adding x to the address
    // as well would shift the fill twice.
    for (int i = 0; i < h; ++i)
        fillSpan16(param, pixelAddressUnchecked(0, y + i), x, w);
    return true;
}

bool CImage16::fillWith(const TBlendParam16& param)
{
    return fillRectWith(param, 0, 0, width, height);
}

bool CImage16::fillRect(int x, int y, int w, int h, int v)
{
    return fillRectWith(makeParam16(kBlendNormal, v, 65535), x, y, w, h);
}

bool CImage16::fillRect(int x, int y, int w, int h, int v, int o)
{
    return fillRectWith(makeParam16(kBlendNormal, v, o), x, y, w, h);
}

bool CImage16::blendFill(int v, int o)
{
    return fillRect(0, 0, width, height, v, o);
}

bool CImage16::blit(const TBlendParam16& param, int dx, int dy, const CImage16& source, int sx,
                    int sy, int sw, int sh)
{
    TBlitRect r(sx, sy, sw, sh, dx, dy);
    if (!clipBlit(source.width, source.height, width, height, r))
        return false;
    if (&source == this) {
        // Rows of one image may overlap; blend from a copy of the part read.
        CImage16 part;
        if (!part.resize(r.width, r.height))
            return false;
        (void)part.pasteFrom(0, 0, source, r.sx, r.sy, r.width, r.height);
        // The copy holds just the clipped part from (0, 0) on, and as it is another image the call
        // does not copy again.
        return blit(param, r.dx, r.dy, part, 0, 0, r.width, r.height);
    }
    // The span function depends only on param, so it is chosen once for all rows.
    const auto fn = spanOpCov16To16(param);
    for (int i = 0; i < r.height; ++i)
        runSpanCov16To16(param, fn, source.getLine(0, r.sy + i), r.sx, getLine(0, r.dy + i),
                         r.dx, r.width);
    return true;
}

bool CImage16::blitImage(const TBlendParam16& param, int dx, int dy, const CImage16& source)
{
    return blit(param, dx, dy, source, 0, 0, source.width, source.height);
}

bool CImage16::blitRect(const TBlendParam16& param, const CImage16& source, const TRect& rect)
{
    return blit(param, rect.x, rect.y, source, rect.x, rect.y, rect.width, rect.height);
}

bool CImage16::paste(int dx, int dy, const CImage16& source)
{
    return blitImage(defaultParam16(), dx, dy, source);
}

bool CImage16::pasteFrom(int dx, int dy, const CImage16& source, int sx, int sy, int sw, int sh)
{
    return blit(defaultParam16(), dx, dy, source, sx, sy, sw, sh);
}

bool CImage16::pasteRect(const CImage16& source, const TRect& rect)
{
    return blitRect(defaultParam16(), source, rect);
}

bool CImage16::isAll(int v) const
{
    // A value outside 16 bits can match no pixel; a negative v turns into a large unsigned number
    // and is refused by the same test.
    if (!data || unsigned(v) > 65535u)
        return false;
    const size_t n = size_t(width) * size_t(height);
    for (size_t i = 0; i < n; ++i)
        if (data[i] != v)
            return false;
    return true;
}

bool CImage16::isUniform(int& value) const
{
    // Without a buffer value becomes 0 and the result is still false, because isAll refuses a null
    // data.
    value = getPixel(0, 0);
    return isAll(value);
}

bool CImage16::isUniform() const
{
    int v = 0;
    return isUniform(v);
}

bool CImage16::hasDistinctCorners() const
{
    if (width <= 1 || height <= 1)
        return false;
    return getPixel(0, 0) != getPixel(width - 1, height - 1) ||
           getPixel(width - 1, 0) != getPixel(0, height - 1);
}

} // namespace vemo
