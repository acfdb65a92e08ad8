#include "canvas/command_frame.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/tool_state.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/stroke_tool.h"
#include "history/undo_history.h"
#include "render/view_cache.h"

namespace vemo {

void invalidateWholeView(CMangaDoc* document, CCanvasView* view)
{
    if (document && document->viewCache())
        document->viewCache()->invalidateAll();
    if (view)
        view->invalidateAll();
}

// ---- The controller's parts

CCanvasView* commandView(const CMangaEvent* controller)
{
    return controller ? controller->view() : nullptr;
}

CMangaDoc* commandDocument(const CMangaEvent* controller)
{
    return controller ? controller->document() : nullptr;
}

CMangaUndo* commandHistory(const CMangaEvent* controller)
{
    return controller ? controller->history() : nullptr;
}

CPaintState* commandPaintState(const CMangaEvent* controller)
{
    return controller ? controller->paintState() : nullptr;
}

// The flag is the controller's own: like the rest of its state it is only
// touched by the thread that runs the controller, so it takes no lock.
bool isCommandRunning(const CMangaEvent* controller)
{
    return controller && controller->commandRunning != 0;
}

CCommandRunningScope::CCommandRunningScope(CMangaEvent* controller)
    : m_controller(controller), m_wasSet(isCommandRunning(controller))
{
    if (m_controller && !m_wasSet)
        m_controller->commandRunning = 1;
}

CCommandRunningScope::~CCommandRunningScope()
{
    if (m_controller && !m_wasSet)
        m_controller->commandRunning = 0;
}

bool isStrokeInProgress(const CMangaEvent* controller)
{
    const CStrokeTool* stroke = controller ? controller->strokeTool() : nullptr;
    return stroke && stroke->strokeActive;
}

CEditLock::CEditLock(CCanvasView* view) : m_lock(view ? &view->documentLock() : nullptr)
{
    if (m_lock)
        m_lock->lockForWrite();
}

CEditLock::~CEditLock()
{
    if (m_lock)
        m_lock->unlockWrite();
}

// ---- A pending liquify

bool commitLiquify(CMangaEvent* controller)
{
    CMangaDoc* document = commandDocument(controller);
    if (!document)
        return true;
    CWaitCursorScope cursor;
    // Whatever follows, nothing is pending afterwards: the liquify is either
    // recorded or taken back.
    document->setLiquifyPending(false);
    const CImageTile64& displacement = document->strokeBuffers().displacement64;
    const TRect used = displacement.tileBounds();
    CMangaLayer* current = document->currentLayer();
    if (used.isNull()) {
        // A missing layer counts as clean.
        if (current && !current->dirtyCells.isClean()) {
            CEditLock lock(commandView(controller));
            document->clearLiquifyCache();
        }
        return true;
    }
    // The record holds the tiles the warp can read or write: the used cells
    // grown by the largest displacement found there, in whole tiles.
    TRect region = used;
    int marginX = 1, marginY = 1;
    CMangaDoc::maxDisplacement(displacement, region, marginX, marginY);
    region.inflate(marginX, marginY);
    region.alignToCell(128);
    const std::vector<int> indices = document->layersInRect(region, true, false);

    CMangaUndo* history = commandHistory(controller);
    CCanvasView* view = commandView(controller);
    CEditLock lock(view);
    if (!history
        || !history->pushLiquifyDone(*document, indices, displacement, region, "Liquify Done")) {
        // Unrecorded pixels would be lost to undo: the liquify is cancelled
        // instead, each layer back to its pixels from before it.
        document->flushDirtyRegions();
        document->clearLiquifyCache();
        document->clearMergedCache();
        invalidateWholeView(document, view);
        return false;
    }
    // The liquify brush writes the resampled pixels into the layers as it
    // goes (keeping their earlier pixels as effect copies), so the layers
    // already hold the final result; committing drops the displacement and
    // the copies.
    document->clearLiquifyCache();
    return true;
}

void commitLiquifyIfPending(CMangaEvent* controller)
{
    CMangaDoc* document = commandDocument(controller);
    if (!document)
        return;
    if (const CToolState* tools = document->toolState(); tools && tools->isLiquify())
        return;
    if (document->isLiquifyPending())
        (void)commitLiquify(controller);
}

} // namespace vemo
