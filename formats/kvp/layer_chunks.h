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

#include "core/pac_container.h"
#include "formats/kvp/kvp_options.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

class CMangaLayer;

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
// layer's name in missingLayers and is no failure. So is a chunk that is
// there but damaged: a tile block keeps every tile that still decodes
// (the others stay as they were), a chunk that cannot be read at all or
// row blocks that do not decode leave the pixels empty; the layer is
// listed all the same, and the caller that shows the document must not
// treat it as its file's whole picture. False, the name listed too, when
// the size is out of range or does not match the grid (the pixels left
// empty); false, param's noMemory set and the name not listed, when memory
// ran out while reading or decoding (the document is not to be opened). The reader is optional (null reads as a missing chunk).
//
// With later, the chunk of a raster layer that is there is only looked up:
// reading, decoding and the levels wait for later.runAll, which does them
// for all layers at once (text layers are read at once all the same).
// Whatever can be told without the pixels (sizes, a missing chunk) is told
// here as without later.
class CLayerPixelReads;
[[nodiscard]] bool readLayerTiles(CMangaLayer& layer, int width, int height, const std::string& bin,
                                  const std::string& binType, CPacReader* reader,
                                  TKvpLoadParam& param, bool buildCaches,
                                  CLayerPixelReads* later = nullptr);

// The pixel reads of a document's layers, gathered while the layer records
// are read and then run together: every layer's chunk read and decoded, on
// as many threads as there are layers to share (and the tiles of a large
// layer shared out as well), each layer's reduced levels and caches built
// by the worker that read it, right after its pixels (a 32-bit layer's
// from each tile as it is decoded). Each read touches only its own layer. The layers
// and the reader must outlive the reads; a reads object dropped before
// runAll simply leaves its layers unread.
class CLayerPixelReads {
public:
    CLayerPixelReads() = default;
    CLayerPixelReads(const CLayerPixelReads&) = delete;
    CLayerPixelReads& operator=(const CLayerPixelReads&) = delete;

    bool empty() const { return m_reads.empty(); }
    // Runs the layer's read now, if it has one waiting, for a step that
    // needs its pixels before the others are read. False when memory ran
    // out; a damaged layer is told by runAll.
    [[nodiscard]] bool runNow(const CMangaLayer& layer);

    // Runs every read still waiting. The names of the layers whose pixels
    // were damaged (kept as far as they could be read, as readLayerTiles
    // says) go to missingLayers, in the order they were queued; the load
    // goes on. False when memory ran out, or would: the pixels still to be
    // read, their stored tiles and reduced levels, and a quarter of that
    // again (64 MB at least) to work in, are held against imageMemoryCap
    // before any is read, a tile stored in one colour counted as the value
    // it is held as (the document is not to be opened; param's noMemory is
    // set and a layer memory ran out on is not listed). param's neededBytes
    // gets the sum held against the cap, whether it fits or not. Each layer's
    // time goes into its layerTimes entry. Nothing is left waiting
    // afterwards.
    [[nodiscard]] bool runAll(TKvpLoadParam& param);

    // One read (its worker is internal).
    struct TRead {
        CMangaLayer* layer = nullptr;
        const CPacReader* reader = nullptr;
        TPacHeader header{};
        int64_t dataOffset = 0;
        bool rowBlocks = false;  // an older writer's row blocks, else a tile block
        bool buildCaches = false;
        bool done = false;
        bool ok = true;          // read whole
        bool noMemory = false;   // memory ran out on it
        int32_t ms = 0;
        size_t timesIndex = 0;   // the layer's layerTimes entry, once there
    };

private:
    friend bool readLayerTiles(CMangaLayer&, int, int, const std::string&, const std::string&,
                               CPacReader*, TKvpLoadParam&, bool, CLayerPixelReads*);
    std::vector<TRead> m_reads;
};

// The reduced levels of the grid of the layer's kind sized for that grid
// (and emptied); nothing for kinds without pixels.
void resetLayerLevels(CMangaLayer& layer);
// Those levels rebuilt from the grid and compacted, the content bounds
// taken, then the edge effect redrawn.
void rebuildLayerLevels(CMangaLayer& layer);

} // namespace vemo
