// Moving a layer's content on the canvas from the Layer menu: alignment
// (commands/layer_align.h) places the content of the current raster layer
// against the canvas's edges or centre; rotation turns its pixels by an
// angle about the canvas centre (one "Rotate Layer" snapshot).
#pragma once

#include "commands/layer_align.h"

#include "core/progress.h"
#include "core/rect.h"
#include "history/update_flags.h"

#include <cstdint>
#include <vector>

namespace vemo {

class CMangaDoc;
class CMangaEvent;

// The current raster layer's pixels turned by degrees (positive turns +x
// towards +y, clockwise on the screen) about the canvas centre, nearest
// (sampling 0) or bilinear (1); quarter and half turns always sample
// nearest, 1-bit layers too. The layer's grid grows to hold the turned
// content, so nothing is cut.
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

// The dial's picture: width by height pixels of a light checkerboard (cells
// of 4) with the preview (pw by ph rows of 0xAARRGGBB) turned by degrees
// (clockwise on the screen for a positive angle) about the middle and drawn
// over it, bilinear (nearest at 0). Only the checkerboard for an empty
// preview.
std::vector<uint32_t> turnedRotationPreview(const std::vector<uint32_t>& preview, int pw, int ph,
                                            double degrees, int width, int height);

} // namespace vemo
