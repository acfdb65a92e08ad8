/*
 * Keeps an image of one byte per pixel and offers fills, plots, lines, blits, bit operations and
 * queries on it. Construction and copying go through resize, which settles whether data points at
 * an allocated buffer or at the small cell inside the object. Drawing clips or tests its
 * coordinates first and only then uses unchecked addresses, passing rows to the span functions.
 * Whole-image operations such as scale and minMax instead run over the buffer as one block of
 * byteCount() bytes. Copies end in blit, whatever entry point they start from.
 */
#include "image/image8.h"

#include "blend/div255.h"
#include "blend/pixel_average.h"
#include "blend/span_cov8.h"
#include "core/numeric.h"
#include "image/clip.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace vemo {

namespace {

// Copy, full opacity, value 255.
TBlendParam8 defaultParam8()
{
    return TBlendParam8();
}

TBlendParam8 makeParam8(TBlendOp op, int v, int o)
{
    TBlendParam8 p;
    p.op = op;
    // Value and opacity keep only their low 8 bits, so 256 becomes 0 in either.
    p.color = static_cast<uint8_t>(v);
    p.opacity = static_cast<uint8_t>(o);
    return p;
}

// x + 1 without overflow: INT_MAX steps to -1, which every bounds test
// rejects.
inline int next(int x)
{
    return x == INT_MAX ? -1 : x + 1;
}

} // namespace

CImage8::CImage8()
{
    data = fallback;
    (void)resize(1, 1);
}

CImage8::CImage8(int w, int h)
{
    data = fallback;
    (void)resize(w, h);
}

// The base starts fresh instead of copying the source's size; otherwise resize would find the size
// already right and never allocate a buffer for this object.
CImage8::CImage8(const CImage8& source) : CImageBase()
{
    data = fallback;
    (void)copyFrom(source);
}

CImage8& CImage8::operator=(const CImage8& source)
{
    if (this != &source)
        (void)copyFrom(source);
    return *this;
}

CImage8::~CImage8()
{
    freePixelBuffer(data, fallback);
}

bool CImage8::resize(int w, int h)
{
    if (w == width && h == height && data)
        return true;
    // The old buffer is freed before the new one is requested, so its pixels are gone even if the
    // allocation fails.
    freePixelBuffer(data, fallback);
    data = nullptr;
    std::memset(fallback, 0, sizeof fallback);
    return adoptPixelBuffer(data, fallback, w, h, 1.0);
}

void CImage8::releaseBuffer()
{
    freePixelBuffer(data, fallback);
    // A null pointer tells resize that the size alone does not mean there are pixels.
    data = nullptr;
    setSize(0, 0, 1.0);
}

bool CImage8::copyFrom(const CImage8& source)
{
    if (this == &source)
        return true;
    (void)resize(source.width, source.height);
    return paste(0, 0, source);
}

int CImage8::getPixelWrapped(int x, int y) const
{
    if (!data || width <= 0 || height <= 0)
        return 0;
    int px, py;
    // Masking replaces the division when both sides are powers of two. With width 8, x = -1 gives
    // 7 and x = 9 gives 1; with width 6, the other branch takes -1 to 5.
    if (pow2) {
        px = x & (width - 1);
        py = y & (height - 1);
    } else {
        px = positiveMod(x, width);
        py = positiveMod(y, height);
    }
    return data[size_t(py) * size_t(pitch) + size_t(px)];
}

int CImage8::average2x2(int x, int y) const
{
    if (x < 0 || y < 0 || int64_t(x) + 1 >= width || int64_t(y) + 1 >= height || !data)
        return 0;
    return average2x2Unchecked(x, y);
}

// Past the right or bottom border this yields the nearest single pixel, not an average. In a 4 by
// 4 image (3, 1) and (9, 1) both give pixel (3, 1), whereas negative coordinates give 0.
int CImage8::average2x2Clamped(int x, int y) const
{
    if (x < 0 || y < 0 || !data)
        return 0;
    if (int64_t(x) + 1 < width && int64_t(y) + 1 < height)
        return average2x2Unchecked(x, y);
    return getPixel(std::min(x, width - 1), std::min(y, height - 1));
}

int CImage8::average2x2Unchecked(int x, int y) const
{
    return average2x2Pixel8(pixelAddressUnchecked(x, y), width);
}

void CImage8::get2x2(int x, int y, int& p00, int& p10, int& p01, int& p11) const
{
    // Each of the four is tested by itself, so a block that straddles the border still delivers
    // its inside pixels: x = -1 reads column 0 into p10 and p11.
    p00 = getPixel(x, y);
    p10 = getPixel(next(x), y);
    p01 = getPixel(x, next(y));
    p11 = getPixel(next(x), next(y));
}

