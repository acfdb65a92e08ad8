#include "ui/dialogs/filters/filter_dialog_host.h"

#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"

namespace vemo {

bool filterCoreOf(CCanvasCore* canvas, TFilterCore& core)
{
    core = TFilterCore();
    if (!canvas || !canvas->document())
        return false;
    core.document = canvas->document();
    core.history = canvas->history();
    core.preview = canvas->view() ? canvas->view()->filterPreview() : nullptr;
    return true;
}

} // namespace vemo
