#include "blend/pixel_blend64.h"

namespace vemo {

namespace blend64_detail {

void hclBlend(uint64_t& dst, uint64_t src, unsigned opacity, THclPick pick, bool skipGrey)
{
    const uint32_t w = div65535(uint32_t(opacity) * uint32_t(src >> 48));
    if (w == 0)
        return;
    float hs, cs, ls, hd, cd, ld;
    rgbToHueChromaLuma64(dst, hd, cd, ld);
    if (skipGrey && hd == -1.0f)
        return;
    rgbToHueChromaLuma64(src, hs, cs, ls);
    float h = hd, c = cd, l = ld;
    switch (pick) {
    case kPickHue: h = hs; break;
    case kPickSaturation: c = cs; break;
    case kPickColor: h = hs; c = cs; break;
    case kPickLuminosity: l = ls; break;
    }
    int r, g, b;
    hueChromaLumaToRgb(h, c, l, 65535, r, g, b);
    const uint64_t d = dst;
    dst = pack(d & kAlphaMask, mix(uint32_t(r), chan(d, 32), w), mix(uint32_t(g), chan(d, 16), w),
               mix(uint32_t(b), chan(d, 0), w));
}

} // namespace blend64_detail

TPixelBlend64Func pixelBlend64ForOp(TBlendOp op)
{
    static constexpr TPixelBlend64Func kTable[] = {
        pixelBlend64Normal,         pixelBlend64Add,           pixelBlend64AddWeighted,
        pixelBlend64Sub,            pixelBlend64Mul,           pixelBlend64Div,
        pixelBlend64Overlay,        pixelBlend64Screen,        pixelBlend64Light,
        pixelBlend64Dark,           pixelBlend64Diff,          pixelBlend64Exclusion,
        pixelBlend64Dodge,          pixelBlend64Burn,          pixelBlend64LDodge,
        pixelBlend64LBurn,          pixelBlend64SoftLight,     pixelBlend64HardLight,
        pixelBlend64Hue,            pixelBlend64Saturation,    pixelBlend64Color,
        pixelBlend64Luminosity,     pixelBlend64Inverse,
        pixelBlend64NormalOver,     pixelBlend64AddOver,       pixelBlend64AddWeightedOver,
        pixelBlend64SubOver,        pixelBlend64MulOver,       pixelBlend64DivOver,
        pixelBlend64OverlayOver,    pixelBlend64ScreenOver,    pixelBlend64LightOver,
        pixelBlend64DarkOver,       pixelBlend64DiffOver,      pixelBlend64ExclusionOver,
        pixelBlend64DodgeOver,      pixelBlend64BurnOver,      pixelBlend64LDodgeOver,
        pixelBlend64LBurnOver,      pixelBlend64SoftLightOver, pixelBlend64HardLightOver,
        pixelBlend64HueOver,        pixelBlend64SaturationOver, pixelBlend64ColorOver,
        pixelBlend64LuminosityOver, pixelBlend64InverseOver,
    };
    static_assert(sizeof(kTable) / sizeof(kTable[0]) == kBlendInverseOver - kBlendNormal + 1,
                  "one formula per layer op");
    if (op < kBlendNormal || op > kBlendInverseOver)
        return nullptr;
    return kTable[op - kBlendNormal];
}

} // namespace vemo