void CImage8::get2x2Unchecked(int x, int y, int& p00, int& p10, int& p01, int& p11) const
{
    // The caller guarantees that x + 1 and y + 1 are inside as well; the lower pair is found one
    // pitch further on.
    const uint8_t* p = pixelAddressUnchecked(x, y);
    p00 = p[0];
    p10 = p[1];
    p01 = p[pitch];
    p11 = p[pitch + 1];
}

void CImage8::blendPixel(int x, int y, int v, int o)
{
    if (uint8_t* p = pixelAddress(x, y))
        mixValue8(*p, static_cast<uint8_t>(v), static_cast<uint8_t>(o));
}

void CImage8::blendValue(int x, int y, int v, int o)
{
    uint8_t* p = pixelAddress(x, y);
    if (!p)
        return;
    // Expects v and o in 0..255, as neither is reduced before the arithmetic. For v = 200 and o =
    // 128 over a pixel of 100, (25600 + 12700) / 255 gives 150.
    if (o == 255)
        *p = static_cast<uint8_t>(v);
    else
        *p = static_cast<uint8_t>(div255(v * o + *p * (255 - o)));
}

void CImage8::plotMax(int x, int y, int v, int o)
{
    uint8_t* p = pixelAddress(x, y);
    if (!p)
        return;
    // The opacity scales the value before the comparison, so overlapping plots do not build up: v
    // = 200 at o = 128 gives 100, which raises a 90 but leaves a 120.
    const int n = div255(v * o);
    if (n >= *p)
        *p = static_cast<uint8_t>(n);
}

void CImage8::maxPixel(int x, int y, int v)
{
    uint8_t* p = pixelAddress(x, y);
    // v is compared as an int but stored as a byte, so it has to be within 0..255; the same holds
    // for minPixel.
    if (p && v >= *p)
        *p = static_cast<uint8_t>(v);
}

void CImage8::minPixel(int x, int y, int v)
{
    uint8_t* p = pixelAddress(x, y);
    if (p && *p >= v)
        *p = static_cast<uint8_t>(v);
}

void CImage8::fill(int v)
{
    if (data)
        fillMemory(data, v & 0xFF, byteCount());
}

bool CImage8::fillRectWith(const TBlendParam8& param, int x, int y, int w, int h)
{
    if (!data || !clipRectToSize(width, height, x, y, w, h))
        return false;
    // Clipping has put every row inside the image, which is what allows the unchecked address.
    for (int i = 0; i < h; ++i)
        fillSpan8(param, pixelAddressUnchecked(0, y + i), x, w);
    return true;
}

bool CImage8::fillWith(const TBlendParam8& param)
{
    return fillRectWith(param, 0, 0, width, height);
}

bool CImage8::fillRect(int x, int y, int w, int h, int v)
{
    return fillRectWith(makeParam8(kBlendCopy, v, 255), x, y, w, h);
}

bool CImage8::fillRect(int x, int y, int w, int h, int v, int o)
{
    return fillRectWith(makeParam8(kBlendNormal, v, o), x, y, w, h);
}

bool CImage8::blendFill(int v, int o)
{
    return fillRect(0, 0, width, height, v, o);
}

// Both ends belong to the line and may come in either order. In an image 10 wide, x0 = 12 and x1 =
// -3 become 0 to 9, that is 10 pixels.
bool CImage8::drawHLine(int x0, int x1, int y, int v, int o)
{
    // A negative y turns into a huge unsigned value, so one comparison rejects both sides.
    if (unsigned(y) >= unsigned(height) || !data)
        return false;
    if (x0 > x1)
        std::swap(x0, x1);
    if (x1 < 0 || x0 >= width)
        return false;
    // The ends are clamped before the length is taken, because x1 - x0 + 1 could overflow for
    // extreme input.
    const int a = std::max(x0, 0);
    const int b = std::min(x1, width - 1);
    fillSpan8(makeParam8(kBlendNormal, v, o), pixelAddressUnchecked(0, y), a, b - a + 1);
    return true;
}

bool CImage8::drawHLineAA(double x0, double x1, int y, int v, int o)
{
    if (unsigned(y) >= unsigned(height) || !data)
        return false;
    // The ends are not clipped here; the width goes along with them to the span function. The
    // result is therefore true whenever the row exists, even if the line lies beside the image.
    fillSpanAA8(makeParam8(kBlendNormal, v, o), pixelAddressUnchecked(0, y), width, x0, x1);
    return true;
}

