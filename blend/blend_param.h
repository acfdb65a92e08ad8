#pragma once

#include <cstdint>

#include "blend/blend_op.h"
#include "blend/div255.h"
#include "core/rect.h"

namespace vemo {

class CImage8;
struct TDabKernel;

// How a texture modulates coverage (textureMode of the blend records, the
// dab and polygon fills, and a brush stroke's texture operation); any other
// value leaves the coverage alone.
enum TTextureMode : int32_t {
    kTextureModeMix = 0,      // toward coverage times texel by the strength
    kTextureModeSubtract = 1, // the inverted texel scaled by the strength
    kTextureModeMultiply = 2, // by the texel, then by the strength
};

// The parameter record every span function and region blend takes. There are
// four forms that differ only in the types of opacity and colour: the narrow
// form for 1-bit and 8-bit destinations (TBlendParam8, with TBlendParam1 as
// its 1-bit constructor), the 16-bit, the 32-bit and the 64-bit form. Span
// functions read the record and never write it; only the row-wise region
// blends write x, y and touched.
template <typename TOpacity, typename TColor, TOpacity kFullOpacity, TColor kDefaultColor>
struct TBlendParamT {
    using opacity_type = TOpacity;
    using color_type = TColor;

    // Scratch row of a tile-image source to use; -1 means slot 0.
    int slot = -1;
    TBlendOp op = kBlendCopy;
    TOpacity opacity = kFullOpacity;
    // Mix colours in gamma 1.8 space where the span function supports it.
    uint8_t gammaMix = 0;
    // The colour or value painted through a coverage or mask source
    // (a 1-bit destination uses bit 0).
    TColor color = kDefaultColor;
    // Op 61 leaves the destination alone where the source equals it.
    TColor keyColor = 0;
    // Op 63's reference colour and tolerance (below 2: exact comparison).
    uint32_t keyColor32 = 0;
    int tolerance = 1;
    // Optional coverage modulation; not owned.
    const CImage8* texture = nullptr;
    int textureMode = kTextureModeSubtract; // TTextureMode
    int textureStrength = 255;  // 0..255
    int textureOffsetX = 0;
    int textureOffsetY = 0;
    // Optional radial attenuation by a dab profile; not owned.
    const TDabKernel* falloff = nullptr;
    // Destination position of the row being blended.
    int x = 0;
    int y = 0;
    // Destination points blended by a row-wise region blend.
    TRect touched;

    // The scratch row index a tile-image source should use.
    int slotIndex() const { return slot < 0 ? 0 : slot; }
};

// Narrow form: 8-bit opacity and value (8-bit destinations; default 255).
using TBlendParam8 = TBlendParamT<uint8_t, uint8_t, 255, 255>;

// The narrow form made for a 1-bit destination: colour 1. It is a
// TBlendParam8 in every other respect and binds to it.
struct TBlendParam1 : TBlendParam8 {
    TBlendParam1() { color = 1; }
};

// 16-bit destinations: opacity and value 65535.
using TBlendParam16 = TBlendParamT<uint16_t, uint16_t, 65535, 65535>;

// 32-bit destinations: 8-bit opacity, colour 0xAARRGGBB, opaque black.
using TBlendParam32 = TBlendParamT<uint8_t, uint32_t, 255, 0xFF000000u>;

// 64-bit destinations: 16-bit opacity, colour of four 16-bit channels
// (blue lowest), opaque black.
using TBlendParam64 = TBlendParamT<uint16_t, uint64_t, 65535, 0xFFFF000000000000ull>;

// Modulates a coverage value v (0..255) by the texel t with the param's
// textureMode and textureStrength k: mix toward t * v by k, subtract the
// inverted texel scaled by k, multiply by t and scale the product by k; any
// other mode leaves v.
constexpr int applyTextureToCoverage(int v, int t, int mode, int k)
{
    switch (mode) {
    case kTextureModeMix:
        return div255((255 - k) * v + k * div255(t * v));
    case kTextureModeSubtract: {
        int c = 255 - t;
        if (k != 255)
            c = div255(c * k);
        return c < v ? v - c : 0;
    }
    case kTextureModeMultiply: {
        const int m = div255(t * v);
        return k == 255 ? m : div255(k * m);
    }
    default:
        return v;
    }
}

} // namespace vemo
