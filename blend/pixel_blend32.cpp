#include "blend/pixel_blend32.h"

namespace vemo {

namespace blend32_detail {

void hclBlend(uint32_t& dst, uint32_t src, unsigned opacity, THclPick pick, bool skipGrey)
{
    const int w = div255(int(opacity) * int(src >> 24));
    if (w == 0)
        return;
    float hs, cs, ls, hd, cd, ld;
    rgbToHueChromaLuma32(dst, hd, cd, ld);
    if (skipGrey && hd == -1.0f)
        return;
    rgbToHueChromaLuma32(src, hs, cs, ls);
    float h = hd, c = cd, l = ld;
    switch (pick) {
    case kPickHue: h = hs; break;
    case kPickSaturation: c = cs; break;
    case kPickColor: h = hs; c = cs; break;
    case kPickLuminosity: l = ls; break;
    }
    int r, g, b;
    hueChromaLumaToRgb(h, c, l, 255, r, g, b);
    const uint32_t d = dst;
    dst = pack(d & 0xFF000000u, mix(r, chan(d, 16), w), mix(g, chan(d, 8), w), mix(b, chan(d, 0), w));
}

} // namespace blend32_detail

TPixelBlend32Func pixelBlend32ForOp(TBlendOp op)
{
    static constexpr TPixelBlend32Func kTable[] = {
        pixelBlend32Normal,         pixelBlend32Add,           pixelBlend32AddWeighted,
        pixelBlend32Sub,            pixelBlend32Mul,           pixelBlend32Div,
        pixelBlend32Overlay,        pixelBlend32Screen,        pixelBlend32Light,
        pixelBlend32Dark,           pixelBlend32Diff,          pixelBlend32Exclusion,
        pixelBlend32Dodge,          pixelBlend32Burn,          pixelBlend32LDodge,
        pixelBlend32LBurn,          pixelBlend32SoftLight,     pixelBlend32HardLight,
        pixelBlend32Hue,            pixelBlend32Saturation,    pixelBlend32Color,
        pixelBlend32Luminosity,     pixelBlend32Inverse,
        pixelBlend32NormalOver,     pixelBlend32AddOver,       pixelBlend32AddWeightedOver,
        pixelBlend32SubOver,        pixelBlend32MulOver,       pixelBlend32DivOver,
        pixelBlend32OverlayOver,    pixelBlend32ScreenOver,    pixelBlend32LightOver,
        pixelBlend32DarkOver,       pixelBlend32DiffOver,      pixelBlend32ExclusionOver,
        pixelBlend32DodgeOver,      pixelBlend32BurnOver,      pixelBlend32LDodgeOver,
        pixelBlend32LBurnOver,      pixelBlend32SoftLightOver, pixelBlend32HardLightOver,
        pixelBlend32HueOver,        pixelBlend32SaturationOver, pixelBlend32ColorOver,
        pixelBlend32LuminosityOver, pixelBlend32InverseOver,
    };
    static_assert(sizeof(kTable) / sizeof(kTable[0]) == kBlendInverseOver - kBlendNormal + 1,
                  "one formula per layer op");
    if (op < kBlendNormal || op > kBlendInverseOver)
        return nullptr;
    return kTable[op - kBlendNormal];
}

} // namespace vemo
