// Polygon texture mapping: fills a destination polygon of three or four
// vertices with texels fetched from a source at texture coordinates
// interpolated across it, writing each through the plot of its pairing
// (transform/texel_plot.h). Whole-layer quads, triangles and the cells of
// mesh, bilinear and perspective subdivisions are all drawn this way.
//
// Rasterisation: destination pixel (i, j) covers [i, i + 1) x [j, j + 1) and
// is drawn when its centre lies in the polygon: on row j the scanline
// y = j + 0.5 meets the edges (in order 0-1, 1-2, ..., last-0; upper end
// included, lower excluded), the first two crossings at different x bound
// the row's only span, and a pixel is drawn when its centre lies in
// [xLeft, xRight). A concave polygon therefore draws, per row, only the span
// between its first two distinct crossings. u and v are linear along the
// edges and along each span (no perspective division), so callers subdivide
// into small cells where they need more.
//
// Texel fetch by param->sampling, u = 0 being the left edge of the source:
//   0 nearest: the pixel containing (u, v); with wrap the source repeats.
//   1 bilinear: the bilinear sampler at (u - 0.5, v - 0.5) (wrapped with
//     wrap; 64-bit sources have no wrapped sampler and sample unwrapped);
//     1-bit sources read the pixel containing (u - 0.5, v - 0.5), wrapped
//     with wrap.
//   2 bicubic: the bicubic sampler at (u - 0.5, v - 0.5), never wrapped;
//     1-bit sources as for 1 without wrap.
//   Other values draw nothing.
// Outside the source a texel is 0 (absent tiles give their fill value).
//
// Mask: an optional 8-bit tile image in destination coordinates; a mask
// value of 0 leaves the pixel, any other value is the plot's alpha. Without
// a mask the alpha is 255.
//
// Every member returns 0 when the polygon holds fewer than 3 vertices (or
// param or polygon is null) and draws nothing; otherwise 1, whether or not a
// pixel was drawn. Rows that cannot be drawn sensibly are skipped: both ends
// left of 0 or right of the width, or a texture slope above 1000 source
// pixels per destination pixel. A polygon with a vertex position that is not
// finite draws nothing. Texture positions are held in 64-bit fixed point, so
// far or steep coordinates cannot overflow.
//
// The caller owns every image, the mask and the polygon; nothing is kept
// between calls and nothing is allocated, so calls into different
// destinations may run at once and share a source. One destination tile
// image is drawn from one thread at a time (the plots create tiles without a
// lock).
#pragma once

#include "image/image1.h"
#include "image/image16.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/tile_image.h"
#include "transform/tex_quad.h"
#include "transform/texel_plot.h"

namespace vemo {

// Tile sources into tile destinations (transform commits, previews, brush
// stamps, material lists and image objects).
int mapTextureTile1ToTile1(const TTexMapParam* param, CImageTile1& dst, const CImageTile1& src,
                           const CImageTile8* mask, const TTexQuad* quad);
int mapTextureImage8ToTile8(const TTexMapParam* param, CImageTile8& dst, const CImage8& src,
                            const CImageTile8* mask, const TTexQuad* quad);
int mapTextureTile8ToTile8(const TTexMapParam* param, CImageTile8& dst, const CImageTile8& src,
                           const CImageTile8* mask, const TTexQuad* quad);
int mapTextureImage8ToTile16(const TTexMapParam* param, CImageTile16& dst, const CImage8& src,
                             const CImageTile8* mask, const TTexQuad* quad);
int mapTextureTile16ToTile16(const TTexMapParam* param, CImageTile16& dst,
                             const CImageTile16& src, const CImageTile8* mask,
                             const TTexQuad* quad);
int mapTextureTile1ToTile32(const TTexMapParam* param, CImageTile32& dst, const CImageTile1& src,
                            const CImageTile8* mask, const TTexQuad* quad);
int mapTextureTile8ToTile32(const TTexMapParam* param, CImageTile32& dst, const CImageTile8& src,
                            const CImageTile8* mask, const TTexQuad* quad);
int mapTextureTile16ToTile32(const TTexMapParam* param, CImageTile32& dst,
                             const CImageTile16& src, const CImageTile8* mask,
                             const TTexQuad* quad);
int mapTextureTile64ToTile32(const TTexMapParam* param, CImageTile32& dst,
                             const CImageTile64& src, const CImageTile8* mask,
                             const TTexQuad* quad);
int mapTextureImage32ToTile32(const TTexMapParam* param, CImageTile32& dst, const CImage32& src,
                              const CImageTile8* mask, const TTexQuad* quad);
int mapTextureTile32ToTile32(const TTexMapParam* param, CImageTile32& dst,
                             const CImageTile32& src, const CImageTile8* mask,
                             const TTexQuad* quad);
int mapTextureImage32ToTile64(const TTexMapParam* param, CImageTile64& dst, const CImage32& src,
                              const CImageTile8* mask, const TTexQuad* quad);
int mapTextureTile64ToTile64(const TTexMapParam* param, CImageTile64& dst,
                             const CImageTile64& src, const CImageTile8* mask,
                             const TTexQuad* quad);

// Plain destinations: drawing images into a screen image, and the per-tile
// transform jobs, which draw a polygon moved by minus a tile's origin into
// that tile's 128 x 128 work image.
int mapTextureImage32ToImage32(const TTexMapParam* param, CImage32& dst, const CImage32& src,
                               const CImageTile8* mask, const TTexQuad* quad);
int mapTextureTile1ToImage1(const TTexMapParam* param, CImage1& dst, const CImageTile1& src,
                            const CImageTile8* mask, const TTexQuad* quad);
int mapTextureTile8ToImage8(const TTexMapParam* param, CImage8& dst, const CImageTile8& src,
                            const CImageTile8* mask, const TTexQuad* quad);
int mapTextureTile16ToImage16(const TTexMapParam* param, CImage16& dst, const CImageTile16& src,
                              const CImageTile8* mask, const TTexQuad* quad);
int mapTextureTile32ToImage32(const TTexMapParam* param, CImage32& dst, const CImageTile32& src,
                              const CImageTile8* mask, const TTexQuad* quad);
int mapTextureTile64ToImage64(const TTexMapParam* param, CImage64& dst, const CImageTile64& src,
                              const CImageTile8* mask, const TTexQuad* quad);

// The whole of source drawn as one quad: scaled, turned by angle (radians,
// clockwise on screen) about the source point (pivotX, pivotY), which lands
// on (x, y); flip mirrors the footprint about the vertical through x while
// the picture inside stays unmirrored. The result of the quad's mapping, 0
// for a null image.
int drawImageToQuad(const TTexMapParam* param, CImage32* destination, double x, double y,
                    double angle, double scale, bool flip, const CImage32* source, double pivotX,
                    double pivotY);

} // namespace vemo
