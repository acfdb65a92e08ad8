// The Layer menu's Move rows: the current raster layer's pixels, a text
// layer's text or a folder's contents moved so that their bounds sit at one
// of nine places of the canvas.
#pragma once

#include "core/rect.h"
#include "history/update_flags.h"

namespace vemo {

class CMangaDoc;
class CMangaEvent;
class CMangaLayer;

// Where the content goes: column = alignment % 3 (left, centre, right), row
// = alignment / 3 (top, middle, bottom).
enum TAlignment : int {
    kAlignTopLeft = 0,
    kAlignCenter = 4,
    kAlignBottomRight = 8,
};

// Adds to x and y the left and top edges that content of its size takes on
// the document's canvas at the place (nothing for the left column or the
// top row, whose edge is 0); halves are integer divisions.
void alignOffset(const CMangaDoc& doc, const TRect& content, int& x, int& y, int alignment);

// Whether alignCommand would move the layer: a shown, unlocked raster or
// text layer with content.
bool canAlignLayer(const CMangaLayer& layer);
// The same for the document's current layer, which may also be a shown,
// unlocked folder with content.
bool canAlignCurrent(const CMangaDoc& doc);

// "Align Layer" ("Align Text" for a text layer): the current layer moved by
// whole pixels so that the pixel bounds of its content take the place; one
// record of the move. A folder's contents move together under one "Move
// Layers" record. 2592; 0 when refused or already in place.
TUpdateFlags alignCommand(CMangaEvent* controller, int alignment);

} // namespace vemo
