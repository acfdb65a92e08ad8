#pragma once

#include <cstdint>

#include "blend/blend_op.h"
#include "blend/div255.h"
#include "blend/pixel_blend_depth.h"

namespace vemo {

// The layer modes on one 32-bit pixel (0xAARRGGBB, straight alpha). Every
// function takes (destination pixel, in and out; source colour; opacity
// 0..255). The keep-alpha forms (ops 4..26) never change the destination
// alpha; the Over forms (ops 27..49) composite source-over. The rounding is
// part of the definition: all arithmetic is integer (div255) except for the
// hue, saturation, color and luminosity modes. These run per pixel inside
// every 32-bit blend, so they stay inline. Each is written once for both
// depths in pixel_blend_depth.h (TBlendModes), which also says where the
// depths differ; the functions below name them.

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
    TBlendModes<uint32_t>::softLight(dst, src, opacity);
}

inline void pixelBlend32HardLight(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::hardLight(dst, src, opacity);
}

inline void pixelBlend32Hue(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::hue(dst, src, opacity);
}

inline void pixelBlend32Saturation(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::saturation(dst, src, opacity);
}

inline void pixelBlend32Color(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::color(dst, src, opacity);
}

inline void pixelBlend32Luminosity(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::luminosity(dst, src, opacity);
}

inline void pixelBlend32Inverse(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::inverse(dst, src, opacity);
}

// ---- Source-over ops 27..49.

inline void pixelBlend32NormalOver(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::normalOver(dst, src, opacity);
}

// One plotted pixel, as pens, lines and transformed texels lay it: a clear
// pixel takes the colour at the scaled alpha, an opaque colour at full
// opacity replaces the pixel, an opaque pixel takes the Normal blend and a
// translucent one the source-over form (OPACITY 0..255).
inline void pixelBlend32Plot(uint32_t& dst, uint32_t colour, unsigned opacity)
{
    const unsigned a = colour >> 24;
    const unsigned d = dst >> 24;
    if (d == 0)
        dst = opacity == 255 ? colour
                             : ((colour & 0x00FFFFFFu) | (unsigned(div255(int(opacity * a))) << 24));
    else if (opacity == 255 && a == 255)
        dst = colour;
    else if (d == 255)
        pixelBlend32Normal(dst, colour, opacity);
    else
        pixelBlend32NormalOver(dst, colour, opacity);
}

#define VEMO_PIXEL_BLEND32_OVER(Name, mode)                                                        \
    inline void pixelBlend32##Name##Over(uint32_t& dst, uint32_t src, unsigned opacity)            \
    {                                                                                              \
        TBlendModes<uint32_t>::over<TBlendModes<uint32_t>::mode>(dst, src, opacity);               \
    }

VEMO_PIXEL_BLEND32_OVER(Add, add)
VEMO_PIXEL_BLEND32_OVER(AddWeighted, addWeighted)
VEMO_PIXEL_BLEND32_OVER(Sub, sub)
VEMO_PIXEL_BLEND32_OVER(Mul, mul)
VEMO_PIXEL_BLEND32_OVER(Div, div)
VEMO_PIXEL_BLEND32_OVER(Overlay, overlay)
VEMO_PIXEL_BLEND32_OVER(Screen, screen)
VEMO_PIXEL_BLEND32_OVER(Light, light)
VEMO_PIXEL_BLEND32_OVER(Dark, dark)
VEMO_PIXEL_BLEND32_OVER(Diff, diff)
VEMO_PIXEL_BLEND32_OVER(Exclusion, exclusion)
VEMO_PIXEL_BLEND32_OVER(Dodge, dodge)
VEMO_PIXEL_BLEND32_OVER(Burn, burn)
VEMO_PIXEL_BLEND32_OVER(LDodge, linearDodge)
VEMO_PIXEL_BLEND32_OVER(LBurn, linearBurn)
VEMO_PIXEL_BLEND32_OVER(SoftLight, softLight)
VEMO_PIXEL_BLEND32_OVER(HardLight, hardLight)
VEMO_PIXEL_BLEND32_OVER(Saturation, saturation)
VEMO_PIXEL_BLEND32_OVER(Color, color)
VEMO_PIXEL_BLEND32_OVER(Luminosity, luminosity)

#undef VEMO_PIXEL_BLEND32_OVER

inline void pixelBlend32HueOver(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::hueOver(dst, src, opacity);
}

inline void pixelBlend32InverseOver(uint32_t& dst, uint32_t src, unsigned opacity)
{
    TBlendModes<uint32_t>::inverseOver(dst, src, opacity);
}

// ---- Selection by op number.

using TPixelBlend32Func = TPixelBlendFunc<uint32_t>;

// The formula of a layer op 4..49; null for any other op.
TPixelBlend32Func pixelBlend32ForOp(TBlendOp op);

} // namespace vemo
