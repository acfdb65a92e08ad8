// The road from a changed document to changed screen pixels: the update
// operations and their options, invalidation, the dirty list and its lock,
// and the object layers' outline refresh.

#include "canvas/canvas_view.h"

#include "_manga/canvas_settings.h"
#include "_manga/layer_text_vector.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/blend_op.h"
#include "canvas/filter_preview.h"
#include "canvas/screen_tile_cache.h"
#include "canvas/view_compositor.h"
#include "canvas/view_overlay.h"
#include "canvas/view_transform.h"
#include "color/color_manager.h"
#include "objects/vector_object.h"
#include "render/view_cache.h"

namespace vemo {

// ---- Options

TViewUpdateOptions viewOptionsDefault()
{
    TViewUpdateOptions o;
    o.flags[kUpdateRotating] = 0;
    o.flags[kUpdateForcedQuality] = 0;
    o.flags[kUpdateReservedFlag] = 0;
    o.flags[kUpdateSmoothingAllowed] = 1;
    o.flags[kUpdateExtras] = 1;
    o.flags[kUpdateStrokePoints] = 0;
    o.values[kUpdateHighlightedStroke] = -1;
    o.values[kUpdateOverlayOn] = 1;
    o.values[kUpdateReservedValue] = 0;
    o.values[kUpdateMarkDirty] = 1;
    return o;
}

TViewUpdateOptions viewOptionsRotation()
{
    TViewUpdateOptions o = viewOptionsDefault();
    o.flags[kUpdateRotating] = 1;
    o.flags[kUpdateForcedQuality] = 1;
    return o;
}

TViewUpdateOptions viewOptionsQuick()
{
    TViewUpdateOptions o = viewOptionsDefault();
    o.flags[kUpdateExtras] = 0;
    o.values[kUpdateMarkDirty] = 0;
    return o;
}

TViewUpdateOptions viewOptionsUnfiltered()
{
    TViewUpdateOptions o = viewOptionsDefault();
    o.values[kUpdateReservedValue] = 4;
    return o;
}

// ---- Updates

void CCanvasView::updateWithOptions(const TViewUpdateOptions& options)
{
    if (!m_document)
        return;
    if (m_document->isBusy()) {
        // The window repaints the previous picture.
        markScreenDirty();
        return;
    }
    if (CColorManager* colors = m_document->colorManager()) {
        if (colors->isEnabled())
            colors->prepareTransforms();
    }
    {
        // The outlines are kept in the document's objects.
        CDocumentWriteLocker lock(*m_documentLock);
        refreshObjectLayers(-1);
    }
    render(0, 0, 0, 0, options);
}

void CCanvasView::updateView()
{
    updateWithOptions(viewOptionsDefault());
}

void CCanvasView::updateViewDirty()
{
    invalidateAll();
    updateView();
}

void CCanvasView::updateViewAfterRotation()
{
    updateWithOptions(viewOptionsRotation());
}

void CCanvasView::updateViewQuick()
{
    updateWithOptions(viewOptionsQuick());
}

void CCanvasView::updateViewUnfiltered()
{
    // The transform preview draws with nearest sampling for this one pass.
    const int kept = m_compositor->interpolation();
    invalidateAll();
    m_compositor->setInterpolation(0);
    updateWithOptions(viewOptionsUnfiltered());
    m_compositor->setInterpolation(kept);
}

void CCanvasView::updateArea(int x, int y, int w, int h, const TViewUpdateOptions& options)
{
    render(x, y, w, h, options);
}

void CCanvasView::updateRectWithOptions(const TRect& rect, const TViewUpdateOptions& options)
{
    render(rect.x, rect.y, rect.width, rect.height, options);
}

void CCanvasView::updateRect(const TRect& rect)
{
    render(rect.x, rect.y, rect.width, rect.height, viewOptionsDefault());
}

void CCanvasView::updateViewHalfRes(bool force)
{
    invalidateAll();
    if (!force && !m_halfResolution) {
        updateView();
        return;
    }
    if (!m_document)
        return;
    // A temporary view renders at half the size with the same document,
    // transform state and document lock; its screen is scaled up into this
    // one.
    CCanvasView half(m_document);
    half.setDocumentLock(m_documentLock);
    half.m_transformStateUsed = m_transformStateUsed;
    half.resize(m_screen.width / 2, m_screen.height / 2);
    half.m_transform->copyFrom(*m_transform);
    half.m_transform->setZoom(m_transform->zoom() / 2.0);
    half.m_transform->setScroll(m_transform->scrollX() / 2.0, m_transform->scrollY() / 2.0);
    TViewUpdateOptions options = viewOptionsDefault();
    options.values[kUpdateMarkDirty] = 0;
    half.updateWithOptions(options);
    {
        // This view's tiles were all dropped above; the changes are read.
        CDocumentWriteLocker documentLock(*m_documentLock);
        takeDocumentChanges(TMipLevel(*m_transform).scale, TRect());
        m_screenBehind = false;
    }
    {
        CDirtyListLocker lock(m_dirtyMutex);
        (void)m_screen.stretchFrom(half.m_screen);
        m_antsKept = false;
    }
    // The half view's rulers came up blurred; this view's own, measured at
    // its own zoom, go over them.
    if (rulersShown())
        m_overlayPainter->drawRulers();
    drawRulersAndMarkDirty();
}

// ---- Invalidation

// The document's view cache is shared by every view of the document and
// read by their renders, so it is changed under the document lock like the
// tiles (an edit holding the lock passes straight through).

// The screen tiles follow the view cache's change log (takeDocumentChanges
// at each render), so an invalidation made here and one made by an engine
// command that never saw this view take the same road to the screen.

void CCanvasView::invalidateAll()
{
    CDocumentWriteLocker lock(*m_documentLock);
    if (m_document && m_document->viewCache())
        m_document->viewCache()->invalidateAll();
    else
        dropScreenTiles();
}

void CCanvasView::invalidateRegion(int x, int y, int w, int h)
{
    CDocumentWriteLocker lock(*m_documentLock);
    if (m_document && m_document->viewCache())
        m_document->viewCache()->invalidateRegion(x, y, w, h);
    else
        m_tileCache->invalidateRegion(TRect(x, y, w, h), TMipLevel(*m_transform).scale);
}

void CCanvasView::dropScreenTiles()
{
    m_tileCache->clear();
    m_screenBehind = true;
}

bool CCanvasView::needsRender() const
{
    if (m_screenBehind)
        return true;
    const CColorManager* colors = m_document ? m_document->colorManager() : nullptr;
    if (colors && colors->changeCount() != m_colourChangesSeen)
        return true;
    const CViewCache* cache = m_document ? m_document->viewCache() : nullptr;
    return cache && cache->changeSerial() != m_changesSeen;
}

void CCanvasView::takeDocumentChanges(double scale, const TRect& rendered)
{
    bool outside = false;
    const CColorManager* colors = m_document ? m_document->colorManager() : nullptr;
    if (colors && colors->changeCount() != m_colourChangesSeen) {
        m_colourChangesSeen = colors->changeCount();
        m_tileCache->clear();
        outside = true;
    }
    const CViewCache* cache = m_document ? m_document->viewCache() : nullptr;
    TViewChanges changes;
    if (cache)
        m_changesSeen = cache->changesSince(m_changesSeen, changes);
    if (changes.all) {
        m_tileCache->clear();
        outside = true;
    }
    for (const TRect& r : changes.rects) {
        m_tileCache->invalidateRegion(r, scale);
        outside = outside || !rendered.containsRect(r);
    }
    // What a partial render did not draw stays behind on the screen.
    if (outside && !rendered.isNull())
        m_screenBehind = true;
}

void CCanvasView::invalidateViewCache(int x, int y, int w, int h)
{
    CDocumentWriteLocker lock(*m_documentLock);
    if (m_document && m_document->viewCache())
        m_document->viewCache()->invalidateRegion(x, y, w, h);
}

// ---- Dirty list

void CCanvasView::markDirty(CImage32* image, int x, int y, int w, int h)
{
    if (!image || w <= 0 || h <= 0)
        return;
    // Always under the mutex: the worker thread may be marking while the
    // GUI thread's repaint takes the list, whatever the input setting says.
    CDirtyListLocker lock(m_dirtyMutex);
    m_dirtyList.markDirty(image, x, y, w, h);
}

void CCanvasView::markDirtyLocked(CImage32* image, const TRect& rect)
{
    if (rect.width > 0 && rect.height > 0)
        m_dirtyList.markDirty(image, rect);
}

void CCanvasView::markScreenDirty()
{
    markDirty(&m_screen, 0, 0, m_screen.width, m_screen.height);
}

void CCanvasView::markImageDirty(CImage32* image)
{
    if (image)
        markDirty(image, 0, 0, image->width, image->height);
}

void CCanvasView::markDirtyRect(const TRect& rect)
{
    markDirty(&m_screen, rect.x, rect.y, rect.width, rect.height);
}

TRect CCanvasView::takeScreenDirtyBounds()
{
    CDirtyListLocker lock(m_dirtyMutex);
    const TRect bounds = m_dirtyList.dirtyBoundsOf(&m_screen);
    m_dirtyList.removeImage(&m_screen);
    return bounds;
}

// ---- Filters

void CCanvasView::filterPreviewTarget(const CMangaLayer& layer, TFilterScope& scope)
{
    m_filterPreview->setupScope(layer, scope);
}

void setSelectionOverlayParam(TBlendParam32& param, const CCanvasSettings& settings, bool tint,
                              bool mask)
{
    if (tint) {
        param.op = kBlendPaintOutside;
        param.color = settings.selectionTintColor;
        param.opacity = settings.selectionTintOpacity;
    }
    if (mask) {
        param.op = kBlendNormal;
        param.color = settings.selectionMaskColor;
        param.opacity = settings.selectionMaskOpacity;
    }
}

void toTileLocal(double x, double y, double scale, const TRect& rect, double& outX, double& outY)
{
    outX = scale * x - scale * rect.x;
    outY = scale * y - scale * rect.y;
}

// ---- Object layers

void CCanvasView::refreshObjectLayer(int index)
{
    if (!m_document)
        return;
    CMangaLayer* layer = m_document->layerAt(index);
    if (!layer || !layer->isVector())
        return;
    TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
    for (int i = 0; i < objects.count(); ++i)
        if (CVectorObject* object = objects.at(i))
            object->outline.clear();
    if (!layer->isVisible())
        return;
    // The pending move shows on objects that move with it.
    const CMangaLayer* current = m_document->currentLayer();
    const bool layerMoves = m_document->flaggedCount() > 1
                            || (current && current->isFolder()
                                && m_document->isInFolder(index, current->id()));
    for (int i = 0; i < objects.count(); ++i) {
        CVectorObject* object = objects.at(i);
        if (!object || !object->isVisible())
            continue;
        TObjectTransform placement;
        if (layerMoves || objects.isSelected(i)) {
            placement.offsetX = layer->moveDx();
            placement.offsetY = layer->moveDy();
        }
        object->buildOutline(object->outline, placement);
    }
}

void CCanvasView::refreshObjectLayers(int index)
{
    if (index != -1) {
        refreshObjectLayer(index);
        return;
    }
    if (!m_document)
        return;
    for (int i = 0; i < m_document->layerCount(); ++i)
        refreshObjectLayer(i);
}

} // namespace vemo
