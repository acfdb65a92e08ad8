/*
 * Manages the storage of a packed 1-bit image and implements its pixel writes, 2 by 2 coverage,
 * fills, blits and byte comparisons. The constructors point data at the inline fallback cell
 * before they call resize or copyFrom, since resize hands both pointers to freePixelBuffer before
 * it allocates. The paste and blit variants all end in blit, which clips once and then runs one
 * span per row. The queries compare whole bytes, so their answers depend on the spare bits that
 * resize clears.
 */
#include "image/image1.h"

#include "blend/bit_tables.h"
#include "blend/span_mask1.h"
#include "core/numeric.h"
#include "image/clip.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace vemo {

namespace {

// Copy, full opacity, value 1.
TBlendParam8 defaultParam1()
{
    return TBlendParam1();
}

} // namespace

CImage1::CImage1()
{
    data = fallback;
    (void)resize(1, 1);
}

CImage1::CImage1(int w, int h)
{
    data = fallback;
    (void)resize(w, h);
}

CImage1::CImage1(const CImage1& source) : CImageBase()
{
    data = fallback;
    (void)copyFrom(source);
}

CImage1& CImage1::operator=(const CImage1& source)
{
    if (this != &source)
        (void)copyFrom(source);
    return *this;
}

CImage1::~CImage1()
{
    freePixelBuffer(data, fallback);
}

bool CImage1::resize(int w, int h)
{
    if (w == width && h == height && data)
        return true;
    // The old pixels are given up before the new buffer is requested, so a failed resize cannot
    // bring them back.
    freePixelBuffer(data, fallback);
    data = nullptr;
    std::memset(fallback, 0, sizeof fallback);
    const bool ok = adoptPixelBuffer(data, fallback, w, h, 0.125);
    // Cleared so that the spare bits, which pixel writes never touch but the
    // whole-byte queries (isAll, equals) read, start out defined.
    fillMemory(data, 0, byteCount());
    return ok;
}

void CImage1::releaseBuffer()
{
    freePixelBuffer(data, fallback);
    // A null data makes inside() reject all coordinates and keeps resize from taking its same-size
    // shortcut, so the next resize really allocates.
    data = nullptr;
    setSize(0, 0, 0.125);
}

void CImage1::swapPixels(CImage1& other)
{
    if (&other == this)
        return;
    // Both tests must come before the swaps; afterwards the pointers have changed owners and the
    // comparison would no longer tell who was on the inline cell.
    const bool mineInline = data == fallback, theirsInline = other.data == other.fallback;
    std::swap(width, other.width);
    std::swap(height, other.height);
    std::swap(pitch, other.pitch);
    std::swap(pow2, other.pow2);
    std::swap(data, other.data);
    std::swap(fallback, other.fallback);
    // An inline cell travels by value: its pointer must name the new owner's.
    if (mineInline)
        other.data = other.fallback;
    if (theirsInline)
        data = fallback;
}

bool CImage1::copyFrom(const CImage1& source)
{
    if (this == &source)
        return true;
    (void)resize(source.width, source.height);
    return paste(0, 0, source);
}

uint8_t* CImage1::pixelByteAndBit(int x, int y, int& bit)
{
    uint8_t* p = pixelByte(x, y);
    if (p)
        bit = x & 7;
    return p;
}

const uint8_t* CImage1::pixelByteAndBit(int x, int y, int& bit) const
{
    const uint8_t* p = pixelByte(x, y);
    if (p)
        bit = x & 7;
    return p;
}

int CImage1::getPixelByte(int x, int y) const
{
    const uint8_t* p = pixelByte(x, y);
    return p ? *p : 0;
}

int CImage1::getPixelWrapped(int x, int y) const
{
    if (!data || width <= 0 || height <= 0)
        return 0;
    // With a width of 10, x = -1 wraps to 9, which is bit 1 of byte 1 in the row.
    const int px = positiveMod(x, width);
    const int py = positiveMod(y, height);
    return (data[size_t(py) * size_t(pitch) + (unsigned(px) >> 3)] >> (px & 7)) & 1;
}

void CImage1::setPixelByte(int x, int y, int byte)
{
    if (uint8_t* p = pixelByte(x, y))
        *p = static_cast<uint8_t>(byte);
}

void CImage1::maxPixel(int x, int y, int v)
{
    // The maximum of two bits differs from the pixel only when v's bit is 1, so for other values
    // nothing is written. minPixel is the mirror case.
    if ((v & 1) && inside(x, y))
        setPixelUnchecked(x, y, 1);
}

void CImage1::minPixel(int x, int y, int v)
{
    if (!(v & 1) && inside(x, y))
        setPixelUnchecked(x, y, 0);
}

