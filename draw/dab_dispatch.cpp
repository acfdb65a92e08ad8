/*
 * Checks a dab, cuts its rectangle to the image and runs a row kernel over the rows that are left,
 * on this thread or split over parallel bands. The 64-bit entries go through drawDab; the others
 * call the small stampers or the large path directly. Both paths here meet in stampBand. Order
 * matters on the large path: tiles and noise first, then the stamps, then the bands, and finish
 * after the last band.
 */
#include "draw/dab_dispatch.h"

#include "core/parallel_for.h"
#include "draw/dab_noise.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace vemo {

namespace {

template <class T>
using TRowKernel = typename TDabBand<T>::RowKernel;

// A radius of 0 or less, one past the cap, or not a number draws nothing.
bool acceptDab(const TDabPoint& dab)
{
    // Written as two positive comparisons because both are false for a radius that is not a
    // number. The centre is checked later, by dabTileBounds.
    return dab.radius > 0.0 && dab.radius <= kMaxDabRadius;
}

// setRow comes first because the kernel reads the stamp it has just moved to this row. The stamp
// changes with each row, so two bands that run at once must not share one.
template <class T>
void stampBand(const TDabBand<T>& band)
{
    for (int row = band.firstRow; row < band.endRow; ++row) {
        band.stamp->setRow(row, *band.context);
        band.rowKernel(*band.target, band.context->mask, band.context->texture, *band.stamp,
                       row);
    }
}

template <class T>
void bandWorker(void* param)
{
    int slot = 0, batchSize = 0, itemId = 0;
    auto* band = static_cast<TDabBand<T>*>(
        static_cast<TParallelFuncParam*>(param)->get(slot, batchSize, itemId));
    if (band)
        stampBand(*band);
}

// Gives every cell under the bounds (clipped to the image, so inside the
// grid) its tile; false when some tile could not be had.
template <class T>
bool createTilesUnder(CImageTile<T, 128>& image, const TRect& bounds)
{
    TRect cells = bounds;
    cells.toCells(128);
    // A failure does not stop the loop, so the fallback on one thread finds as many tiles in place
    // as could be had.
    bool ok = true;
    for (int r = cells.y; r < cells.y + cells.height; ++r)
        for (int c = cells.x; c < cells.x + cells.width; ++c)
            if (!image.getOrCreateTileChecked(c, r))
                ok = false;
    return ok;
}

template <class T>
bool drawSmallDab(const TDabPaint<T>& paint, CImageTile<T, 128>& image, const TDabPoint& dab,
                  const TDabTarget& target, TRowKernel<T> rowKernel)
{
    if (!acceptDab(dab))
        return false;
    TRect bounds;
    if (!dabTileBounds(dab, image, bounds))
        return false;
    // The large path with a single band: one stamp is prepared for the whole rectangle, run here
    // and finished. The kernel may create tiles as it goes, since no other band of this dab runs
    // beside it.
    TDabStamp<T> stamp;
    stamp.prepare(paint, dab, bounds);
    TDabBand<T> band;
    band.stamp = &stamp;
    band.target = &image;
    band.context = &target;
    band.rowKernel = rowKernel;
    band.firstRow = bounds.y;
    band.endRow = bounds.y + bounds.height;
    stampBand(band);
    stamp.finish();
    return true;
}

template <class T>
bool drawLargeDab(const TDabPaint<T>& paint, CImageTile<T, 128>& image, const TDabPoint& dab,
                  const TDabTarget& target, TRowKernel<T> rowKernel)
{
    if (!acceptDab(dab))
        return false;
    TRect bounds;
    if (!dabTileBounds(dab, image, bounds))
        return false;
    // n indexes stamps below, which has kMaxDabBands entries, so it must not go above that.
    const int n = clampWorkerCount(kMaxDabBands);

    // Only the rows the dab covers get tiles, as on the small path: the
    // rounding of the height to the band count adds no rows of its own.
    const bool tilesReady = createTilesUnder(image, bounds);
    if (paint.noise)
        (void)noiseTexturePixels(); // built here, never first by a band

    // Each band has its own stamp for the per-row fields; the soft table and
    // its lookup, which the bands only read, are built once by the first.
    std::array<TDabStamp<T>, kMaxDabBands> stamps;
    std::vector<TDabBand<T>> bands;
    bands.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        TDabBand<T> band;
        dabBandRows(bounds.y, bounds.height, n, i, band.firstRow, band.endRow);
        // A dab with fewer rows than bands leaves the last ones empty: 5 rows over 8 bands give 5
        // bands of one row.
        if (band.firstRow >= band.endRow)
            continue;
        // Band 0 is the first to get here, as the clipped rectangle has at least one row. It
        // builds the table that the later bands take over through prepareBand.
        if (bands.empty())
            stamps[size_t(i)].prepare(paint, dab, bounds);
        else
            stamps[size_t(i)].prepareBand(paint, dab, bounds, *bands.front().stamp);
        band.stamp = &stamps[size_t(i)];
        band.target = &image;
        band.context = &target;
        band.rowKernel = rowKernel;
        bands.push_back(band);
    }

