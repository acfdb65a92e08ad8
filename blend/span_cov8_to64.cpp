// 8-bit coverage into 64-bit rows (16-bit channels blue, green, red, alpha
// from the lowest bits up, straight alpha).
#include "blend/span_cov8.h"

#include "blend/blend_tables.h"
#include "blend/dab_kernel.h"
#include "blend/div255.h"
#include "blend/pixel_blend64.h"

#include <algorithm>

namespace vemo {

namespace {

constexpr uint64_t kSpanCov8To64ColorBits = 0x0000FFFFFFFFFFFFull;

inline uint32_t spanCov8To64Chan(uint64_t p, int shift)
{
    return uint32_t((p >> shift) & 0xFFFFu);
}

inline uint64_t spanCov8To64WithAlpha(uint64_t p, uint32_t a)
{
    return (p & kSpanCov8To64ColorBits) | (uint64_t(a) << 48);
}

inline uint32_t spanCov8To64Mix16(uint32_t d, uint32_t v, uint32_t a)
{
    return div65535((65535u - a) * d + a * v);
}

// c * O / 255 in the add-and-shift form, a 16-bit weight.
inline uint32_t coverageWeight(uint32_t c, uint32_t o)
{
    const uint32_t t = c * o + 1;
    return (t + (t >> 8)) >> 8;
}

// Coverage shaping of ops 27, 54, 55 and 56: the texture, then the radial
// falloff of the param's dab kernel (0 outside its radius).
inline uint32_t shapeCoverage(const TBlendParam64& param, int i, int c)
{
    c = shapeByTexture(param, i, c);
    if (param.falloff)
        c = param.falloff->falloffCoverage(param.x + i, param.y, c);
    return uint32_t(c);
}

// Source-over of the colour channels at weight w (times the colour alpha)
// onto a pixel of alpha da, the shared step of ops 27, 54, 55 and 56. False
// when the united alpha is 0 (nothing changes); otherwise the new colour
// channels in `out` and the united alpha in `ra`.
inline bool overChannels(uint64_t d, uint64_t color, uint32_t w, uint64_t& out, uint32_t& ra)
{
    const uint64_t ca = spanCov8To64Chan(color, 48);
    const uint64_t da = spanCov8To64Chan(d, 48);
    const uint64_t sa = div65535(uint32_t(w * ca));
    const uint64_t t = da * 65535u + uint64_t(w) * ca - sa * da + 1;
    ra = uint32_t(std::min<uint64_t>((t + (t >> 16)) >> 16, 65535u));
    if (ra == 0)
        return false;
    const uint64_t dw = div65535(uint32_t(da * (65535u - sa)));
    out = 0;
    for (int shift = 0; shift < 48; shift += 16) {
        const uint64_t dc = spanCov8To64Chan(d, shift);
        const uint64_t sc = spanCov8To64Chan(color, shift);
        const uint64_t v = dc == sc ? dc : std::min<uint64_t>((sc * sa + dc * dw) / ra, 65535u);
        out |= v << shift;
    }
    return true;
}

// Op 4: the colour mixed in by coverage times opacity keeping the alpha;
// transparent pixels are skipped. No texture.
void spanCov8To64Normal(const TBlendParam64& param, uint64_t* dst, const uint8_t* src, int count)
{
    const uint32_t o = param.opacity;
    const uint64_t color = param.color;
    const int32_t* g = param.gammaMix ? blendTables().gamma16() : nullptr;
    const int32_t* ig = param.gammaMix ? blendTables().inverseGamma16() : nullptr;
    if (g == nullptr || ig == nullptr)
        g = ig = nullptr;
    for (int i = 0; i < count; ++i) {
        const uint32_t c = src[i];
        const uint64_t d = dst[i];
        if (c == 0 || (d >> 48) == 0)
            continue;
        if (c == 255 && o == 65535) {
            dst[i] = (d & ~kSpanCov8To64ColorBits) | (color & kSpanCov8To64ColorBits);
            continue;
        }
        const uint32_t a = div65535(c * 257u * o);
        uint64_t r = d & ~kSpanCov8To64ColorBits;
        for (int shift = 0; shift < 48; shift += 16) {
            const uint32_t dc = spanCov8To64Chan(d, shift);
            const uint32_t sc = spanCov8To64Chan(color, shift);
            const uint32_t v = g ? uint32_t(ig[spanCov8To64Mix16(uint32_t(g[dc]), uint32_t(g[sc]), a)])
                                 : spanCov8To64Mix16(dc, sc, a);
            r |= uint64_t(v & 0xFFFFu) << shift;
        }
        dst[i] = r;
    }
}

// Ops 5..25: the layer formula with the colour at alpha c * 257 and the
// opacity.
template <TBlendOp kOp>
void spanCov8To64Mode(const TBlendParam64& param, uint64_t* dst, const uint8_t* src, int count)
{
    const TPixelBlend64Func f = pixelBlend64ForOp(kOp);
    for (int i = 0; i < count; ++i)
        if (src[i] != 0)
            f(dst[i], spanCov8To64WithAlpha(param.color, src[i] * 257u), param.opacity);
}

// Ops 26 and 49: inverse has no effect on 64-bit pixels.
void spanCov8To64Unchanged(const TBlendParam64&, uint64_t*, const uint8_t*, int) {}

// Op 27: source-over of the colour by the shaped coverage times opacity.
// Outside the falloff's radius the weight is 0: an empty pixel takes the
// colour's channels at alpha 0, any other is left as it is.
void spanCov8To64NormalOver(const TBlendParam64& param, uint64_t* dst, const uint8_t* src,
                            int count)
{
    const uint32_t o = param.opacity;
    const uint64_t color = param.color;
    const uint32_t ca = spanCov8To64Chan(color, 48);
    for (int i = 0; i < count; ++i) {
        if (src[i] == 0)
            continue;
        const uint32_t c = shapeCoverage(param, i, src[i]);
        const uint32_t w = coverageWeight(c, o);
        const uint64_t d = dst[i];
        const uint32_t da = spanCov8To64Chan(d, 48);
        if (da == 0) {
            // The colour's own alpha is not applied to an empty pixel.
            dst[i] = spanCov8To64WithAlpha(color, c == 255 ? o : w);
            continue;
        }
        if (c == 255 && o == 65535) {
            dst[i] = color;
            continue;
        }
        if (da == 65535) {
            const uint32_t sa = div65535(w * ca);
            uint64_t r = d & ~kSpanCov8To64ColorBits;
            for (int shift = 0; shift < 48; shift += 16)
                r |= uint64_t(spanCov8To64Mix16(spanCov8To64Chan(d, shift), spanCov8To64Chan(color, shift), sa)) << shift;
            dst[i] = r;
            continue;
        }
        uint64_t rgb = 0;
        uint32_t ra = 0;
        if (overChannels(d, color, w, rgb, ra))
            dst[i] = rgb | (uint64_t(ra) << 48);
    }
}

// Ops 28..48: the over pattern with the colour at alpha c * 257.
template <TBlendOp kOp>
void spanCov8To64ModeOver(const TBlendParam64& param, uint64_t* dst, const uint8_t* src,
                          int count)
{
    const TPixelBlend64Func over = pixelBlend64ForOp(kOp);
    const TPixelBlend64Func keep = pixelBlend64ForOp(kOp - kBlendOverOffset);
    const uint32_t o = param.opacity;
    for (int i = 0; i < count; ++i) {
        if (src[i] == 0)
            continue;
        const uint32_t a = src[i] * 257u;
        const uint64_t s = spanCov8To64WithAlpha(param.color, a);
        const uint32_t da = spanCov8To64Chan(dst[i], 48);
        if (da == 0)
            dst[i] = o == 65535 ? s : spanCov8To64WithAlpha(s, div65535(a * o));
        else if (da == 65535)
            keep(dst[i], s, o);
        else
            over(dst[i], s, o);
    }
}

// Op 50: alpha lowered by the coverage; full coverage clears it.
void spanCov8To64Erase(const TBlendParam64&, uint64_t* dst, const uint8_t* src, int count)
{
    for (int i = 0; i < count; ++i) {
        const int c = src[i];
        if (c == 0)
            continue;
        const int a = c == 255 ? 0 : std::max(0, int(spanCov8To64Chan(dst[i], 48)) - c * 256);
        dst[i] = spanCov8To64WithAlpha(dst[i], uint32_t(a));
    }
}

// Op 51: alpha lowered by the inverted coverage; no coverage clears it.
void spanCov8To64EraseOutside(const TBlendParam64&, uint64_t* dst, const uint8_t* src, int count)
{
    for (int i = 0; i < count; ++i) {
        const int c = src[i];
        if (c == 255)
            continue;
        const int a = c == 0 ? 0 : std::max(0, int(spanCov8To64Chan(dst[i], 48)) - (255 - c) * 256);
        dst[i] = spanCov8To64WithAlpha(dst[i], uint32_t(a));
    }
}

// Ops 54 and 55: move the pixel toward the colour; 54 moves the alpha as
// well, 55 keeps it.
template <bool kKeepAlpha>
void spanCov8To64AlphaMix(const TBlendParam64& param, uint64_t* dst, const uint8_t* src,
                          int count)
{
    const uint32_t o = param.opacity;
    const uint64_t color = param.color;
    const uint32_t ca = spanCov8To64Chan(color, 48);
    for (int i = 0; i < count; ++i) {
        const uint64_t d = dst[i];
        if (src[i] == 0 || d == color)
            continue;
        uint32_t v = shapeCoverage(param, i, src[i]) * 257u;
        if (o != 65535)
            v = div65535(v * o);
        const uint32_t da = spanCov8To64Chan(d, 48);
        if (da == 0) {
            if (kKeepAlpha)
                dst[i] = color & kSpanCov8To64ColorBits;
            else
                dst[i] = spanCov8To64WithAlpha(color, v == 65535 ? ca : div65535(v * ca));
            continue;
        }
        uint64_t rgb = 0;
        uint32_t ra = 0;
        if (!overChannels(d, color, v, rgb, ra))
            continue;
        dst[i] = rgb | (uint64_t(kKeepAlpha ? da : spanCov8To64Mix16(da, ca, v)) << 48);
    }
}

// Op 56: raise toward the colour; the alpha becomes the larger of the old
// alpha and the weight.
void spanCov8To64Max(const TBlendParam64& param, uint64_t* dst, const uint8_t* src, int count)
{
    const uint32_t o = param.opacity;
    const uint64_t color = param.color;
    const uint32_t ca = spanCov8To64Chan(color, 48);
    for (int i = 0; i < count; ++i) {
        if (src[i] == 0)
            continue;
        const uint32_t v = coverageWeight(shapeCoverage(param, i, src[i]), o);
        const uint64_t d = dst[i];
        const uint32_t da = spanCov8To64Chan(d, 48);
        if (da < v) {
            dst[i] = spanCov8To64WithAlpha(color, v);
        } else if (da == 0) {
            dst[i] = color & kSpanCov8To64ColorBits;
        } else if (ca == 65535 && v == 65535) {
            dst[i] = (d & ~kSpanCov8To64ColorBits) | (color & kSpanCov8To64ColorBits);
        } else if (da == 65535) {
            const uint32_t sa = div65535(v * ca);
            uint64_t r = d & ~kSpanCov8To64ColorBits;
            for (int shift = 0; shift < 48; shift += 16)
                r |= uint64_t(spanCov8To64Mix16(spanCov8To64Chan(d, shift), spanCov8To64Chan(color, shift), sa)) << shift;
            dst[i] = r;
        } else {
            uint64_t rgb = 0;
            uint32_t ra = 0;
            if (overChannels(d, color, v, rgb, ra))
                dst[i] = rgb | (d & ~kSpanCov8To64ColorBits);
        }
    }
}

// Op 64: alpha limited by the coverage.
void spanCov8To64LowerAlpha(const TBlendParam64&, uint64_t* dst, const uint8_t* src, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t c = src[i];
        if (c == 255)
            continue;
        dst[i] = spanCov8To64WithAlpha(dst[i], std::min(spanCov8To64Chan(dst[i], 48), c * 256u));
    }
}

template <int... kOps>
struct TSpanCov8To64ModeTable {
    static TSpanCov8To64Func keep(TBlendOp op)
    {
        TSpanCov8To64Func f = nullptr;
        ((op == kOps ? (f = spanCov8To64Mode<kOps>, 0) : 0), ...);
        return f;
    }
    static TSpanCov8To64Func over(TBlendOp op)
    {
        TSpanCov8To64Func f = nullptr;
        ((op == kOps + kBlendOverOffset ? (f = spanCov8To64ModeOver<kOps + kBlendOverOffset>, 0)
                                        : 0),
         ...);
        return f;
    }
};

using TSpanCov8To64Modes =
    TSpanCov8To64ModeTable<5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25>;

} // namespace

TSpanCov8To64Func spanOpCov8To64(const TBlendParam64& param)
{
    const TBlendOp op = param.op;
    if (op >= kBlendAdd && op <= kBlendLuminosity)
        return TSpanCov8To64Modes::keep(op);
    if (op >= kBlendAddOver && op <= kBlendLuminosityOver)
        return TSpanCov8To64Modes::over(op);
    switch (op) {
    case kBlendNormal:
        return spanCov8To64Normal;
    case kBlendInverse:
    case kBlendInverseOver:
        return spanCov8To64Unchanged;
    case kBlendErase:
        return spanCov8To64Erase;
    case kBlendEraseOutside:
        return spanCov8To64EraseOutside;
    case kBlendOverAlphaMix:
        return spanCov8To64AlphaMix<false>;
    case kBlendOverAlphaMix2:
        return spanCov8To64AlphaMix<true>;
    case kBlendMax:
        return spanCov8To64Max;
    case kBlendLowerAlphaToCoverage:
        return spanCov8To64LowerAlpha;
    case kBlendNormalOver:
    default:
        return spanCov8To64NormalOver;
    }
}

} // namespace vemo
