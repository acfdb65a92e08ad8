/*
 * Blends one pixel by taking hue, chroma or luma from the source and the rest from the
 * destination, converting back to RGB and mixing the result in by weight.
 */
#include "blend/pixel_blend_depth.h"

namespace vemo {

namespace blend_depth_detail {

template <class TPixel>
void hclBlend(TPixel& dst, TPixel src, unsigned opacity, THclPick pick, bool skipGrey)
{
    using D = TBlendDepth<TPixel>;
    using C = typename D::Channel;
    const C w = weight(src, opacity);
    if (w == 0)
        return;
    float hs, cs, ls, hd, cd, ld;
    D::toHueChromaLuma(dst, hd, cd, ld);
    // The raw hue is tested here, before pick can replace it with the source's.
    if (skipGrey && hd == -1.0f)
        return;
    D::toHueChromaLuma(src, hs, cs, ls);
    float h = hd, c = cd, l = ld;
    switch (pick) {
    case kPickHue:
        h = hs;
        break;
    case kPickSaturation:
        c = cs;
        break;
    case kPickColor:
        h = hs;
        c = cs;
        break;
    case kPickLuminosity:
        l = ls;
        break;
    }
    int r, g, b;
    hueChromaLumaToRgb(h, c, l, int(D::kMax), r, g, b);
    const TPixel d = dst;
    // The destination's alpha bits are carried over unchanged; w acts on the three colour channels
    // alone.
    dst = pack(TPixel(d & D::kAlphaMask), mix<TPixel>(C(r), chan(d, D::kShiftR), w),
               mix<TPixel>(C(g), chan(d, D::kShiftG), w), mix<TPixel>(C(b), chan(d, 0), w));
}

template void hclBlend(uint32_t&, uint32_t, unsigned, THclPick, bool);
template void hclBlend(uint64_t&, uint64_t, unsigned, THclPick, bool);

} // namespace blend_depth_detail

} // namespace vemo
