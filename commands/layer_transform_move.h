// Moving a layer's content on the canvas by the Layer menu's alignment:
// the content of the current raster layer is placed against the canvas's
// edges or centre, one "Align Layer" record of the shift.
//
// Alignment 0..8: column = alignment mod 3 (0 left, 1 centre, 2 right), row
// = alignment div 3 (0 top, 1 middle, 2 bottom). For content w by h on a W
// by H canvas the target left edge is 0, W/2 - w/2 or W - w, the top edge
// 0, H/2 - h/2 or H - h, each half an integer division.
#pragma once

#include "core/rect.h"
#include "history/update_flags.h"

namespace vemo {

class CMangaDoc;
class CMangaEvent;

// Adds the target left edge to x and the target top edge to y.
void alignOffset(const CMangaDoc& doc, const TRect& content, int& x, int& y, int alignment);

// The current raster layer's content aligned (hidden or locked layers, and
// other kinds, are left alone). 0 when nothing moved.
TUpdateFlags alignCommand(CMangaEvent* controller, int alignment);

template <int Alignment>
TUpdateFlags alignCommandAt(CMangaEvent* controller)
{
    return alignCommand(controller, Alignment);
}

} // namespace vemo
