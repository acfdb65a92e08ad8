/*
 * Flattens a document into a new canvas window. onFileRasterize checks that the command may run,
 * asks for the choices and hands them to rasterizeIntoNewWindow, which turns them into options,
 * renders through the source's controller and fills a fresh WidgetCanvas. The window joins the
 * document area only once all of that has worked.
 */
#include "ui/commands/rasterize_commands.h"

#include "_manga/manga_doc.h"
#include "canvas/canvas_core.h"
#include "commands/rasterize_document.h"
#include "core/timer.h"
#include "core/wait_cursor.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/commands/document_windows.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/dialogs/rasterize/dialog_raster.h"
#include "ui/commands/command_context.h"
#include "ui/commands/command_host.h"
#include "ui/texts/message_box.h"
#include "ui/texts/save_message_texts.h"

namespace vemo {

namespace {

// Output index of the dialog to the depth of the result.
int outputKind(int output)
{
    // An index other than 1 or 2 falls back to colour.
    switch (output) {
    case 1:
        return kRasterizeGrey;
    case 2:
        return kRasterizeBits;
    default:
        return kRasterizeColour;
    }
}

} // namespace

WidgetCanvas* rasterizeIntoNewWindow(WidgetCanvas& source, const TRasterChoices& choices,
                                     DocumentWindows& windows)
{
    CMangaDoc* doc = source.document();
    if (!doc || !source.core())
        return nullptr;
    TRasterizeOptions options;
    options.forceBlackWhite = choices.forceBlackOrWhite;
    options.excludeTextLayers = choices.excludeText;
    options.noHalftone = choices.noHalftone;
    options.outputKind = outputKind(choices.output);
    options.area = choices.area;

    const TCursorHandle cursor = beginWaitCursor();
    const int64_t start = elapsedMs();
    bool made = rasterizeDocument(source.core()->controller(), options);
    benchLog(QStringLiteral("Rasterize: %1 [ms]").arg(elapsedMs() - start));
    // Created without a parent, so this function must delete it on failure until addCanvasWindow
    // receives it.
    auto* canvas = new WidgetCanvas(nullptr);
    canvas->setHost(source.host());
    // Skipped when rendering failed; the settings are copied only after this call, when the new
    // canvas has its document.
    made = made && canvas->initFromRasterized(options);
    if (made)
        copyDocumentSettings(*doc, *canvas->document());
    // Restored before the failure message, so the box does not appear under the wait cursor.
    restoreCursor(cursor);
    if (!made) {
        delete canvas;
        showMessageBox(&source, QMessageBox::Warning, saveMessageTexts(kSaveMessageMemoryError));
        return nullptr;
    }
    windows.addCanvasWindow(canvas, QStringLiteral("Untitled"));
    return canvas;
}

TUpdateFlags onFileRasterize(TCommandContext& context)
{
    CommandHost& window = context.host;
    // Floating content is ended before the canvas is looked up and the dialog is filled, so this
    // happens even if the dialog is then cancelled.
    window.endFloating(true);
    WidgetCanvas* canvas = window.currentCanvas();
    DocumentWindows* windows = window.documentWindows();
    if (!canvas || !context.canvas || !windows || !windows->hasFreeSlot() || window.isMenuForbidden())
        return 0;
    DialogRaster dialog(nullptr);
    dialog.fillTargetCombo(context.canvas->view());
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    const TRasterChoices choices = dialog.choices();
    (void)rasterizeIntoNewWindow(*canvas, choices, *windows);
    // Remembered after OK even if the rasterizing failed, since its result is ignored; a cancelled
    // dialog leaves the earlier choices.
    DialogRaster::remembered() = choices;
    return 0;
}

} // namespace vemo
