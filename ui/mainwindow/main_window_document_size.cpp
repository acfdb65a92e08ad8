// Edit > Image Size and Edit > Canvas Size: the size dialogs run over the
// current canvas's document once nothing floats on it, then the canvas lays
// itself out for the new size and the panels follow.
#include "ui/mainwindow/main_window.h"

#include "canvas/canvas_core.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/commands/document_size_commands.h"

WidgetCanvas* MainWindow::canvasForDocumentCommand()
{
    cancelPendingTransform();
    if (isMenuForbidden())
        return nullptr;
    endFloating();
    return currentCanvas();
}

namespace {

using TSizeDialog = vemo::TUpdateFlags (*)(QWidget*, vemo::CMangaDoc&, vemo::CMangaUndo&,
                                           const TDocumentDialogHooks&);

void runSizeDialog(MainWindow& window, TSizeDialog dialog)
{
    WidgetCanvas* canvas = window.canvasForDocumentCommand();
    vemo::CMangaUndo* history = canvas ? canvas->core()->history() : nullptr;
    if (!canvas || !canvas->document() || !history)
        return;
    const vemo::TUpdateFlags flags = dialog(&window, *canvas->document(), *history, {});
    if (flags == 0)
        return;
    canvas->relayout();
    window.mangaUpdate(flags);
}

} // namespace

void MainWindow::onEditResolution() { runSizeDialog(*this, execResolutionDialog); }
void MainWindow::onEditResize() { runSizeDialog(*this, execCanvasResizeDialog); }
