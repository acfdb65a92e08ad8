/*
 * Keeps an image of 64-bit pixels and fills, plots, blits and queries it. The pixels live in an
 * allocated buffer or, for want of one, in a one-pixel cell inside the object, and resize is the
 * step that changes between them. Addresses are computed directly, or fetched through the virtual
 * pixelAddress calls when a derived image holds its own store. Rectangle fills and copies all
 * narrow down to fillRectWith and blit, which clip first and then hand rows to the span functions.
 * The plot arithmetic written out here is integer, with 65535 standing for one.
 */
#include "image/image64.h"

#include "blend/div255.h"
#include "blend/pixel_average.h"
#include "blend/pixel_blend64.h"
#include "blend/span_color64.h"
#include "image/clip.h"

#include <algorithm>
#include <climits>

namespace vemo {

namespace {

// Selects bits 0 to 47 and leaves the alpha field zero, so a new alpha can simply be or-ed in.
constexpr uint64_t kImage64ColorBits64 = 0x0000FFFFFFFFFFFFull;

// Copy, full opacity, opaque black.
TBlendParam64 defaultParam64()
{
    return TBlendParam64();
}

TBlendParam64 makeParam64(TBlendOp op, uint64_t c, int o)
{
    TBlendParam64 p;
    p.op = op;
    p.color = c;
    // The cast keeps the low 16 bits: 65536 would arrive as 0, not as full opacity.
    p.opacity = static_cast<uint16_t>(o);
    return p;
}

// floor(x / 65535) for any 64-bit x.
inline uint64_t floorDiv65535(uint64_t x)
{
    return x / 65535u;
}

inline uint64_t withChannels(uint32_t b, uint32_t g, uint32_t r, uint64_t alphaBits)
{
    // Each channel is cut to 16 bits so that it cannot spill into its neighbour. alphaBits must
    // already be shifted to bits 48-63.
    return alphaBits | uint64_t(r & 0xFFFF) << 32 | uint64_t(g & 0xFFFF) << 16 | (b & 0xFFFF);
}

} // namespace

CImage64::CImage64()
{
    data = &fallback;
    (void)resize(1, 1);
}

CImage64::CImage64(int w, int h)
{
    data = &fallback;
    (void)resize(w, h);
}

// The argument is only a tag to select this constructor; its value is ignored. data stays null, so
// the derived class must supply the size and the addresses.
CImage64::CImage64(bool) : m_inlineAddressing(false) {}

// The base is default-constructed on purpose. Had it taken over the source's size, resize would
// see an equal size and a non-null data, return early, and leave a large image standing on the
// one-pixel cell.
CImage64::CImage64(const CImage64& source) : CImageBase()
{
    data = &fallback;
    (void)copyFrom(source);
}

CImage64& CImage64::operator=(const CImage64& source)
{
    if (this != &source)
        (void)copyFrom(source);
    return *this;
}

CImage64::~CImage64()
{
    // Not releaseBuffer: a derived image has already released its own store.
    freePixelBuffer(data, &fallback);
}

void CImage64::releaseBuffer()
{
    freePixelBuffer(data, &fallback);
    data = nullptr;
    setSize(0, 0, 8.0);
}

bool CImage64::resize(int w, int h)
{
    // The test of data matters after releaseBuffer, which leaves 0 by 0 with a null pointer:
    // resize(0, 0) must then still allocate.
    if (w == width && h == height && data)
        return true;
    releaseBuffer();
    // Cleared before adopting, because a failed allocation leaves the image on this cell and an
    // old pixel may still be in it.
    fallback = 0;
    return adoptPixelBuffer(data, &fallback, w, h, 8.0);
}

bool CImage64::copyFrom(const CImage64& source)
{
    if (this == &source)
        return true;
    (void)resize(source.width, source.height);
    return paste(0, 0, source);
}

uint64_t CImage64::getPixelCleared(int x, int y) const
{
    const uint64_t p = getPixel(x, y);
    return alphaOf(p) == 0 ? 0 : p;
}

uint64_t CImage64::average2x2(int x, int y) const
{
    // Widened to 64 bits because x + 1 would overflow at INT_MAX. With width 4 the last accepted x
    // is 2.
    if (x < 0 || y < 0 || int64_t(x) + 1 >= width || int64_t(y) + 1 >= height || !data)
        return 0;
    return average2x2Unchecked(x, y);
}

uint64_t CImage64::average2x2Unchecked(int x, int y) const
{
    return average2x2Pixel64(atUnchecked(x, y), width);
}

void CImage64::blendPixel(int x, int y, uint64_t c, int o)
{
    uint64_t* p = at(x, y);
    if (!p)
        return;
    // From here on op is the opacity cut to 16 bits, a the colour's alpha and d the pixel's alpha.
    const uint64_t op = uint16_t(o);
    const uint64_t a = alphaOf(c);
    const uint64_t d = alphaOf(*p);
    // A fully transparent pixel has no colour worth mixing, so it takes the new one outright and
    // only the alpha is scaled by the opacity.
    if (d == 0) {
        *p = op == 65535 ? c : (c & kImage64ColorBits64) | floorDiv65535(a * op) << 48;
        return;
    }
    const uint64_t w = floorDiv65535(a * op);
    // w is the colour's effective weight and t the union of both coverages, d + w - d * w in units
    // of 65535. The subtraction cannot go below zero, since w is at most 65535.
    const uint64_t t = floorDiv65535(d * 65535 + a * op - w * d);
    if (t == 0)
        return;
    // k is what remains of the old pixel. With an opaque colour at 32768 over an opaque pixel, w =
    // 32768, k = 32767 and t = 65535, so a channel of 65535 over 0 becomes 32768.
    const uint64_t k = floorDiv65535(d * (65535 - w));
    const uint64_t px = *p;
    auto channel = [&](uint32_t cc, uint32_t ch) {
        // Rounding can make t one larger than w + k, which would darken a channel that is equal on
        // both sides; such a channel is therefore returned unchanged.
        return cc == ch ? ch : uint32_t((uint64_t(cc) * w + uint64_t(ch) * k) / t);
    };
    // The alpha is interpolated apart from t and may fall: a colour of alpha 0 at opacity 32768
    // takes an opaque pixel to 32767, while w = 0 leaves its channels alone.
    const uint64_t alpha = floorDiv65535((65535 - op) * d + a * op);
    *p = withChannels(channel(blueOf(c), blueOf(px)), channel(greenOf(c), greenOf(px)),
                      channel(redOf(c), redOf(px)), alpha << 48);
}

void CImage64::blendPixelOver(int x, int y, uint64_t c, int o)
{
    if (uint64_t* p = at(x, y))
        pixelBlend64NormalOver(*p, c, static_cast<unsigned>(uint16_t(o)));
}

void CImage64::blendPixelKeepAlpha(int x, int y, uint64_t c, int o)
{
    if (uint64_t* p = at(x, y))
        pixelBlend64Normal(*p, c, static_cast<unsigned>(uint16_t(o)));
}

void CImage64::plotMaxAlpha(int x, int y, uint64_t c, int o)
{
    uint64_t* p = at(x, y);
    if (!p)
        return;
    const uint64_t a = alphaOf(c);
    const uint64_t d = alphaOf(*p);
    const uint64_t n = floorDiv65535(uint64_t(uint16_t(o)) * a);
    // Strictly larger, so at equal alphas the pixel is mixed below instead of replaced.
    if (n > d) {
        *p = (c & kImage64ColorBits64) | n << 48;
        return;
    }
    // The alpha stays d; only the channels may move towards the colour.
    const uint64_t alphaBits = d << 48;
    // With d = 0 there is no old colour to keep. In the other case d must be 65535 too, as n is
    // not above d, so the colour covers the pixel completely.
    if (d == 0 || (n == 65535 && a == 65535)) {
        *p = (c & kImage64ColorBits64) | alphaBits;
        return;
    }
    // The colour's alpha counts twice, once in n and again here: a = 32768 at full opacity gives n
    // = 32768 and w = 16384.
    const uint64_t w = floorDiv65535(n * a);
    const uint64_t px = *p;
    // For an opaque pixel the union is 65535, so the general formula reduces to a plain
    // interpolation without a division by t.
    if (d == 65535) {
        auto mix = [&](uint32_t cc, uint32_t ch) {
            return uint32_t(floorDiv65535(uint64_t(cc) * w + uint64_t(ch) * (65535 - w)));
        };
        *p = withChannels(mix(blueOf(c), blueOf(px)), mix(greenOf(c), greenOf(px)),
                          mix(redOf(c), redOf(px)), alphaBits);
        return;
    }
    const uint64_t t = floorDiv65535(d * 65535 + n * a - w * d);
    if (t == 0)
        return;
    const uint64_t k = floorDiv65535(d * (65535 - w));
    auto channel = [&](uint32_t cc, uint32_t ch) {
        return cc == ch ? ch : uint32_t((uint64_t(ch) * k + uint64_t(cc) * w) / t);
    };
    *p = withChannels(channel(blueOf(c), blueOf(px)), channel(greenOf(c), greenOf(px)),
                      channel(redOf(c), redOf(px)), alphaBits);
}

void CImage64::fill(uint64_t c)
{
    for (int y = 0; y < height; ++y)
        if (uint64_t* row = at(0, y))
            std::fill(row, row + width, c);
}

bool CImage64::fillRectWith(const TBlendParam64& param, int x, int y, int w, int h)
{
    if (!clipRectToSize(width, height, x, y, w, h))
        return false;
    // The row start is fetched anew for each line, and x is passed on as an offset into it.
    for (int i = 0; i < h; ++i)
        fillSpan64(param, at(0, y + i), x, w);
    return true;
}

bool CImage64::fillWith(const TBlendParam64& param)
{
    return fillRectWith(param, 0, 0, width, height);
}

bool CImage64::fillRect(int x, int y, int w, int h, uint64_t c)
{
    return fillRectWith(makeParam64(kBlendCopy, c, 65535), x, y, w, h);
}

bool CImage64::fillRect(int x, int y, int w, int h, uint64_t c, int o)
{
    return fillRectWith(makeParam64(kBlendNormal, c, o), x, y, w, h);
}

bool CImage64::blendFill(uint64_t c, int o)
{
    return fillRect(0, 0, width, height, c, o);
}

bool CImage64::blit(const TBlendParam64& param, int dx, int dy, const CImage64& source, int sx,
                    int sy, int sw, int sh)
{
    TBlitRect r(sx, sy, sw, sh, dx, dy);
    if (!clipBlit(source.width, source.height, width, height, r))
        return false;
    if (&source == this) {
        // Rows of one image may overlap; blend from a copy of the part read.
        CImage64 part;
        if (!part.resize(r.width, r.height))
            return false;
        (void)part.pasteFrom(0, 0, source, r.sx, r.sy, r.width, r.height);
        // part is a different object, so this call takes the direct path below and the recursion
        // ends after one step. The clipped rectangle is used, which keeps the copy as small as
        // possible.
        return blit(param, r.dx, r.dy, part, 0, 0, r.width, r.height);
    }
    const auto fn = spanOpColor64To64(param);
    for (int i = 0; i < r.height; ++i)
        runSpanColor64To64(param, fn, source.getLine(0, r.sy + i), r.sx, getLine(0, r.dy + i),
                           r.dx, r.width);
    return true;
}

bool CImage64::blitImage(const TBlendParam64& param, int dx, int dy, const CImage64& source)
{
    return blit(param, dx, dy, source, 0, 0, source.width, source.height);
}

bool CImage64::blitRect(const TBlendParam64& param, const CImage64& source, const TRect& rect)
{
    return blit(param, rect.x, rect.y, source, rect.x, rect.y, rect.width, rect.height);
}

bool CImage64::paste(int dx, int dy, const CImage64& source)
{
    return blitImage(defaultParam64(), dx, dy, source);
}

bool CImage64::pasteFrom(int dx, int dy, const CImage64& source, int sx, int sy, int sw, int sh)
{
    return blit(defaultParam64(), dx, dy, source, sx, sy, sw, sh);
}

bool CImage64::pasteRect(const CImage64& source, const TRect& rect)
{
    return blitRect(defaultParam64(), source, rect);
}

bool CImage64::isAll(uint64_t c) const
{
    if (height <= 0 || width <= 0)
        return false;
    for (int y = 0; y < height; ++y) {
        const uint64_t* row = at(0, y);
        if (!row)
            return false;
        for (int x = 0; x < width; ++x)
            if (row[x] != c)
                return false;
    }
    return true;
}

bool CImage64::isUniform(uint64_t& value) const
{
    // The first pixel is the only possible candidate. value is written even when the answer is
    // false, and an empty image gives 0 and false.
    value = getPixel(0, 0);
    return isAll(value);
}

bool CImage64::hasDistinctCorners() const
{
    if (width <= 1 || height <= 1)
        return false;
    // Only diagonal pairs are compared: corners 1, 2 above and 2, 1 below give false.
    return getPixel(0, 0) != getPixel(width - 1, height - 1) ||
           getPixel(width - 1, 0) != getPixel(0, height - 1);
}

// Afterwards transparent pixels that differed only in their hidden colour compare equal in isAll,
// which tests all 64 bits.
void CImage64::cleanTransparent()
{
    for (int y = 0; y < height; ++y)
        if (uint64_t* row = at(0, y))
            for (int x = 0; x < width; ++x)
                cleanTransparentPixel(row[x]);
}

void CImage64::componentRange(int& minA, int& maxA, int& minB, int& maxB) const
{
    const uint64_t first = getPixel(0, 0);
    // Starting from a real pixel rather than 0 keeps the range tight when all values lie on one
    // side of zero. A low half of 0xFFFFFFFF reads as -1.
    minA = maxA = int32_t(uint32_t(first));
    minB = maxB = int32_t(uint32_t(first >> 32));
    for (int y = 0; y < height; ++y) {
        const uint64_t* row = at(0, y);
        if (!row)
            continue;
        for (int x = 0; x < width; ++x) {
            const int a = int32_t(uint32_t(row[x]));
            const int b = int32_t(uint32_t(row[x] >> 32));
            minA = std::min(minA, a);
            maxA = std::max(maxA, a);
            minB = std::min(minB, b);
            maxB = std::max(maxB, b);
        }
    }
}

void CImage64::maxAbsComponents(int& a, int& b) const
{
    int minA, maxA, minB, maxB;
    componentRange(minA, maxA, minB, maxB);
    // Negating INT_MIN overflows an int, hence the separate case.
    auto absSat = [](int v) { return v == INT_MIN ? INT_MAX : (v < 0 ? -v : v); };
    // The largest magnitude sits at one end of the range, so the two ends suffice: -7..3 gives 7.
    a = std::max(absSat(minA), maxA);
    b = std::max(absSat(minB), maxB);
}

} // namespace vemo
