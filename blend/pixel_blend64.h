#pragma once

#include <cstdint>

#include "blend/blend_op.h"
#include "blend/div255.h"
#include "blend/pixel_blend_depth.h"

namespace vemo {

// The layer modes on one 64-bit pixel (four 16-bit channels, blue lowest,
// straight alpha). Every function takes (destination pixel, in and out;
// source colour; opacity 0..65535). The formulas are the 32-bit ones with
// 16-bit constants and div65535; soft light, hard light and the
// hue/chroma/luma modes use single precision. Inverse (ops 26 and 49) has no
// effect on 64-bit pixels. Each is written once for both depths in
// pixel_blend_depth.h (TBlendModes), which also says where the depths
// differ; the functions below name them.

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
    TBlendModes<uint64_t>::softLight(dst, src, opacity);
}

inline void pixelBlend64HardLight(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::hardLight(dst, src, opacity);
}

inline void pixelBlend64Hue(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::hue(dst, src, opacity);
}

inline void pixelBlend64Saturation(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::saturation(dst, src, opacity);
}

inline void pixelBlend64Color(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::color(dst, src, opacity);
}

inline void pixelBlend64Luminosity(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::luminosity(dst, src, opacity);
}

inline void pixelBlend64Inverse(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::inverse(dst, src, opacity);
}

// ---- Source-over ops 27..49.

inline void pixelBlend64NormalOver(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::normalOver(dst, src, opacity);
}

#define VEMO_PIXEL_BLEND64_OVER(Name, mode)                                                        \
    inline void pixelBlend64##Name##Over(uint64_t& dst, uint64_t src, unsigned opacity)            \
    {                                                                                              \
        TBlendModes<uint64_t>::over<TBlendModes<uint64_t>::mode>(dst, src, opacity);               \
    }

VEMO_PIXEL_BLEND64_OVER(Add, add)
VEMO_PIXEL_BLEND64_OVER(AddWeighted, addWeighted)
VEMO_PIXEL_BLEND64_OVER(Sub, sub)
VEMO_PIXEL_BLEND64_OVER(Mul, mul)
VEMO_PIXEL_BLEND64_OVER(Div, div)
VEMO_PIXEL_BLEND64_OVER(Overlay, overlay)
VEMO_PIXEL_BLEND64_OVER(Screen, screen)
VEMO_PIXEL_BLEND64_OVER(Light, light)
VEMO_PIXEL_BLEND64_OVER(Dark, dark)
VEMO_PIXEL_BLEND64_OVER(Diff, diff)
VEMO_PIXEL_BLEND64_OVER(Exclusion, exclusion)
VEMO_PIXEL_BLEND64_OVER(Dodge, dodge)
VEMO_PIXEL_BLEND64_OVER(Burn, burn)
VEMO_PIXEL_BLEND64_OVER(LDodge, linearDodge)
VEMO_PIXEL_BLEND64_OVER(LBurn, linearBurn)
VEMO_PIXEL_BLEND64_OVER(SoftLight, softLight)
VEMO_PIXEL_BLEND64_OVER(HardLight, hardLight)
VEMO_PIXEL_BLEND64_OVER(Saturation, saturation)
VEMO_PIXEL_BLEND64_OVER(Color, color)
VEMO_PIXEL_BLEND64_OVER(Luminosity, luminosity)

#undef VEMO_PIXEL_BLEND64_OVER

inline void pixelBlend64HueOver(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::hueOver(dst, src, opacity);
}

inline void pixelBlend64InverseOver(uint64_t& dst, uint64_t src, unsigned opacity)
{
    TBlendModes<uint64_t>::inverseOver(dst, src, opacity);
}

// ---- Selection by op number.

using TPixelBlend64Func = TPixelBlendFunc<uint64_t>;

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
