#include "commands/canvas_commands.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "commands/edit_command.h"
#include "history/undo_history.h"

namespace vemo {

namespace {

struct TTurn {
    const char* name;
    int documentMode; // the document's numbering: 0 right, 1 left, 2 mirror, 3 upside down, 4 half
};

constexpr TTurn kTurns[] = {
    {"Rotate (Right)", 0}, {"Rotate (Left)", 1}, {"Rotate (180deg)", 4},
    {"Rotate (Mirror)", 2}, {"Rotate (Upside Down)", 3},
};

} // namespace

TUpdateFlags rotateCanvasCommand(CMangaEvent* controller, int kind, TProgressFunc progress)
{
    const TEditContext c(controller);
    if (kind < 0 || kind > kTurnUpsideDown || !beginEdit(c, kEditStackChange))
        return 0;
    CWaitCursorScope cursor;
    CEditLock lock(c.view);
    // A snapshot of the whole document: its undo puts back the size, every
    // layer and the selection exactly.
    if (!c.history->pushDocument(*c.doc, kTurns[kind].name, nullptr))
        return 0;
    (void)c.doc->rotateCanvas(kTurns[kind].documentMode, progress);
    // The turn leaves emptied tiles behind; uniform ones become fill values
    // again, as in every other edit.
    for (int i = 0; i < c.doc->layerCount(); ++i) {
        CMangaLayer& layer = *c.doc->layerAt(i);
        layer.grid64.compact();
        layer.grid32.compact();
        layer.grid16.compact();
        layer.grid8.compact();
        layer.grid1.compact();
    }
    return finishRecordedChange(c.controller, kUndoDocument);
}

TUpdateFlags trimToSelection(CMangaEvent* controller, bool crop, TProgressFunc progress)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kEditStackChange) || isCommandRunning(controller))
        return 0;
    CMangaSelect* selection = c.doc->currentSelection();
    const TRect bounds = selection ? selection->mask.contentBounds() : TRect();
    // An empty selection would leave a canvas of no size.
    if (bounds.width <= 0 || bounds.height <= 0)
        return 0;
    CCommandRunningScope running(controller);
    CWaitCursorScope cursor;
    CEditLock lock(c.view);
    if (!c.history->pushDocument(*c.doc, "Trimming", nullptr))
        return 0;
    if (selection->mode == kSelectModeRect)
        selection->clear();
    (void)c.doc->resizeCanvas(bounds, crop, progress);
    return finishRecordedChange(c.controller, kUndoDocument);
}

} // namespace vemo
