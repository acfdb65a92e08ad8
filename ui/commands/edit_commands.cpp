#include "ui/commands/edit_commands.h"

#include "canvas/canvas_core.h"
#include "canvas/canvas_thread.h"
#include "commands/canvas_commands.h"
#include "commands/clipboard_commands.h"
#include "core/timer.h"
#include "ui/commands/layer_menu_commands.h"
#include "ui/commands/own_clipboard.h"
#include "ui/dialogs/logs/debug_log.h"

#include <QtWidgets/QApplication>

namespace vemo {

namespace {

// The step goes through the canvas's worker when it has one: the worker
// refuses it while a press is in and queues it behind pending pen events,
// where a direct step would race the stroke the worker is drawing.
TUpdateFlags historyStep(CCanvasCore* canvas, uint32_t (LarkCanvasThread::*queued)(),
                     uint32_t (CCanvasCore::*direct)())
{
    if (!canvas)
        return 0;
    const uint32_t committed = canvas->endFloating(true);
    if (LarkCanvasThread* worker = canvas->worker())
        return committed | (worker->*queued)();
    return committed | (canvas->*direct)();
}

} // namespace

TUpdateFlags editUndo(CCanvasCore* canvas)
{
    return historyStep(canvas, &LarkCanvasThread::undo, &CCanvasCore::undo);
}

TUpdateFlags editRedo(CCanvasCore* canvas)
{
    return historyStep(canvas, &LarkCanvasThread::redo, &CCanvasCore::redo);
}

TUpdateFlags onEditCut(CCanvasCore* canvas) { return runMenuCommand<cutSelection>(canvas); }

bool onEditCopy(CCanvasCore* canvas)
{
    uint32_t committed = 0;
    CMangaEvent* controller = menuCommandController(canvas, committed);
    if (!controller)
        return false;
    const bool copied = copyCommand(controller);
    // The own clipboard keeps whole layers, also of kinds the system one
    // cannot take.
    return copyToOwnClipboard(canvas) || copied;
}

bool onEditCopyMerged(CCanvasCore* canvas)
{
    uint32_t committed = 0;
    CMangaEvent* controller = menuCommandController(canvas, committed);
    return controller && copyMerged(controller);
}

TUpdateFlags onEditPaste(CCanvasCore* canvas)
{
    return canvas ? pasteFromClipboard(canvas, choosePasteSource(QApplication::activeWindow())) : 0;
}

TUpdateFlags editRotate(CCanvasCore* canvas, int kind)
{
    uint32_t committed = 0;
    CMangaEvent* controller = menuCommandController(canvas, committed);
    return controller ? committed | rotateCanvasCommand(controller, kind, nullptr) : committed;
}

TUpdateFlags editTrim(CCanvasCore* canvas, bool crop)
{
    uint32_t committed = 0;
    CMangaEvent* controller = menuCommandController(canvas, committed);
    if (!controller)
        return committed;
    const int64_t start = elapsedMs();
    const TUpdateFlags trimmed = trimToSelection(controller, crop, nullptr);
    if (trimmed)
        benchLog(QStringLiteral("Trimming: %1 [ms]").arg(elapsedMs() - start));
    return committed | trimmed;
}

} // namespace vemo
