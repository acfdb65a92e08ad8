// The references that the bucket fill and the automatic selection close
// gaps on: barriers of a layer's edit target (in layer coordinates, or
// placed on the canvas at the layer's exact pixel offset) and of the merged
// image, and the closed regions found on them (filter/closed_region.h).
//
// A barrier holds 255 where the reference is not like its pixel at the
// seed; it is made by the caller, empty and of the size named.
//
// Threads: on the thread that runs the controller; the document must not
// change meanwhile. The merged forms compose the picture through the
// document's merged-row cache, which they empty before and after.
#pragma once

#include "core/rect.h"
#include "image/tile_image.h"

namespace vemo {

class CMangaDoc;
class CMangaEvent;
class CMangaLayer;

// The barrier of the layer's edit target in its own coordinates: its pixels
// (64, 32, 8 or 1 bits; a 32-bit layer's materials as they show over
// them) or, while the mask is edited, the mask's 16-bit values. Other kinds
// give no barrier.
void buildLayerBarrier(const CMangaLayer& layer, CImageTile8& barrier, int x, int y,
                       int tolerance);

// The same placed on a canvas-sized barrier at the edit target's offset,
// pixel for pixel; the seed is in canvas coordinates and the canvas outside
// the grid reads as empty.
void buildLayerBarrierOnCanvas(const CMangaLayer& layer, CImageTile8& barrier, int x, int y,
                               int tolerance);

// The barrier of the merged image (canvas-sized); with selectionBarrier the
// current selection's coverage is added to it, so that selected pixels
// count as barrier. False when a merged row cannot be had.
[[nodiscard]] bool buildMergedBarrier(CMangaDoc& document, CImageTile8& barrier, int x, int y,
                                      int tolerance, bool selectionBarrier);

// The barrier of the merged image for the bucket: a plain flood of the
// merged image finds the region like the seed first; while its bounds stay
// under 2048 by 2048 pixels only the cells next to it are composed and
// compared (the barrier elsewhere stays empty, which no closed region can
// reach), else the whole image is, as buildMergedBarrier does.
[[nodiscard]] bool buildMergedBarrierNear(CMangaDoc& document, CImageTile8& barrier, int x,
                                          int y, int tolerance);

// The closed region on the merged image, compared exactly, with the gap size
// of the automatic selection (canvas-sized region).
[[nodiscard]] bool closedRegionMergedForSelect(CMangaEvent* controller, int x, int y,
                                               CImageTile8& region, bool selectionBarrier);
// The closed region on the merged image with the bucket's tolerance and gap
// size, held inside the limit rectangle when one is given.
[[nodiscard]] bool closedRegionMerged(CMangaEvent* controller, int x, int y, CImageTile8& region,
                                      const TRect* limit);
// The closed region on the layer's edit target with the automatic
// selection's tolerance and gap size; the seed is in layer coordinates and
// the region's size sets the barrier's.
[[nodiscard]] bool closedRegionLayer(CMangaEvent* controller, int x, int y,
                                     const CMangaLayer& layer, const TRect* limit,
                                     CImageTile8& region);

// The region like the seed (in layer coordinates) on the layer's edit
// target, by a plain flood or, with a gap size above 0, with the gaps
// closed; the region is sized to the edit target's grid. False for a seed
// outside the grid and for kinds without pixels to flood (16-bit, folder,
// vector, text, pen and adjustment layers).
[[nodiscard]] bool layerRegion(const CMangaLayer& layer, int x, int y, int tolerance, int gapSize,
                               CImageTile8& region);

// The plain flood of the layer's edit target placed on the canvas at its
// exact offset: the region (made canvas-sized here) of pixels like the one
// at canvas (x, y), runs held inside the limit rectangle when one is given.
// False for a seed outside the canvas or the grid, and for kinds without
// pixels to flood.
[[nodiscard]] bool layerRegionOnCanvas(const CMangaLayer& layer, int canvasWidth,
                                       int canvasHeight, int x, int y, int tolerance,
                                       const TRect* limit, CImageTile8& region);

} // namespace vemo
