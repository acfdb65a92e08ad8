#include "commands/memory_settle.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "core/memory_shortfall.h"
#include "history/history_refresh.h"
#include "history/undo_history.h"
#include "image/image_base.h"

#include <new>

namespace vemo {

uint64_t memoryFailures()
{
    return imageAllocFailureCount() + memoryShortfalls();
}

TMemoryMark memoryMark(const CCanvasCore* canvas)
{
    TMemoryMark mark;
    mark.canvas = canvas;
    mark.failures = memoryFailures();
    if (canvas && canvas->document()) {
        mark.hadDocument = true;
        if (const CMangaUndo* history = canvas->history())
            mark.historySerial = history->serial();
    }
    return mark;
}

bool ranOutSince(const TMemoryMark& mark)
{
    return memoryFailures() != mark.failures;
}

TUpdateFlags settleAfterMemoryFailure(CCanvasCore* canvas, const TMemoryMark& mark)
{
    using namespace update_flag;
    // Every panel: what a panel drew while memory was short may be blank.
    const TUpdateFlags all = LAYER | LAYER_R | LAYERACTIVE | OBJECT | OBJECT_R | NAVI | NAVI_R | CHILD
                             | CHILD_R | TOOL | COLOR | BRUSHLIST;
    CMangaDoc* doc = canvas ? canvas->document() : nullptr;
    if (!doc)
        return all;
    const CMangaUndo* history = canvas->history();
    if (history && mark.canvas == canvas && mark.hadDocument && history->serial() != mark.historySerial)
        doc->setModified();
    doc->markAllLayersChanged();
    // Levels a half-done edit left behind would show its old pixels at
    // other zooms; a rebuild that meets the shortage again leaves them.
    for (int i = 0; i < doc->layerCount(); ++i) {
        try {
            updateLayerCaches(*doc->layerAt(i));
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    doc->clearMergedCache();
    if (CCanvasView* view = canvas->view()) {
        // A screen buffer that could not be had fell back to 1 by 1: at its
        // own size again it is made anew, and everything drawn into it.
        view->resize(view->width(), view->height());
        view->invalidateAll();
    }
    return all;
}

} // namespace vemo
