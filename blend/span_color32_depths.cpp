// The 32-bit colour family into 64-, 8- and 1-bit rows.
#include "blend/span_color32.h"

#include "blend/blend_tables.h"
#include "blend/dab_kernel.h"
#include "blend/div255.h"
#include "blend/pixel_average.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_blend64.h"
#include "blend/pixel_color.h"

#include <cstdlib>

namespace vemo {

namespace {

constexpr uint64_t kSpanColor32DepthsAlpha64 = 0xFFFF000000000000ull;
constexpr uint64_t kSpanColor32DepthsColorBits64 = 0x0000FFFFFFFFFFFFull;

inline uint32_t spanColor32DepthsChan32(uint32_t p, int shift)
{
    return (p >> shift) & 0xFFu;
}

inline uint32_t spanColor32DepthsChan64(uint64_t p, int shift)
{
    return uint32_t((p >> shift) & 0xFFFFu);
}

// A 32-bit pixel widened by 257 per channel (255 becomes 65535).
inline uint64_t spanColor32DepthsWiden32(uint32_t p)
{
    uint64_t r = 0;
    for (int c = 0; c < 4; ++c)
        r |= uint64_t(spanColor32DepthsChan32(p, 8 * c) * 257u) << (16 * c);
    return r;
}

// The colour channels of a 32-bit pixel shifted into the high bytes of
// 16-bit channels (255 becomes 65280), the alpha bits given.
inline uint64_t shiftColor32(uint32_t p, uint64_t alphaBits)
{
    return alphaBits | (uint64_t(spanColor32DepthsChan32(p, 16)) << 40) | (uint64_t(spanColor32DepthsChan32(p, 8)) << 24) |
           (uint64_t(spanColor32DepthsChan32(p, 0)) << 8);
}

// ---- Into 64-bit rows.

// Op 0 and the default: every channel shifted to 16 bits.
void color32To64Shift(const TBlendParam64&, uint64_t* dst, const uint32_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = shiftColor32(src[i], uint64_t(spanColor32DepthsChan32(src[i], 24)) << 56);
}

// Ops 26 and 49 have no effect on 64-bit pixels.
void color32To64None(const TBlendParam64&, uint64_t*, const uint32_t*, int) {}

// Op 4: normal keeping the 16-bit destination alpha, on the widened source.
void color32To64Normal(const TBlendParam64& param, uint64_t* dst, const uint32_t* src, int count)
{
    const uint32_t o = param.opacity;
    const int32_t* gamma = nullptr;
    const int32_t* inverse = nullptr;
    if (param.gammaMix != 0) {
        const TBlendTables& t = blendTables();
        if (t.gamma16() != nullptr && t.inverseGamma16() != nullptr) {
            gamma = t.gamma16();
            inverse = t.inverseGamma16();
        }
    }
    for (int i = 0; i < count; ++i) {
        const uint32_t s = src[i];
        const uint64_t d = dst[i];
        if ((s >> 24) == 0 || (d >> 48) == 0)
            continue;
        const uint64_t w = spanColor32DepthsWiden32(s);
        const uint32_t s16 = uint32_t(w >> 48);
        if (s16 == 65535 && o == 65535) {
            dst[i] = (d & kSpanColor32DepthsAlpha64) | (w & kSpanColor32DepthsColorBits64);
            continue;
        }
        const uint32_t f = div65535(s16 * o);
        const uint32_t g = 65535u - f;
        auto ch = [&](int shift) {
            const uint32_t sc = spanColor32DepthsChan64(w, shift);
            const uint32_t dc = spanColor32DepthsChan64(d, shift);
            const uint32_t v = gamma != nullptr
                ? uint32_t(inverse[div65535(uint32_t(gamma[sc]) * f + uint32_t(gamma[dc]) * g)])
                : div65535(sc * f + dc * g);
            return uint64_t(v) << shift;
        };
        dst[i] = (d & kSpanColor32DepthsAlpha64) | ch(32) | ch(16) | ch(0);
    }
}

// Ops 5..25: the 64-bit layer mode on the widened source, skipping all-zero
// source words.
template <TPixelBlend64Func F>
void color32To64Keep(const TBlendParam64& param, uint64_t* dst, const uint32_t* src, int count)
{
    const unsigned o = param.opacity;
    for (int i = 0; i < count; ++i) {
        if (src[i] != 0)
            F(dst[i], spanColor32DepthsWiden32(src[i]), o);
    }
}

// Ops 28..48: the over pattern on the widened source.
template <TPixelBlend64Func Over, TPixelBlend64Func Keep>
void color32To64Over(const TBlendParam64& param, uint64_t* dst, const uint32_t* src, int count)
{
    const uint32_t o = param.opacity;
    for (int i = 0; i < count; ++i) {
        if ((src[i] >> 24) == 0)
            continue;
        const uint64_t w = spanColor32DepthsWiden32(src[i]);
        const uint32_t da = uint32_t(dst[i] >> 48);
        if (da == 0)
            dst[i] = o == 65535 ? w
                                : (w & kSpanColor32DepthsColorBits64) | (uint64_t(div65535(uint32_t(w >> 48) * o)) << 48);
        else if (da == 65535)
            Keep(dst[i], w, o);
        else
            Over(dst[i], w, o);
    }
}

// Op 27: source-over with the source alpha shaped by the texture, then by the
// radial falloff of the param's dab kernel (0 outside its radius). An empty
// destination takes the shifted colour and the alpha (c O) >> 8.
void color32To64NormalOver(const TBlendParam64& param, uint64_t* dst, const uint32_t* src,
                           int count)
{
    const uint32_t o = param.opacity;
    for (int i = 0; i < count; ++i) {
        const uint32_t s = src[i];
        int c = int(s >> 24);
        if (c == 0)
            continue;
        c = shapeByTexture(param, i, c);
        if (param.falloff)
            c = param.falloff->falloffCoverage(param.x + i, param.y, c);
        if ((dst[i] >> 48) == 0)
            dst[i] = shiftColor32(s, uint64_t((uint32_t(c) * o) >> 8) << 48);
        else
            pixelBlend64NormalOver(dst[i], shiftColor32(s, uint64_t(c) << 56), o);
    }
}

// Op 56: the shifted source colour wherever its (textured) alpha exceeds
// the destination's.
void color32To64Max(const TBlendParam64& param, uint64_t* dst, const uint32_t* src, int count)
{
    const uint32_t o = param.opacity;
    for (int i = 0; i < count; ++i) {
        const uint32_t s = src[i];
        int c = int(s >> 24);
        if (c == 0)
            continue;
        c = shapeByTexture(param, i, c);
        // c O / 255 exactly: the add-and-shift division falls short above
        // 65535 and would keep a fully covered pixel from full alpha.
        const uint32_t a = uint32_t(c) * o / 255u;
        if ((dst[i] >> 48) < a)
            dst[i] = shiftColor32(s, uint64_t(a) << 48);
    }
}

#define VEMO_COLOR32TO64_MODE(Name) \
    case kBlend##Name:              \
        return color32To64Keep<pixelBlend64##Name>;
#define VEMO_COLOR32TO64_OVER(Name) \
    case kBlend##Name##Over:        \
        return color32To64Over<pixelBlend64##Name##Over, pixelBlend64##Name>;

TSpanColor32To64Func color32To64ModeSpan(TBlendOp op)
{
    switch (op) {
        VEMO_COLOR32TO64_MODE(Add)
        VEMO_COLOR32TO64_MODE(AddWeighted)
        VEMO_COLOR32TO64_MODE(Sub)
        VEMO_COLOR32TO64_MODE(Mul)
        VEMO_COLOR32TO64_MODE(Div)
        VEMO_COLOR32TO64_MODE(Overlay)
        VEMO_COLOR32TO64_MODE(Screen)
        VEMO_COLOR32TO64_MODE(Light)
        VEMO_COLOR32TO64_MODE(Dark)
        VEMO_COLOR32TO64_MODE(Diff)
        VEMO_COLOR32TO64_MODE(Exclusion)
        VEMO_COLOR32TO64_MODE(Dodge)
        VEMO_COLOR32TO64_MODE(Burn)
        VEMO_COLOR32TO64_MODE(LDodge)
        VEMO_COLOR32TO64_MODE(LBurn)
        VEMO_COLOR32TO64_MODE(SoftLight)
        VEMO_COLOR32TO64_MODE(HardLight)
        VEMO_COLOR32TO64_MODE(Hue)
        VEMO_COLOR32TO64_MODE(Saturation)
        VEMO_COLOR32TO64_MODE(Color)
        VEMO_COLOR32TO64_MODE(Luminosity)
        VEMO_COLOR32TO64_OVER(Add)
        VEMO_COLOR32TO64_OVER(AddWeighted)
        VEMO_COLOR32TO64_OVER(Sub)
        VEMO_COLOR32TO64_OVER(Mul)
        VEMO_COLOR32TO64_OVER(Div)
        VEMO_COLOR32TO64_OVER(Overlay)
        VEMO_COLOR32TO64_OVER(Screen)
        VEMO_COLOR32TO64_OVER(Light)
        VEMO_COLOR32TO64_OVER(Dark)
        VEMO_COLOR32TO64_OVER(Diff)
        VEMO_COLOR32TO64_OVER(Exclusion)
        VEMO_COLOR32TO64_OVER(Dodge)
        VEMO_COLOR32TO64_OVER(Burn)
        VEMO_COLOR32TO64_OVER(LDodge)
        VEMO_COLOR32TO64_OVER(LBurn)
        VEMO_COLOR32TO64_OVER(SoftLight)
        VEMO_COLOR32TO64_OVER(HardLight)
        VEMO_COLOR32TO64_OVER(Hue)
        VEMO_COLOR32TO64_OVER(Saturation)
        VEMO_COLOR32TO64_OVER(Color)
        VEMO_COLOR32TO64_OVER(Luminosity)
    default:
        return nullptr;
    }
}

#undef VEMO_COLOR32TO64_MODE
#undef VEMO_COLOR32TO64_OVER

// ---- Into 8-bit rows.

inline unsigned ink32(uint32_t p)
{
    return unsigned(255 - luma32(p));
}

inline unsigned amount8(unsigned s, unsigned o)
{
    return o == 255 ? s : unsigned(div255(int(s * o)));
}

// Op 0 and the default: the ink weighted by the source alpha.
void color32To8Ink(const TBlendParam8&, uint8_t* dst, const uint32_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = uint8_t(div255(int((src[i] >> 24) * ink32(src[i]))));
}

// Ops 4 and 27: the ink mixed in by the source alpha and the opacity.
void color32To8Mix(const TBlendParam8& param, uint8_t* dst, const uint32_t* src, int count)
{
    const unsigned o = param.opacity;
    for (int i = 0; i < count; ++i)
        mixValue8(dst[i], ink32(src[i]), amount8(src[i] >> 24, o));
}

// Op 7: the weighted ink subtracted.
void color32To8Sub(const TBlendParam8& param, uint8_t* dst, const uint32_t* src, int count)
{
    const unsigned o = param.opacity;
    for (int i = 0; i < count; ++i) {
        const int t = div255(int(ink32(src[i]) * amount8(src[i] >> 24, o)));
        dst[i] = uint8_t(dst[i] > t ? dst[i] - t : 0);
    }
}

// Op 63: 0 where the source matches the key colour, 255 elsewhere. Above a
// tolerance of 1, colours are compared as they look over white.
void color32To8KeyMask(const TBlendParam8& param, uint8_t* dst, const uint32_t* src, int count)
{
    const uint32_t key = param.keyColor32;
    const int t = param.tolerance;
    uint32_t keyOnWhite = 0xFFFFFFFFu;
    pixelBlend32Normal(keyOnWhite, key, 255);
    for (int i = 0; i < count; ++i) {
        const uint32_t s = src[i];
        if (s == key) {
            dst[i] = 0;
            continue;
        }
        if (t < 2 || std::abs(int(s >> 24) - int(key >> 24)) > t) {
            dst[i] = 255;
            continue;
        }
        uint32_t onWhite = 0xFFFFFFFFu;
        pixelBlend32Normal(onWhite, s, 255);
        int sum = 0;
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(int(spanColor32DepthsChan32(onWhite, shift)) - int(spanColor32DepthsChan32(keyOnWhite, shift)));
        dst[i] = sum > 3 * t ? 255 : 0;
    }
}

// Op 65: the source alpha.
void color32To8Alpha(const TBlendParam8&, uint8_t* dst, const uint32_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = uint8_t(src[i] >> 24);
}

// ---- Into 1-bit rows.

inline bool isLight32(uint32_t p)
{
    return spanColor32DepthsChan32(p, 16) + spanColor32DepthsChan32(p, 8) + spanColor32DepthsChan32(p, 0) >= 384;
}

// Every op but 7: covering pixels set their bit when dark, clear it when
// light.
void color32To1Threshold(const TBlendParam8&, uint8_t* dstRow, int dstBit, const uint32_t* src,
                         int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t s = src[i];
        if ((s >> 24) < 128)
            continue;
        const int x = dstBit + i;
        uint8_t& byte = *bitRowByte(dstRow, x);
        const uint8_t bit = uint8_t(1u << bitRowBit(x));
        byte = isLight32(s) ? uint8_t(byte & ~bit) : uint8_t(byte | bit);
    }
}

// Op 7: covering dark pixels clear their bit.
void color32To1Clear(const TBlendParam8&, uint8_t* dstRow, int dstBit, const uint32_t* src,
                     int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t s = src[i];
        if ((s >> 24) < 128 || isLight32(s))
            continue;
        const int x = dstBit + i;
        *bitRowByte(dstRow, x) &= uint8_t(~(1u << bitRowBit(x)));
    }
}

} // namespace

