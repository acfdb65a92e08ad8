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

class CGradient;
class CMangaEvent;

// From (x1, y1) to (x2, y2) in canvas pixels, with the paint state's type
// (gradientFillIndex: 0 foreground to background, 1 foreground fading out,
// 2 foreground fading in), shape (gradientShapeIndex: 0 linear, 1 radial)
// and spread (gradientRepeatIndex: 0 held, 1 repeat, 2 reflect). 64- and
// 32-bit layers take the colours, 8-bit layers and masks 255 - luma of
// them, 1-bit layers the canvas settings' halftone of 255 - luma. The target rectangle is the selection's tile bounds when it holds
// anything, else the whole grid; only selected pixels change, weighted by
// the selection. False, nothing recorded, for equal points, a hidden or
// locked layer, a kind without a gradient (16-bit and others), a running
// command or a refused progress callback.
bool gradationCommand(CMangaEvent* controller, double x1, double y1, double x2, double y2,
                      TProgressFunc progress);

// "Gradation2": the custom gradient along the same drag, read from the
// paint state's tables of 65536 colours (customGradient and gradient2Data)
// with their type (gradient2Type: 0 linear, 1 radial, 2 conic), spread and
// anti-alias flag; a gradient given first rebuilds those tables and fields
// from it under the paint state's colours. 64- and 32-bit layers take the
// colours (the selection gates, it does not weigh); 8-bit layers and masks
// mix 255 - luma by the colour's alpha; 1-bit layers composite the colour
// over their black and white and take the canvas settings' halftone of the
// result, only where the gradient drew. False, nothing recorded, for equal
// points, a hidden or locked layer, a kind without a gradient, tables that
// were never built, a running command or a refused progress callback.
bool gradation2Command(CMangaEvent* controller, double x1, double y1, double x2, double y2,
                       const CGradient* gradient, TProgressFunc progress);

} // namespace vemo
