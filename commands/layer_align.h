// The Layer menu's Move rows: the current raster layer's pixels, or a
// folder's content, moved so that their bounds sit at one of nine places of
// the canvas.
#pragma once

#include "history/update_flags.h"

namespace vemo {

class CMangaEvent;
class CMangaLayer;

// Where the content goes: column = alignment % 3 (left, centre, right), row
// = alignment / 3 (top, middle, bottom).
enum TAlignment : int {
    kAlignTopLeft = 0,
    kAlignCenter = 4,
    kAlignBottomRight = 8,
};

// Whether alignCommand would move the layer: a shown, unlocked raster layer
// with content.
bool canAlignLayer(const CMangaLayer& layer);

// "Align Layer": the current raster layer moved by whole pixels so that the
// pixel bounds of its content take the place; one record of the move. 2592;
// 0 when refused or already in place.
TUpdateFlags alignCommand(CMangaEvent* controller, int alignment);

} // namespace vemo
