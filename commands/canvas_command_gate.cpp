/*
 * Decides whether a menu or dialog command may touch the canvas's document, and runs the material
 * commands through that decision. Commands go through runOnReady, which asks menuCommandController
 * for the controller and gets null while a stroke owns the document.
 */
#include "commands/canvas_command_gate.h"

#include "canvas/canvas_core.h"
#include "canvas/canvas_thread.h"
#include "commands/material_commands.h"

namespace vemo {

namespace {

// While the canvas paints, holds the pointer down or has queued pen events,
// the document belongs to the stroke.
bool strokeOwnsDocument(const CCanvasCore& canvas)
{
    return canvasHoldsPenEvents(canvas) || canvas.isStroking() || canvas.isPointerDown();
}

} // namespace

CMangaEvent* menuCommandController(CCanvasCore* canvas, uint32_t& committed)
{
    // Cleared before any refusal, because runOnReady returns this value even when there is no
    // controller.
    committed = 0;
    if (!canvas || !canvas->document() || strokeOwnsDocument(*canvas))
        return nullptr;
    committed = canvas->endFloating(true);
    return canvas->controller();
}

bool canvasHoldsPenEvents(const CCanvasCore& canvas)
{
    const LarkCanvasThread* worker = canvas.worker();
    // A canvas without a worker has no queue, so it counts as holding nothing.
    return worker && worker->hasPendingEvents();
}

// Only asks: unlike menuCommandController it commits no floating paste, so opening a dialog
// changes nothing.
bool canvasTakesDialogCommand(const CCanvasCore* canvas)
{
    return canvas && canvas->document() && !strokeOwnsDocument(*canvas);
}

TUpdateFlags layerAddPanelMaterial(CCanvasCore* canvas, int position, int lineWidth, bool useForeColor)
{
    return runOnReady(canvas, [&](CMangaEvent* c) { return addComicPanels(c, position, lineWidth, useForeColor); });
}

TUpdateFlags layerMaterialProperty(CCanvasCore* canvas, int lineWidth, uint32_t color)
{
    return runOnReady(canvas, [&](CMangaEvent* c) { return setMaterialFrameStyle(c, lineWidth, color); });
}

// The test on the sum stops 1 by 1 (2) and lets 1 by 2 (3) through. It comes before runOnReady, so
// a refused division leaves a floating paste uncommitted.
TUpdateFlags layerMaterialDivide(CCanvasCore* canvas, int rows, int columns)
{
    // 1 by 1 is no division.
    if (rows + columns <= 2)
        return 0;
    return runOnReady(canvas, [&](CMangaEvent* c) { return divideVectorFrame(c, 0, 0, rows, columns, 1, 1, false); });
}

} // namespace vemo
