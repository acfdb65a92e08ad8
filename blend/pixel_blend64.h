#pragma once

#include <cmath>
#include <cstdint>

#include "blend/blend_op.h"
#include "blend/blend_tables.h"
#include "blend/color_model.h"
#include "blend/div255.h"
#include "blend/pixel_blend_depth.h"

namespace vemo {

// The layer modes on one 64-bit pixel (four 16-bit channels, blue lowest,
// straight alpha). Every function takes (destination pixel, in and out;
// source colour; opacity 0..65535). The formulas are the 32-bit ones with
// 16-bit constants and div65535; soft light, hard light and the
// hue/chroma/luma modes use single precision. Inverse (ops 26 and 49) has no
// effect on 64-bit pixels.
// The modes whose formula both depths share are written once in
// pixel_blend_depth.h (TBlendModes); the functions below name them.

namespace blend64_detail {

using blend_depth_detail::chan;
using blend_depth_detail::pack;

inline uint32_t mix(uint32_t m, uint32_t d, uint32_t w)
{
    return blend_depth_detail::mix<uint64_t>(m, d, w);
}

constexpr uint64_t kAlphaMask = TBlendDepth<uint64_t>::kAlphaMask;
constexpr uint64_t kColorMask = TBlendDepth<uint64_t>::kWhite;

// m' in 0..1 (single precision) to a channel value, truncated.
inline uint32_t unitToChannel(float m)
{
    const float v = m * 65535.0f;
    if (!(v > 0.0f))
        return 0;
    return v >= 65535.0f ? 65535u : uint32_t(v);
}

enum THclPick { kPickHue, kPickSaturation, kPickColor, kPickLuminosity };

void hclBlend(uint64_t& dst, uint64_t src, unsigned opacity, THclPick pick, bool skipGrey);

// The shared source-over frame of ops 28..48.
template <typename K>
inline void sourceOver(uint64_t& dst, uint64_t src, unsigned opacity, K keep)
{
    const uint32_t P = uint32_t(opacity) * uint32_t(src >> 48);
    const uint32_t w = div65535(P);
    const uint64_t d = dst;
    const uint32_t b = uint32_t(d >> 48);
    // At most 65535 * 65535 + 65534: fits 32 bits.
    const uint32_t L = (65535 - w) * b + P;
    const uint32_t A = div65535(L);
    if (A == 0)
        return;
    uint64_t k = d;
    keep(k, src, opacity);
    const uint32_t v = b == 65535 ? A : div65535(b * A);
    const uint64_t alphaBits = uint64_t(A) << 48;
    if (v == 65535) {
        dst = alphaBits | (k & kColorMask);
        return;
    }
    const uint32_t e = div65535((65535 - w) * b);
    auto channel = [&](int shift) {
        const uint32_t s = chan(src, shift);
        const uint32_t dc = chan(d, shift);
        const uint32_t n = s == dc ? s : (w * s + e * dc) / A;
        return div65535(chan(k, shift) * v + n * (65535 - v));
    };
    dst = pack(alphaBits, channel(32), channel(16), channel(0));
}

} // namespace blend64_detail

// ---- Keep-alpha ops 4..26.

inline void pixelBlend64Normal(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::normal(dst, src, opacity);
}

inline void pixelBlend64Add(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::add(dst, src, opacity);
}

inline void pixelBlend64AddWeighted(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::addWeighted(dst, src, opacity);
}

inline void pixelBlend64Sub(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::sub(dst, src, opacity);
}

inline void pixelBlend64Mul(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::mul(dst, src, opacity);
}

inline void pixelBlend64Div(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::div(dst, src, opacity);
}

inline void pixelBlend64Overlay(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::overlay(dst, src, opacity);
}

inline void pixelBlend64Screen(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::screen(dst, src, opacity);
}

inline void pixelBlend64Light(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::light(dst, src, opacity);
}

inline void pixelBlend64Dark(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::dark(dst, src, opacity);
}

inline void pixelBlend64Diff(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::diff(dst, src, opacity);
}

inline void pixelBlend64Exclusion(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::exclusion(dst, src, opacity);
}

inline void pixelBlend64Dodge(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::dodge(dst, src, opacity);
}

inline void pixelBlend64Burn(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::burn(dst, src, opacity);
}

inline void pixelBlend64LDodge(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::linearDodge(dst, src, opacity);
}

inline void pixelBlend64LBurn(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::linearBurn(dst, src, opacity);
}

inline void pixelBlend64SoftLight(uint64_t& dst, uint64_t src, unsigned opacity)
{
    blend_depth_detail::keepAlpha(dst, src, opacity, [](uint32_t s, uint32_t d) {
        const float sp = float(s) / 65535.0f;
        const float dp = float(d) / 65535.0f;
        float m;
        if (sp < 0.5f)
            m = sp * (2.0f * dp) + dp * dp * (1.0f - 2.0f * sp);
        else
            m = 2.0f * dp * (1.0f - sp) + std::sqrt(dp) * (2.0f * sp - 1.0f);
        return blend64_detail::unitToChannel(m);
    });
}

inline void pixelBlend64HardLight(uint64_t& dst, uint64_t src, unsigned opacity)
{
    blend_depth_detail::keepAlpha(dst, src, opacity, [](uint32_t s, uint32_t d) {
        const float sp = float(s) / 65535.0f;
        const float dp = float(d) / 65535.0f;
        float m;
        if (sp < 0.5f)
            m = sp * (2.0f * dp);
        else
            m = 1.0f - (1.0f - dp) * 2.0f * (1.0f - sp);
        return blend64_detail::unitToChannel(m);
    });
}

inline void pixelBlend64Hue(uint64_t& dst, uint64_t src, unsigned opacity)
{
    blend64_detail::hclBlend(dst, src, opacity, blend64_detail::kPickHue, true);
}

inline void pixelBlend64Saturation(uint64_t& dst, uint64_t src, unsigned opacity)
{
    blend64_detail::hclBlend(dst, src, opacity, blend64_detail::kPickSaturation, false);
}

inline void pixelBlend64Color(uint64_t& dst, uint64_t src, unsigned opacity)
{
    blend64_detail::hclBlend(dst, src, opacity, blend64_detail::kPickColor, false);
}

inline void pixelBlend64Luminosity(uint64_t& dst, uint64_t src, unsigned opacity)
{
    blend64_detail::hclBlend(dst, src, opacity, blend64_detail::kPickLuminosity, false);
}

// No effect on 64-bit pixels.
inline void pixelBlend64Inverse(uint64_t&, uint64_t, unsigned) { }

// ---- Source-over ops 27..49.

inline void pixelBlend64NormalOver(uint64_t& dst, uint64_t src, unsigned opacity)
{
    const uint32_t P = uint32_t(opacity) * uint32_t(src >> 48);
    const uint32_t w = div65535(P);
    const uint64_t d = dst;
    const uint32_t b = uint32_t(d >> 48);
    const uint32_t A = div65535((65535 - w) * b + P);
    if (A == 0)
        return;
    const uint32_t e = div65535((65535 - w) * b);
    // A channel equal to the source's keeps its value: without this, painting
    // a colour over itself would drift down by one step per stroke.
    auto channel = [&](int shift) {
        const uint32_t s = blend64_detail::chan(src, shift);
        const uint32_t dc = blend64_detail::chan(d, shift);
        return s == dc ? s : (w * s + e * dc) / A;
    };
    dst = blend64_detail::pack(uint64_t(A) << 48, channel(32), channel(16), channel(0));
}

#define VEMO_PIXEL_BLEND64_OVER(Name)                                                              \
    inline void pixelBlend64##Name##Over(uint64_t& dst, uint64_t src, unsigned opacity)            \
    {                                                                                              \
        blend64_detail::sourceOver(dst, src, opacity, pixelBlend64##Name);                         \
    }

VEMO_PIXEL_BLEND64_OVER(Add)
VEMO_PIXEL_BLEND64_OVER(AddWeighted)
VEMO_PIXEL_BLEND64_OVER(Sub)
VEMO_PIXEL_BLEND64_OVER(Mul)
VEMO_PIXEL_BLEND64_OVER(Div)
VEMO_PIXEL_BLEND64_OVER(Overlay)
VEMO_PIXEL_BLEND64_OVER(Screen)
VEMO_PIXEL_BLEND64_OVER(Light)
VEMO_PIXEL_BLEND64_OVER(Dark)
VEMO_PIXEL_BLEND64_OVER(Diff)
VEMO_PIXEL_BLEND64_OVER(Exclusion)
VEMO_PIXEL_BLEND64_OVER(Dodge)
VEMO_PIXEL_BLEND64_OVER(Burn)
VEMO_PIXEL_BLEND64_OVER(LDodge)
VEMO_PIXEL_BLEND64_OVER(LBurn)
VEMO_PIXEL_BLEND64_OVER(SoftLight)
VEMO_PIXEL_BLEND64_OVER(HardLight)
VEMO_PIXEL_BLEND64_OVER(Saturation)
VEMO_PIXEL_BLEND64_OVER(Color)
VEMO_PIXEL_BLEND64_OVER(Luminosity)

#undef VEMO_PIXEL_BLEND64_OVER

inline void pixelBlend64HueOver(uint64_t& dst, uint64_t src, unsigned opacity)
{
    blend64_detail::sourceOver(dst, src, opacity, [](uint64_t& k, uint64_t s, unsigned o) {
        blend64_detail::hclBlend(k, s, o, blend64_detail::kPickHue, false);
    });
}

// No effect on 64-bit pixels.
inline void pixelBlend64InverseOver(uint64_t&, uint64_t, unsigned) { }

// ---- Selection by op number.

using TPixelBlend64Func = void (*)(uint64_t& dst, uint64_t src, unsigned opacity);

// The formula of a layer op 4..49; null for any other op.
TPixelBlend64Func pixelBlend64ForOp(TBlendOp op);

// Normal blend of a 64-bit colour onto a 32-bit pixel keeping its alpha, with
// an 8-bit opacity; the colour's channels are taken by their high bytes.
inline void pixelBlend64To32Normal(uint32_t& dst, uint64_t src, unsigned opacity)
{
    const int w = div255(int((opacity * uint32_t(src >> 48)) >> 8));
    const uint32_t d = dst;
    auto channel = [&](int shift32, int shift64) {
        const int dc = int((d >> shift32) & 0xFFu);
        const int s8 = int((src >> (shift64 + 8)) & 0xFFu);
        return uint32_t(div255(dc * (255 - w) + s8 * w)) << shift32;
    };
    dst = (d & 0xFF000000u) | channel(16, 32) | channel(8, 16) | channel(0, 0);
}

} // namespace vemo
