// Small round dabs into tile images: one dab rasterised row by row in integer
// fixed point. A stamper checks the dab, prepares its per-dab state (the
// stamp) and runs the row kernel of its pixel type over every row of the
// dab's clipped bounds, top to bottom. Per pixel the kernel works out the
// coverage (a hard edge, sub-sampled where the pixel straddles it, or the
// soft table of TDabKernel), weights it by the selection mask, dithers it
// against the noise texture, multiplies it by the texture, and writes the
// pixel by the rule of its depth. Every tile cell under the bounds is
// created (from its fill value) as the row reaches it, also where the dab
// leaves the pixels unchanged; cells beyond the bounds are never touched.
//
// Fixed point: the edge test and the soft table work in eighths of a pixel,
// sub-samples in 1/m pixel (m the paint record's subdivisions). All squared
// distances and table indices are 64-bit, so dabs of any accepted radius
// (up to kMaxDabRadius) have a whole rim.
//
// Row kernels may run at the same time on different rows when each caller
// has its own stamp and every tile cell under the dab already exists (the
// kernels create missing tiles without a lock).
//
// Speed: a row kernel first works out, exactly, the columns of its row the
// dab can cover (outside them every pixel would be skipped) and, for hard
// dabs, the columns the inner radius covers wholly; it then walks the row's
// tile cells, creating each, and visits only the covered columns with one
// tile line per cell. Soft dabs step the squared distance along the row by
// additions and read the weight from the stamp's lookup by squared
// distance; rim pixels count their sub-samples per sample row, whose half
// widths the row works out once. Divisions left per pixel: the source-over
// mix of two different colours, and the soft index of a stray radius past
// kMaxDabRadius. The pixels are those of the plain per-pixel rule.
#pragma once

#include "blend/dab_kernel.h"
#include "draw/dab_geometry.h"
#include "draw/dab_noise.h"
#include "draw/dab_paint.h"
#include "image/tile_image.h"

#include <cstdint>
#include <vector>

namespace vemo {

// The per-dab state of the row kernels, for tiles of the plain pixel type T
// (CImage1 .. CImage64). It points to the paint record and the clipped
// bounds (both the caller's, alive while the stamp is used) and owns its
// kernel; a band stamp of a large dab reads another stamp's instead
// (`shared`).
template <class T>
struct TDabStamp {
    using Paint = TDabPaint<T>;
    using Pixel = typename CImageTile<T, 128>::Pixel;

    double x = 0.0;
    double y = 0.0;
    double radius = 0.0;
    int64_t centreX8 = 0;       // trunc(8 x)
    int64_t centreY8 = 0;       // trunc(8 y)
    int64_t cornerX8 = 0;       // per row: 8 x0 - centreX8
    int64_t cornerY8 = 0;       // per row: 8 row - centreY8
    int maskX = 0;              // per row: x0 + offsetX
    int maskY = 0;              // per row: row + offsetY
    int64_t radius8Squared = 0; // trunc(8 r)^2
    int64_t inner8Squared = 0;  // trunc(8 (r - 2))^2 when r > 2, else 0
    int subdivisions = 1;       // from the paint record, at least 1
    int stepX = 1;
    int stepY = 1;
    int64_t radiusSub = 0;      // trunc(r m)
    int64_t radiusSubSquared = 0;
    int64_t centreXSub = 0;     // trunc(x m)
    int64_t centreYSub = 0;
    bool maxMode = false;
    int valueOpacity = 0;       // value * opacity / 255 (8-bit max mode)
    bool tiny = false;          // r <= 3
    Pixel value = 0;
    TDabKernel kernel;          // built only for soft dabs
    int indexScale = 0;         // trunc(4 r)
    const Paint* paint = nullptr;
    const TRect* bounds = nullptr;
    // The soft table looked up by squared distance: entry d2 >> weightShift
    // is the table value the index rule gives for d2. Made for dabs whose
    // range of d2 >> weightShift is small (weightShift 0 for tiny dabs, else
    // 8), so a pixel costs one lookup instead of a 64-bit division; empty
    // for larger dabs, and for dabs with fewer pixels than entries (tiny
    // ones), which take the index from weightDivisor instead.
    std::vector<int> softWeights;
    int weightShift = 8;
    // The index rule's divisor (radius8Squared >> weightShift) and its
    // reciprocal: index = ((d2 >> weightShift) * indexScale * weightMagic)
    // >> weightMagicShift, exact for every d2 under the dab. weightMagic 0
    // (only a stray radius past kMaxDabRadius, whose numerators could pass
    // 2^61): the index is divided.
    int64_t weightDivisor = 0;
    uint64_t weightMagic = 0;
    int weightMagicShift = 0;
    // Another stamp of the same dab whose kernel and lookup the row kernels
    // read instead of this stamp's own (the bands of a large dab build them
    // once), or null. Not owned; it outlives every row run with this stamp.
    const TDabStamp* shared = nullptr;

