// Commands over the whole canvas: turning or mirroring it, and cutting it
// down to the selection.
//
// Each records the whole document before it changes anything, so one undo
// step brings back the canvas, every layer and the selection as they were.
#pragma once

#include "core/progress.h"
#include "core/rect.h"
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

// "Resolution": the whole document recorded, the resolution set (0 or less
// stores the default) and every layer rescaled by area averaging to width
// by height. The two durations, in ms, are those of the record and of the
// rescale, for the dialog's log. No liquify commit and no wait cursor: the
// dialog that calls it shows its own. 0 when nothing could be recorded.
TUpdateFlags setResolutionCommand(CMangaEvent* controller, int width, int height, int dpi,
                                  int& pushMs, int& resizeMs, TProgressFunc progress);
TUpdateFlags setResolutionCommand(CMangaEvent* controller, int width, int height, int dpi,
                                  TProgressFunc progress);

// "Resize": the canvas becomes width by height, the old canvas placed by
// the anchor (0 top left .. 8 bottom right in reading order); with crop
// what falls outside is dropped, without the raster layers keep it beyond
// the edge. 0 for an anchor outside 0..8 or when nothing could be recorded.
TUpdateFlags resizeCanvasCommand(CMangaEvent* controller, int anchor, int width, int height,
                                 bool crop, TProgressFunc progress);
// "Resize" to a rectangle in the current canvas's coordinates.
TUpdateFlags resizeCanvasToRectCommand(CMangaEvent* controller, const TRect& rect, bool crop,
                                       TProgressFunc progress);

} // namespace vemo
