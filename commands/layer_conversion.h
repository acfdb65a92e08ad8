// The Layer menu's conversions: the selected layers (and those inside
// selected folders) that are shown, unlocked and not yet of the target kind
// rewritten as 1-, 8-, 32- or 64-bit layers, under one record of the listed
// layers.
//
// Only kinds with a pixel rule are converted: 1-, 8-, 32- and 64-bit layers,
// and a text layer to 32 bits (its rendered text placed on the canvas). A
// 16-bit layer, a vector, pen or adjustment layer is left as it is, so no
// conversion drops what it cannot redraw; a menu row whose list is empty is
// not offered. An 8-bit layer with a halftone screen becomes the 1-bit dots
// its screen shows.
#pragma once

#include "core/progress.h"
#include "history/update_flags.h"

#include <cstdint>

#include <vector>

namespace vemo {

class CMangaDoc;
class CMangaEvent;
class CMangaLayer;

// The layers the conversion to the kind (kLayerType1Bit, 8Bit, 32Bit,
// 64Bit) would rewrite, in stack order.
std::vector<int> layersToConvert(const CMangaDoc& doc, int kind);

// One layer rewritten in place as the kind; nothing when it already is of
// it or its kind has no rule. True when converted. greyMode counts for a
// 1-bit layer made 8-bit only: 0 gives its dots the full value, any other
// mode the grey of the layer's colour, the colour becoming black (as a
// merge down draws it).
bool convertLayerKind(CMangaDoc& doc, CMangaLayer& layer, int kind, int greyMode = 0);

// "Layer (to 1bpp)", "Layer (to 8bpp)", "Layer (to 32bpp)", "Layer (to
// 64bpp)": every listed layer converted under one record. 0 with nothing to
// convert or when the record cannot be stored.
TUpdateFlags convertLayersCommand(CMangaEvent* controller, int kind, int greyMode = 0);
// The conversions by their target; the menu passes mode 0.
TUpdateFlags convertLayersTo1bpp(CMangaEvent* controller);
TUpdateFlags convertLayersTo8bpp(CMangaEvent* controller, int mode);
TUpdateFlags convertLayersTo32bpp(CMangaEvent* controller);
TUpdateFlags convertLayersTo64bpp(CMangaEvent* controller);

// "Layer (Homogenize)": every painted (non-zero) pixel of the current 8-bit
// layer takes the value, inside the selection when there is one, under one
// record of the work rectangle. A long command: it holds the command-running
// flag and declines while another holds it. False, nothing recorded, on any
// other kind.
bool homogenizeLayer(CMangaEvent* controller, uint8_t value, TProgressFunc progress);

} // namespace vemo
