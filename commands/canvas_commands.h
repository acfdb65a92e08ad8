// Commands over the whole canvas: turning or mirroring it, and cutting it
// down to the selection.
//
// Each records the whole document before it changes anything, so one undo
// step brings back the canvas, every layer and the selection as they were.
#pragma once

#include "core/progress.h"
#include "history/update_flags.h"

namespace vemo {

class CMangaEvent;

// The kinds of rotateCanvasCommand.
enum TCanvasTurn : int {
    kTurnRight = 0,      // "Rotate (Right)": a quarter turn clockwise
    kTurnLeft = 1,       // "Rotate (Left)"
    kTurnHalf = 2,       // "Rotate (180deg)"
    kTurnMirror = 3,     // "Rotate (Mirror)": left and right exchanged
    kTurnUpsideDown = 4, // "Rotate (Upside Down)"
};

// The canvas turned by the kind (TCanvasTurn), under one record. 0 for a
// kind outside the table, without a document, or when the record cannot be
// stored.
TUpdateFlags rotateCanvasCommand(CMangaEvent* controller, int kind, TProgressFunc progress);

// "Trimming": the canvas cut to the pixel bounds of the selection; with crop
// the pixels outside are dropped, without they stay beyond the canvas's
// edge. A selection made into its rectangle is cleared, any other moves with
// the canvas. Refused (0, nothing recorded) with nothing selected or while
// another command runs.
TUpdateFlags trimToSelection(CMangaEvent* controller, bool crop, TProgressFunc progress);

} // namespace vemo