bool CImage8::blit(const TBlendParam8& param, int dx, int dy, const CImage8& source, int sx,
                   int sy, int sw, int sh)
{
    TBlitRect r(sx, sy, sw, sh, dx, dy);
    if (!clipBlit(source.width, source.height, width, height, r))
        return false;
    // The temporary is a separate object, so neither the paste into it nor the blit back from it
    // enters this branch again.
    if (&source == this) {
        // Rows of one image may overlap; blend from a copy of the part read.
        CImage8 part;
        if (!part.resize(r.width, r.height))
            return false;
        (void)part.pasteFrom(0, 0, source, r.sx, r.sy, r.width, r.height);
        return blit(param, r.dx, r.dy, part, 0, 0, r.width, r.height);
    }
    // The row function depends only on param and is chosen once for all rows.
    const auto fn = spanOpCov8To8(param);
    for (int i = 0; i < r.height; ++i)
        runSpanCov8To8(param, fn, source.getLine(0, r.sy + i), r.sx, getLine(0, r.dy + i), r.dx,
                       r.width);
    return true;
}

bool CImage8::blitImage(const TBlendParam8& param, int dx, int dy, const CImage8& source)
{
    return blit(param, dx, dy, source, 0, 0, source.width, source.height);
}

bool CImage8::blitRect(const TBlendParam8& param, const CImage8& source, const TRect& rect)
{
    return blit(param, rect.x, rect.y, source, rect.x, rect.y, rect.width, rect.height);
}

bool CImage8::paste(int dx, int dy, const CImage8& source)
{
    return blitImage(defaultParam8(), dx, dy, source);
}

bool CImage8::pasteFrom(int dx, int dy, const CImage8& source, int sx, int sy, int sw, int sh)
{
    return blit(defaultParam8(), dx, dy, source, sx, sy, sw, sh);
}

bool CImage8::pasteRect(const CImage8& source, const TRect& rect)
{
    return blitRect(defaultParam8(), source, rect);
}

bool CImage8::applyBitOpRect(int x, int y, int w, int h, int kind, int v)
{
    if (!data || !clipRectToSize(width, height, x, y, w, h))
        return false;
    const uint8_t b = static_cast<uint8_t>(v);
    for (int i = 0; i < h; ++i) {
        uint8_t* p = pixelAddressUnchecked(x, y + i);
        // v matters for kinds 0 to 2 only. Kind 4 keeps just the top bit and so yields 0 or 1: 200
        // becomes 1, 127 becomes 0. An unknown kind changes nothing, yet the result is still true.
        switch (kind) {
        case 0: for (int j = 0; j < w; ++j) p[j] &= b; break;
        case 1: for (int j = 0; j < w; ++j) p[j] |= b; break;
        case 2: for (int j = 0; j < w; ++j) p[j] ^= b; break;
        case 3: for (int j = 0; j < w; ++j) p[j] = uint8_t(~p[j]); break;
        case 4: for (int j = 0; j < w; ++j) p[j] = uint8_t(p[j] >> 7); break;
        default: break;
        }
    }
    return true;
}

void CImage8::applyBitOp(int kind, int v)
{
    (void)applyBitOpRect(0, 0, width, height, kind, v);
}

void CImage8::scale(double factor)
{
    // Written as a negated test so that NaN, for which every comparison is false, is turned away
    // together with negative factors.
    if (!data || !(factor >= 0.0))
        return;
    const size_t n = byteCount();
    for (size_t i = 0; i < n; ++i) {
        const double s = data[i] * factor;
        // Values from 255 up are caught before the cast, since converting an out-of-range double
        // to a byte is undefined. The rest is truncated: 101 at factor 0.5 gives 50.
        data[i] = s >= 255.0 ? 255 : static_cast<uint8_t>(s);
    }
}

void CImage8::minMax(int& min, int& max) const
{
    min = max = 0;
    if (!data)
        return;
    const size_t n = byteCount();
    // Seeded with the first byte, so the loop can begin at 1. Without a buffer both results stay
    // 0.
    uint8_t lo = data[0], hi = data[0];
    for (size_t i = 1; i < n; ++i) {
        lo = std::min(lo, data[i]);
        hi = std::max(hi, data[i]);
    }
    min = lo;
    max = hi;
}

bool CImage8::isAll(int v) const
{
    // Without this test the cast below would let 256 match an image full of zeros.
    if (unsigned(v) > 255u)
        return false;
    return allBytesEqual(data, byteCount(), static_cast<uint8_t>(v));
}

bool CImage8::isUniform(int& value) const
{
    // value receives the first pixel even when the image turns out not to be uniform.
    value = getPixel(0, 0);
    return isAll(value);
}

bool CImage8::isUniform() const
{
    int v = 0;
    return isUniform(v);
}

bool CImage8::hasDistinctCorners() const
{
    // In a single row or column some corners coincide, so the answer is false without reading
    // pixels.
    if (width <= 1 || height <= 1)
        return false;
    return getPixel(0, 0) != getPixel(width - 1, height - 1) ||
           getPixel(width - 1, 0) != getPixel(0, height - 1);
}

} // namespace vemo
