// A layer's mask in a kvp document: its settings as the "LayerMask" child of
// the layer's "Layer" element, its pixels as one chunk of the binary part
// ("layer", the layer's stack index in this save, "mask": layer0mask).
//
//   <LayerMask width="" height="" [ofsx=""] [ofsy=""] [link="false"]
//              [enabled="false"] binType="2" bin="layer0mask"
//              [editTarget="1"]/>
//
// Attributes holding their default (offset 0, linked, enabled) are left out.
// "editTarget" is "1" when edits go to the mask rather than the layer's
// pixels; it comes last so that readers which do not know it pass it over,
// and a reader takes it only for an enabled mask ("0" also reads, anything
// else keeps the layer's edit target).
// Missing "width" and "height" read as 1. The chunk, by "binType":
//   2      the document tile block of the mask's 16-bit grid, stored (the
//          only form written);
//   1      older files: row blocks of 16-bit little-endian pixels, stored or
//          deflated (formats/kvp/row_blocks.h);
//   other  read and ignored: the mask stays clear.
#pragma once

#include "formats/kvp/kvp_options.h"

#include <string>

class TiXmlElement;

namespace vemo {

class CMangaLayer;
class CPacReader;
class CPacWriter;

constexpr const char* kMaskEditTargetAttribute = "editTarget";

// Reads the first "LayerMask" child of the layer element into the layer's
// mask, creating the mask when the layer has none. No such child: true,
// nothing changes. The chunk is the one "bin" names (chunkName when "bin" is
// empty); a missing chunk gives a clear mask of the element's size. The
// reduced levels and the preview are rebuilt.
//
// False, with the layer exactly as it was (no mask made, an existing one
// untouched), for a damaged record: a number that is not one, a size or
// offset out of range, a chunk that is there but cannot be read, row blocks
// cut short or a malformed tile block; also when memory for the mask runs
// out. The reader is optional (null reads every chunk as missing).
[[nodiscard]] bool readKvpLayerMask(CMangaLayer& layer, const TiXmlElement* layerElement,
                                    CPacReader* reader, const std::string& chunkName);

// For a layer with a mask: appends a "LayerMask" element to the layer
// element (after its other children) and writes the mask chunk under
// chunkName. The element names the chunk even when the chunk is not written
// here (pixels off, or an unchanged layer in a changed-only save: the caller
// supplies it from the previous file). A layer without a mask: nothing,
// true. False only when the chunk could not be written; the element is
// appended all the same.
[[nodiscard]] bool writeKvpLayerMask(const CMangaLayer& layer, TiXmlElement* layerElement,
                                     CPacWriter& writer, const std::string& chunkName,
                                     const TKvpSaveParam& param);

// Writes the mask chunk alone (the autosave calls it). True when written or
// when nothing was due: pixels off, an unchanged layer in a changed-only
// save, no mask, or a kind other than 2 (only tile blocks are written).
// False when the tile block or the header could not be written.
[[nodiscard]] bool writeKvpMaskChunk(CPacWriter& writer, int kind, const std::string& chunkName,
                                     const CMangaLayer& layer, const TKvpSaveParam& param);

} // namespace vemo
