#include "image/mip_chain.h"

namespace vemo {

template <>
bool CMipChain<CImage32>::rebuild()
{
    if (!base)
        return false;
    for (int i = 0; i < kLevelCount; ++i) {
        const CImage32* src = i == 0 ? base : levels[i - 1];
        CImage32* dst = levels[i];
        if (!src || !dst)
            continue;
        dst->fill(0);
        if (src->width == 1 && src->height == 1) {
            // One pixel among three empty ones: the colour stays, the
            // alpha is shared by the four.
            const uint32_t p = src->getPixel(0, 0);
            dst->setPixel(0, 0, (p & 0x00FFFFFFu) | (((p >> 24) >> 2) << 24));
            continue;
        }
        for (int y = 0; y < src->height; y += 2)
            for (int x = 0; x < src->width; x += 2) {
                const uint32_t v = src->average2x2Clamped(x, y);
                if (v != 0)
                    dst->setPixel(x / 2, y / 2, v);
            }
    }
    return true;
}

} // namespace vemo
