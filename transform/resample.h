// Resampling of tile images and plain images: fills a rectangle of a destination with the
// whole source scaled corner to corner onto the destination's size, by one of
// four interpolation kinds. The rectangle only limits which destination
// pixels are computed, so a caller can scale just the part that holds content
// (the selection mask scales the bounds of its non-empty tiles) and leave the
// rest of the destination as it was.
//
// The destination comes first and already has its target size; the scale
// follows from the two sizes alone. Source and destination are different
// images. Positions are 16.16 fixed-point; they are held in 64 bits here so
// that sources of any size stay exact (the products of a coordinate and a
// step need more than 32 bits past 32767 source pixels).
//
// When the destination is a whole multiple of the source on both axes (same
// size included), every kind becomes nearest: enlargements by whole factors
// are pixel replication and same-size calls are copies.
//
// A tile-image destination is written through its pixel write, so a value
// equal to an absent tile's fill value leaves the tile absent; a tile that
// cannot be allocated loses its pixels and the operation goes on.
//
// Progress is reported after every row; the callback's answer is ignored, a
// resample always completes its rectangle. No state is kept between calls;
// no lock is taken.
#pragma once

#include "core/progress.h"
#include "core/rect.h"
#include "image/image16.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/tile_image.h"
#include "transform/area_sampling.h"
#include "transform/samplers.h"

#include <cstdint>

namespace vemo {

// Interpolation kinds: the sampling kinds of every transform. Any other value
// computes nothing (unless the whole-multiple rule turns it into nearest).
enum : int {
    kResampleNearest = kSampleNearest,
    kResampleBilinear = kSampleBilinear,
    kResampleBicubic = kSampleBicubic,
    kResampleArea = kSampleArea,
};

// Clipping and steps of a scaled copy. Clips (x, y, w, h) to the
// destination; then, when dstW and dstH are whole multiples of srcW and
// srcH, sets kind to nearest and the box steps trunc(src / dst x 65536);
// otherwise nearest and area get those box steps and every other kind the
// corner-to-corner steps trunc((src - 1) / (dst - 1) x 65536), 0 for a
// destination side below 2. False when nothing of the rectangle remains or a
// source side is below 1 (outputs are then unspecified).
[[nodiscard]] bool scaledCopySteps(int srcW, int srcH, int dstW, int dstH, int& x, int& y, int& w,
                                   int& h, int& kind, int64_t& stepX, int64_t& stepY);
// The same for two tile images of one depth.
[[nodiscard]] bool clipScaledCopy8(const CImageTile8& dst, const CImageTile8& src, int& x, int& y,
                                   int& w, int& h, int& kind, int64_t& stepX, int64_t& stepY);
[[nodiscard]] bool clipScaledCopy16(const CImageTile16& dst, const CImageTile16& src, int& x,
                                    int& y, int& w, int& h, int& kind, int64_t& stepX,
                                    int64_t& stepY);
[[nodiscard]] bool clipScaledCopy32(const CImageTile32& dst, const CImageTile32& src, int& x,
                                    int& y, int& w, int& h, int& kind, int64_t& stepX,
                                    int64_t& stepY);
[[nodiscard]] bool clipScaledCopy64(const CImageTile64& dst, const CImageTile64& src, int& x,
                                    int& y, int& w, int& h, int& kind, int64_t& stepX,
                                    int64_t& stepY);

// ---- Samplers (X, Y are 16.16 source positions)

// Bilinear and bicubic sampling are the transforms' own samplers
// (transform/samplers.h: sampleBilinearTile8, sampleBilinearImage8,
// cubicInterp8, sampleBicubicTile8, sampleBicubicImage8).

// Area averaging: transform/area_sampling.h (sampleAreaTile8, sampleAreaImage8).

// ---- Resampling

// Computes the destination pixels inside (x, y, w, h), clipped to the
// destination, from the whole source scaled to the destination's size with
// the interpolation kind; the other destination pixels stay untouched.
// progress may be null. False, with nothing written, only for a source
// without pixels (a side below 1); true otherwise, whatever the rectangle
// or kind.
bool resampleTileImage(CImageTile8& dst, const CImageTile8& src, int x, int y, int w, int h,
                       int kind, TProgressFunc progress);
bool resampleTileImage(CImageTile16& dst, const CImageTile16& src, int x, int y, int w, int h,
                       int kind, TProgressFunc progress);
bool resampleTileImage(CImageTile32& dst, const CImageTile32& src, int x, int y, int w, int h,
                       int kind, TProgressFunc progress);
bool resampleTileImage(CImageTile64& dst, const CImageTile64& src, int x, int y, int w, int h,
                       int kind, TProgressFunc progress);
bool resampleRegion(CImage8& dst, const CImageTile8& src, int x, int y, int w, int h, int kind,
                    TProgressFunc progress);
bool resampleRegion(CImage8& dst, const CImage8& src, int x, int y, int w, int h, int kind,
                    TProgressFunc progress);
bool resampleRegion(CImage16& dst, const CImageTile16& src, int x, int y, int w, int h, int kind,
                    TProgressFunc progress);
bool resampleRegion(CImage16& dst, const CImage16& src, int x, int y, int w, int h, int kind,
                    TProgressFunc progress);
// A screen image (CImageView) source is read through its own pixel access.
bool resampleRegion(CImage32& dst, const CImageTile32& src, int x, int y, int w, int h, int kind,
                    TProgressFunc progress);
bool resampleRegion(CImage32& dst, const CImage32& src, int x, int y, int w, int h, int kind,
                    TProgressFunc progress);
bool resampleRegion(CImage64& dst, const CImageTile64& src, int x, int y, int w, int h, int kind,
                    TProgressFunc progress);
bool resampleRegion(CImage64& dst, const CImage64& src, int x, int y, int w, int h, int kind,
                    TProgressFunc progress);

// ---- A source rectangle onto the destination

// The destination pixels that a source rectangle (x, y, w, h) reaches:
// (trunc(fx x), trunc(fy y), trunc(fx w) + 1, trunc(fy h) + 1) for the size
// ratios fx = dst / src; the extra pixel covers the far edges' truncation.
TRect scaledRectOf(const TRect& rect, double factorX, double factorY);

// Re-scales only the destination pixels that the source rectangle reaches,
// after a change inside that rectangle; every other destination pixel stays.
// The result is resampleTileImage's for that destination rectangle.
bool resampleRectTile8(CImageTile8& dst, const CImageTile8& src, const TRect& rect, int kind,
                       TProgressFunc progress);
bool resampleRectTile16(CImageTile16& dst, const CImageTile16& src, const TRect& rect, int kind,
                        TProgressFunc progress);
bool resampleRectTile32(CImageTile32& dst, const CImageTile32& src, const TRect& rect, int kind,
                        TProgressFunc progress);
bool resampleRectTile64(CImageTile64& dst, const CImageTile64& src, const TRect& rect, int kind,
                        TProgressFunc progress);

} // namespace vemo
