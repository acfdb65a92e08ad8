// "Gradation": the two-colour gradient of the gradient tool drawn into the
// current layer or, while it is edited, its mask, inside the selection
// (image/gradient_render.h).
//
// The gradient is rendered into a copy of the edit target first, so a
// cancel through the progress callback changes nothing and records nothing;
// then one region record over the target rectangle is pushed and the copy
// replaces the grid.
//
// Threads: as every edit command; it holds the command-running flag while
// it renders.
#pragma once

#include "core/progress.h"

namespace vemo {

class CMangaEvent;

// From (x1, y1) to (x2, y2) in canvas pixels, with the paint state's type
// (gradientFillIndex: 0 foreground to background, 1 foreground fading out,
// 2 foreground fading in), shape (gradientShapeIndex: 0 linear, 1 radial)
// and spread (gradientRepeatIndex: 0 held, 1 repeat, 2 reflect). 64- and
// 32-bit layers take the colours, 8-bit layers and masks 255 - luma of
// them. The target rectangle is the selection's tile bounds when it holds
// anything, else the whole grid; only selected pixels change, weighted by
// the selection. False, nothing recorded, for equal points, a hidden or
// locked layer, a kind without a gradient (1-bit, 16-bit and others), a
// running command or a refused progress callback.
bool gradationCommand(CMangaEvent* controller, double x1, double y1, double x2, double y2,
                      TProgressFunc progress);

} // namespace vemo
