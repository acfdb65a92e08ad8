// Undo and redo: one dispatcher takes an entry from a document's history,
// puts the document back into the state the entry describes, refreshes the
// layers and the view, and returns the update flags for the panels.
//
// Undo applies an entry of the undo bank (the state from before the edit);
// just before, the history captures the state the undo will overwrite into
// the entry's twin in the redo bank (CMangaUndo::takeUndoEntry). Redo
// applies that twin. For most types the restore is the same in both
// directions; where a type restores by an operation (insert, remove, move,
// merge) undo runs the inverse and redo the operation itself.
//
// Failures: when an entry's data cannot be put back at all (out of memory
// while reading its tiles) the step is taken back in the history, so the
// same undo or redo can be tried again, and 0 is returned. When an undo
// could not keep the state for its redo, it is still applied and the redo
// steps from there on are dropped rather than left to restore a wrong state.
// A type whose operation the document does not offer yet (moving pen
// strokes) moves the history, changes nothing and returns 0. A canvas
// rotation is undone by the inverse turn and redone by the turn itself.
//
// Runs on the caller's thread: the interface thread for the Edit menu, the
// canvas worker thread for queued events, never while the pointer is down.
#pragma once

#include "core/progress.h"
#include "history/history_view.h"
#include "history/update_flags.h"

#include <vector>

namespace vemo {

class CMangaDoc;
class CMangaUndo;

// direction 0 undoes, 1 redoes. *outType (when given) is -1 on return
// unless an entry was applied, then that entry's type. The view may be null.
TUpdateFlags applyHistory(int direction, CMangaDoc* document, CHistoryView* view,
                          CMangaUndo* history, int* outType);
TUpdateFlags undo(CMangaDoc* document, CHistoryView* view, CMangaUndo* history, int* outType);
TUpdateFlags redo(CMangaDoc* document, CHistoryView* view, CMangaUndo* history, int* outType);

// The layers at the indices moved by (dx, dy) as a move of several layers
// moves them: raster, pen and text layers by their extent, vector layers by
// their objects, a folder by its mask; each refreshed through the view
// (which may be null).
void shiftLayers(CMangaDoc& document, CHistoryView* view, const std::vector<int>& indices, int dx,
                 int dy);

// Turns the document as a canvas rotation record of the mode (0 right,
// 1 left, 2 half turn, 3 mirror, 4 upside down) says, or back with inverse;
// the tiles the turn empties become fill values again. False for a mode
// outside 0 .. 4 or when the document could not be turned.
bool turnDocumentAsRecorded(CMangaDoc& document, int mode, bool inverse, TProgressFunc progress);

// The panels an applied entry of the type asks to refresh; 0 outside 0..45.
TUpdateFlags historyUpdateFlags(int type);

} // namespace vemo
