// The free transform: a source drawn into a destination turned by an angle
// and scaled about a centre, every destination pixel mapped back to a 16.16
// source position and sampled there (0 nearest, 1 bilinear, 2 bicubic; any
// other kind computes nothing).
//
// Destination pixel (X, Y) shows the source at
//   u = cx + 0.5 + px cos a - py sin a,   v = cy + 0.5 + px sin a + py cos a
// with px = ox + (X - W / 2) sx / scale and py = oy + (Y - H / 2) sy / scale
// (W / 2 and H / 2 in integer division; (sx, sy) the axis factors, (1, 1)
// when null). With y pointing down a positive angle turns the content
// counter-clockwise on the screen. Each row starts afresh and positions are
// held in 64 bits, clamped far outside the source, so no scale or size
// overflows them. A scale of 0 draws nothing.
//
// The plain-image members overwrite (under nearest, a pixel that maps outside
// the source keeps its value; under the interpolating kinds it becomes what
// the sampler gives there, 0 far outside); transformImageView and the tile
// members composite: a sample of 0 is skipped, 8- and 16-bit samples are
// stored, 32- and 64-bit ones drawn over with straight-alpha source-over. The
// tile members create a destination tile only for a sample that differs from
// the cell's fill value, so the empty corners of a turned layer stay without
// tiles; a tile that cannot be allocated drops its pixels. Progress is
// reported after every row by the members that take it; the answer is
// ignored.
#pragma once

#include "core/progress.h"
#include "core/rect.h"
#include "image/image32.h"
#include "image/image8.h"
#include "image/tile_image.h"

#include <vector>

namespace vemo {

// The point turned about the origin by the angle (radians).
void rotatePoint(TPointD& p, double angle);
// Every point turned about (cx, cy); cosine and sine computed once.
void rotatePoints(std::vector<TPointD>& points, double cx, double cy, double angle);

void transformImage8(CImage8& dst, const CImage8& src, double angle, double scale, int kind,
                     const double* axis, int x, int y, int w, int h, double cx, double cy,
                     double ox, double oy);
void transformImage32(CImage32& dst, const CImage32& src, double angle, double scale, int kind,
                      const double* axis, int x, int y, int w, int h, double cx, double cy,
                      double ox, double oy);
void transformImageView(CImage32& dst, const CImage32& src, double angle, double scale, int kind,
                        const double* axis, int x, int y, int w, int h, double cx, double cy,
                        double ox, double oy, TProgressFunc progress);

// One band of rows of a plain-image transform, for the parallel-for.
struct TTransformBand {
    CImage8* dst8 = nullptr; // the 8-bit pair, or
    const CImage8* src8 = nullptr;
    CImage32* dst32 = nullptr; // the 32-bit pair
    const CImage32* src32 = nullptr;
    double angle = 0, scale = 1;
    int kind = 0;
    const double* axis = nullptr;
    int x = 0, y = 0, w = 0, h = 0;
    double cx = 0, cy = 0, ox = 0, oy = 0;
    int rowsPerBand = 0; // the splitter's bookkeeping; the workers ignore it
    int bandIndex = 0;
};
void transformImageBand(TTransformBand& band, int slot);
// Parallel-for task bodies: the item is one TTransformBand (8- or 32-bit pair).
void transformImage8Worker(void* param);
void transformImage32Worker(void* param);
// Cuts a whole-destination call into bands of rows for the workers: with
// H / 128 >= 2 and two or more workers, n = min(H / 128, workers) bands of
// ceil(H / n) rows (the last one takes what is left), each the full width;
// otherwise the one band it was given. Every row starts afresh, so the bands
// draw exactly the pixels of one call.
std::vector<TTransformBand> splitTransformBands(const TTransformBand& whole, int height,
                                                int workers);
// One whole-destination call (the band's rectangle is the destination's),
// run in those bands on the parallel-for while multi-threading is enabled
// and the destination is tall enough, else on the calling thread.
void transformImageInBands(const TTransformBand& whole);

void transformTile8(CImageTile8& dst, const CImageTile8& src, double angle, double scale, int kind,
                    const double* axis, int x, int y, int w, int h, double cx, double cy,
                    double ox, double oy, TProgressFunc progress);
// 1-bit images turn by nearest only: another kind draws nothing.
void transformTile1(CImageTile1& dst, const CImageTile1& src, double angle, double scale, int kind,
                    const double* axis, int x, int y, int w, int h, double cx, double cy,
                    double ox, double oy, TProgressFunc progress);
void transformTile16(CImageTile16& dst, const CImageTile16& src, double angle, double scale,
                     int kind, const double* axis, int x, int y, int w, int h, double cx,
                     double cy, double ox, double oy, TProgressFunc progress);
void transformTile32(CImageTile32& dst, const CImageTile32& src, double angle, double scale,
                     int kind, const double* axis, int x, int y, int w, int h, double cx,
                     double cy, double ox, double oy, TProgressFunc progress);
void transformTile64(CImageTile64& dst, const CImageTile64& src, double angle, double scale,
                     int kind, const double* axis, int x, int y, int w, int h, double cx,
                     double cy, double ox, double oy, TProgressFunc progress);

} // namespace vemo
