// Round dabs into tile images, one entry per pixel type. The entry looks at
// the radius only: dabs below 256 pixels are stamped on the calling thread
// by the small-dab stampers; larger ones are split into bands of whole rows
// that run the same row kernels on the parallel-for. Both paths write the
// same pixels and create the same tiles; only the work split differs.
//
// The large path creates every missing tile under the dab on the calling
// thread before any band starts (the row kernels create tiles without a
// lock), gives each band its own stamp state (the bands share the first
// band's soft table, which they only read), and builds the noise texture
// first when the dab dithers. When some tile cannot be had up front, the
// bands run one after another on the calling thread instead, where the row
// kernels' own creation is safe.
#pragma once

#include "draw/dab_geometry.h"
#include "draw/dab_paint.h"
#include "draw/dab_small.h"
#include "image/tile_image.h"

namespace vemo {

// Most bands a large dab is split into.
constexpr int kMaxDabBands = 8;

// One work item of the large-dab path: rows firstRow .. endRow - 1 of the
// target, stamped with the band's own stamp state. Nothing is owned.
template <class T>
struct TDabBand {
    using RowKernel = void (*)(CImageTile<T, 128>&, const CImageTile8*, const CImage8*,
                               const TDabStamp<T>&, int);

    TDabStamp<T>* stamp = nullptr;
    CImageTile<T, 128>* target = nullptr;
    const TDabTarget* context = nullptr;
    RowKernel rowKernel = nullptr;
    int firstRow = 0;
    int endRow = 0;
};

// The rows of band `band` (0 .. bands - 1) when `height` rows from `top` are
// cut into `bands` bands of equal height, the height first rounded up to a
// multiple of the band count. Bands past the last row are empty: both ends
// are then top + height.
void dabBandRows(int top, int height, int bands, int band, int& firstRow, int& endRow);

// ---- Entries: (paint record, tile image, dab, render context). True when
// the dab touched the tile image (its clipped bounds were not empty); false,
// with nothing touched, for a radius of 0 or less, one above kMaxDabRadius,
// a centre or radius that is not a number, or bounds outside the image.

bool drawDabTile1(const TDabPaint8& paint, CImageTile1& image, const TDabPoint& dab,
                  const TDabTarget& target);
bool drawDabTile8(const TDabPaint8& paint, CImageTile8& image, const TDabPoint& dab,
                  const TDabTarget& target);
bool drawDabTile16(const TDabPaint16& paint, CImageTile16& image, const TDabPoint& dab,
                   const TDabTarget& target);
bool drawDabTile32(const TDabPaint32& paint, CImageTile32& image, const TDabPoint& dab,
                   const TDabTarget& target);
// The normal blend keeping alpha, or source-over (overMode).
bool drawDabTile64(const TDabPaint64& paint, CImageTile64& image, const TDabPoint& dab,
                   const TDabTarget& target);
// Source-over whose alpha moves toward the colour's alpha by the weight.
bool drawDabTile64Over(const TDabPaint64& paint, CImageTile64& image, const TDabPoint& dab,
                       const TDabTarget& target);

// ---- The large path on its own, for any radius (the entries call it from
// 256 on). Same arguments and result as the entries.

bool drawLargeDabTile1(const TDabPaint8& paint, CImageTile1& image, const TDabPoint& dab,
                       const TDabTarget& target);
bool drawLargeDabTile8(const TDabPaint8& paint, CImageTile8& image, const TDabPoint& dab,
                       const TDabTarget& target);
bool drawLargeDabTile16(const TDabPaint16& paint, CImageTile16& image, const TDabPoint& dab,
                        const TDabTarget& target);
bool drawLargeDabTile32(const TDabPaint32& paint, CImageTile32& image, const TDabPoint& dab,
                        const TDabTarget& target);
bool drawLargeDabTile64(const TDabPaint64& paint, CImageTile64& image, const TDabPoint& dab,
                        const TDabTarget& target);
bool drawLargeDabTile64Over(const TDabPaint64& paint, CImageTile64& image,
                            const TDabPoint& dab, const TDabTarget& target);

} // namespace vemo