TSpanColor32To64Func spanOpColor32To64(const TBlendParam64& param)
{
    if (const TSpanColor32To64Func mode = color32To64ModeSpan(param.op))
        return mode;
    switch (param.op) {
    case kBlendNormal:
        return color32To64Normal;
    case kBlendNormalOver:
        return color32To64NormalOver;
    case kBlendInverse:
    case kBlendInverseOver:
        return color32To64None;
    case kBlendMax:
        return color32To64Max;
    default:
        return color32To64Shift;
    }
}

TSpanColor32To8Func spanOpColor32To8(const TBlendParam8& param)
{
    switch (param.op) {
    case kBlendNormal:
    case kBlendNormalOver:
        return color32To8Mix;
    case kBlendSub:
        return color32To8Sub;
    case kBlendKeyMask:
        return color32To8KeyMask;
    case kBlendExtractAlpha:
        return color32To8Alpha;
    default:
        return color32To8Ink;
    }
}

TSpanColor32To1Func spanOpColor32To1(const TBlendParam8& param)
{
    return param.op == kBlendSub ? color32To1Clear : color32To1Threshold;
}

VEMO_SPAN_FAMILY_FACES(Color32To64, TBlendParam64, uint64_t, uint32_t)
VEMO_SPAN_FAMILY_FACES(Color32To8, TBlendParam8, uint8_t, uint32_t)
VEMO_SPAN_FAMILY_FACES(Color32To1, TBlendParam8, uint8_t, uint32_t)

} // namespace vemo
