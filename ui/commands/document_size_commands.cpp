/*
 * Runs three modal dialogs over a document and turns an accepted answer into one command on the
 * document and its history. The two size paths share an ending, finish, which reads the command's
 * result and gives a message, log lines or the panels to refresh. The colour path differs: its
 * dialog changes the document while it is open, so the old state is restored before anything is
 * recorded.
 */
#include "ui/commands/document_size_commands.h"

#include "_manga/manga_doc.h"
#include "commands/document_settings.h"
#include "commands/document_size.h"
#include "ui/app/memory_edge.h"
#include "ui/widgets/widget_processing.h"
#include "ui/dialogs/canvas_size/dialog_canvas_resize.h"
#include "ui/dialogs/canvas_size/widget_resize_image.h"
#include "ui/dialogs/image_size/dialog_canvas_reso2.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/dialogs/new_canvas/dialog_bg_color.h"
#include "ui/texts/message_box.h"
#include "ui/texts/save_message_texts.h"
#include "history/undo_history.h"

namespace {

int runDialog(const TDocumentDialogHooks& hooks, QDialog& dialog)
{
    return hooks.run ? hooks.run(dialog) : dialog.exec();
}

// The timing lines and the refusal message of a finished command.
vemo::TUpdateFlags finish(QWidget* parent, const TDocumentDialogHooks& hooks,
                          const vemo::TDocumentSizeResult& r, const char* label)
{
    // Tested before changed, since a refused command must reach its message and not leave by the
    // silent return for a document that stayed as it was.
    if (r.refused) {
        // The memory warning says what happened, shown as the memory edge
        // shows it, so that the edge does not warn a second time.
        if (hooks.refuse)
            hooks.refuse(vemo::saveMessageTexts(5));
        else
            vemo::warnOutOfMemory(parent);
        return 0;
    }
    if (!r.changed)
        return 0;
    const QString name = QString::fromLatin1(label);
    benchLog(name + QStringLiteral(" (Push Undo): ") + QString::number(r.pushMs) +
             QStringLiteral(" [ms]"));
    benchLog(name + QStringLiteral(" (Execute): ") + QString::number(r.executeMs) +
             QStringLiteral(" [ms]"));
    return vemo::update_flag::NAVI_R | vemo::update_flag::LAYER_R;
}

} // namespace

vemo::TUpdateFlags execCanvasResizeDialog(QWidget* parent, vemo::CMangaDoc& doc,
                                          vemo::CMangaUndo& history,
                                          const TDocumentDialogHooks& hooks)
{
    DialogCanvasResize dialog(parent);
    dialog.setDpi(doc.dpi());
    dialog.setCanvasSize(doc.width(), doc.height());
    dialog.preview()->setDocument(&doc);
    if (runDialog(hooks, dialog) != QDialog::Accepted)
        return 0;
    beginBusy();
    const vemo::TDocumentSizeResult r =
        vemo::canvasSizeCommand(doc, history, dialog.newWidth(), dialog.newHeight(),
                                dialog.anchor(), dialog.deleteCroppedArea(), progressCallback);
    // The busy state ends before finish, which may open a message box and wait for an answer.
    endBusy();
    return finish(parent, hooks, r, "Resize");
}

vemo::TUpdateFlags execResolutionDialog(QWidget* parent, vemo::CMangaDoc& doc,
                                        vemo::CMangaUndo& history,
                                        const TDocumentDialogHooks& hooks)
{
    DialogCanvasReso2 dialog(parent);
    dialog.setImageSize(doc.width(), doc.height(), doc.dpi());
    if (runDialog(hooks, dialog) != QDialog::Accepted)
        return 0;
    // Compared before the command runs, because afterwards the document may already have the new
    // size and the test would come out false. Going from 1000 x 800 to 500 x 400 gives true;
    // keeping 1000 x 800 and only changing 300 dpi to 600 gives false.
    const bool resample = dialog.newWidth() != doc.width() || dialog.newHeight() != doc.height();
    if (resample)
        beginBusy();
    const vemo::TDocumentSizeResult r =
        vemo::imageSizeCommand(doc, history, dialog.newWidth(), dialog.newHeight(),
                               dialog.resolution(), dialog.samplingKind(), progressCallback);
    // This return has to stay ahead of endBusy: without a resample beginBusy was not called, and
    // the two calls must stay paired.
    if (!resample)
        return 0; // a new resolution alone refreshes no panel
    endBusy();
    return finish(parent, hooks, r, "Resolution");
}

vemo::TUpdateFlags execBackgroundColorDialog(QWidget* parent, vemo::CMangaDoc& doc,
                                             vemo::CMangaUndo& history,
                                             const std::function<void()>& onPreview,
                                             const TDocumentDialogHooks& hooks)
{
    const uint32_t old = doc.backgroundColor();
    DialogBgColor dialog(&doc, parent);
    dialog.pickerWidget()->onPreview = onPreview;
    dialog.setColor(old);
    const bool accepted = runDialog(hooks, dialog) == QDialog::Accepted;
    // Has to come before the command, so that the command starts from the colour the document had
    // before the dialog and not from the last one previewed.
    vemo::previewBackgroundColor(doc, old);
    if (!accepted || !vemo::setBackgroundColorCommand(doc, history, dialog.color()))
        return 0;
    return vemo::update_flag::NAVI_R;
}
