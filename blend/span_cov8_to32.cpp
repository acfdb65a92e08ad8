// 8-bit coverage into 32-bit rows (0xAARRGGBB, straight alpha) and the
// horizontally scaled form.
#include "blend/span_cov8.h"

#include "blend/blend_tables.h"
#include "blend/div255.h"
#include "blend/pixel_blend32.h"

#include <algorithm>

namespace vemo {

namespace {

// Each span walks a coverage row and a pixel row in step, turns each coverage byte into a
// strength, and uses that to mix in the param's colour, to lower alpha, or to feed a per-pixel
// blend function. spanOpCov8To32 picks the span from the param's op, so the op is resolved once
// per row and not per pixel. The spans keep no state between pixels and only read the param.
// blendSpanScaledCov8To32 bypasses the selector and steps through the coverage at its own rate,
// without texture shaping.
inline int spanCov8To32Chan(uint32_t p, int shift)
{
    return int((p >> shift) & 0xFFu);
}

// Nothing is masked here, so each component must already be in 0..255 or it would spill into its
// neighbour's bits.
inline uint32_t pack(int a, int r, int g, int b)
{
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

// The two weights add up to 255, so the result stays between d and v for any a in 0..255. For d =
// 100, v = 200, a = 51: (204 * 100 + 51 * 200) / 255 = 120.
inline int spanCov8To32Mix8(int d, int v, int a)
{
    return div255((255 - a) * d + a * v);
}

// The colour with its alpha scaled by the opacity (truncating division), the
// source of the mode formulas.
inline uint32_t scaledColor(const TBlendParam32& param)
{
    const uint32_t c = param.color;
    // The product is formed before the division, since opacity / 255 alone would truncate to 0
    // below full opacity. Alpha 200 at opacity 130 gives 26000 / 255 = 101.
    return (c & 0x00FFFFFFu) | (uint32_t((c >> 24) * param.opacity / 255u) << 24);
}

// The coverage byte becomes the pixel's alpha as it is: opacity, texture and the colour's own
// alpha play no part. Zero coverage is written too, leaving a fully transparent pixel that still
// carries the colour.
void spanCov8To32Copy(const TBlendParam32& param, uint32_t* dst, const uint8_t* src, int count)
{
    const uint32_t rgb = param.color & 0x00FFFFFFu;
    for (int i = 0; i < count; ++i)
        dst[i] = rgb | (uint32_t(src[i]) << 24);
}

// Op 4: the colour mixed in by shaped coverage times opacity times the
// colour's alpha, keeping the pixel's alpha; transparent pixels are painted
// too.
void spanCov8To32Normal(const TBlendParam32& param, uint32_t* dst, const uint8_t* src, int count)
{
    const int o = param.opacity;
    const uint32_t color = param.color;
    const int ca = spanCov8To32Chan(color, 24);
    const uint8_t* g = param.gammaMix ? blendTables().gamma8() : nullptr;
    const uint8_t* ig = param.gammaMix ? blendTables().inverseGamma8() : nullptr;
    // The loop tests only g before it also reads ig, so the gamma path needs both tables or
    // neither.
    if (g == nullptr || ig == nullptr)
        g = ig = nullptr;
    for (int i = 0; i < count; ++i) {
        if (src[i] == 0)
            continue;
        int c = shapeByTexture(param, i, src[i]);
        if (o != 255)
            c = div255(c * o);
        const uint32_t d = dst[i];
        if (c == 255) {
            dst[i] = (d & 0xFF000000u) | (color & 0x00FFFFFFu);
            continue;
        }
        const int a = div255(c * ca);
        // With the tables, both values are mapped through g, mixed there and mapped back through
        // ig; otherwise the stored bytes are mixed directly.
        auto channel = [&](int shift) {
            const int dc = spanCov8To32Chan(d, shift);
            const int sc = spanCov8To32Chan(color, shift);
            return g ? int(ig[spanCov8To32Mix8(g[dc], g[sc], a)]) : spanCov8To32Mix8(dc, sc, a);
        };
        dst[i] = (d & 0xFF000000u) | (uint32_t(channel(16)) << 16) |
                 (uint32_t(channel(8)) << 8) | uint32_t(channel(0));
    }
}

// Ops 5..26: the layer formula of the op with the scaled colour as source
// and the coverage as its opacity.
template <TBlendOp kOp>
void spanCov8To32Mode(const TBlendParam32& param, uint32_t* dst, const uint8_t* src, int count)
{
    // The lookup is done once per row. The opacity is already inside the alpha of s, so f receives
    // the bare coverage; passing coverage times opacity would apply the opacity twice. The texture
    // is not consulted.
    const TPixelBlend32Func f = pixelBlend32ForOp(kOp);
    const uint32_t s = scaledColor(param);
    for (int i = 0; i < count; ++i)
        if (src[i] != 0)
            f(dst[i], s, src[i]);
}

// Op 27: source-over of the colour by the shaped coverage times opacity.
void spanCov8To32NormalOver(const TBlendParam32& param, uint32_t* dst, const uint8_t* src,
                            int count)
{
    const int o = param.opacity;
    const uint32_t color = param.color;
    const int ca = spanCov8To32Chan(color, 24);
    const uint8_t* g = param.gammaMix ? blendTables().gamma8() : nullptr;
    const uint8_t* ig = param.gammaMix ? blendTables().inverseGamma8() : nullptr;
    if (g == nullptr || ig == nullptr)
        g = ig = nullptr;
    for (int i = 0; i < count; ++i) {
        if (src[i] == 0)
            continue;
        const int c = shapeByTexture(param, i, src[i]);
        const uint32_t d = dst[i];
        const int da = spanCov8To32Chan(d, 24);
        if (da == 0) {
            // The colour's own alpha is not applied to an empty pixel.
            dst[i] = (color & 0x00FFFFFFu) | (uint32_t(o == 255 ? c : div255(c * o)) << 24);
            continue;
        }
        // Plain replacement is right only when coverage, colour alpha and opacity are all full;
        // otherwise part of the old pixel has to show through.
        if (c == 255 && ca == 255 && o == 255) {
            dst[i] = color;
            continue;
        }
        const int w = div255(c * o);
        if (da == 255) {
            auto channel = [&](int shift) {
                const int dc = spanCov8To32Chan(d, shift);
                const int sc = spanCov8To32Chan(color, shift);
                return g ? int(ig[spanCov8To32Mix8(g[dc], g[sc], w)]) : spanCov8To32Mix8(dc, sc, w);
            };
            dst[i] = 0xFF000000u | (uint32_t(channel(16)) << 16) | (uint32_t(channel(8)) << 8) |
                     uint32_t(channel(0));
            continue;
        }
        // Partly transparent pixel: S is the source weight and t the resulting alpha, both scaled
        // by 255. With da = 51, w = 100 and ca = 255: S = 25500, sa = 100, t = 13005 + 25500 -
        // 5100 = 33405, so the new alpha is 33405 / 255 = 131.
        const int S = w * ca;
        const int sa = div255(S);
        const int t = da * 255 + S - sa * da;
        if (t == 0)
            continue;
        // S + dw equals t exactly, so dividing by t below yields a true weighted average that
        // cannot leave the range of its two inputs. In the example above dw = 155 * 51 = 7905, and
        // mixing 200 over 50 gives 5495250 / 33405 = 164.
        const int dw = (255 - sa) * da;
        auto channel = [&](int shift) {
            const int dc = spanCov8To32Chan(d, shift);
            const int sc = spanCov8To32Chan(color, shift);
            // Equal channels are returned untouched because a round trip through the 8-bit gamma
            // tables may not give back the same byte.
            if (dc == sc)
                return dc;
            if (g)
                return int(ig[(g[sc] * S + g[dc] * dw) / t]);
            return (sc * S + dc * dw) / t;
        };
        dst[i] = pack(div255(t), channel(16), channel(8), channel(0));
    }
}

// Ops 28..49: the over pattern with the scaled colour and the coverage as
// the opacity.
template <TBlendOp kOp>
void spanCov8To32ModeOver(const TBlendParam32& param, uint32_t* dst, const uint8_t* src,
                          int count)
{
    const TPixelBlend32Func over = pixelBlend32ForOp(kOp);
    // Opaque pixels go through the formula of the matching op that lies kBlendOverOffset lower;
    // only partly transparent ones need the over formula.
    const TPixelBlend32Func keep = pixelBlend32ForOp(kOp - kBlendOverOffset);
    const uint32_t s = scaledColor(param);
    const int sa = spanCov8To32Chan(s, 24);
    for (int i = 0; i < count; ++i) {
        const int c = src[i];
        if (c == 0)
            continue;
        const int da = spanCov8To32Chan(dst[i], 24);
        if (da == 0) {
            // An empty pixel has no colour to blend with, so it takes the scaled colour, its alpha
            // reduced by the coverage: c = 128 with sa = 128 gives 64.
            dst[i] = c == 255 ? s : (s & 0x00FFFFFFu) | (uint32_t(div255(c * sa)) << 24);
        } else if (da == 255) {
            keep(dst[i], s, unsigned(c));
        } else {
            over(dst[i], s, unsigned(c));
        }
    }
}

// Op 50: erase by the shaped coverage times opacity; an alpha that would
// reach 0 clears the whole pixel.
void spanCov8To32Erase(const TBlendParam32& param, uint32_t* dst, const uint8_t* src, int count)
{
    const int o = param.opacity;
    for (int i = 0; i < count; ++i) {
        if (src[i] == 0)
            continue;
        int e = shapeByTexture(param, i, src[i]);
        if (o != 255)
            e = div255(e * o);
        const int da = spanCov8To32Chan(dst[i], 24);
        // Alpha 100 with e = 40 leaves 60 and keeps the colour bytes; e = 100 or more zeroes all
        // four bytes. An already transparent pixel also ends as 0, whatever colour it held.
        if (e < da && e != 255)
            dst[i] = (dst[i] & 0x00FFFFFFu) | (uint32_t(da - e) << 24);
        else
            dst[i] = 0;
    }
}

// Op 51: erase by the inverted coverage.
void spanCov8To32EraseOutside(const TBlendParam32& param, uint32_t* dst, const uint8_t* src,
                              int count)
{
    const int o = param.opacity;
    for (int i = 0; i < count; ++i) {
        int u = 255 - src[i];
        if (u == 0)
            continue;
        if (o == 255 && u == 255) {
            dst[i] = 0;
            continue;
        }
        if (o != 255)
            u = div255(u * o);
        // The difference may go negative, so it is kept signed and tested before packing. Coverage
        // 55 at full opacity gives u = 200: alpha 250 drops to 50, while alpha 150 would be -50
        // and the whole pixel is cleared.
        const int a = spanCov8To32Chan(dst[i], 24) - u;
        dst[i] = a > 0 ? (dst[i] & 0x00FFFFFFu) | (uint32_t(a) << 24) : 0u;
    }
}

// Op 52: the alpha lowered in proportion to itself.
void spanCov8To32EraseProportional(const TBlendParam32& param, uint32_t* dst, const uint8_t* src,
                                   int count)
{
    const int o = param.opacity;
    for (int i = 0; i < count; ++i) {
        const int c = src[i];
        if (c == 0)
            continue;
        if (o == 255 && c == 255) {
            dst[i] = 0;
            continue;
        }
        const int e = o == 255 ? c : div255(c * o);
        const int da = spanCov8To32Chan(dst[i], 24);
        // The amount removed is a fraction of da, so it cannot exceed da and needs no clamp: e =
        // 51 on alpha 200 removes 40 and leaves 160. The colour bytes stay even if the alpha gets
        // to 0.
        dst[i] = (dst[i] & 0x00FFFFFFu) | (uint32_t(da - div255(e * da)) << 24);
    }
}

// Op 59: paint where the coverage is missing.
void spanCov8To32PaintOutside(const TBlendParam32& param, uint32_t* dst, const uint8_t* src,
                              int count)
{
    const int o = param.opacity;
    const uint32_t color = param.color;
    const int ca = spanCov8To32Chan(color, 24);
    for (int i = 0; i < count; ++i) {
        if (src[i] == 255)
            continue;
        // The coverage is inverted before the texture shapes it, so the texture acts on the area
        // being painted, not on the covered one.
        int u = shapeByTexture(param, i, 255 - src[i]);
        if (o != 255)
            u = div255(u * o);
        if (u == 255) {
            dst[i] = color;
            continue;
        }
        const int a = div255(u * ca);
        const uint32_t d = dst[i];
        // The pixel keeps its alpha, and the channels are mixed directly even when the param asks
        // for gamma mixing.
        dst[i] = (d & 0xFF000000u) | (uint32_t(spanCov8To32Mix8(spanCov8To32Chan(d, 16), spanCov8To32Chan(color, 16), a)) << 16) |
                 (uint32_t(spanCov8To32Mix8(spanCov8To32Chan(d, 8), spanCov8To32Chan(color, 8), a)) << 8) |
                 uint32_t(spanCov8To32Mix8(spanCov8To32Chan(d, 0), spanCov8To32Chan(color, 0), a));
    }
}

// Op 60: every byte, alpha included, pulled toward the middle.
void spanCov8To32FadeToMiddle(const TBlendParam32& param, uint32_t* dst, const uint8_t* src,
                              int count)
{
    const int o = param.opacity;
    for (int i = 0; i < count; ++i) {
        if (src[i] == 0)
            continue;
        // e is at most 127, so bytes of 128 and up cannot go below 1 and lower ones cannot pass
        // 254. No byte wraps or carries into the next when they are joined. At full strength 255
        // becomes 128 and 0 becomes 127.
        const int e = div255(div255(src[i] * o) * 127);
        const uint32_t d = dst[i];
        uint32_t r = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const int b = spanCov8To32Chan(d, shift);
            r |= uint32_t(b >= 128 ? b - e : b + e) << shift;
        }
        dst[i] = r;
    }
}

// Ops 66, 67, 68: act where the coverage is 128 or more.
void spanCov8To32NormalWhereSet(const TBlendParam32& param, uint32_t* dst, const uint8_t* src,
                                int count)
{
    // Coverage is only a yes or no here: 128 and 255 paint equally, with the full param opacity.
    for (int i = 0; i < count; ++i)
        if (src[i] >= 128)
            pixelBlend32Normal(dst[i], param.color, param.opacity);
}

void spanCov8To32NormalOverWhereSet(const TBlendParam32& param, uint32_t* dst, const uint8_t* src,
                                    int count)
{
    for (int i = 0; i < count; ++i)
        if (src[i] >= 128)
            pixelBlend32NormalOver(dst[i], param.color, param.opacity);
}

void spanCov8To32EraseWhereSet(const TBlendParam32& param, uint32_t* dst, const uint8_t* src,
                               int count)
{
    const int o = param.opacity;
    for (int i = 0; i < count; ++i) {
        if (src[i] < 128)
            continue;
        // The opacity itself is the amount removed, stopping at 0: alpha 60 with opacity 100 ends
        // at 0. Unlike op 50, the colour bytes survive.
        const int a = std::max(0, spanCov8To32Chan(dst[i], 24) - o);
        dst[i] = (dst[i] & 0x00FFFFFFu) | (uint32_t(a) << 24);
    }
}

// Turns an op known only at run time into a span instantiated for that op. The fold compares op
// with each listed value in turn and only the match assigns f; the trailing 0 gives both arms of
// the conditional the same type. An op not in the list yields null.
template <int... kOps>
struct TSpanCov8To32ModeTable {
    static TSpanCov8To32Func keep(TBlendOp op)
    {
        TSpanCov8To32Func f = nullptr;
        ((op == kOps ? (f = spanCov8To32Mode<kOps>, 0) : 0), ...);
        return f;
    }
    static TSpanCov8To32Func over(TBlendOp op)
    {
        // The list holds the base ops, so the offset is added both in the comparison and in the
        // template argument.
        TSpanCov8To32Func f = nullptr;
        ((op == kOps + kBlendOverOffset ? (f = spanCov8To32ModeOver<kOps + kBlendOverOffset>, 0)
                                        : 0),
         ...);
        return f;
    }
};

using TSpanCov8To32Modes = TSpanCov8To32ModeTable<5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                          24, 25, 26>;

} // namespace

TSpanCov8To32Func spanOpCov8To32(const TBlendParam32& param)
{
    const TBlendOp op = param.op;
    // The bounds here and below must agree with the op list of TSpanCov8To32Modes: an op inside a
    // range but absent from the list would make the selector return null, which callers are
    // promised never to get.
    if (op >= kBlendAdd && op <= kBlendInverse)
        return TSpanCov8To32Modes::keep(op);
    if (op >= kBlendAddOver && op <= kBlendInverseOver)
        return TSpanCov8To32Modes::over(op);
    switch (op) {
    case kBlendCopy:
        return spanCov8To32Copy;
    case kBlendNormalOver:
        return spanCov8To32NormalOver;
    case kBlendErase:
        return spanCov8To32Erase;
    case kBlendEraseOutside:
        return spanCov8To32EraseOutside;
    case kBlendEraseProportional:
        return spanCov8To32EraseProportional;
    case kBlendPaintOutside:
        return spanCov8To32PaintOutside;
    case kBlendFadeToMiddle:
        return spanCov8To32FadeToMiddle;
    case kBlendNormalWhereSet:
        return spanCov8To32NormalWhereSet;
    case kBlendNormalOverWhereSet:
        return spanCov8To32NormalOverWhereSet;
    case kBlendEraseWhereSet:
        return spanCov8To32EraseWhereSet;
    case kBlendNormal:
    // Ops without a span of their own paint like op 4.
    default:
        return spanCov8To32Normal;
    }
}

void blendSpanScaledCov8To32(const TBlendParam32& param, const uint8_t* srcRow, uint32_t* dstRow,
                             int dx, int count, int srcPos, int, int step)
{
    if (srcRow == nullptr || dstRow == nullptr)
        return;
    const int op = param.op;
    // Unsupported ops leave the row untouched here, whereas the selector above falls back to op 4.
    if (op != kBlendCopy && op != kBlendNormal && op != kBlendNormalOver)
        return;
    const uint32_t color = param.color;
    const int o = param.opacity;
    // Only the destination is advanced by dx; srcPos already counts from the start of srcRow.
    uint32_t* dst = dstRow + dx;
    // The position is kept in 64 bits so long rows with a large step cannot
    // overflow.
    int64_t pos = srcPos;
    for (int k = 0; k < count; ++k, pos += step) {
        // The shift drops the fraction, so the nearest lower source byte is used without
        // interpolation. With srcPos = 32768 (0.5) and step = 98304 (1.5) the bytes read are 0, 2,
        // 3, 5. Positions are not clamped, so the caller must keep them all within the source row.
        const int b = srcRow[pos >> 16];
        // Copy is tested ahead of the zero check because zero coverage must still be written, as
        // alpha 0.
        if (op == kBlendCopy) {
            dst[k] = (color & 0x00FFFFFFu) | (uint32_t(b) << 24);
        } else if (b != 0) {
            const int a = div255(b * o);
            if (op == kBlendNormalOver)
                pixelBlend32NormalOver(dst[k], color, unsigned(a));
            else if (a == 255)
                dst[k] = (dst[k] & 0xFF000000u) | (color & 0x00FFFFFFu);
            else
                pixelBlend32Normal(dst[k], color, unsigned(a));
        }
    }
}

} // namespace vemo
