// The layer stack of a kvp document: the "Layers" element of the XML part,
// one "Layer" element per layer, bottom layer first, and the naming of the
// layer chunks in the binary part.
//
//   <Layers active="2">
//     <Layer name="" width="" height="" mode="normal" alpha="255" id="1"
//            parentId="-1" [visible="false"] [ofsx=""] [ofsy=""] ...
//            binType="2" bin="layer0img" [kind attributes] type="32bpp">
//       [Material ...] [LayerMask ...] [S ...] [Pen ...] [Line ...]
//     </Layer>
//   </Layers>
//
// A layer's chunks are named by its stack index in this save: "layer" + i +
// "img" (pixels), "mask", "overlay" + n (materials), "vector" + n (objects).
// The "bin" attribute repeats the pixel chunk's name for every kind.
//
// Besides the kinds every writer of the format knew, 16-bit layers are
// stored as "16bpp" (a 16-bit tile block like a mask's) and adjustment
// layers as "adjust" (their property block alone): a reader that does not
// know these names skips the element, which is what it did with the empty
// type older writers gave these kinds.
//
// "lumi" (the luminous form of the add mode) is written in add mode and
// whenever it is set; a record without it reads as set in add mode and as
// unset otherwise, so every layer reads back as it was written.
//
// An 8-bit layer's halftone density value is also kept when its density
// type is not fixed, in kUnfixedDensityAttribute after the plain halftone
// attributes; the mask record carries the layer's edit target
// (mask_records.h).
//
// Reading never throws and never half-succeeds: a number that is not a
// number, a size or offset out of range, or a chunk that is present but
// damaged makes the read report failure, and the loader then drops the
// whole document it was building. The few attributes with a fallback of
// their own ("active", "halftoneLine", "halftoneDensityValue", and a layer
// "width" or "height" that is not a number or 0, which skips the element)
// keep it.
#pragma once

#include "core/progress.h"
#include "formats/kvp/kvp_options.h"

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;

namespace vemo {

class CMangaDoc;
class CMangaLayer;
class CPacReader;
class CPacWriter;

// An 8-bit layer whose halftone density type is 0 keeps a density value
// other than the default in this attribute (the plain records store one only
// with the fixed type); a reader sets the value from it and leaves the type.
constexpr const char* kUnfixedDensityAttribute = "halftoneDensityUnfixedValue";
constexpr int kDefaultHalftoneDensity = 10;

// "layer" + index + suffix: layerChunkName(3, "img") is "layer3img".
std::string layerChunkName(int index, const char* suffix);

// The stored "type" of a layer kind: "1bpp", "8bpp", "16bpp", "32bpp",
// "64bpp", "folder", "vector", "text", "pen", "adjust"; empty for a value
// outside the kinds. layerKindFromName is the inverse, 0 for other text.
std::string layerKindName(int type);
int layerKindFromName(const std::string& name);

// Halftone types 0 "none", 1 "circle", 2 "xline", 3 "yline"; other values
// have no name (empty). halftoneTypeFromName: -1 for other text.
std::string halftoneTypeName(int type);
int halftoneTypeFromName(const std::string& name);

// The chunk names one layer was read from: its pixel chunk ("bin") and its
// mask chunk (the "LayerMask" "bin"; empty without a mask). The fast save
// copies unchanged layers' chunks by these names, which need not follow the
// layer's index in the document that was read (elements can be skipped).
struct TKvpLayerChunks {
    int id = 0;        // the layer's id as the file gave it
    std::string image;
    std::string mask;
};

// Tile positions (128 by 128 cells of the layers' planes, all layers
// together) one document may describe. Every position costs a layer some
// two hundred bytes of tables before any pixel is stored, so a small file
// naming huge empty layers could otherwise exhaust memory; this allows 1024
// layers of 8192 square, or 64 of the largest canvas.
constexpr int64_t kKvpMaxDocumentTiles = int64_t(1) << 22;

// What reading the layer list reports back to the document loader.
struct TKvpLayersRead {
    int active = 0;            // the "active" index of the file
    int importedCount = 0;     // layers added
    int lastImportedId = -1;   // with importLayers: id of the last layer added
    int64_t tilePositions = 0; // of the layers added, against kKvpMaxDocumentTiles
};

// The tile clean-up before a layer's pixels are written: uniform tiles of
// the grid of its kind become fill values and transparent colours 0 (32- and
// 64-bit). Text layers are cleaned too, so that the layer in memory is the
// layer a reader gets back.
void cleanLayerTiles(CMangaLayer& layer);

// The layer's pixel chunk under name: the clean-up, then writeLayerTiles.
// The autosave writes its chunks through this as well.
[[nodiscard]] bool writeLayerPixelChunk(CPacWriter& writer, const std::string& name,
                                        CMangaLayer& layer, const TKvpSaveParam& param);

// A layer's pixel chunk that writeKvpLayers left for its caller to write
// (writeLayerPixelChunk) under name.
struct TKvpPendingPixels {
    CMangaLayer* layer = nullptr;
    std::string name;
};

// The pixel chunks of the pending layers, in order, as writeLayerPixelChunk
// writes each (the same bytes), but compressed ahead across layers on
// several threads while this thread writes. Progress (i, count) per chunk.
// False when any chunk could not be written.
[[nodiscard]] bool writeLayerPixelChunks(CPacWriter& writer,
                                         const std::vector<TKvpPendingPixels>& pending,
                                         const TKvpSaveParam& param);

// Appends the "Layers" element with every layer of doc to parent and the
// layers' chunks to the writer. Progress (i, count) per layer. False when
// any pixel, mask or material chunk could not be written; every layer is
// visited all the same, so the element is complete.
//
// With pending, the layers' pixel chunks are not written but listed there,
// in stack order, and no progress is reported (the pixels are the work).
[[nodiscard]] bool writeKvpLayers(CMangaDoc& doc, TiXmlElement* parent, CPacWriter& writer,
                                  const TKvpSaveParam& param,
                                  std::vector<TKvpPendingPixels>* pending = nullptr);

// Appends the layers of the "Layers" element to doc, each above the current
// layer, in file order. Ids and parents come from the file; with
// importLayers both are moved up by idBase (-1 parents stay) and each layer
// is fitted to doc's canvas. chunks (optional) receives one entry per layer
// added, in the order added. False for a damaged record (see above); doc
// then holds the layers added so far and is meant to be dropped. The
// records are read first; the layers' pixels are then read and decoded all
// together, on several threads (CLayerPixelReads), before this returns.
[[nodiscard]] bool readKvpLayers(CMangaDoc& doc, const TiXmlElement* layers, CPacReader* reader,
                                 TKvpLoadParam& param, int idBase, TProgressFunc progress,
                                 TKvpLayersRead& result, std::vector<TKvpLayerChunks>* chunks);

} // namespace vemo
