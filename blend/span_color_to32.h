#pragma once

// The spans into 32-bit colour rows whose loop is the same for a 32-bit and
// a 64-bit source row: the layer modes, source-over and the erases run on
// the source narrowed to 8 bits a channel. Included by span_color32.cpp and
// span_color64_depths.cpp only. What differs by source is said in
// TColorSourceTo32 and nowhere else:
// - a 64-bit channel is narrowed to its high byte (no rounding);
// - an empty destination takes the source with its alpha scaled by the
//   opacity, from the 16-bit alpha for a 64-bit source;
// - the keep-alpha modes skip an all-zero 32-bit source word only (Inverse
//   changes pixels under a transparent source, and 64-bit rows never skip);
// - Normal (op 4) leaves a transparent destination when the source is 32-bit;
//   under a 64-bit source it takes the mixed colour too.

#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "blend/blend_tables.h"
#include "blend/div255.h"
#include "blend/pixel_blend32.h"
#include "blend/span_common.h"

#include <cstdint>

namespace vemo {
namespace span_to32_detail {

constexpr uint32_t kAlpha32 = 0xFF000000u;
constexpr uint32_t kColorBits32 = 0x00FFFFFFu;

inline int chan32(uint32_t p, int shift) { return int((p >> shift) & 0xFFu); }

inline void setAlpha32(uint32_t& d, int a) { d = (d & kColorBits32) | (uint32_t(a) << 24); }

template <class TSrc>
struct TColorSourceTo32;

template <>
struct TColorSourceTo32<uint32_t> {
    static constexpr bool kNormalSkipsEmpty = true;
    static uint32_t pixel(uint32_t s) { return s; }
    static int alpha(uint32_t s) { return int(s >> 24); }
    static bool empty(uint32_t s) { return (s >> 24) == 0; }
    static bool opaque(uint32_t s) { return (s >> 24) == 255; }
    static bool skipsKeep(uint32_t s) { return s == 0; }
    static uint32_t intoEmpty(uint32_t s, int o)
    {
        return o == 255 ? s : (s & kColorBits32) | (uint32_t(div255(int(s >> 24) * o)) << 24);
    }
};

template <>
struct TColorSourceTo32<uint64_t> {
    static constexpr bool kNormalSkipsEmpty = false;
    static uint32_t pixel(uint64_t p)
    {
        return uint32_t((p >> 8) & 0xFFu) | (uint32_t((p >> 24) & 0xFFu) << 8)
            | (uint32_t((p >> 40) & 0xFFu) << 16) | (uint32_t((p >> 56) & 0xFFu) << 24);
    }
    static int alpha(uint64_t s) { return int(alpha16(s) >> 8); }
    static bool empty(uint64_t s) { return alpha16(s) == 0; }
    static bool opaque(uint64_t s) { return alpha16(s) == 65535; }
    static bool skipsKeep(uint64_t) { return false; }
    static uint32_t intoEmpty(uint64_t s, int o)
    {
        const uint32_t a16 = alpha16(s);
        const uint32_t a = o == 255 ? a16 >> 8 : (a16 * uint32_t(o)) >> 16;
        return (pixel(s) & kColorBits32) | (a << 24);
    }
    static uint32_t alpha16(uint64_t s) { return uint32_t(s >> 48); }
};

// The 8-bit gamma pair when the param asks for it and the tables are built.
inline bool gammaTables(const TBlendParam32& param, const uint8_t*& gamma, const uint8_t*& inverse)
{
    gamma = nullptr;
    inverse = nullptr;
    if (param.gammaMix == 0)
        return false;
    const TBlendTables& t = blendTables();
    if (t.gamma8() == nullptr || t.inverseGamma8() == nullptr)
        return false;
    gamma = t.gamma8();
    inverse = t.inverseGamma8();
    return true;
}

// The colour channels of d mixed toward those of s by f / 255 (through the
// 8-bit gamma pair when gamma is set); the alpha bits are given.
inline uint32_t mixColor32(uint32_t d, uint32_t s, int f, uint32_t alphaBits, const uint8_t* gamma,
                           const uint8_t* inverse)
{
    const int g = 255 - f;
    auto ch = [&](int shift) {
        const int dc = chan32(d, shift);
        const int sc = chan32(s, shift);
        const int v = gamma != nullptr ? inverse[div255(gamma[dc] * g + gamma[sc] * f)]
                                       : div255(dc * g + sc * f);
        return uint32_t(v) << shift;
    };
    return alphaBits | ch(16) | ch(8) | ch(0);
}

// Op 4: normal keeping the destination alpha; empty sources are left.
template <class TSrc>
void colorTo32Normal(const TBlendParam32& param, uint32_t* dst, const TSrc* src, int count)
{
    using S = TColorSourceTo32<TSrc>;
    const int o = param.opacity;
    const uint8_t* gamma;
    const uint8_t* inverse;
    gammaTables(param, gamma, inverse);
    for (int i = 0; i < count; ++i) {
        const uint32_t d = dst[i];
        if (S::empty(src[i]) || (S::kNormalSkipsEmpty && (d >> 24) == 0))
            continue;
        const uint32_t s = S::pixel(src[i]);
        if (S::opaque(src[i]) && o == 255)
            dst[i] = (d & kAlpha32) | (s & kColorBits32);
        else
            dst[i] = mixColor32(d, s, div255(S::alpha(src[i]) * o), d & kAlpha32, gamma, inverse);
    }
}

// Op 27 pixel by pixel from i on: normal source-over.
template <class TSrc>
void colorTo32NormalOverFrom(int i, const TBlendParam32& param, uint32_t* dst, const TSrc* src,
                             int count, const uint8_t* gamma, const uint8_t* inverse)
{
    using S = TColorSourceTo32<TSrc>;
    const int o = param.opacity;
    for (; i < count; ++i) {
        if (S::empty(src[i]))
            continue;
        const uint32_t d = dst[i];
        const int da = int(d >> 24);
        if (da == 0) {
            dst[i] = S::intoEmpty(src[i], o);
            continue;
        }
        const uint32_t s = S::pixel(src[i]);
        if (S::opaque(src[i]) && o == 255) {
            dst[i] = s;
            continue;
        }
        const int sa = S::alpha(src[i]);
        if (da == 255) {
            dst[i] = mixColor32(d, s, div255(sa * o), kAlpha32, gamma, inverse);
            continue;
        }
        const int e = sa * o;
        const int f = div255(e);
        const int a = e + 255 * da - f * da;
        if (a == 0)
            continue;
        const int w = (255 - f) * da;
        auto ch = [&](int shift) {
            const int dc = chan32(d, shift);
            const int sc = chan32(s, shift);
            if (dc == sc)
                return uint32_t(dc) << shift;
            const int v = gamma != nullptr ? inverse[(gamma[sc] * e + gamma[dc] * w) / a]
                                           : (dc * w + sc * e) / a;
            return uint32_t(v) << shift;
        };
        dst[i] = (uint32_t(div255(a)) << 24) | ch(16) | ch(8) | ch(0);
    }
}

// Ops 5..26: the keep-alpha layer mode on every pixel.
template <class TSrc, TPixelBlend32Func F>
void colorTo32Keep(const TBlendParam32& param, uint32_t* dst, const TSrc* src, int count)
{
    using S = TColorSourceTo32<TSrc>;
    const unsigned o = param.opacity;
    for (int i = 0; i < count; ++i) {
        if (!S::skipsKeep(src[i]))
            F(dst[i], S::pixel(src[i]), o);
    }
}

// The over pattern shared by the spans and fills: an empty destination takes
// the source (its alpha scaled by the opacity), an opaque one the keep-alpha
// mode, any other the source-over mode.
template <class TSrc, TPixelBlend32Func Over, TPixelBlend32Func Keep>
inline void overPixel32(uint32_t& d, TSrc s, int o)
{
    using S = TColorSourceTo32<TSrc>;
    const uint32_t da = d >> 24;
    if (da == 0)
        d = S::intoEmpty(s, o);
    else if (da == 255)
        Keep(d, S::pixel(s), unsigned(o));
    else
        Over(d, S::pixel(s), unsigned(o));
}

// Ops 28..49.
template <class TSrc, TPixelBlend32Func Over, TPixelBlend32Func Keep>
void colorTo32Over(const TBlendParam32& param, uint32_t* dst, const TSrc* src, int count)
{
    using S = TColorSourceTo32<TSrc>;
    const int o = param.opacity;
    for (int i = 0; i < count; ++i) {
        if (!S::empty(src[i]))
            overPixel32<TSrc, Over, Keep>(dst[i], src[i], o);
    }
}

// Ops 50..53: the destination alpha loses the source alpha (scaled by the
// opacity), or what the source does not cover (outside), by subtraction or
// in proportion.
template <class TSrc, bool kOutside, bool kProportional>
void colorTo32Erase(const TBlendParam32& param, uint32_t* dst, const TSrc* src, int count)
{
    using S = TColorSourceTo32<TSrc>;
    const int o = param.opacity;
    for (int i = 0; i < count; ++i) {
        const int sa = S::alpha(src[i]);
        const int s = kOutside ? 255 - sa : sa;
        if (s == 0)
            continue;
        const int a = o != 255 ? div255(s * o) : s;
        const int d = int(dst[i] >> 24);
        if (kProportional)
            setAlpha32(dst[i], d - div255(a * d));
        else
            setAlpha32(dst[i], d > a ? d - a : 0);
    }
}

#define VEMO_COLOR_TO32_MODE(Name)                                                                 \
    case kBlend##Name:                                                                             \
        return colorTo32Keep<TSrc, pixelBlend32##Name>;
#define VEMO_COLOR_TO32_OVER(Name)                                                                 \
    case kBlend##Name##Over:                                                                       \
        return colorTo32Over<TSrc, pixelBlend32##Name##Over, pixelBlend32##Name>;

// The layer-mode spans of ops 5..26 and 28..49; null for any other op.
template <class TSrc>
TSpanFunc<TBlendParam32, uint32_t, TSrc> colorTo32ModeSpan(TBlendOp op)
{
    switch (op) {
        VEMO_COLOR_TO32_MODE(Add)
        VEMO_COLOR_TO32_MODE(AddWeighted)
        VEMO_COLOR_TO32_MODE(Sub)
        VEMO_COLOR_TO32_MODE(Mul)
        VEMO_COLOR_TO32_MODE(Div)
        VEMO_COLOR_TO32_MODE(Overlay)
        VEMO_COLOR_TO32_MODE(Screen)
        VEMO_COLOR_TO32_MODE(Light)
        VEMO_COLOR_TO32_MODE(Dark)
        VEMO_COLOR_TO32_MODE(Diff)
        VEMO_COLOR_TO32_MODE(Exclusion)
        VEMO_COLOR_TO32_MODE(Dodge)
        VEMO_COLOR_TO32_MODE(Burn)
        VEMO_COLOR_TO32_MODE(LDodge)
        VEMO_COLOR_TO32_MODE(LBurn)
        VEMO_COLOR_TO32_MODE(SoftLight)
        VEMO_COLOR_TO32_MODE(HardLight)
        VEMO_COLOR_TO32_MODE(Hue)
        VEMO_COLOR_TO32_MODE(Saturation)
        VEMO_COLOR_TO32_MODE(Color)
        VEMO_COLOR_TO32_MODE(Luminosity)
        VEMO_COLOR_TO32_MODE(Inverse)
        VEMO_COLOR_TO32_OVER(Add)
        VEMO_COLOR_TO32_OVER(AddWeighted)
        VEMO_COLOR_TO32_OVER(Sub)
        VEMO_COLOR_TO32_OVER(Mul)
        VEMO_COLOR_TO32_OVER(Div)
        VEMO_COLOR_TO32_OVER(Overlay)
        VEMO_COLOR_TO32_OVER(Screen)
        VEMO_COLOR_TO32_OVER(Light)
        VEMO_COLOR_TO32_OVER(Dark)
        VEMO_COLOR_TO32_OVER(Diff)
        VEMO_COLOR_TO32_OVER(Exclusion)
        VEMO_COLOR_TO32_OVER(Dodge)
        VEMO_COLOR_TO32_OVER(Burn)
        VEMO_COLOR_TO32_OVER(LDodge)
        VEMO_COLOR_TO32_OVER(LBurn)
        VEMO_COLOR_TO32_OVER(SoftLight)
        VEMO_COLOR_TO32_OVER(HardLight)
        VEMO_COLOR_TO32_OVER(Hue)
        VEMO_COLOR_TO32_OVER(Saturation)
        VEMO_COLOR_TO32_OVER(Color)
        VEMO_COLOR_TO32_OVER(Luminosity)
        VEMO_COLOR_TO32_OVER(Inverse)
    default:
        return nullptr;
    }
}

#undef VEMO_COLOR_TO32_MODE
#undef VEMO_COLOR_TO32_OVER

} // namespace span_to32_detail
} // namespace vemo
