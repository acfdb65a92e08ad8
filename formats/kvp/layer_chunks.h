// The pixel chunk of a layer in a kvp document: how a layer's tile grid is
// written into one PAC chunk and read back into the layer.
//
// The chunk a layer's "bin" attribute names holds, for a "binType" of "2",
// the document tile block of the layer's grid (image/tile_blocks.h), stored
// without PAC compression since every tile is compressed on its own. Any
// other "binType" marks a file of an older writer whose chunk holds row
// blocks of the same depth (formats/kvp/row_blocks.h), possibly deflated.
//
// Grids by kind: 64-bit layers the 64-bit grid, 32-bit and text layers the
// 32-bit grid, 16-bit layers the 16-bit grid, 8-bit the 8-bit grid, 1-bit
// the 1-bit grid. Folders, vector, pen and adjustment layers have no pixel
// chunk.
//
// The layer record writer compacts a raster layer's grid first
// (CMangaLayer::compactTiles: uniform tiles become fill values, transparent
// colours 0), so that uniform tiles of value 0 cost nothing in the file; a
// text layer's grid is written as it is.
#pragma once

#include "formats/kvp/kvp_options.h"

#include <string>

namespace vemo {

class CMangaLayer;
class CPacReader;
class CPacWriter;

// Writes the layer's pixel chunk under name at the end of the chunk file:
// a reserved header, the tile block streamed straight into the file, then
// the header filled in. True also when nothing was due: writeLayerPixels
// off, changedLayersOnly on for a layer neither changed nor pending a store,
// or a kind without pixels. False when the block or the header could not be
// written (the chunk file is then unusable; its close reports it too).
[[nodiscard]] bool writeLayerTiles(CPacWriter& writer, const std::string& name,
                                   const CMangaLayer& layer, const TKvpSaveParam& param);

// Reads a layer's pixels from the chunk named bin, as the layer's kind says,
// then resizes its reduced levels and, with buildCaches, rebuilds them and
// its content bounds and edge effect. Nothing at all while loadPixels is
// off.
//
// The caller has already sized a raster layer's grids to width by height
// (CMangaLayer::setCanvasSize) and applied the record's edge effect (which
// turns buildCaches on); a text layer's 32-bit grid is sized here.
//
// A missing chunk, or one without data, leaves the pixels empty, lists the
// layer's name in missingLayers and is no failure. False, the name listed
// too and the pixels left empty, when the size is out of range or does not
// match the grid, or the chunk is there but cannot be read or decoded
// (broken compression, a malformed tile block, row blocks cut short): the
// file is damaged and the loader should not open it as if it were whole.
// The reader is optional (null reads as a missing chunk).
[[nodiscard]] bool readLayerTiles(CMangaLayer& layer, int width, int height, const std::string& bin,
                                  const std::string& binType, CPacReader* reader,
                                  TKvpLoadParam& param, bool buildCaches);

// The reduced levels of the grid of the layer's kind sized for that grid
// (and emptied); nothing for kinds without pixels.
void resetLayerLevels(CMangaLayer& layer);
// Those levels rebuilt from the grid and compacted, the content bounds
// taken, then the edge effect redrawn.
void rebuildLayerLevels(CMangaLayer& layer);

} // namespace vemo
