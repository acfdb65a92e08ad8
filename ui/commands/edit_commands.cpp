#include "ui/commands/edit_commands.h"

#include "canvas/canvas_core.h"

namespace vemo {

namespace {

uint32_t historyStep(CCanvasCore* canvas, uint32_t (CCanvasCore::*step)())
{
    if (!canvas)
        return 0;
    const uint32_t committed = canvas->endFloating(true);
    return committed | (canvas->*step)();
}

} // namespace

uint32_t editUndo(CCanvasCore* canvas)
{
    return historyStep(canvas, &CCanvasCore::undo);
}

uint32_t editRedo(CCanvasCore* canvas)
{
    return historyStep(canvas, &CCanvasCore::redo);
}

} // namespace vemo
