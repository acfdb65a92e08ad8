// A layer's materials in a kvp document: one "Material" child of the layer's
// "Layer" element per material, in list order, and one chunk per bitmap
// material holding its picture.
//
//   <Material type="bitmap" width="" height="" bpp="32" x="" y="" mulx=""
//             muly="" rot="" bin="layer3overlay0"/>
//   <Material type="frameRect" x0="" y0="" x1="" y1="" fw="" red="" green="" blue=""/>
//   <Material type="framePoly" num="3" x0="" y0="" x1="" y1="" x2="" y2="" fw=""
//             red="" green="" blue=""/>
//
// A bitmap material's chunk is named by the prefix ("layer", the layer's
// stack index in this save, "overlay") and the material's index among the
// "Material" elements, deflated (PAC compression 1), and holds 32-bit row
// blocks (formats/kvp/row_blocks.h) of the rows whose tile row has content;
// a picture without content gives a chunk without data. A bitmap's "x" and
// "y" are stored truncated to integers. A frame colour is stored without its
// alpha, which reads back as 255; "fw" missing reads as 4, a colour channel
// keeps its low 8 bits.
#pragma once

#include <string>

class TiXmlElement;

namespace vemo {

class CMangaLayer;
class CPacReader;
class CPacWriter;

// Appends one "Material" element per material of the layer, after the
// children already there, and writes one chunk per bitmap material. False
// when a bitmap material's rows could not be gathered or its chunk could not
// be written (its element is still appended); other failed file writes show
// when the chunk file is closed.
[[nodiscard]] bool writeKvpMaterials(const CMangaLayer& layer, TiXmlElement* layerElement,
                                     CPacWriter& writer, const std::string& prefix);

// Appends a material for every "Material" element of a known type, as long
// as the list has room (1024), then redraws the list's composite, also when
// there are none. A bitmap whose chunk is missing, or has no data, gets an
// empty picture; the reader is optional.
//
// Every element is checked before the list is touched: False, with the list
// as it was, for a number that is not one (or not finite), a picture size
// or point count out of range, a chunk that is there but cannot be read, or
// row blocks that do not fit the picture.
[[nodiscard]] bool readKvpMaterials(CMangaLayer& layer, const TiXmlElement* layerElement,
                                    CPacReader* reader, const std::string& prefix);

} // namespace vemo
