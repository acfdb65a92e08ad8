// The texture fill: a texture, turned and magnified, painted into a
// rectangle of a 32-, 8- or 1-bit tile image through an optional selection
// mask, repeating without end or once about the target origin.
//
// Every target pixel (x, y) maps to the texture position
//   u = uOrigin + x duDx + y duDy,  v = vOrigin + x dvDx + y dvDy   (16.16)
// from textureFillMapping: at angle 0 and zoom 1 pixel (x, y) takes texel
// (x + tw / 2, y + th / 2), so the texture's centre sits at the origin.
//
// Textures by kind:
// - 32-bit colour texels are painted as they are (alpha 0 paints nothing);
//   an 8-bit target takes 255 - luma at the texel's alpha, a 1-bit target
//   sets or clears the bit by the halftone at 255 - luma where the coverage
//   reaches 128.
// - 8-bit texels are coverages of black: 32-bit targets blend opaque black,
//   8-bit targets the value 255, 1-bit targets set bits by the halftone.
// - 1-bit texels are an 8-bit texel of 255 where set, nothing where clear.
// The coverage of a pixel is the mask value (255 without a mask; 0 or a
// position outside the mask leaves the pixel), scaled by the opacity.
//
// Only pixels inside the rectangle and the target change; the tiles they
// lie in are created beforehand on the calling thread, one work item per
// tile then runs on the parallel-for.
//
// Threads: the caller's; nobody may write the target meanwhile. The
// texture, mask and parameters are only read.
#pragma once

#include "core/progress.h"
#include "core/rect.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

class THalftone;

struct TTextureFill {
    int opacity = 255;
    double scale = 1.0; // of the pivot (below 1 only) and the texture offset
    int maskOffsetX = 0; // mask pixel of target pixel (x, y) is (x + dx, y + dy)
    int maskOffsetY = 0;
    int textureOffsetX = 0; // texels, turned with the angle
    int textureOffsetY = 0;
    double zoom = 1.0;  // texels advance by 1 / zoom per pixel
    double angle = 0.0; // radians
    bool smooth = false; // bilinear sampling of 32- and 8-bit textures
    bool wrap = true;    // repeat; off leaves pixels mapping outside alone
    int pivotX = 0;      // point the texture turns about, pixels
    int pivotY = 0;
    bool keepAlpha = false;             // 32-bit targets keep the pixel's alpha
    bool binarise = false;              // 8-bit targets: value and coverage 0 or 255
    bool transparentBackground = false; // 32-bit textures: black at their darkness
    double hueShift = 0.0;              // degrees added to the hue of 32-bit texels
    TProgressFunc progress = nullptr;

    void reset() { *this = TTextureFill(); }
};

// The whole-texel offset and the 16.16 affine mapping of a texture of the
// given size (sizes below 1 count as 1).
struct TTextureMapping {
    int offsetX = 0;
    int offsetY = 0;
    int uOrigin = 0;
    int vOrigin = 0;
    int duDx = 0;
    int dvDx = 0;
    int duDy = 0;
    int dvDy = 0;
};
TTextureMapping textureFillMapping(const TTextureFill& param, double textureWidth,
                                   double textureHeight);

// The target: exactly one of the three grids; rect in its coordinates.
struct TTextureTarget {
    CImageTile32* grid32 = nullptr;
    CImageTile8* grid8 = nullptr;
    CImageTile1* grid1 = nullptr;
};

// The hue shift of a 32-bit texture: each texel through HLS with the hue
// turned by param.hueShift, alpha kept. Textures of more than 65535 texels
// are not copied (hueShiftTooLarge): the fill then turns each texel it
// paints instead, with the same result. hueShiftTexture32 is false, with
// dst untouched, for such a texture or when dst cannot be sized; the
// IfNeeded form is also false when the shift is 0.
bool hueShiftTooLarge(int textureWidth, int textureHeight, const TTextureFill& param);
bool hueShiftTexture32(CImageTile32& dst, const CImageTile32& src, const TTextureFill& param);
bool hueShiftTexture32IfNeeded(CImageTile32& dst, const CImageTile32& src, const TTextureFill& param);
// One texel's colour with the hue turned by shift degrees.
uint32_t hueShiftTexel32(uint32_t texel, double shift);

void textureFillTile32(const TTextureTarget& target, const TRect& rect, const CImageTile8* mask,
                       const CImageTile32& texture, const TTextureFill& param,
                       const THalftone& halftone);
void textureFillBilinear(const TTextureTarget& target, const TRect& rect,
                         const CImageTile8* mask, const CImageTile8& texture,
                         const TTextureFill& param, const THalftone& halftone);
void textureFillNearest(const TTextureTarget& target, const TRect& rect, const CImageTile8* mask,
                        const CImageTile1& texture, const TTextureFill& param,
                        const THalftone& halftone);

} // namespace vemo
