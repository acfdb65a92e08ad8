/*
 * Reshapes the whole canvas as one undoable step per command. Each command builds a TEditContext
 * from the controller, lets beginEdit decide whether an edit may start, locks the view, has the
 * old state recorded, and only then changes the document and reports through finishRecordedChange.
 * The record must come before the change, because undo goes back to it. Rotation leaves the
 * recording to rotateDocumentCommand; the other commands push the document themselves and return 0
 * if that push fails.
 */
#include "commands/canvas_commands.h"

#include "_manga/document_reshape.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "commands/document_size.h"
#include "commands/edit_command.h"
#include "core/timer.h"
#include "history/undo_history.h"
#include "transform/resample.h"

namespace vemo {

TUpdateFlags rotateCanvasCommand(CMangaEvent* controller, int kind, TProgressFunc progress)
{
    const TEditContext c(controller);
    // The kind is tested first, so a number outside 0..4 returns before beginEdit runs.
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
    // Cleared only after the push, so the record still holds the selection. bounds is a copy taken
    // earlier, so resizeCanvas still gets the old rectangle.
    if (selection->mode == kSelectModeRect)
        selection->clear();
    (void)resizeCanvas(*c.doc, bounds, crop, progress);
    return finishRecordedChange(c.controller, kUndoDocument);
}

TUpdateFlags setResolutionCommand(CMangaEvent* controller, int width, int height, int dpi,
                                  int& pushMs, int& resizeMs, TProgressFunc progress)
{
    // Zeroed first, so a refused call reports 0 ms instead of whatever the caller's variables
    // held.
    pushMs = resizeMs = 0;
    const TEditContext c(controller);
    if (!beginEdit(c, kEditRefuseDuringStroke | kEditNeedsHistory))
        return 0;
    CEditLock lock(c.view);
    const int64_t t0 = elapsedMs();
    if (!c.history->pushDocument(*c.doc, "Resolution", progress))
        return 0;
    // Compared below with what setDpi really stored, not with the argument: 0 or less stores the
    // default, so passing 0 to a document already at the default rebuilds no halftones.
    const int dpiBefore = c.doc->dpi();
    c.doc->setDpi(dpi);
    pushMs = int(elapsedMs() - t0);
    const int64_t t1 = elapsedMs();
    resizeImage(*c.doc, width, height, kResampleArea, progress);
    // Screens and text are laid out in dots per inch.
    if (c.doc->dpi() != dpiBefore)
        c.doc->rebuildHalftones();
    c.doc->setModified();
    resizeMs = int(elapsedMs() - t1);
    return finishRecordedChange(c.controller, kUndoDocument);
}

TUpdateFlags setResolutionCommand(CMangaEvent* controller, int width, int height, int dpi,
                                  TProgressFunc progress)
{
    int pushMs = 0, resizeMs = 0;
    return setResolutionCommand(controller, width, height, dpi, pushMs, resizeMs, progress);
}

TUpdateFlags resizeCanvasCommand(CMangaEvent* controller, int anchor, int width, int height,
                                 bool crop, TProgressFunc progress)
{
    const TEditContext c(controller);
    // Anchor and size are tested before beginEdit, so a bad argument leaves the editing state
    // alone. Anchor 4 is the centre in reading order.
    if (anchor < 0 || anchor > 8 || width < 1 || height < 1 ||
        !beginEdit(c, kEditRefuseDuringStroke | kEditNeedsHistory))
        return 0;
    CEditLock lock(c.view);
    if (!c.history->pushDocument(*c.doc, "Resize", progress))
        return 0;
    (void)resizeCanvasAnchored(*c.doc, width, height, anchor, crop, progress);
    return finishRecordedChange(c.controller, kUndoDocument);
}

// The rectangle may reach past the canvas: on a canvas 800 wide, x = -10 with width 810 adds ten
// columns at the left.
TUpdateFlags resizeCanvasToRectCommand(CMangaEvent* controller, const TRect& rect, bool crop,
                                       TProgressFunc progress)
{
    const TEditContext c(controller);
    // A rectangle without area would leave a canvas of no size.
    if (rect.width < 1 || rect.height < 1 || !beginEdit(c, kEditRefuseDuringStroke | kEditNeedsHistory))
        return 0;
    CEditLock lock(c.view);
    if (!c.history->pushDocument(*c.doc, "Resize", nullptr))
        return 0;
    (void)resizeCanvas(*c.doc, rect, crop, progress);
    return finishRecordedChange(c.controller, kUndoDocument);
}

} // namespace vemo
