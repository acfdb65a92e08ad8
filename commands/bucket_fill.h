// The bucket: the connected area under a click filled with the drawing
// colour, or erased, under one record "Fill (Bucket)" ("Fill Mask (Bucket)"
// while the mask is edited).
//
// The region is found on the merged image (reference 0) or on the current
// layer's edit target placed on the canvas at its exact offset (reference
// 1), with the paint state's bucket tolerance, by a plain flood or, with a
// gap size above 0, with the gaps closed (commands/fill_regions.h); a
// selection holding anything limits it to the selection's bounds and then
// to its coverage. The region is grown or shrunk by the bucket's expansion
// (-3..3), its edge smoothed when the bucket antialiases, and painted by
// the coverage fill of the target (commands/coverage_fill.h).
//
// Threads: where the bucket tool runs, as every edit command.
#pragma once

#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

class CMangaEvent;
class CMangaLayer;

// One click at canvas (x, y): false, nothing recorded, for a hidden, locked
// or non-raster layer, a click outside a selection that holds anything,
// a seed outside the canvas or reference, or a kind without pixels to
// flood; then nothing is begun. Otherwise the work is a long operation
// (flag 1) of the interface's hooks, with the idle hook called after a
// plain flood. fillValue 0 erases. The painted region (after growing and
// smoothing) is ORed into dragMask when one is given (canvas-sized), so a
// drag can tell what it filled already.
bool bucketFill(CMangaEvent* controller, int x, int y, uint32_t fillValue, int reference,
                CImageTile8* dragMask);

// The two references with the gaps closed (commands/fill_regions.h): the
// merged image, or the layer given as a barrier on the canvas. The region
// is painted through bucketFillCommand and ORed into dragMask, when one is
// given; false when no region was found or nothing was recorded. limit,
// when given, bounds the region (the selection's bounds).
bool bucketFillMergedClosing(CMangaEvent* controller, int x, int y, uint32_t fillValue,
                             const TRect* limit, CImageTile8* dragMask);
bool bucketFillLayerClosing(CMangaEvent* controller, int x, int y, uint32_t fillValue,
                            const CMangaLayer& layer, const TRect* limit, CImageTile8* dragMask);

// The edit command proper: the region (canvas-sized, changed in place by
// the growing and smoothing) painted into the current layer's edit target.
// False when nothing was recorded.
bool bucketFillCommand(CMangaEvent* controller, CImageTile8& region, uint32_t fillValue);

} // namespace vemo
