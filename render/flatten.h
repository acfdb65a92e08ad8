// The whole document through the band compositor, delivered in the form
// each caller needs: reference-colour maps for fills and the magic wand, a
// folder's raster contents alone for a transform, and animation frames with
// their base layer. The compositor's own flatten family (flattenToImage,
// flattenToTiles, ..., composeLayerToTiles) is declared with it in
// layer_compositor.h and implemented beside these in flatten.cpp.
//
// Bands are 128 canvas rows at origin 0, band i covering rows 128 i ..
// 128 i + 127. The parallel forms compose one band per job on the
// parallel-for, each job with its worker's slot; none of them may overlap
// another run on the same document, and the document must not change while
// they run.
#pragma once

#include "core/progress.h"
#include "core/rect.h"
#include "image/tile_image.h"

#include <cstdint>
#include <vector>

namespace vemo {

class CMangaDoc;
struct TRenderOptions;

// The reference-colour map: 0 where the merged picture matches the
// reference colour (within options.tolerance), 255 elsewhere, band by band
// into the 8-bit target at the document's width. With a rectangle only the
// bands meeting it (band i unless 128 i + 128 < rect y or 128 i > rect y +
// rect height). Progress as the parallel-for reports it.
void flattenToTilesParallel(CImageTile8& target, CMangaDoc& document, const TRenderOptions& options,
                            uint32_t referenceColour, const TRect* rect, TProgressFunc progress);

// Every band copied into the 32-bit target and, when given, its ink
// coverage (alpha x (255 - luma) / 255) into the 8-bit target; either target
// may be null. Each tile row of the 32-bit target is compacted once written.
void composeLayerParallel(CImageTile32* target32, CImageTile8* target8, CMangaDoc& document,
                          const TRenderOptions& options, TProgressFunc progress);

// Only for a folder: its raster contents composited alone, as a transform
// captures them, without the folder's own opacity. The 32-bit target is
// emptied and sized to the document; the options are the defaults with a
// transparent background, the folder as root and raster layers only. Any
// other layer, or an index outside the stack, does nothing (the targets are
// left untouched).
void renderLayerSolo(int layerIndex, CImageTile32& target32, CImageTile8* target8,
                     CMangaDoc& document, TProgressFunc progress);

// The frame at position in the frame list (layer indices, bottom frame
// first) into the target: a hidden frame gives the empty image of the
// document's size; otherwise the frame layer alone (composeLayerToTiles),
// laid over the base layer when the animation's base-layer option is on
// and the base is another, visible layer of the stack. A position or frame
// layer outside the list or stack does nothing.
void renderAnimationFrame(CImageTile32& target, CMangaDoc& document, const std::vector<int>& frames,
                          int position, int baseLayerIndex);

} // namespace vemo