    if (tilesReady) {
        std::vector<void*> items(bands.size());
        for (size_t i = 0; i < bands.size(); ++i)
            items[i] = &bands[i];
        // job, items, bands and stamps live in this frame and finish follows at once, so the code
        // relies on parallelFor returning after the last band is done.
        TParallelJob job(&bandWorker<T>);
        job.threadRequest = n;
        parallelFor(&job, items);
    } else {
        // Some cell has no tile: a band reaching it would create it without
        // a lock, so the bands take turns on this thread instead.
        for (const TDabBand<T>& band : bands)
            stampBand(band);
    }
    // Runs over the whole array, so stamps that no band prepared are finished too. It waits for
    // the bands because they read the first stamp's table.
    for (TDabStamp<T>& stamp : stamps)
        stamp.finish();
    return true;
}

// A radius that is not a number fails the isLargeDab test and lands on the small path, where
// acceptDab turns it away.
template <class T>
bool drawDab(const TDabPaint<T>& paint, CImageTile<T, 128>& image, const TDabPoint& dab,
             const TDabTarget& target, TRowKernel<T> rowKernel)
{
    if (isLargeDab(dab))
        return drawLargeDab<T>(paint, image, dab, target, rowKernel);
    return drawSmallDab<T>(paint, image, dab, target, rowKernel);
}

} // namespace

// Works in 64 bits, as the start of a late band may pass the int range, and cuts both ends at the
// last row. From top 10, 10 rows in 4 bands get a band height of (10 + 3) / 4 = 3: rows 10-12,
// 13-15, 16-18 and 19. A band count below 1 counts as 1, a negative height as 0.
void dabBandRows(int top, int height, int bands, int band, int& firstRow, int& endRow)
{
    const int64_t n = std::max(bands, 1);
    const int64_t h = std::max(height, 0);
    const int64_t bandHeight = (h + n - 1) / n; // (rounded-up height) / n
    const int64_t end = int64_t(top) + h;
    const int64_t first = std::min(end, int64_t(top) + int64_t(band) * bandHeight);
    firstRow = int(first);
    endRow = int(std::min(end, first + bandHeight));
}

// ---- Entries

bool drawDabTile1(const TDabPaint8& paint, CImageTile1& image, const TDabPoint& dab,
                  const TDabTarget& target)
{
    if (isLargeDab(dab))
        return drawLargeDabTile1(paint, image, dab, target);
    return stampDabTile1(paint, image, dab, target);
}

bool drawDabTile8(const TDabPaint8& paint, CImageTile8& image, const TDabPoint& dab,
                  const TDabTarget& target)
{
    if (isLargeDab(dab))
        return drawLargeDabTile8(paint, image, dab, target);
    return stampDabTile8(paint, image, dab, target);
}

bool drawDabTile16(const TDabPaint16& paint, CImageTile16& image, const TDabPoint& dab,
                   const TDabTarget& target)
{
    if (isLargeDab(dab))
        return drawLargeDabTile16(paint, image, dab, target);
    return stampDabTile16(paint, image, dab, target);
}

bool drawDabTile32(const TDabPaint32& paint, CImageTile32& image, const TDabPoint& dab,
                   const TDabTarget& target)
{
    if (isLargeDab(dab))
        return drawLargeDabTile32(paint, image, dab, target);
    return stampDabTile32(paint, image, dab, target);
}

bool drawDabTile64(const TDabPaint64& paint, CImageTile64& image, const TDabPoint& dab,
                   const TDabTarget& target)
{
    // The two 64-bit entries differ only in the row kernel they pass down; the dab's checks,
    // bounds and bands are the same.
    return drawDab<CImage64>(paint, image, dab, target, stampDabRowsTile64);
}

bool drawDabTile64Over(const TDabPaint64& paint, CImageTile64& image, const TDabPoint& dab,
                       const TDabTarget& target)
{
    return drawDab<CImage64>(paint, image, dab, target, stampDabRowsTile64Over);
}

// ---- The large path

bool drawLargeDabTile1(const TDabPaint8& paint, CImageTile1& image, const TDabPoint& dab,
                       const TDabTarget& target)
{
    return drawLargeDab<CImage1>(paint, image, dab, target, stampDabRowsTile1);
}

bool drawLargeDabTile8(const TDabPaint8& paint, CImageTile8& image, const TDabPoint& dab,
                       const TDabTarget& target)
{
    return drawLargeDab<CImage8>(paint, image, dab, target, stampDabRowsTile8);
}

bool drawLargeDabTile16(const TDabPaint16& paint, CImageTile16& image, const TDabPoint& dab,
                        const TDabTarget& target)
{
    return drawLargeDab<CImage16>(paint, image, dab, target, stampDabRowsTile16);
}

bool drawLargeDabTile32(const TDabPaint32& paint, CImageTile32& image, const TDabPoint& dab,
                        const TDabTarget& target)
{
    return drawLargeDab<CImage32>(paint, image, dab, target, stampDabRowsTile32);
}

bool drawLargeDabTile64(const TDabPaint64& paint, CImageTile64& image, const TDabPoint& dab,
                        const TDabTarget& target)
{
    return drawLargeDab<CImage64>(paint, image, dab, target, stampDabRowsTile64);
}

bool drawLargeDabTile64Over(const TDabPaint64& paint, CImageTile64& image,
                            const TDabPoint& dab, const TDabTarget& target)
{
    return drawLargeDab<CImage64>(paint, image, dab, target, stampDabRowsTile64Over);
}

} // namespace vemo
