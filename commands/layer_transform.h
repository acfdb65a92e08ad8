// The Layer menu's flips: "Layer Mirror" (left to right) and "Layer Upside
// Down" of the current layer, "Folder Mirror" and "Folder Upside Down" of
// every layer inside the current folder.
//
// A layer with a selection that holds something flips only inside the
// selection's content bounds: the whole rectangle for a rectangular
// selection (a region record of its depth), only the selected pixels for
// any other shape (a record of the layer and the selection; the selection
// is flipped with them). Without a selection the whole grid flips (a layer
// record). A vector layer flips its objects across the canvas; a folder
// flips every layer inside it as a whole, whatever the selection, under
// one record of the range. Other kinds change nothing and record nothing.
//
// Each flip is one undo record pushed before any pixel changes; when it
// cannot be stored nothing changes and 0 comes back.
#pragma once

#include "history/update_flags.h"

namespace vemo {

class CMangaEvent;

TUpdateFlags flipLayerHorizontal(CMangaEvent* controller);
TUpdateFlags flipLayerVertical(CMangaEvent* controller);

} // namespace vemo
