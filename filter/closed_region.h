// Regions with the gaps in their outline closed: the area a bucket fill or
// an automatic selection takes when small breaks in the line art around the
// seed should not let it leak out.
//
// The work goes in three stages over 8-bit masks of the reference's size:
// 1. the barrier: 255 on every reference pixel not like the seed, 0 on the
//    rest (the markSeedMismatch family);
// 2. the closing: the barrier grown by the gap size g and shrunk by g - 1
//    (square forms, the image border not eating in), which bridges breaks
//    of up to 2g pixels; the first region is the flood of that closed
//    barrier from the seed; the allowed mask is the closed barrier united
//    with the first region, shrunk by 1; the bank mask is the barrier near
//    the first region closed with radius 2, minus the barrier itself (the
//    small fillets the closing adds beside the lines);
// 3. the flood of the barrier from the seed held inside the allowed mask,
//    which then floods on into the bank pixels that touch it.
//
// Like the seed (tolerance in 8-bit units, a negative one counting as 0):
// 1-bit pixels equal; 8-bit values within the tolerance, 16-bit within 256
// times it; colours by colorOutsideTolerance (and its 64-bit form), every
// fully transparent colour reading as 0, as the plain flood fills read it.
//
// Near the seed: the search runs in a window of tiles around the seed,
// grown where the region comes near its cut sides, so a small region costs
// its surroundings rather than the whole picture; the region is the one the
// whole picture gives. The references given directly are only tested where
// a window needs them.
//
// Failure: false when the gap size is below 1, the seed lies outside, or
// memory for a mask runs out; the region then holds nothing useful.
//
// Threads: on the calling thread, except the grows and shrinks, which run
// their tile rows on the parallel-for.
#pragma once

#include "core/rect.h"
#include "draw/flood_fill.h"
#include "image/tile_image.h"

namespace vemo {

// 255 into the barrier wherever the reference is not like its own pixel at
// (x, y) (0 when that lies outside). The two grids share their origin; the
// barrier may be larger, its positions outside the reference reading as the
// reference's default value. A uniform reference tile is tested once and
// makes a uniform barrier tile.
void markSeedMismatch1(const CImageTile1& ref, CImageTile8& barrier, int x, int y);
void markSeedMismatch8(const CImageTile8& ref, CImageTile8& barrier, int x, int y, int tolerance);
void markSeedMismatch16(const CImageTile16& ref, CImageTile8& barrier, int x, int y,
                        int tolerance);
void markSeedMismatch32(const CImageTile32& ref, CImageTile8& barrier, int x, int y,
                        int tolerance);
void markSeedMismatch64(const CImageTile64& ref, CImageTile8& barrier, int x, int y,
                        int tolerance);

// Stage 2: the allowed mask and the bank mask (both made here, of the
// barrier's size) for gap size g >= 1.
[[nodiscard]] bool prepareGapClosing(int x, int y, const CImageTile8& barrier,
                                     CImageTile8& allowed, CImageTile8& bank, int g);

// The bank mask from the barrier and the first region (cleared on return):
// the barrier kept only in tiles next to the first region's, grown and
// shrunk by the radius, minus the barrier.
[[nodiscard]] bool buildBankMask(const CImageTile8& barrier, CImageTile8& firstRegion,
                                 CImageTile8& bank, int radius);

// Stage 3: the flood of the barrier from (x, y) held inside the allowed
// mask and spreading on into the bank, marking the region with 255.
[[nodiscard]] bool floodFillMultiRefAt(int x, int y, const TRect* limit, const CImageTile8& barrier,
                                       const CImageTile8& allowed, const CImageTile8& bank,
                                       CImageTile8& region, TFloodFillStats& stats);

// Stages 2 and 3: the region (an empty mask of the barrier's size) marked
// with 255, runs held inside the limit rectangle when one is given. The
// barrier is cleared on return.
[[nodiscard]] bool floodFillClosingGaps(int x, int y, const TRect* limit, CImageTile8& barrier,
                                        CImageTile8& region, int g);

namespace closed_region_detail {

// floodFillClosingGaps over the whole barrier at once, without the window:
// the reference the windowed search is held to.
[[nodiscard]] bool floodFillClosingGapsWhole(int x, int y, const TRect* limit,
                                             CImageTile8& barrier, CImageTile8& region, int g);

} // namespace closed_region_detail

// All three stages over a reference given directly (the region is sized to
// it).
[[nodiscard]] bool closedRegionImage32(const CImageTile32& ref, int x, int y,
                                       CImageTile8& region, int tolerance, int g);
[[nodiscard]] bool closedRegionImage1(const CImageTile1& ref, int x, int y, CImageTile8& region,
                                      int g);

} // namespace vemo
