// The plot parameters of the polygon texture mapping and the texel plots:
// the per-pixel operation that writes one sampled texel into a destination
// pixel, one per pairing of texel type and destination type.
//
// Every plot takes (parameters, destination, x, y, texel, alpha), alpha being
// the mask value 1..255 (255 without a mask). Weights:
//   op   = d8(alpha x opacity), d8(n) = (n + 1 + ((n + 1) >> 8)) >> 8, the
//          product divided by 255 rounded down;
//   op16 = alpha x opacity, with the full 65025 raised to 65535.
// Tile-image plots go through the tile image's own pixel operations, so a
// pixel outside is dropped, an absent tile stays absent where the value to
// plot equals its fill value (and cannot change it), a new tile starts out
// holding its fill value, and a tile that cannot be allocated loses the
// pixel. Two threads must not plot into one absent tile at the same time.
#pragma once

#include "blend/div255.h"
#include "blend/pixel_color.h"
#include "image/image1.h"
#include "image/image16.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

// Passed unchanged through every quad, cell and mesh drawing.
struct TTexMapParam {
    uint32_t colour = 0xFF000000u; // painted by the plots that take only alpha or a bit
    int sampling = 0;              // TSampleKind: 0 nearest, 1 bilinear, 2 bicubic
    bool wrap = false;             // the source repeats (nearest and bilinear only)
    bool maxMode = false;          // plotTexelTile16From8 raises instead of blending
    int opacity = 255;             // 0..255, times the mask value
};
// The name the texel plots know the record by.
using TTexPlotParam = TTexMapParam;

