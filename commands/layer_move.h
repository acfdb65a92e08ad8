// Moving layer content with the move tool and the arrow keys. A drag only
// records a pending offset in every moving layer; the commit turns the
// pending offsets into one edit with one record. Layers that move together
// are the selected layers and everything inside a selected folder.
//
// A single vector layer moves its selected visible objects ("Move Vector");
// with snap the shift is widened so the first of them lands on the canvas
// grid. In a move of several layers a vector layer moves all its objects.
#pragma once

#include "history/update_flags.h"

namespace vemo {

class CCanvasCore;
class CMangaEvent;

// Every layer's pending and saved offsets set to (0, 0).
void resetMoveDeltas(CMangaEvent* controller);

// Sets (set) or adds the offset to the moving layers' pending offsets; when
// the current folder's mask is the edit target, only that folder's.
void moveSelectedBy(CMangaEvent* controller, double dx, double dy, bool set);

// The current layer's saved offset, rounded, moves the moving layers: one
// "Move Layer" / "Move Text" / "Move Vector" record of the shift for a
// single layer (0 for a vector layer without a selected visible object), one
// "Move Layers" record of the moved indices when the current layer is a
// folder or several layers are selected. CHILD alone when the offset
// rounds to (0, 0) (the offsets stay); 0 for a hidden or locked single
// layer; else LAYER, OBJECT, NAVI_R and CHILD. Every other path
// clears the pending offsets.
TUpdateFlags commitLayerMove(CMangaEvent* controller, bool snap);

// commitLayerMove, then the offsets cleared.
TUpdateFlags moveLayersCommand(CMangaEvent* controller, bool snap);

// A whole-pixel move of the moving layers as one edit.
TUpdateFlags moveLayersBy(CMangaEvent* controller, int dx, int dy);

// An arrow key's nudge: with a selection outline, the selected pixels move
// as a moving transform (begun here when none runs); otherwise the moving
// layers' pending and saved offsets grow by (dx, dy), committed later by
// commitLayerMove. True when something moved or is pending.
bool moveByArrow(CMangaEvent* controller, int dx, int dy);

// A one-pixel nudge of the arrow keys and the move bar: with a selection
// outline its pixels move in a moving transform (committed by Enter or
// "Determine Position"), otherwise the moving layers move as one recorded
// edit. The canvas is redrawn; false when nothing could move.
bool nudgeCanvas(CCanvasCore& canvas, int dx, int dy);

} // namespace vemo
