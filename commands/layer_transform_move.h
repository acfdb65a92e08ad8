// Moving a layer's content on the canvas from the Layer menu: alignment
// places the content of the current raster layer against the canvas's
// edges or centre (one "Align Layer" record of the shift); rotation turns
// its pixels by an angle about the canvas centre (one "Rotate Layer"
// snapshot).
//
// Alignment 0..8: column = alignment mod 3 (0 left, 1 centre, 2 right), row
// = alignment div 3 (0 top, 1 middle, 2 bottom). For content w by h on a W
// by H canvas the target left edge is 0, W/2 - w/2 or W - w, the top edge
// 0, H/2 - h/2 or H - h, each half an integer division.
#pragma once

#include "core/progress.h"
#include "core/rect.h"
#include "history/update_flags.h"

#include <cstdint>
#include <vector>

namespace vemo {

class CMangaDoc;
class CMangaEvent;

// Adds the target left edge to x and the target top edge to y.
void alignOffset(const CMangaDoc& doc, const TRect& content, int& x, int& y, int alignment);

// The current raster layer's content aligned (hidden or locked layers, and
// other kinds, are left alone); a current folder's content moves as one
// through moveLayersBy. 0 when nothing moved.
TUpdateFlags alignCommand(CMangaEvent* controller, int alignment);

// The current raster layer's pixels turned by degrees (positive turns +x
// towards +y, clockwise on the screen) about the canvas centre, nearest
// (sampling 0) or bilinear (1); what turns beyond the layer's grid is cut.
// 0 for an angle of 0, another kind, or a hidden or locked layer.
TUpdateFlags rotateLayerCommand(CMangaEvent* controller, double degrees, int sampling,
                                TProgressFunc progress);

// The preview of the rotation dialog: the current layer's grid fitted into
// side by side (its longer side becomes side) as 0xAARRGGBB rows of width
// pixels; a 32-bit layer shows its pixels, an 8-bit layer its values in
// black on white. False (nothing written) for other kinds, no layer or a
// side below 1.
bool layerRotationPreview(const CMangaDoc& doc, int side, std::vector<uint32_t>& pixels,
                          int& width, int& height);

template <int Alignment>
TUpdateFlags alignCommandAt(CMangaEvent* controller)
{
    return alignCommand(controller, Alignment);
}

} // namespace vemo