namespace texel_plot_detail {

inline int clampByte(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

inline int weight8(const TTexMapParam& p, int alpha)
{
    return div255(clampByte(alpha) * clampByte(p.opacity));
}

inline int weight16(const TTexMapParam& p, int alpha)
{
    const int n = clampByte(alpha) * clampByte(p.opacity);
    return n == 65025 ? 65535 : n;
}

// The coverage by which an 8-bit plot moves its pixel towards 255.
inline int coverage8(const TTexMapParam& p, int texel, int alpha)
{
    int c = clampByte(texel);
    const int o = clampByte(p.opacity), a = clampByte(alpha);
    if (o != 255)
        c = div255(c * o);
    if (a != 255)
        c = div255(c * a);
    return c;
}

// The colour of the parameters with another alpha.
inline uint32_t withAlpha(const TTexMapParam& p, uint32_t alpha)
{
    return (alpha << 24) | (p.colour & 0x00FFFFFFu);
}

} // namespace texel_plot_detail

// ---- Plain destinations

inline void plotTexel32(const TTexMapParam& p, CImage32& dst, int x, int y, uint32_t texel,
                        int alpha)
{
    dst.blendPixel(x, y, texel, texel_plot_detail::weight8(p, alpha));
}

inline void plotTexel32From64(const TTexMapParam& p, CImage32& dst, int x, int y, uint64_t texel,
                              int alpha)
{
    plotTexel32(p, dst, x, y, color64To32(texel), alpha);
}

// The parameters' colour with the texel as its alpha.
inline void plotTexel32Alpha8(const TTexMapParam& p, CImage32& dst, int x, int y, uint8_t texel,
                              int alpha)
{
    plotTexel32(p, dst, x, y, texel_plot_detail::withAlpha(p, texel), alpha);
}

inline void plotTexel32Alpha16(const TTexMapParam& p, CImage32& dst, int x, int y, uint16_t texel,
                               int alpha)
{
    plotTexel32(p, dst, x, y, texel_plot_detail::withAlpha(p, uint32_t(texel) >> 8), alpha);
}

// Nothing below alpha 128; otherwise the parameters' colour, opaque where the
// bit is set and transparent where it is clear.
inline void plotTexel32Mask1(const TTexMapParam& p, CImage32& dst, int x, int y, uint8_t texel,
                             int alpha)
{
    if (alpha < 128)
        return;
    plotTexel32(p, dst, x, y, texel_plot_detail::withAlpha(p, (texel & 1) ? 255u : 0u), alpha);
}

inline void plotTexel64(const TTexMapParam& p, CImage64& dst, int x, int y, uint64_t texel,
                        int alpha)
{
    dst.blendPixelOver(x, y, texel, texel_plot_detail::weight16(p, alpha));
}

inline void plotTexel16(const TTexMapParam& p, CImage16& dst, int x, int y, uint16_t texel,
                        int alpha)
{
    dst.blendPixelKeepAlpha(x, y, texel, texel_plot_detail::weight16(p, alpha));
}

// The texel is coverage: the pixel moves towards 255 by it.
inline void plotTexel8(const TTexMapParam& p, CImage8& dst, int x, int y, uint8_t texel,
                       int alpha)
{
    const int c = texel_plot_detail::coverage8(p, texel, alpha);
    if (c != 0) // moving by 0 changes nothing
        dst.blendValue(x, y, 255, c);
}

// Sets the bit where the texel's bit is set and alpha is at least 128; never
// clears one.
inline void plotTexel1(const TTexMapParam&, CImage1& dst, int x, int y, uint8_t texel, int alpha)
{
    if (alpha >= 128 && (texel & 1))
        dst.setPixel(x, y, 1);
}

// ---- Tile destinations

inline void plotTexelTile32(const TTexMapParam& p, CImageTile32& dst, int x, int y,
                            uint32_t texel, int alpha)
{
    dst.blendPixel(x, y, texel, texel_plot_detail::weight8(p, alpha));
}

inline void plotTexelTile32From64(const TTexMapParam& p, CImageTile32& dst, int x, int y,
                                  uint64_t texel, int alpha)
{
    plotTexelTile32(p, dst, x, y, color64To32(texel), alpha);
}

// The parameters' colour with the texel as its alpha.
inline void plotTexelTile32Alpha8(const TTexMapParam& p, CImageTile32& dst, int x, int y,
                                  uint8_t texel, int alpha)
{
    plotTexelTile32(p, dst, x, y, texel_plot_detail::withAlpha(p, texel), alpha);
}

inline void plotTexelTile32Alpha16(const TTexMapParam& p, CImageTile32& dst, int x, int y,
                                   uint16_t texel, int alpha)
{
    plotTexelTile32(p, dst, x, y, texel_plot_detail::withAlpha(p, uint32_t(texel) >> 8), alpha);
}

// Nothing below alpha 128; otherwise the parameters' colour, opaque where the
// bit is set and transparent where it is clear.
inline void plotTexelTile32Mask1(const TTexMapParam& p, CImageTile32& dst, int x, int y,
                                 uint8_t texel, int alpha)
{
    if (alpha < 128)
        return;
    plotTexelTile32(p, dst, x, y, texel_plot_detail::withAlpha(p, (texel & 1) ? 255u : 0u),
                    alpha);
}

inline void plotTexelTile64(const TTexMapParam& p, CImageTile64& dst, int x, int y,
                            uint64_t texel, int alpha)
{
    dst.blendPixel(x, y, texel, texel_plot_detail::weight16(p, alpha));
}

inline void plotTexelTile64From32(const TTexMapParam& p, CImageTile64& dst, int x, int y,
                                  uint32_t texel, int alpha)
{
    plotTexelTile64(p, dst, x, y, color32To64(texel), alpha);
}

inline void plotTexelTile16(const TTexMapParam& p, CImageTile16& dst, int x, int y,
                            uint16_t texel, int alpha)
{
    dst.blendPixelKeepAlpha(x, y, texel, texel_plot_detail::weight16(p, alpha));
}

// Without maxMode the texel x 256 is blended in with op16. With maxMode the
// pixel is raised to texel x alpha (the opacity is not used) and never
// lowered; an absent tile is created only when that raises its fill value.
inline void plotTexelTile16From8(const TTexMapParam& p, CImageTile16& dst, int x, int y,
                                 uint8_t texel, int alpha)
{
    if (!p.maxMode) {
        dst.blendPixelKeepAlpha(x, y, uint16_t(texel * 256), texel_plot_detail::weight16(p, alpha));
        return;
    }
    if (unsigned(x) >= unsigned(dst.width) || unsigned(y) >= unsigned(dst.height))
        return;
    const uint16_t value = uint16_t(texel * texel_plot_detail::clampByte(alpha));
    const int col = x >> 7, row = y >> 7;
    CImage16* t = dst.tile(col, row);
    if (!t) {
        if (value <= dst.fillValue(col, row))
            return;
        t = dst.getOrCreateTile(col, row);
        if (!t)
            return;
    }
    if (value >= t->getPixel(x & 127, y & 127))
        t->setPixelUnchecked(x & 127, y & 127, value);
}

inline void plotTexelTile8(const TTexMapParam& p, CImageTile8& dst, int x, int y, uint8_t texel,
                           int alpha)
{
    const int c = texel_plot_detail::coverage8(p, texel, alpha);
    if (c != 0) // an absent tile stays absent when its fill value is 255
        dst.blendPixelKeepAlpha(x, y, 255, c);
}

inline void plotTexelTile1(const TTexMapParam&, CImageTile1& dst, int x, int y, uint8_t texel,
                           int alpha)
{
    if (alpha >= 128 && (texel & 1))
        dst.setPixel(x, y, 1);
}

} // namespace vemo
