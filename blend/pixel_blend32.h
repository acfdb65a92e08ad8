#pragma once

#include <cstdint>
#include <cstdlib>

#include "blend/blend_op.h"
#include "blend/blend_tables.h"
#include "blend/color_model.h"
#include "blend/div255.h"
#include "blend/pixel_blend_depth.h"

namespace vemo {

// The layer modes on one 32-bit pixel (0xAARRGGBB, straight alpha). Every
// function takes (destination pixel, in and out; source colour; opacity
// 0..255). The keep-alpha forms (ops 4..26) never change the destination
// alpha; the Over forms (ops 27..49) composite source-over. The rounding is
// part of the definition: all arithmetic is integer (div255) except for the
// hue, saturation, color and luminosity modes. These run per pixel inside
// every 32-bit blend, so they stay inline.
// The modes whose formula both depths share are written once in
// pixel_blend_depth.h (TBlendModes); the functions below name them.

namespace blend32_detail {

using blend_depth_detail::chan;
using blend_depth_detail::pack;

inline int mix(int m, int d, int w) { return blend_depth_detail::mix<uint32_t>(m, d, w); }

// Hue/chroma/luma modes: which components come from the source.
enum THclPick { kPickHue, kPickSaturation, kPickColor, kPickLuminosity };

void hclBlend(uint32_t& dst, uint32_t src, unsigned opacity, THclPick pick, bool skipGrey);

// The shared source-over frame of ops 28..48: keep computes the keep-alpha
// colour k of the same mode on a copy of the destination.
template <typename K>
inline void sourceOver(uint32_t& dst, uint32_t src, unsigned opacity, K keep)
{
    const int P = int(opacity) * int(src >> 24);
    const int w = div255(P);
    const uint32_t d = dst;
    const int b = int(d >> 24);
    const int L = 255 * b + P - w * b;
    if (L == 0)
        return;
    uint32_t k = d;
    keep(k, src, opacity);
    int v = (L + 510) >> 8;
    if (b != 255)
        v = div255(b * v);
    const uint32_t alphaBits = uint32_t(div255(L)) << 24;
    if (v > 254) {
        dst = alphaBits | (k & 0x00FFFFFFu);
        return;
    }
    const int dw = b * (255 - w);
    auto channel = [&](int shift) {
        const int s = chan(src, shift);
        const int dc = chan(d, shift);
        const int n = s == dc ? s : (P * s + dw * dc) / L;
        return div255(chan(k, shift) * v + n * (255 - v));
    };
    dst = pack(alphaBits, channel(16), channel(8), channel(0));
}

} // namespace blend32_detail

// ---- Keep-alpha ops 4..26.

inline void pixelBlend32Normal(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::normal(dst, src, opacity);
}

inline void pixelBlend32Add(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::add(dst, src, opacity);
}

inline void pixelBlend32AddWeighted(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::addWeighted(dst, src, opacity);
}

inline void pixelBlend32Sub(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::sub(dst, src, opacity);
}

inline void pixelBlend32Mul(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::mul(dst, src, opacity);
}

inline void pixelBlend32Div(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::div(dst, src, opacity);
}

inline void pixelBlend32Overlay(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::overlay(dst, src, opacity);
}

inline void pixelBlend32Screen(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::screen(dst, src, opacity);
}

inline void pixelBlend32Light(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::light(dst, src, opacity);
}

inline void pixelBlend32Dark(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::dark(dst, src, opacity);
}

inline void pixelBlend32Diff(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::diff(dst, src, opacity);
}

inline void pixelBlend32Exclusion(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::exclusion(dst, src, opacity);
}

inline void pixelBlend32Dodge(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::dodge(dst, src, opacity);
}

inline void pixelBlend32Burn(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::burn(dst, src, opacity);
}

inline void pixelBlend32LDodge(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::linearDodge(dst, src, opacity);
}

inline void pixelBlend32LBurn(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::linearBurn(dst, src, opacity);
}

inline void pixelBlend32SoftLight(uint32_t& dst, uint32_t src, unsigned opacity)
{
    const uint8_t* q = blendTables().sqrtRamp();
    blend_depth_detail::keepAlpha(dst, src, opacity, [q](int s, int d) {
        if (s < 128)
            return div255(2 * d * s) + div255(div255(d * d * (255 - 2 * s)));
        return div255(2 * d * (255 - s)) + div255((2 * s - 255) * int(q[d]));
    });
}

inline void pixelBlend32HardLight(uint32_t& dst, uint32_t src, unsigned opacity)
{
    blend_depth_detail::keepAlpha(dst, src, opacity, [](int s, int d) {
        return s < 128 ? div255(2 * s * d) : 255 - div255((510 - 2 * d) * (255 - s));
    });
}

// A grey destination is left unchanged by hue.
inline void pixelBlend32Hue(uint32_t& dst, uint32_t src, unsigned opacity)
{
    blend32_detail::hclBlend(dst, src, opacity, blend32_detail::kPickHue, true);
}

inline void pixelBlend32Saturation(uint32_t& dst, uint32_t src, unsigned opacity)
{
    blend32_detail::hclBlend(dst, src, opacity, blend32_detail::kPickSaturation, false);
}

inline void pixelBlend32Color(uint32_t& dst, uint32_t src, unsigned opacity)
{
    blend32_detail::hclBlend(dst, src, opacity, blend32_detail::kPickColor, false);
}

inline void pixelBlend32Luminosity(uint32_t& dst, uint32_t src, unsigned opacity)
{
    blend32_detail::hclBlend(dst, src, opacity, blend32_detail::kPickLuminosity, false);
}

// Moves the destination toward its inverse by the darkness of the source.
// No zero-weight exit and no mix; the products may be negative and div255
// floors them.
inline void pixelBlend32Inverse(uint32_t& dst, uint32_t src, unsigned opacity)
{
    const int as = int(src >> 24);
    const uint32_t d = dst;
    int r, g, b;
    if (opacity == 255 && as == 255) {
        auto f = [](int s, int dc) { return dc + div255((255 - 2 * dc) * (255 - s)); };
        r = f(blend32_detail::chan(src, 16), blend32_detail::chan(d, 16));
        g = f(blend32_detail::chan(src, 8), blend32_detail::chan(d, 8));
        b = f(blend32_detail::chan(src, 0), blend32_detail::chan(d, 0));
    } else {
        const int w = div255(int(opacity) * as);
        auto f = [w](int s, int dc) { return dc + div255((255 - 2 * dc) * div255((255 - s) * w)); };
        r = f(blend32_detail::chan(src, 16), blend32_detail::chan(d, 16));
        g = f(blend32_detail::chan(src, 8), blend32_detail::chan(d, 8));
        b = f(blend32_detail::chan(src, 0), blend32_detail::chan(d, 0));
    }
    dst = blend32_detail::pack(d & 0xFF000000u, r, g, b);
}

// ---- Source-over ops 27..49.

inline void pixelBlend32NormalOver(uint32_t& dst, uint32_t src, unsigned opacity)
{
    const int P = int(opacity) * int(src >> 24);
    const int w = div255(P);
    const uint32_t d = dst;
    const int b = int(d >> 24);
    const int L = 255 * b + P - w * b;
    if (L == 0)
        return;
    const int dw = b * (255 - w);
    auto channel = [&](int shift) {
        const int s = blend32_detail::chan(src, shift);
        const int dc = blend32_detail::chan(d, shift);
        return s == dc ? s : (P * s + dw * dc) / L;
    };
    dst = blend32_detail::pack(uint32_t(div255(L)) << 24, channel(16), channel(8), channel(0));
}

#define VEMO_PIXEL_BLEND32_OVER(Name)                                                              \
    inline void pixelBlend32##Name##Over(uint32_t& dst, uint32_t src, unsigned opacity)            \
    {                                                                                              \
        blend32_detail::sourceOver(dst, src, opacity, pixelBlend32##Name);                         \
    }

VEMO_PIXEL_BLEND32_OVER(Add)
VEMO_PIXEL_BLEND32_OVER(AddWeighted)
VEMO_PIXEL_BLEND32_OVER(Sub)
VEMO_PIXEL_BLEND32_OVER(Mul)
VEMO_PIXEL_BLEND32_OVER(Div)
VEMO_PIXEL_BLEND32_OVER(Overlay)
VEMO_PIXEL_BLEND32_OVER(Screen)
VEMO_PIXEL_BLEND32_OVER(Light)
VEMO_PIXEL_BLEND32_OVER(Dark)
VEMO_PIXEL_BLEND32_OVER(Diff)
VEMO_PIXEL_BLEND32_OVER(Exclusion)
VEMO_PIXEL_BLEND32_OVER(Dodge)
VEMO_PIXEL_BLEND32_OVER(Burn)
VEMO_PIXEL_BLEND32_OVER(LDodge)
VEMO_PIXEL_BLEND32_OVER(LBurn)
VEMO_PIXEL_BLEND32_OVER(SoftLight)
VEMO_PIXEL_BLEND32_OVER(HardLight)
VEMO_PIXEL_BLEND32_OVER(Saturation)
VEMO_PIXEL_BLEND32_OVER(Color)
VEMO_PIXEL_BLEND32_OVER(Luminosity)

#undef VEMO_PIXEL_BLEND32_OVER

// Hue over rebuilds a grey destination too (from its chroma 0 and luma).
inline void pixelBlend32HueOver(uint32_t& dst, uint32_t src, unsigned opacity)
{
    blend32_detail::sourceOver(dst, src, opacity, [](uint32_t& k, uint32_t s, unsigned o) {
        blend32_detail::hclBlend(k, s, o, blend32_detail::kPickHue, false);
    });
}

// Inverse over has its own weighting.
inline void pixelBlend32InverseOver(uint32_t& dst, uint32_t src, unsigned opacity)
{
    const int P = int(opacity) * int(src >> 24);
    const int w = div255(P);
    const uint32_t d = dst;
    const int b = int(d >> 24);
    const int L = 255 * b + P - w * b;
    if (L == 0)
        return;
    const int A = L / 255;
    const int c = b * ((65025 - P) / 255);
    const int v = A * b / 255;
    auto channel = [&](int shift) {
        const int s = blend32_detail::chan(src, shift);
        const int dc = blend32_detail::chan(d, shift);
        const int k = dc + div255((255 - 2 * dc) * div255((255 - s) * w));
        const int n = (P * s + dc * c) / L;
        return (v * k + n * (255 - v)) / 255;
    };
    dst = blend32_detail::pack(uint32_t(A) << 24, channel(16), channel(8), channel(0));
}

// ---- Selection by op number.

using TPixelBlend32Func = void (*)(uint32_t& dst, uint32_t src, unsigned opacity);

// The formula of a layer op 4..49; null for any other op.
TPixelBlend32Func pixelBlend32ForOp(TBlendOp op);

} // namespace vemo