namespace {

// Takes the bytes of two neighbouring rows that hold column x. The early returns settle bytes that
// are fully clear or fully set without touching the tables.
int coverageOf(uint32_t b0, uint32_t b1, int x)
{
    if (b0 == 0 && b1 == 0)
        return 0;
    if (b0 == 255 && b1 == 255)
        return 255;
    const TBitTables& t = bitTables();
    const int s = x & 7;
    // Since x is even, s is at most 6 and columns x and x + 1 lie in the same byte; an odd x of 7
    // would lose its right neighbour.
    const int n = int(t.count2((b0 >> s) & 3) + t.count2((b1 >> s) & 3));
    // A set pixel counts 64, so three give 192; four would give 256, beyond the range, and are
    // written as 255.
    return n == 4 ? 255 : 64 * n;
}

} // namespace

int CImage1::coverage2x2(int x, int y) const
{
    if (unsigned(x) >= unsigned(width) || !data)
        return 0;
    const size_t byte = unsigned(x) >> 3;
    const uint8_t* r0 = rowAddress(y);
    // y + 1 in 64 bits: y may be INT_MAX.
    const int64_t y1 = int64_t(y) + 1;
    // With y = -1 the upper row is missing but row 0 still counts as the lower one; on the last
    // row it is the other way round.
    const uint8_t* r1 = y1 < height && y1 >= 0 ? rowAddress(int(y1)) : nullptr;
    return coverageOf(r0 ? r0[byte] : 0u, r1 ? r1[byte] : 0u, x);
}

int CImage1::coverage2x2Unchecked(int x, int y) const
{
    // r0[pitch] is the byte directly below r0[0], which is why row y + 1 must exist.
    const uint8_t* r0 = data + size_t(y) * size_t(pitch) + (unsigned(x) >> 3);
    return coverageOf(r0[0], r0[pitch], x);
}

void CImage1::fill(int v)
{
    if (data)
        fillMemory(data, (v & 1) ? 0xFF : 0x00, byteCount());
}

bool CImage1::fillRect(int x, int y, int w, int h, int v)
{
    if (!data || !clipRectToSize(width, height, x, y, w, h))
        return false;
    const int bit = v == 1 ? 1 : 0;
    for (int i = 0; i < h; ++i)
        fillBits(data + size_t(y + i) * size_t(pitch), x, w, bit, kBitReplace);
    return true;
}

bool CImage1::blit(const TBlendParam8& param, int dx, int dy, const CImage1& source, int sx,
                   int sy, int sw, int sh)
{
    TBlitRect r(sx, sy, sw, sh, dx, dy);
    // Clipping shortens r on both images at once, so the row and column numbers used below are
    // inside both.
    if (!clipBlit(source.width, source.height, width, height, r))
        return false;
    if (&source == this) {
        // Rows of one image may overlap; blend from a copy of the part read.
        CImage1 part;
        if (!part.resize(r.width, r.height))
            return false;
        (void)part.pasteFrom(0, 0, source, r.sx, r.sy, r.width, r.height);
        // The source is now a different image, so this call goes one level deep and no further.
        // The copy starts at (0, 0), which replaces the source offset.
        return blit(param, r.dx, r.dy, part, 0, 0, r.width, r.height);
    }
    const auto fn = spanOpMask1To1(param);
    for (int i = 0; i < r.height; ++i)
        runSpanMask1To1(param, fn, source.rowAddress(r.sy + i), r.sx, rowAddress(r.dy + i), r.dx,
                        r.width);
    return true;
}

bool CImage1::blitImage(const TBlendParam8& param, int dx, int dy, const CImage1& source)
{
    return blit(param, dx, dy, source, 0, 0, source.width, source.height);
}

bool CImage1::blitRect(const TBlendParam8& param, const CImage1& source, const TRect& rect)
{
    return blit(param, rect.x, rect.y, source, rect.x, rect.y, rect.width, rect.height);
}

bool CImage1::paste(int dx, int dy, const CImage1& source)
{
    return blitImage(defaultParam1(), dx, dy, source);
}

bool CImage1::pasteFrom(int dx, int dy, const CImage1& source, int sx, int sy, int sw, int sh)
{
    return blit(defaultParam1(), dx, dy, source, sx, sy, sw, sh);
}

bool CImage1::pasteRect(const CImage1& source, const TRect& rect)
{
    return blitRect(defaultParam1(), source, rect);
}

bool CImage1::isAll(int v) const
{
    // A row of 10 pixels takes 2 bytes, and its 6 spare bits must match v as well.
    return allBytesEqual(data, byteCount(), (v & 1) ? 0xFF : 0x00);
}

bool CImage1::isUniform(int& value) const
{
    value = getPixel(0, 0);
    return isAll(value);
}

bool CImage1::isUniform() const
{
    int v = 0;
    return isUniform(v);
}

bool CImage1::equals(const CImage1& other) const
{
    // Images without a buffer are never equal, not even to one another.
    if (width != other.width || height != other.height || !data || !other.data)
        return false;
    return std::memcmp(data, other.data, byteCount()) == 0;
}

bool CImage1::hasDistinctCorners() const
{
    if (width <= 1 || height <= 1)
        return false;
    // Only diagonally opposite corners are compared: with 1 at top left and bottom right and 0 at
    // the other two, the result is false.
    return getPixel(0, 0) != getPixel(width - 1, height - 1) ||
           getPixel(width - 1, 0) != getPixel(0, height - 1);
}

} // namespace vemo
