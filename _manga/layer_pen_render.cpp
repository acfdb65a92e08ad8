// The layer side of a pen layer's rendering: its stroke list draws into
// grid32 cell by cell, in time slices driven by the canvas timer, and the
// layer brings its levels up to date over every slice's cells.
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"

namespace vemo {

bool CMangaLayer::renderPenStrokes()
{
    if (!m_owner)
        return false;
    return m_penStrokes.beginRender(grid32, m_owner->dpi());
}

void CMangaLayer::redrawPenStrokes()
{
    m_penStrokes.setNeedsRebuild(true);
    for (TPenLayerStroke& s : m_penStrokes.strokes)
        s.rebuild = 1;
    if (!renderPenStrokes())
        return;
    m_penStrokes.pendingCells.markRect(TRect(0, 0, width(), height()));
}

void CMangaLayer::continuePenRender(CImageTile32* backupGrid, int budgetMs, TRect& rect,
                                    bool& done)
{
    done = false;
    if (!m_penStrokes.isRendering())
        return;
    // A rebuild was asked for without a render being set up for it (the
    // layer had no document then): set it up now.
    if (m_penStrokes.needsRebuild() && !renderPenStrokes())
        return;
    // The pre-edit copy holds the current layer's pixels; rendered cells of
    // any other layer would corrupt it for the next stroke there.
    const bool backupHoldsThis =
        m_owner && m_owner->currentLayer() == this && m_owner->cachedLayerId() == id();
    m_penStrokes.continueRender(grid32, backupHoldsThis ? backupGrid : nullptr, done, budgetMs);
    CDirtyGrid& changed = m_penStrokes.changedCells;
    if (!changed.isClean()) {
        rect = changed.dirtyBounds();
        updateLevelsRect(rect);
        changed.clear();
    }
}

} // namespace vemo
