#include "ui/mainwindow/log_window_hooks.h"

#include "commands/rasterize_document.h"
#include "ui/app/app_state.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/commands/document_windows.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/dialogs/logs/dialog_bench.h"
#include "ui/mainwindow/main_window.h"

#include <QtCore/QPointer>

namespace {

// A benchmark's picture in a new untitled window, while a document slot is
// free (each window takes one).
void openInWindow(MainWindow* window, const vemo::CImageTile32& pixels)
{
    AppState* state = AppState::instance();
    DocumentWindows* windows = window ? window->findChild<DocumentWindows*>() : nullptr;
    if (!windows || !state || !state->hasFreeSlot())
        return;
    auto* canvas = new WidgetCanvas(nullptr);
    canvas->setHost(window->canvasHost());
    vemo::TRasterizeOptions picture;
    picture.outputKind = vemo::kRasterizeColour;
    picture.result32 = pixels;
    if (!canvas->initFromRasterized(picture)) {
        delete canvas;
        return;
    }
    windows->addCanvasWindow(canvas, QStringLiteral("Untitled"));
}

} // namespace

void installLogWindowHooks(MainWindow& window)
{
    setLogWindowOwner(&window);
    // Guarded: once the window is gone the hooks find no canvas.
    const QPointer<MainWindow> guarded(&window);
    TBenchHooks hooks;
    hooks.currentCore = [guarded]() -> vemo::CCanvasCore* {
        WidgetCanvas* canvas = guarded ? guarded->currentCanvas() : nullptr;
        return canvas ? canvas->core() : nullptr;
    };
    hooks.openImage = [guarded](const vemo::CImageTile32& pixels) { openInWindow(guarded.data(), pixels); };
    setBenchProgramHooks(std::move(hooks));
}
