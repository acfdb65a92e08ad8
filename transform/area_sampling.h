// Area sampling and scaled copies: shrinking an image by averaging every
// source pixel under a destination pixel instead of dropping pixels.
//
// The footprint of destination pixel (dx, dy) is [dx stepX, (dx + 1) stepX)
// by [dy stepY, (dy + 1) stepY) in 16.16 source pixels. Its first and last
// columns and rows count by their 8-bit coverage; a pixel the footprint only
// touches counts with the smallest weight (1/255 of a covered pixel), and a
// footprint cut by the image's right or bottom edge gives the last column or
// row its real coverage, so the edge pixels are never dropped. Grey values
// are the weighted mean; colours (32 and 64 bits) weight each colour by its
// pixel's alpha, so transparent pixels never darken an edge; 1-bit sources
// give an 8-bit coverage. A footprint whose pixels are all equal returns
// that value exactly (for colours: an alpha shared by all keeps that alpha).
// Outside the source reads 0; inside an absent tile its fill value.
//
// The scaled copies fill a rectangle of a destination tile image, already at
// its final size, with the whole source scaled onto that size. Kind 3 (area)
// runs one work item per destination tile on the parallel-for, every tile
// made before the run; the other kinds sample the footprint's centre
// (nearest) on the calling thread. Whole multiples (the same size included)
// always copy by nearest. Sources and destinations need at least 1 by 1
// pixels; an empty one makes every call a no-op.
#pragma once

#include "core/progress.h"
#include "core/rect.h"
#include "image/image1.h"
#include "image/image16.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

// ---- Area samplers. False (out 0) when the footprint starts past the
// source or the source is empty.

bool sampleAreaTile8(const CImageTile8& src, int64_t stepX, int64_t stepY, int x, int y,
                     uint8_t& out);
bool sampleAreaTile16(const CImageTile16& src, int64_t stepX, int64_t stepY, int x, int y,
                      uint16_t& out);
bool sampleAreaTile32(const CImageTile32& src, int64_t stepX, int64_t stepY, int x, int y,
                      uint32_t& out);
bool sampleAreaTile64(const CImageTile64& src, int64_t stepX, int64_t stepY, int x, int y,
                      uint64_t& out);
bool sampleAreaImage8(const CImage8& src, int64_t stepX, int64_t stepY, int x, int y,
                      uint8_t& out);
bool sampleAreaImage16(const CImage16& src, int64_t stepX, int64_t stepY, int x, int y,
                       uint16_t& out);
bool sampleAreaImage32(const CImage32& src, int64_t stepX, int64_t stepY, int x, int y,
                       uint32_t& out);
bool sampleAreaImage64(const CImage64& src, int64_t stepX, int64_t stepY, int x, int y,
                       uint64_t& out);
// The name the display code uses for screen images; a view is a CImage32.
inline bool sampleAreaImageView(const CImage32& view, int64_t stepX, int64_t stepY, int x, int y,
                                uint32_t& out)
{
    return sampleAreaImage32(view, stepX, stepY, x, y, out);
}
// Coverage 0..255 of the set pixels under the footprint.
bool sampleAreaTile1(const CImageTile1& src, int64_t stepX, int64_t stepY, int x, int y,
                     uint8_t& out);
bool sampleAreaImage1(const CImage1& src, int64_t stepX, int64_t stepY, int x, int y,
                      uint8_t& out);

// ---- Scaled copies between tile images of one depth. Always true; a
// destination tile that cannot be allocated keeps its fill value there.

bool scaleTile8Parallel(CImageTile8& dst, const CImageTile8& src, int x, int y, int w, int h,
                        int kind, TProgressFunc progress);
bool scaleTile16Parallel(CImageTile16& dst, const CImageTile16& src, int x, int y, int w, int h,
                         int kind, TProgressFunc progress);
bool scaleTile32Parallel(CImageTile32& dst, const CImageTile32& src, int x, int y, int w, int h,
                         int kind, TProgressFunc progress);
bool scaleTile64Parallel(CImageTile64& dst, const CImageTile64& src, int x, int y, int w, int h,
                         int kind, TProgressFunc progress);

// The scaled copy of the destination rectangle that a rectangle of the
// source lands on (one pixel wider and taller, for the cut edges).
bool scaleRectTile8(CImageTile8& dst, const CImageTile8& src, const TRect& rect, int kind,
                    TProgressFunc progress);
bool scaleRectTile16(CImageTile16& dst, const CImageTile16& src, const TRect& rect, int kind,
                     TProgressFunc progress);
bool scaleRectTile32(CImageTile32& dst, const CImageTile32& src, const TRect& rect, int kind,
                     TProgressFunc progress);
bool scaleRectTile64(CImageTile64& dst, const CImageTile64& src, const TRect& rect, int kind,
                     TProgressFunc progress);

// A 1-bit image scaled into 8-bit coverage (thumbnails): area coverage for
// kind 3, else 255 for a set pixel and 0 for a clear one at the footprint's
// centre. Always true.
bool scaleTile1ToImage8(CImage8& dst, const CImageTile1& src, int x, int y, int w, int h,
                        int kind, TProgressFunc progress);
bool scaleImage1ToImage8(CImage8& dst, const CImage1& src, int x, int y, int w, int h, int kind,
                         TProgressFunc progress);

} // namespace vemo
