/*
 * Runs the text dialog against a text that is live in the document. Both entry points follow one
 * path: find or create the text, hook up the preview, run the dialog, unhook, then commit or roll
 * back through the text commands and redraw. Previews write straight into the document, so once
 * the dialog has run, each path has to end in a commit, cancel or finish call.
 */
#include "ui/dialogs/text/text_editing.h"

#include "canvas/canvas_core.h"
#include "commands/text_edit_commands.h"
#include "core/wait_cursor.h"
#include "objects/text_info.h"
#include "ui/dialogs/text/dialog_text.h"

#include <QtWidgets/QPlainTextEdit>

namespace vemo {

namespace {

// An empty runner means the modal exec().
int runTextDialog(DialogText& dialog, const TTextDialogRunner& run)
{
    return run ? run(dialog) : dialog.exec();
}

// The preview: the dialog's values into the live text, rendered.
void connectTextPreview(DialogText& dialog, CCanvasCore* canvas, int layerIndex, int objectIndex)
{
    // The indices are captured instead of a text pointer, and the text is looked up at each
    // preview; if it is no longer there, the preview does nothing. The canvas is captured as a
    // plain pointer and must outlive the dialog's run.
    dialog.previewHook = [canvas, layerIndex, objectIndex](DialogText& d) {
        CTextInfo* text = editableText(canvas->controller(), layerIndex, objectIndex);
        if (!text)
            return;
        // A large text at print resolution takes a moment to rasterise.
        const TCursorHandle cursor = beginWaitCursor();
        d.storeTextInfo(*text);
        previewText(canvas->controller(), layerIndex, objectIndex);
        canvas->redrawAll();
        restoreCursor(cursor);
    };
}

} // namespace

bool placeNewText(CCanvasCore* canvas, QSettings* settings, QWidget* parent, int x, int y,
                  bool antialias, uint32_t foreColor, TUpdateFlags& flags,
                  const TTextDialogRunner& run)
{
    flags = 0;
    if (!canvas || !canvas->controller())
        return false;
    DialogText dialog(settings, parent);
    dialog.setForNewText(antialias, foreColor);
    dialog.editor()->setFocus(Qt::OtherFocusReason);
    int index = -1;
    int previous = -1;
    // Fills index and previous, which the preview and the later commit or cancel need. The colour
    // is made opaque: 0x00336699 becomes 0xFF336699.
    if (!beginNewTextLayer(canvas->controller(), x, y, foreColor | 0xFF000000u, index, previous))
        return false;
    connectTextPreview(dialog, canvas, index, -1);
    const bool accepted = runTextDialog(dialog, run) == QDialog::Accepted;
    // Unhooked before the result is settled, so no later tick can write into a text that is
    // already committed or cancelled.
    dialog.previewHook = nullptr;
    CTextInfo* text = editableText(canvas->controller(), index, -1);
    // An accepted dialog without text leaves no empty layer behind.
    if (accepted && text && dialog.hasText()) {
        dialog.storeTextInfo(*text);
        flags = commitNewTextLayer(canvas->controller(), index, previous);
    } else {
        flags = cancelNewTextLayer(canvas->controller(), index, previous);
    }
    canvas->redrawAll();
    return true;
}

bool editText(CCanvasCore* canvas, QSettings* settings, QWidget* parent, int layerIndex,
              int objectIndex, TUpdateFlags& flags, const TTextDialogRunner& run)
{
    flags = 0;
    CTextInfo* live = canvas ? editableText(canvas->controller(), layerIndex, objectIndex) : nullptr;
    if (!live)
        return false;
    // Copied before the preview is connected, since previews overwrite the live text; this copy is
    // what finishTextEdit() gets as the earlier state.
    const CTextInfo before = *live;
    DialogText dialog(settings, parent);
    dialog.loadTextInfo(before);
    connectTextPreview(dialog, canvas, layerIndex, objectIndex);
    const bool accepted = runTextDialog(dialog, run) == QDialog::Accepted;
    dialog.previewHook = nullptr;
    if (accepted && dialog.hasText()) {
        // Starts from the earlier state, so whatever storeTextInfo() does not write keeps its old
        // value.
        CTextInfo after = before;
        dialog.storeTextInfo(after);
        flags = finishTextEdit(canvas->controller(), layerIndex, objectIndex, before, &after);
    } else {
        // Cancelling and accepting an emptied editor both end here, with null in place of a new
        // text.
        flags = finishTextEdit(canvas->controller(), layerIndex, objectIndex, before, nullptr);
    }
    canvas->redrawAll();
    return true;
}

} // namespace vemo