    TDabStamp() { kernel.resetCache(); }
    TDabStamp(const TDabStamp&) = delete;
    TDabStamp& operator=(const TDabStamp&) = delete;

    // Fills the stamp for a dab whose clipped bounds are `bounds`, and builds
    // the soft table (full value: the opacity) when the paint record says
    // soft. Sub-sample counts and steps below 1 read as 1.
    void prepare(const Paint& paintRecord, const TDabPoint& dab, const TRect& clippedBounds);
    // The same fill for another band of the dab `first` was prepared for
    // (same paint record, dab and bounds), without a kernel of its own: it
    // reads first's, which must stay prepared while this stamp is used.
    void prepareBand(const Paint& paintRecord, const TDabPoint& dab,
                     const TRect& clippedBounds, const TDabStamp& first);
    // The per-row fields for row `row` under the context's mask offset.
    void setRow(int row, const TDabTarget& target);
    // Frees the soft table.
    void finish()
    {
        kernel.clear();
        softWeights.clear();
        shared = nullptr;
    }
    // The soft table and its lookup by squared distance as the row kernels
    // read them: the shared stamp's when there is one.
    const TDabKernel& softKernel() const { return shared ? shared->kernel : kernel; }
    const std::vector<int>& softLookup() const
    {
        return shared ? shared->softWeights : softWeights;
    }

private:
    // Every field but the kernel and the lookup.
    void prepareGeometry(const Paint& paintRecord, const TDabPoint& dab,
                         const TRect& clippedBounds);
};

// ---- Stampers: false (nothing touched) for a radius of 0 or less, one above
// kMaxDabRadius, or empty clipped bounds; else every row is run and true.

bool stampDabTile1(const TDabPaint8& paint, CImageTile1& image, const TDabPoint& dab,
                   const TDabTarget& target);
bool stampDabTile8(const TDabPaint8& paint, CImageTile8& image, const TDabPoint& dab,
                   const TDabTarget& target);
bool stampDabTile16(const TDabPaint16& paint, CImageTile16& image, const TDabPoint& dab,
                    const TDabTarget& target);
bool stampDabTile32(const TDabPaint32& paint, CImageTile32& image, const TDabPoint& dab,
                    const TDabTarget& target);

// ---- Row kernels: paint row `row` of the stamp's bounds. The caller sets the
// stamp's per-row fields first (setRow). The mask and texture may be null;
// the 1-bit and 32-bit kernels do not read the texture, and the 64-bit over
// kernel does not dither.

// The bit set to value bit 0.
void stampDabRowsTile1(CImageTile1& image, const CImageTile8* mask, const CImage8* texture,
                       const TDabStamp<CImage1>& stamp, int row);
// Interpolation, alpha union or maximum.
void stampDabRowsTile8(CImageTile8& image, const CImageTile8* mask, const CImage8* texture,
                       const TDabStamp<CImage8>& stamp, int row);
void stampDabRowsTile16(CImageTile16& image, const CImageTile8* mask, const CImage8* texture,
                        const TDabStamp<CImage16>& stamp, int row);
// The normal blend keeping alpha, or source-over (overMode).
void stampDabRowsTile32(CImageTile32& image, const CImageTile8* mask, const CImage8* texture,
                        const TDabStamp<CImage32>& stamp, int row);
void stampDabRowsTile64(CImageTile64& image, const CImageTile8* mask, const CImage8* texture,
                        const TDabStamp<CImage64>& stamp, int row);
// Source-over whose alpha moves toward the colour's alpha by the weight.
void stampDabRowsTile64Over(CImageTile64& image, const CImageTile8* mask,
                            const CImage8* texture, const TDabStamp<CImage64>& stamp, int row);

} // namespace vemo
