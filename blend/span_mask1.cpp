/*
 * Applies a row of 1-bit mask pixels to a row of 64-, 32-, 8- or 1-bit pixels, the op deciding
 * what set and clear bits do. A spanOp selector turns the op into a row function, which a runSpan
 * entry can then take for row after row; the blendSpan entries select and run in one call and
 * ignore null rows. The param given to runSpan must carry the op the function was selected for, as
 * some row functions look up their pixel formula from it again. The scaled stretch and the 1-bit
 * fills work outside this path. No state is kept between calls.
 */
#include "blend/span_mask1.h"

#include "blend/bit_tables.h"
#include "blend/div255.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_blend64.h"

#include <cmath>

namespace vemo {

namespace {

// Reads the bits of a mask run one after another from any bit position
// (negative ones count back from the row pointer).
class CMaskBits {
public:
    // Splits the bit offset into a byte pointer and a bit number within that byte, and reads
    // nothing yet, so a reader over an empty run never touches the mask.
    CMaskBits(const uint8_t* row, int bit)
        : m_byte(bitRowByte(row, bit)), m_bit(bitRowBit(bit)), m_bits(bitTables())
    {
    }
    // Returns the current bit and steps to the following one. It has to be called exactly once per
    // pixel, also for pixels the caller then skips, or mask and destination drift apart.
    bool next()
    {
        const bool set = (*m_byte & m_bits.bit(m_bit)) != 0;
        // A reader starting at bit 6 reads bits 6 and 7, then bit 0 of the following byte. After a
        // run that ends on bit 7 the pointer is already one byte further, but that byte is read
        // only if next() is called again.
        if (++m_bit == 8) {
            m_bit = 0;
            ++m_byte;
        }
        return set;
    }

private:
    const uint8_t* m_byte;
    // Stays in 0..7 between calls; next() wraps it at 8.
    int m_bit;
    const TBitTables& m_bits;
};

// Calls f(pixel) for every destination pixel whose mask bit is set.
template <class Dst, class F>
inline void forSetBits(Dst* dst, const uint8_t* maskRow, int maskBit, int count, F f)
{
    // Clear bits leave their pixel untouched. Row functions that also change pixels under clear
    // bits run their own loop instead.
    CMaskBits bits(maskRow, maskBit);
    for (int i = 0; i < count; ++i)
        if (bits.next())
            f(dst[i]);
}

// The three colour channels of a 32-bit pixel; the alpha is the top byte.
constexpr uint32_t kMaskColorBits32 = 0x00FFFFFFu;

// ---- 32-bit destination.

// Op 0 (and the default): the colour where set, transparent black elsewhere.
void mask1To32Copy(const TBlendParam32& param, uint32_t* dstRow, int dx, const uint8_t* maskRow,
                   int maskBit, int count)
{
    // The opacity plays no part: a set bit stores the colour with the alpha it carries.
    uint32_t* dst = dstRow + dx;
    CMaskBits bits(maskRow, maskBit);
    for (int i = 0; i < count; ++i)
        dst[i] = bits.next() ? param.color : 0u;
}

void mask1To32Or(const TBlendParam32& param, uint32_t* dstRow, int dx, const uint8_t* maskRow,
                 int maskBit, int count)
{
    // A plain store of the colour, alpha included and opacity ignored; unlike the copy, pixels
    // under clear bits survive.
    const uint32_t c = param.color;
    forSetBits(dstRow + dx, maskRow, maskBit, count, [c](uint32_t& p) { p = c; });
}

void mask1To32Invert(const TBlendParam32& param, uint32_t* dstRow, int dx,
                     const uint8_t* maskRow, int maskBit, int count)
{
    const unsigned o = param.opacity;
    if (o == 255) {
        // Full opacity flips all 32 bits, alpha included: 0xFF102030 becomes 0x00EFDFCF.
        forSetBits(dstRow + dx, maskRow, maskBit, count, [](uint32_t& p) { p = ~p; });
        return;
    }
    // The inverted pixel is the source; its alpha is 255 minus the pixel's.
    forSetBits(dstRow + dx, maskRow, maskBit, count,
               [o](uint32_t& p) { pixelBlend32Normal(p, ~p, o); });
}

void mask1To32Normal(const TBlendParam32& param, uint32_t* dstRow, int dx,
                     const uint8_t* maskRow, int maskBit, int count)
{
    // Mixes the colour into the channels and keeps the pixel's alpha; empty pixels stay as they
    // are.
    const uint32_t c = param.color;
    const int o = param.opacity;
    const int ca = int(c >> 24);
    // The exact case needs its own path because the weight below tops out at 255 of 256: a channel
    // of 200 over 0 would come out as 200 * 255 >> 8 = 199.
    if (ca == 255 && o == 255) {
        forSetBits(dstRow + dx, maskRow, maskBit, count, [c](uint32_t& p) {
            if ((p >> 24) != 0)
                p = (p & 0xFF000000u) | (c & kMaskColorBits32);
        });
        return;
    }
    // Colour alpha and opacity joined into one weight out of 256, the same for the whole row.
    // Alpha 128 at opacity 127 gives 128 * 128 >> 8 = 64, a quarter.
    const int g = (ca * (o + 1)) >> 8;
    forSetBits(dstRow + dx, maskRow, maskBit, count, [c, g](uint32_t& p) {
        if ((p >> 24) == 0)
            return;
        auto ch = [&](int shift) {
            const int s = int((c >> shift) & 0xFFu);
            const int d = int((p >> shift) & 0xFFu);
            // With s 200, d 100 and g 64 this is (12800 + 19200) >> 8 = 125. The two weights add
            // up to 256, so the result cannot leave 0..255.
            return uint32_t((s * g + (256 - g) * d) >> 8) << shift;
        };
        p = (p & 0xFF000000u) | ch(16) | ch(8) | ch(0);
    });
}

// Ops 5..25: the keep-alpha formula of the op.
void mask1To32KeepAlpha(const TBlendParam32& param, uint32_t* dstRow, int dx,
                        const uint8_t* maskRow, int maskBit, int count)
{
    // Looked up once per row, not per pixel; an op without a formula leaves the row unchanged.
    const TPixelBlend32Func f = pixelBlend32ForOp(param.op);
    if (f == nullptr)
        return;
    const uint32_t c = param.color;
    const unsigned o = param.opacity;
    forSetBits(dstRow + dx, maskRow, maskBit, count, [f, c, o](uint32_t& p) { f(p, c, o); });
}

// Op 26: each channel moves toward its inverse by k, taken once per row.
void mask1To32Inverse(const TBlendParam32& param, uint32_t* dstRow, int dx,
                      const uint8_t* maskRow, int maskBit, int count)
{
    const uint32_t c = param.color;
    const int o = param.opacity;
    // The colour sets how strongly each channel inverts, in reverse: a channel of 255 gives k 0
    // and no change, a channel of 0 at full opacity gives k 255 and a complete inversion.
    const int kr = (255 - int((c >> 16) & 0xFFu)) * o / 255;
    const int kg = (255 - int((c >> 8) & 0xFFu)) * o / 255;
    const int kb = (255 - int(c & 0xFFu)) * o / 255;
    forSetBits(dstRow + dx, maskRow, maskBit, count, [kr, kg, kb](uint32_t& p) {
        // The division truncates toward zero also where the product is
        // negative (channels above 127).
        auto ch = [&](int shift, int k) {
            const int d = int((p >> shift) & 0xFFu);
            // For d 200 and k 100 the step is -14500 / 255 = -56, giving 144; rounding down would
            // give 143. The result always lies between d and 255 - d, so no clamp is needed.
            return uint32_t(d + (255 - 2 * d) * k / 255) << shift;
        };
        p = (p & 0xFF000000u) | ch(16, kr) | ch(8, kg) | ch(0, kb);
    });
}

void mask1To32NormalOver(const TBlendParam32& param, uint32_t* dstRow, int dx,
                         const uint8_t* maskRow, int maskBit, int count)
{
    // Source-over with the per-row values worked out first, then one of four cases by the pixel's
    // alpha.
    const uint32_t c = param.color;
    const int o = param.opacity;
    const int ca = int(c >> 24);
    const bool full = ca == 255 && o == 255;
    // An empty pixel has no colour to mix with, so it takes the colour's channels whole and only
    // the alpha is scaled: alpha 128 at opacity 127 becomes 64.
    const uint32_t onEmpty =
        o == 255 ? c : (c & kMaskColorBits32) | (uint32_t(((o + 1) * ca) >> 8) << 24);
    // Reaches 255 only when colour alpha and opacity are both 255, which the full case has already
    // taken, so the opaque mix below never sees it.
    const int f = ((o + 1) * ca) >> 8;
    forSetBits(dstRow + dx, maskRow, maskBit, count, [&](uint32_t& p) {
        const uint32_t da = p >> 24;
        if (da == 0) {
            p = onEmpty;
        } else if (full) {
            p = c;
        } else if (da == 255) {
            // Over an opaque pixel the united alpha stays 255, so a plain weighted mix does
            // without the general formula's work.
            auto ch = [&](int shift) {
                const int s = int((c >> shift) & 0xFFu);
                const int d = int((p >> shift) & 0xFFu);
                return uint32_t((d * (256 - f) + s * f) >> 8) << shift;
            };
            p = 0xFF000000u | ch(16) | ch(8) | ch(0);
        } else {
            // Partly transparent pixels need the general formula, which gets the colour and
            // opacity unscaled, not f.
            pixelBlend32NormalOver(p, c, unsigned(o));
        }
    });
}

// Ops 28..49: an empty pixel takes the colour with the opacity as its alpha;
// others the source-over formula of the op.
void mask1To32Over(const TBlendParam32& param, uint32_t* dstRow, int dx, const uint8_t* maskRow,
                   int maskBit, int count)
{
    const TPixelBlend32Func f = pixelBlend32ForOp(param.op);
    if (f == nullptr)
        return;
    const uint32_t c = param.color;
    const unsigned o = param.opacity;
    // The colour's own alpha is dropped here, unlike in mask1To32NormalOver: alpha 128 at opacity
    // 200 gives 200 here and 201 * 128 >> 8 = 100 there.
    const uint32_t onEmpty = (c & kMaskColorBits32) | (uint32_t(o) << 24);
    forSetBits(dstRow + dx, maskRow, maskBit, count, [&](uint32_t& p) {
        if ((p >> 24) == 0)
            p = onEmpty;
        else
            f(p, c, o);
    });
}

// Lowers the alpha by o and stops at 0, leaving the colour channels in place: alpha 100 with o 40
// becomes 60, with o 120 it becomes 0.
inline void eraseAlpha32(uint32_t& p, int o)
{
    // Shortcut with the same result as the subtraction, since no alpha exceeds 255.
    if (o == 255) {
        p &= kMaskColorBits32;
        return;
    }
    const int a = int(p >> 24) - o;
    p = (p & kMaskColorBits32) | (uint32_t(a > 0 ? a : 0) << 24);
}

void mask1To32Erase(const TBlendParam32& param, uint32_t* dstRow, int dx, const uint8_t* maskRow,
                    int maskBit, int count)
{
    const int o = param.opacity;
    forSetBits(dstRow + dx, maskRow, maskBit, count, [o](uint32_t& p) { eraseAlpha32(p, o); });
}

void mask1To32EraseOutside(const TBlendParam32& param, uint32_t* dstRow, int dx,
                           const uint8_t* maskRow, int maskBit, int count)
{
    const int o = param.opacity;
    // The mirror of mask1To32Erase: clear bits are the ones that act, so forSetBits cannot be
    // used.
    uint32_t* dst = dstRow + dx;
    CMaskBits bits(maskRow, maskBit);
    for (int i = 0; i < count; ++i)
        if (!bits.next())
            eraseAlpha32(dst[i], o);
}

// ---- 64-bit destination.

// Ops 4..26: the keep-alpha formula of the op.
void mask1To64KeepAlpha(const TBlendParam64& param, uint64_t* dstRow, int dx,
                        const uint8_t* maskRow, int maskBit, int count)
{
    // The op is resolved per row, so the selector only needs to return one function for the whole
    // range.
    const TPixelBlend64Func f = pixelBlend64ForOp(param.op);
    if (f == nullptr)
        return;
    const uint64_t c = param.color;
    const unsigned o = param.opacity;
    forSetBits(dstRow + dx, maskRow, maskBit, count, [f, c, o](uint64_t& p) { f(p, c, o); });
}

// Op 27 (and the default).
void mask1To64NormalOver(const TBlendParam64& param, uint64_t* dstRow, int dx,
                         const uint8_t* maskRow, int maskBit, int count)
{
    const uint64_t c = param.color;
    const unsigned o = param.opacity;
    // No shortcuts by pixel alpha as in the 32-bit version; empty and opaque pixels also go
    // through the pixel function.
    forSetBits(dstRow + dx, maskRow, maskBit, count,
               [c, o](uint64_t& p) { pixelBlend64NormalOver(p, c, o); });
}

// Ops 28..49: as the 32-bit rows.
void mask1To64Over(const TBlendParam64& param, uint64_t* dstRow, int dx, const uint8_t* maskRow,
                   int maskBit, int count)
{
    const TPixelBlend64Func f = pixelBlend64ForOp(param.op);
    if (f == nullptr)
        return;
    const uint64_t c = param.color;
    const unsigned o = param.opacity;
    // The opacity is widened before the shift, as shifting a 32-bit value by 48 is undefined.
    const uint64_t onEmpty = (c & 0x0000FFFFFFFFFFFFull) | (uint64_t(o) << 48);
    forSetBits(dstRow + dx, maskRow, maskBit, count, [&](uint64_t& p) {
        if ((p >> 48) == 0)
            p = onEmpty;
        else
            f(p, c, o);
    });
}

// ---- 8-bit destination.

void mask1To8Or(const TBlendParam8&, uint8_t* dstRow, int dx, const uint8_t* maskRow,
                int maskBit, int count)
{
    // Colour and opacity are ignored: a pixel is either raised to 255 or left alone.
    forSetBits(dstRow + dx, maskRow, maskBit, count, [](uint8_t& p) { p = 255; });
}

// Every op but 2: 255 where set, 0 where clear.
void mask1To8Copy(const TBlendParam8&, uint8_t* dstRow, int dx, const uint8_t* maskRow,
                  int maskBit, int count)
{
    uint8_t* dst = dstRow + dx;
    CMaskBits bits(maskRow, maskBit);
    for (int i = 0; i < count; ++i)
        dst[i] = bits.next() ? 255 : 0;
}

// ---- 1-bit destination: bit runs combined by the bit-row functions.

template <int kMode>
void mask1To1(const TBlendParam8&, uint8_t* dstRow, int dx, const uint8_t* maskRow, int maskBit,
              int count)
{
    // Keeps empty and negative runs away from copyBits.
    if (count <= 0)
        return;
    // Both rows are passed as a byte pointer plus a bit number, so mask and destination may start
    // at different bits of their bytes.
    copyBits(bitRowByte(maskRow, maskBit), bitRowBit(maskBit), count, bitRowByte(dstRow, dx),
             bitRowBit(dx), kMode);
}

} // namespace

// Two op ranges have row functions of their own; every other op, copy and the erase ops included,
// draws as source-over, whereas the 32-bit selector falls back to copy.
TSpanMask1To64Func spanOpMask1To64(const TBlendParam64& param)
{
    const TBlendOp op = param.op;
    if (op >= kBlendNormal && op <= kBlendInverse)
        return mask1To64KeepAlpha;
    if (op >= kBlendAddOver && op <= kBlendInverseOver)
        return mask1To64Over;
    return mask1To64NormalOver;
}

TSpanMask1To32Func spanOpMask1To32(const TBlendParam32& param)
{
    const TBlendOp op = param.op;
    // Both ends are left out, unlike in the 64-bit selector, because normal and inverse have their
    // own 32-bit row functions in the switch.
    if (op > kBlendNormal && op < kBlendInverse)
        return mask1To32KeepAlpha;
    if (op >= kBlendAddOver && op <= kBlendInverseOver)
        return mask1To32Over;
    switch (op) {
    case kBlendOr:
        return mask1To32Or;
    case kBlendInvert:
        return mask1To32Invert;
    case kBlendNormal:
        return mask1To32Normal;
    case kBlendInverse:
        return mask1To32Inverse;
    case kBlendNormalOver:
        return mask1To32NormalOver;
    case kBlendErase:
        return mask1To32Erase;
    case kBlendEraseOutside:
        return mask1To32EraseOutside;
    case kBlendCopy:
    default:
        return mask1To32Copy;
    }
}

TSpanMask1To8Func spanOpMask1To8(const TBlendParam8& param)
{
    // An 8-bit row knows just two behaviours, so the remaining ops all overwrite the run, clear
    // bits included.
    return param.op == kBlendOr ? mask1To8Or : mask1To8Copy;
}

TSpanMask1To1Func spanOpMask1To1(const TBlendParam8& param)
{
    switch (param.op) {
    case kBlendAnd:
        return mask1To1<kBitAnd>;
    case kBlendOr:
    // For single bits the larger of two values is the same as their or.
    case kBlendMax:
        return mask1To1<kBitOr>;
    case kBlendInvert:
        return mask1To1<kBitXor>;
    case kBlendSub:
        return mask1To1<kBitAndNot>;
    case kBlendCopy:
    default:
        return mask1To1<kBitReplace>;
    }
}

// For callers that draw many rows with one param: fn comes from spanOpMask1To64 and is chosen
// once. Rows are not tested for null here, as they are in blendSpanMask1To64.
void runSpanMask1To64(const TBlendParam64& param, TSpanMask1To64Func fn, const uint8_t* maskRow,
                      int maskX, uint64_t* dstRow, int dx, int count)
{
    runSpanRowsMask1(param, fn, maskRow, maskX, dstRow, dx, count);
}

void runSpanMask1To32(const TBlendParam32& param, TSpanMask1To32Func fn, const uint8_t* maskRow,
                      int maskX, uint32_t* dstRow, int dx, int count)
{
    runSpanRowsMask1(param, fn, maskRow, maskX, dstRow, dx, count);
}

void runSpanMask1To8(const TBlendParam8& param, TSpanMask1To8Func fn, const uint8_t* maskRow,
                     int maskX, uint8_t* dstRow, int dx, int count)
{
    runSpanRowsMask1(param, fn, maskRow, maskX, dstRow, dx, count);
}

void runSpanMask1To1(const TBlendParam8& param, TSpanMask1To1Func fn, const uint8_t* maskRow,
                     int maskX, uint8_t* dstRow, int dx, int count)
{
    runSpanRowsMask1(param, fn, maskRow, maskX, dstRow, dx, count);
}

// Selects the row function anew on each call; for many rows, selecting once and using
// runSpanMask1To64 saves that.
void blendSpanMask1To64(const TBlendParam64& param, const uint8_t* maskRow, int maskX,
                        uint64_t* dstRow, int dx, int count)
{
    if (maskRow != nullptr && dstRow != nullptr)
        runSpanRowsMask1(param, spanOpMask1To64(param), maskRow, maskX, dstRow, dx, count);
}

void blendSpanMask1To32(const TBlendParam32& param, const uint8_t* maskRow, int maskX,
                        uint32_t* dstRow, int dx, int count)
{
    if (maskRow != nullptr && dstRow != nullptr)
        runSpanRowsMask1(param, spanOpMask1To32(param), maskRow, maskX, dstRow, dx, count);
}

void blendSpanMask1To8(const TBlendParam8& param, const uint8_t* maskRow, int maskX,
                       uint8_t* dstRow, int dx, int count)
{
    if (maskRow != nullptr && dstRow != nullptr)
        runSpanRowsMask1(param, spanOpMask1To8(param), maskRow, maskX, dstRow, dx, count);
}

void blendSpanMask1To1(const TBlendParam8& param, const uint8_t* maskRow, int maskX,
                       uint8_t* dstRow, int dx, int count)
{
    if (maskRow != nullptr && dstRow != nullptr)
        runSpanRowsMask1(param, spanOpMask1To1(param), maskRow, maskX, dstRow, dx, count);
}

// Draws a stretched mask row. Positions are 16.16 fixed point: srcPos belongs to the first pixel
// written and step is added per pixel, so a step of 0x8000 from 0 reads bits 0, 0, 1, 1 and
// doubles the width. The caller must keep the positions inside the mask row.
void blendSpanScaledMask1To32(const TBlendParam32& param, const uint8_t* maskRow, uint32_t* dstRow,
                              int dx, int count, int srcPos, int /*unused*/, int step)
{
    if (maskRow == nullptr || dstRow == nullptr || count <= 0)
        return;
    const TBlendOp op = param.op;
    // Other ops draw nothing, unlike in spanOpMask1To32, where unknown ops fall back to copy.
    if (op != kBlendCopy && op != kBlendNormal && op != kBlendNormalOver)
        return;
    const uint32_t c = param.color;
    const unsigned o = param.opacity;
    uint32_t* dst = dstRow + dx;
    // 64-bit positions: a long row with a large step must not overflow.
    int64_t pos = srcPos;
    for (int j = 0; j < count; ++j, pos += step) {
        const int64_t bit = pos >> 16;
        // Bits are numbered from the lowest of each byte: bit 10 is bit 2 of byte 1.
        const bool set = (maskRow[bit >> 3] >> (bit & 7)) & 1u;
        // Copy ignores the param's colour and writes opaque black for set bits and opaque white
        // for clear ones; the other two ops leave pixels under clear bits alone.
        if (op == kBlendCopy)
            dst[j] = set ? 0xFF000000u : 0xFFFFFFFFu;
        else if (!set)
            continue;
        else if (op == kBlendNormal)
            pixelBlend32Normal(dst[j], c, o);
        else
            pixelBlend32NormalOver(dst[j], c, o);
    }
}

// Fills a run with one bit value. Ops not listed leave the row as it is, so there is no default
// drawing mode as in the mask selectors.
void fillSpan1(const TBlendParam8& param, uint8_t* row, int x, int count)
{
    if (row == nullptr || count <= 0)
        return;
    int mode;
    switch (param.op) {
    case kBlendCopy:
    case kBlendNormalOver:
        mode = kBitReplace;
        break;
    case kBlendAnd:
        mode = kBitAnd;
        break;
    case kBlendOr:
        mode = kBitOr;
        break;
    case kBlendInvert:
        mode = kBitXor;
        break;
    default:
        return;
    }
    // Only the lowest bit of the colour counts, so 255 fills with ones and 254 with zeros.
    fillBits(bitRowByte(row, x), bitRowBit(x), count, param.color & 1, mode);
}

// Fills between two positions given in either order, both ends included, and always replaces the
// bits whatever the op.
void fillSpanRange1(const TBlendParam8& param, uint8_t* row, int width, double x0, double x1)
{
    if (row == nullptr || width <= 0 || std::isnan(x0) || std::isnan(x1))
        return;
    const double lo = x0 < x1 ? x0 : x1;
    const double hi = x0 < x1 ? x1 : x0;
    // The run is bits trunc(lo) .. trunc(lo) + trunc(hi - lo + 1) - 1; it is
    // cut to the row here, so positions off either end cannot write outside
    // it. Worked in doubles until clipped: the ends may lie far outside int.
    const double start = std::trunc(lo);
    // Ends 7.5 and 2.2 give start 2 and a length of trunc(6.3) = 6, so bits 2 to 7.
    const double end = start + std::trunc(hi - lo + 1.0);
    // Clipping moves the start but not the end: -3 to 4 in a row of 10 gives start -3 and end 5,
    // and bits 0 to 4 are filled.
    const double first = start < 0.0 ? 0.0 : start;
    const double stop = end > double(width) ? double(width) : end;
    // Negated so that a NaN also returns here: with ends at minus and plus infinity, end is an
    // infinity minus an infinity. It also drops runs that lie wholly off the row.
    if (!(stop > first))
        return;
    // Both values now lie within 0..width, so the conversions to int cannot overflow.
    const int x = int(first);
    fillBits(row, x, int(stop) - x, param.color & 1, kBitReplace);
}

} // namespace vemo
