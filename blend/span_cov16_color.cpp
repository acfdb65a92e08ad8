// 16-bit coverage into 64-bit and 32-bit colour rows.
#include "blend/span_cov16.h"

#include "blend/blend_tables.h"
#include "blend/div255.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_blend64.h"

namespace vemo {

namespace {

// ---- 64-bit destination.

constexpr uint64_t kColorBits64 = 0x0000FFFFFFFFFFFFull;

inline uint64_t withAlpha64(uint64_t p, uint32_t a)
{
    // The alpha is expected in 0..65535; higher bits would be lost in the shift. The three colour
    // channels pass through unchanged.
    return (p & kColorBits64) | (uint64_t(a) << 48);
}

// The colour with its alpha scaled by the opacity.
inline uint64_t scaledColor64(const TBlendParam64& param)
{
    // The product of two 16-bit values fits in 32 unsigned bits. A colour alpha of 65535 at
    // opacity 16384 becomes 16384.
    return withAlpha64(param.color, div65535(uint32_t(param.color >> 48) * param.opacity));
}

// Op 0 and the default: the colour with the coverage as its alpha.
void spanCov16To64Copy(const TBlendParam64& param, uint64_t* dst, const uint16_t* src, int count)
{
    // Zero coverage is written too, leaving the colour with alpha 0, whereas the blending spans
    // below skip such pixels. Neither the opacity nor the colour's own alpha is used.
    for (int i = 0; i < count; ++i)
        dst[i] = withAlpha64(param.color, src[i]);
}

// Op 4: the keep-alpha normal formula at coverage times opacity.
void spanCov16To64Normal(const TBlendParam64& param, uint64_t* dst, const uint16_t* src,
                         int count)
{
    const uint32_t o = param.opacity;
    for (int i = 0; i < count; ++i)
        if (src[i] != 0)
            pixelBlend64Normal(dst[i], param.color, div65535(src[i] * o));
}

// Ops 5..26: the layer formula with the scaled colour, the coverage as its
// opacity.
template <TBlendOp kOp>
void spanCov16To64Mode(const TBlendParam64& param, uint64_t* dst, const uint16_t* src, int count)
{
    // The formula is looked up once per span, so the loop pays only for the call through the
    // pointer.
    const TPixelBlend64Func f = pixelBlend64ForOp(kOp);
    // The opacity goes into the colour's alpha here and the formula receives the bare coverage.
    // Multiplying the coverage by the opacity as well would apply it twice.
    const uint64_t s = scaledColor64(param);
    for (int i = 0; i < count; ++i)
        if (src[i] != 0)
            f(dst[i], s, src[i]);
}

// Op 27: source-over of the colour at coverage times opacity.
void spanCov16To64NormalOver(const TBlendParam64& param, uint64_t* dst, const uint16_t* src,
                             int count)
{
    const uint32_t o = param.opacity;
    const uint64_t color = param.color;
    for (int i = 0; i < count; ++i) {
        const uint32_t c = src[i];
        if (c == 0)
            continue;
        // e is the effective alpha of the paint; at full coverage it is the opacity itself and
        // needs no division. The branches below go from the cheapest case to the general one. An
        // opaque pixel can use the keep-alpha formula because source-over leaves its alpha at
        // 65535.
        const uint32_t e = c == 65535 ? o : div65535(c * o);
        // Only an entirely empty pixel is painted without blending; a
        // transparent pixel that still holds a colour goes through the
        // formula.
        if (dst[i] == 0)
            dst[i] = withAlpha64(color, e);
        else if (c == 65535 && o == 65535)
            dst[i] = color;
        else if ((dst[i] >> 48) == 65535)
            pixelBlend64Normal(dst[i], color, e);
        else
            pixelBlend64NormalOver(dst[i], color, e);
    }
}

// Ops 28..49: the over pattern with the scaled colour.
template <TBlendOp kOp>
void spanCov16To64ModeOver(const TBlendParam64& param, uint64_t* dst, const uint16_t* src,
                           int count)
{
    const TPixelBlend64Func over = pixelBlend64ForOp(kOp);
    // Taking the offset off an over op gives its keep-alpha partner, so op 28 pairs with op 5.
    // Both are fetched because the choice depends on the alpha of each pixel.
    const TPixelBlend64Func keep = pixelBlend64ForOp(kOp - kBlendOverOffset);
    const uint64_t s = scaledColor64(param);
    const uint32_t sa = uint32_t(s >> 48);
    for (int i = 0; i < count; ++i) {
        const uint32_t c = src[i];
        if (c == 0)
            continue;
        // A pixel with alpha 0 has no backdrop to blend with, so it takes the scaled colour, its
        // alpha reduced by the coverage: c = 16384 with sa = 65535 gives 16384. An opaque pixel
        // uses the keep-alpha formula, and the pixels between use the over formula.
        const uint32_t da = uint32_t(dst[i] >> 48);
        if (da == 0)
            dst[i] = c == 65535 ? s : withAlpha64(s, div65535(c * sa));
        else if (da == 65535)
            keep(dst[i], s, c);
        else
            over(dst[i], s, c);
    }
}

// Op 50: the coverage subtracted from the alpha; no opacity.
void spanCov16To64Erase(const TBlendParam64&, uint64_t* dst, const uint16_t* src, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t c = src[i];
        if (c == 0)
            continue;
        const uint32_t d = uint32_t(dst[i] >> 48);
        // The test prevents unsigned wrap-around: alpha 1000 less 400 leaves 600, less 1200 leaves
        // 0. The colour bits stay even at alpha 0, so op 27 may later find a pixel that is
        // transparent but not entirely empty.
        dst[i] = withAlpha64(dst[i], d > c ? d - c : 0u);
    }
}

// Op 52: the alpha lowered in proportion to itself; full erasure clears the
// whole pixel.
void spanCov16To64EraseProportional(const TBlendParam64& param, uint64_t* dst,
                                    const uint16_t* src, int count)
{
    const uint32_t o = param.opacity;
    for (int i = 0; i < count; ++i) {
        const uint32_t c = src[i];
        if (c == 0)
            continue;
        const uint32_t a = o == 65535 ? c : div65535(c * o);
        // Writing 0 also removes the colour bits, so op 27 later sees the pixel as entirely empty
        // and paints it without blending.
        if (a == 65535) {
            dst[i] = 0;
            continue;
        }
        const uint32_t d = uint32_t(dst[i] >> 48);
        // The part removed is at most d, so the alpha cannot wrap. With a = 16384 an alpha of
        // 65535 drops to 49151, and the colour stays as it was.
        dst[i] = withAlpha64(dst[i], d - div65535(a * d));
    }
}

// ---- 32-bit destination; c8 is the coverage's high byte.

inline int chan(uint32_t p, int shift)
{
    return int((p >> shift) & 0xFFu);
}

inline uint32_t pack32(int a, int r, int g, int b)
{
    // Nothing is masked here: each channel must already be in 0..255, or its extra bits would
    // spill into the neighbouring channels.
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

inline uint32_t withAlpha32(uint32_t p, int a)
{
    return (p & 0x00FFFFFFu) | (uint32_t(a) << 24);
}

inline uint32_t scaledColor32(const TBlendParam32& param)
{
    // This division truncates: alpha 200 at opacity 100 gives 20000 / 255 = 78.
    return withAlpha32(param.color, int((param.color >> 24) * param.opacity / 255u));
}

// The gamma pair when the param mixes in linear light, else null.
struct TGamma8 {
    const uint8_t* g = nullptr;
    const uint8_t* ig = nullptr;
    explicit TGamma8(bool on)
    {
        // Both tables are set or neither is, so testing g alone is enough before using ig. If
        // either table is absent, the mix falls back to the plain one even when gamma was asked
        // for.
        if (on && blendTables().gamma8() != nullptr && blendTables().inverseGamma8() != nullptr) {
            g = blendTables().gamma8();
            ig = blendTables().inverseGamma8();
        }
    }
    // div255(d * (255 - f) + s * f), in linear light when on.
    int mix(int d, int s, int f) const
    {
        // Both channels are mapped through g, mixed there and mapped back through ig. The inputs
        // and f must lie in 0..255, since they decide the table indices.
        if (g != nullptr)
            return ig[div255(g[d] * (255 - f) + g[s] * f)];
        // With d = 0, s = 200 and f = 51 the result is 200 * 51 / 255 = 40.
        return div255(d * (255 - f) + s * f);
    }
};

void spanCov16To32Copy(const TBlendParam32& param, uint32_t* dst, const uint16_t* src, int count)
{
    // The coverage's low byte is dropped, so coverage below 256 stores the colour with alpha 0. As
    // in the 64-bit copy, the opacity is not applied.
    for (int i = 0; i < count; ++i)
        dst[i] = withAlpha32(param.color, src[i] >> 8);
}

// Op 4: the colour's channels mixed in by coverage times opacity; neither
// the colour's nor the pixel's alpha is consulted.
void spanCov16To32Normal(const TBlendParam32& param, uint32_t* dst, const uint16_t* src,
                         int count)
{
    const int o = param.opacity;
    const uint32_t color = param.color;
    // The tables are fetched once per span and then serve all three channels of its pixels.
    const TGamma8 gamma(param.gammaMix != 0);
    for (int i = 0; i < count; ++i) {
        if (src[i] == 0)
            continue;
        const int c8 = src[i] >> 8;
        const uint32_t d = dst[i];
        if (o == 255 && c8 == 255) {
            // At full weight the colour replaces the channels exactly, without a round trip
            // through the gamma tables. The pixel's own alpha is kept.
            dst[i] = (d & 0xFF000000u) | (color & 0x00FFFFFFu);
            continue;
        }
        const int f = o == 255 ? c8 : div255(c8 * o);
        dst[i] = pack32(chan(d, 24), gamma.mix(chan(d, 16), chan(color, 16), f),
                        gamma.mix(chan(d, 8), chan(color, 8), f),
                        gamma.mix(chan(d, 0), chan(color, 0), f));
    }
}

// Ops 5..26, built like the 64-bit version: the opacity sits in the scaled colour's alpha and the
// formula gets the coverage's high byte as its strength.
template <TBlendOp kOp>
void spanCov16To32Mode(const TBlendParam32& param, uint32_t* dst, const uint16_t* src, int count)
{
    const TPixelBlend32Func f = pixelBlend32ForOp(kOp);
    const uint32_t s = scaledColor32(param);
    for (int i = 0; i < count; ++i)
        if (src[i] != 0)
            f(dst[i], s, unsigned(src[i] >> 8));
}

// Op 27: source-over of the colour with the coverage as its alpha.
void spanCov16To32NormalOver(const TBlendParam32& param, uint32_t* dst, const uint16_t* src,
                             int count)
{
    const int o = param.opacity;
    const uint32_t color = param.color;
    const TGamma8 gamma(param.gammaMix != 0);
    for (int i = 0; i < count; ++i) {
        const int c = src[i];
        const int c8 = c >> 8;
        // A coverage whose high byte is 0 is a transparent source pixel.
        if (c8 == 0)
            continue;
        const uint32_t d = dst[i];
        const int da = chan(d, 24);
        // The alpha alone decides here, unlike in the 64-bit version: any colour left in a
        // transparent pixel is replaced. The 16-bit coverage goes into the product, so c = 32768
        // at opacity 128 gives alpha 64.
        if (da == 0) {
            dst[i] = withAlpha32(color, o == 255 ? c8 : (c * o) >> 16);
            continue;
        }
        if (c == 65535 && o == 255) {
            dst[i] = withAlpha32(color, 255);
            continue;
        }
        if (da == 255) {
            // Over an opaque pixel the result stays opaque, so one weight per channel is enough
            // and the division by the resulting alpha is avoided.
            const int f = div255(c8 * o);
            dst[i] = pack32(255, gamma.mix(chan(d, 16), chan(color, 16), f),
                            gamma.mix(chan(d, 8), chan(color, 8), f),
                            gamma.mix(chan(d, 0), chan(color, 0), f));
            continue;
        }
        const int e = c8 * o;
        const int f = div255(e);
        // A is the resulting alpha times 255. With c8 = 51, o = 255 and da = 100, e is 13005, f is
        // 51 and A is 13005 + 25500 - 5100 = 33405, which is alpha 131.
        const int A = e + 255 * da - f * da;
        if (A == 0)
            continue;
        // w is the old pixel's share and e the colour's; together they make exactly A. In the
        // example above w is 204 * 100 = 20400, and 20400 + 13005 = 33405.
        const int w = (255 - f) * da;
        auto channel = [&](int shift) {
            const int dc = chan(d, shift);
            const int sc = chan(color, shift);
            // Equal channels need no averaging, and returning early also keeps them from changing
            // in a gamma round trip.
            if (dc == sc)
                return dc;
            // Dividing by A, the sum of the weights, keeps the average between the two table
            // values, so the index into ig stays within 0..255.
            if (gamma.g != nullptr)
                return int(gamma.ig[(gamma.g[sc] * e + gamma.g[dc] * w) / A]);
            return (dc * w + sc * e) / A;
        };
        dst[i] = pack32(div255(A), channel(16), channel(8), channel(0));
    }
}

// Ops 28..49 follow the 64-bit pattern: the pixel's alpha selects a plain store, the keep-alpha
// formula or the over formula.
template <TBlendOp kOp>
void spanCov16To32ModeOver(const TBlendParam32& param, uint32_t* dst, const uint16_t* src,
                           int count)
{
    const TPixelBlend32Func over = pixelBlend32ForOp(kOp);
    const TPixelBlend32Func keep = pixelBlend32ForOp(kOp - kBlendOverOffset);
    const uint32_t s = scaledColor32(param);
    const uint32_t sa = s >> 24;
    for (int i = 0; i < count; ++i) {
        const uint32_t c = src[i];
        if (c == 0)
            continue;
        const int da = chan(dst[i], 24);
        // An empty pixel uses the full 16-bit coverage for its alpha: c = 13107 with sa = 255
        // gives 51. The two formulas receive the high byte instead.
        if (da == 0)
            dst[i] = c == 65535 ? s : withAlpha32(s, int(div65535(c * sa)));
        else if (da == 255)
            keep(dst[i], s, c >> 8);
        else
            over(dst[i], s, c >> 8);
    }
}

// The alpha lowered by a; an alpha that reaches 0 clears the whole pixel.
inline void eraseBy(uint32_t& p, int a)
{
    // The difference is signed, so it may go below zero before the test: alpha 100 less 30 leaves
    // 70, less 120 clears the pixel.
    const int r = chan(p, 24) - a;
    p = r > 0 ? withAlpha32(p, r) : 0u;
}

inline void eraseInProportion(uint32_t& p, int a)
{
    const int d = chan(p, 24);
    // With a = 51 an alpha of 100 loses 20 and becomes 80. The colour bits are kept, whatever
    // alpha results.
    p = withAlpha32(p, d - div255(a * d));
}

// Ops 50..53: erase by the coverage (50), its inverse (51), or in
// proportion to the alpha by either (52, 53).
template <bool kOutside, bool kProportional>
void spanCov16To32Erase(const TBlendParam32& param, uint32_t* dst, const uint16_t* src, int count)
{
    const int o = param.opacity;
    for (int i = 0; i < count; ++i) {
        const int c8 = src[i] >> 8;
        // After the inversion, a = 0 means a fully covered pixel for the outside ops, and those
        // are the pixels they leave alone.
        int a = kOutside ? 255 - c8 : c8;
        if (a == 0)
            continue;
        // Complete erasure gives the same empty pixel in both the subtracting and the proportional
        // form, so it is handled before they part.
        if (o == 255 && a == 255) {
            dst[i] = 0;
            continue;
        }
        if (o != 255)
            a = div255(a * o);
        if (kProportional)
            eraseInProportion(dst[i], a);
        else
            eraseBy(dst[i], a);
    }
}

// Turns an op known at run time into a template instance. Each fold compares the op with every
// listed number and keeps the matching function; with no match the result is null, so callers
// check the range first.
template <int... kOps>
struct TModeTable {
    static TSpanCov16To64Func keep64(TBlendOp op)
    {
        TSpanCov16To64Func f = nullptr;
        ((op == kOps ? (f = spanCov16To64Mode<kOps>, 0) : 0), ...);
        return f;
    }
    static TSpanCov16To64Func over64(TBlendOp op)
    {
        // The list holds the keep-alpha numbers, and the offset is added both in the comparison
        // and in the template argument, so one list serves both groups of ops.
        TSpanCov16To64Func f = nullptr;
        ((op == kOps + kBlendOverOffset
              ? (f = spanCov16To64ModeOver<kOps + kBlendOverOffset>, 0)
              : 0),
         ...);
        return f;
    }
    static TSpanCov16To32Func keep32(TBlendOp op)
    {
        TSpanCov16To32Func f = nullptr;
        ((op == kOps ? (f = spanCov16To32Mode<kOps>, 0) : 0), ...);
        return f;
    }
    static TSpanCov16To32Func over32(TBlendOp op)
    {
        TSpanCov16To32Func f = nullptr;
        ((op == kOps + kBlendOverOffset
              ? (f = spanCov16To32ModeOver<kOps + kBlendOverOffset>, 0)
              : 0),
         ...);
        return f;
    }
};

using TModes = TModeTable<5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                          24, 25, 26>;

} // namespace

TSpanCov16To64Func spanOpCov16To64(const TBlendParam64& param)
{
    const TBlendOp op = param.op;
    // The ranges tested here must stay within the list in TModes, because an op that passes the
    // test but is not listed would return a null function.
    if (op >= kBlendAdd && op <= kBlendInverse)
        return TModes::keep64(op);
    if (op >= kBlendAddOver && op <= kBlendInverseOver)
        return TModes::over64(op);
    // The outside erases have no case for 64-bit rows, so ops 51 and 53 end in the copy here,
    // while the 32-bit selector gives them spans of their own.
    switch (op) {
    case kBlendNormal:
        return spanCov16To64Normal;
    case kBlendNormalOver:
        return spanCov16To64NormalOver;
    case kBlendErase:
        return spanCov16To64Erase;
    case kBlendEraseProportional:
        return spanCov16To64EraseProportional;
    default:
        return spanCov16To64Copy;
    }
}

TSpanCov16To32Func spanOpCov16To32(const TBlendParam32& param)
{
    const TBlendOp op = param.op;
    if (op >= kBlendAdd && op <= kBlendInverse)
        return TModes::keep32(op);
    if (op >= kBlendAddOver && op <= kBlendInverseOver)
        return TModes::over32(op);
    // The four erase ops are one template: the first flag inverts the coverage, the second makes
    // the loss proportional to the alpha. Swapping the flags would exchange ops 51 and 52.
    switch (op) {
    case kBlendNormal:
        return spanCov16To32Normal;
    case kBlendNormalOver:
        return spanCov16To32NormalOver;
    case kBlendErase:
        return spanCov16To32Erase<false, false>;
    case kBlendEraseOutside:
        return spanCov16To32Erase<true, false>;
    case kBlendEraseProportional:
        return spanCov16To32Erase<false, true>;
    case kBlendEraseProportionalOutside:
        return spanCov16To32Erase<true, true>;
    default:
        return spanCov16To32Copy;
    }
}

} // namespace vemo
