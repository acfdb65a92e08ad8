#include "commands/canvas_commands.h"

#include "_manga/document_reshape.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "commands/document_size.h"
#include "commands/edit_command.h"
#include "history/undo_history.h"

namespace vemo {

TUpdateFlags rotateCanvasCommand(CMangaEvent* controller, int kind, TProgressFunc progress)
{
    const TEditContext c(controller);
    if (kind < 0 || kind > kTurnUpsideDown || !beginEdit(c, kEditStackChange))
        return 0;
    CWaitCursorScope cursor;
    CEditLock lock(c.view);
    // The record keeps the turn, whose undo is the inverse turn; the
    // panels refresh as after a whole-document change, size and all.
    if (!rotateDocumentCommand(*c.doc, *c.history, kind, progress).changed)
        return 0;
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
    (void)resizeCanvas(*c.doc, bounds, crop, progress);
    return finishRecordedChange(c.controller, kUndoDocument);
}

} // namespace vemo
