// The stroke tool's release: the stroke finished, its undo record pushed and
// the shadow brought up to date; and the cancel, which puts the target back.
//
// Every release of an active stroke ends it, and a stroke that changed
// pixels leaves exactly one record, also when its layer became hidden or
// locked while it was drawn (the drawing then stops, but what was drawn is
// recorded). When the history cannot store the record, the target is put
// back from its shadow: no change stays without a record.
#include "canvas/stroke_tool.h"

#include "_manga/canvas_settings.h"
#include "_manga/layer_edit_grid.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "_manga/pen_layer_strokes.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "brush/brush_info.h"
#include "brush/paint_state.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_engine.h"
#include "brush/stroke_raster.h"
#include "canvas/manga_event.h"
#include "canvas/modifier_keys.h"
#include "core/profiler.h"
#include "core/random.h"
#include "core/ui_utils.h"
#include "draw/dab_noise.h"
#include "history/undo_history.h"
#include "image/tile_copy.h"
#include "image/tile_grid_ref.h"

#include <algorithm>
#include <utility>

namespace vemo {

namespace {

constexpr unsigned kSlotRelease = 12;
constexpr unsigned kSlotRecord = 17;
constexpr unsigned kSlotLastSegment = 18; // the smoothing window flushed onto the release

// Opens a profiler slot for the scope.
class CProfileScope {
public:
    explicit CProfileScope(unsigned slot) : m_slot(slot) { profiler()->begin(slot); }
    ~CProfileScope() { profiler()->end(m_slot); }
    CProfileScope(const CProfileScope&) = delete;
    CProfileScope& operator=(const CProfileScope&) = delete;

private:
    unsigned m_slot;
};

// The layer's content bounds grown by the 128-pixel cells of the rectangle
// (layer coordinates); they only ever grow here, a full rebuild makes them
// exact.
void growContentBounds(CMangaLayer& layer, const TRect& rect)
{
    if (rect.isNull())
        return;
    TRect cells = rect;
    cells.alignToCell(128);
    TRect bounds = layer.contentBounds;
    bounds.unite(cells);
    layer.contentBounds = intersectRects(bounds, TRect(layer.width(), layer.height()));
}

// The grid a stroke draws into: the kind's grid, or for a folder the 32-bit
// grid, which keeps no pixels of its own but may take an erase-through
// stroke.
TTileGridRef strokeGrid(CMangaLayer& layer)
{
    return layer.isFolder() ? TTileGridRef(&layer.grid32) : layer.kindGrid();
}

// The grid whose shadow the stroke's single record takes: that of a raster
// layer or a folder. A pen layer has a record of its own; other kinds get
// none.
TTileGridRef recordedGrid(CMangaLayer& layer)
{
    return layer.isRasterOrFolder() ? strokeGrid(layer) : TTileGridRef();
}

// The tiles of the layer's grid that the rectangle touches, compacted.
void compactLayerRect(CMangaLayer& layer, const TRect& rect)
{
    visitGrid(strokeGrid(layer), [&rect](auto& grid) { grid.compactRect(rect); });
}

void updateLevelsInside(CMangaLayer& layer, const TRect& rect)
{
    const TRect inside = intersectRects(rect, TRect(layer.width(), layer.height()));
    if (!inside.isNull())
        layer.updateLevelsRect(inside);
}

// The levels, and the dots of an 8-bit layer under a screen, which follow
// its grey values, after the layer's own pixels changed in the rectangle.
void updateShownInside(CMangaLayer& layer, const TRect& rect)
{
    updateLevelsInside(layer, rect);
    if (layer.is8bpp())
        layer.updateHalftoneRect(intersectRects(rect, TRect(layer.width(), layer.height())));
}

// Some layer keeps pixels in its effect copy.
bool anyEffectCopy(const CMangaDoc& doc)
{
    for (int i = 0; i < doc.layerCount(); ++i) {
        const TLayerSavedTiles& saved = doc.layerAt(i)->savedTiles;
        if (saved.grid64.hasContent() || saved.grid32.hasContent() || saved.grid16.hasContent()
            || saved.grid8.hasContent() || saved.grid1.hasContent())
            return true;
    }
    return false;
}

// The grid's touched tiles compacted, then copied into the shadow (when the
// two have one size).
template <class T>
void compactIntoShadow(CImageTile<T, 128>& grid, CImageTile<T, 128>& shadow, const TRect& rect,
                       bool copyToShadow)
{
    grid.compactRect(rect);
    if (copyToShadow && !rect.isNull() && grid.width == shadow.width
        && grid.height == shadow.height)
        copyTilesInRect(shadow, grid, &rect);
}

} // namespace

// ---- The release

TUpdateFlags CStrokeTool::finishStroke(const TPenSample& sample)
{
    if (!strokeActive)
        return 0;
    CMangaDoc* doc = document();
    CPaintState* paint = paintState();
    const TTarget target = strokeTarget();
    if (!doc || !paint || !paint->stroke().brush() || target.kind == TTargetKind::none) {
        // Nothing left to record into (the current layer changed under the
        // stroke, or the document went): the stroke still ends.
        if (paint && m_host)
            m_host->storeLastStroke(paint->stroke());
        endStroke();
        return 0;
    }
    const CProfileScope releaseSlot(kSlotRelease);
    CPenStroke& stroke = paint->stroke();
    CBrushInfo& brush = *stroke.brush();
    CStrokeEngine& engine = paint->engine;
    const CToolState* tools = doc->toolState();
    const CCanvasSettings* settings = canvasSettings();
    const bool eraseThrough = brush.isEraseThrough();
    slowDraw = false;

    // A layer that was hidden or locked during the stroke, or a tool
    // switched away, takes no more drawing; what was drawn is recorded.
    bool mayDraw = strokeBlockReason() == kCanStroke;
    if (target.kind == TTargetKind::layer
        && (!tools || !tools->isBrushGroup() || target.layer->isHiddenOrLocked()))
        mayDraw = false;

    std::string name = "Brush";
    bool postProcess = brush.pp.on && tools && !tools->keepStrokeMarks && brush.supportsPP()
                       && target.kind == TTargetKind::layer;
    if (target.kind == TTargetKind::selection) {
        const bool selectErase = settings && settings->selectErase;
        name = selectErase ? "SelectErase" : "SelectPen";
        dabColor.foreground = selectErase || isZDown() ? 0xFFFFFFFFu : 0xFF000000u;
        postProcess = false;
    }

    if (mayDraw) {
        // The smoothing window is flushed onto the release point, unless the
        // stroke is a click that never moved. The comparison is made in the
        // target's coordinates, like the accepted samples.
        const TPointD releaseOnTarget{sample.x - target.offsetX, sample.y - target.offsetY};
        const bool click = !acceptedSamples.empty() && samePoint(releaseOnTarget, acceptedSamples[0]);
        if (!click && !acceptedSamples.empty()) {
            double p = sample.pressure == 1.0 ? 1.0 : 0.0;
            if (!paint->usePressure)
                p = 1.0;
            if (paint->brushBothZero)
                p = 0.0;
            TPenSample flush;
            flush.x = sample.x;
            flush.y = sample.y;
            flush.pressure = p;
            flush.timeMs = sample.timeMs;
            flush.altitude = sample.altitude;
            flush.twist = sample.twist;
            flush.azimuth = sample.azimuth;
            flush.extra = 0.0;
            const int times = stroke.windowSize() + 3;
            const CProfileScope lastSlot(kSlotLastSegment);
            for (int i = 0; i < times; ++i)
                processSample(flush, true, true);
        }
        const CSnapState* snap = doc->snapState();
        if (!snapEngaged && isSnapActive() && snap && snap->isLineKind()) {
            engageSnap();
            snapEngaged = true;
        }
    }

    if (mayDraw && tools && tools->isBrushOrSelectPen() && brush.isScript()
        && !acceptedSamples.empty())
        runScriptFinish(target);
    // Taken after the script's last call, whose rectangle and cells the
    // engine adds.
    TRect rect = engine.dirtyRect();
    const CDirtyGrid cells = engine.dirtyCells();

    const TRect saved = rect;
    if (!saved.isNull()) {
        bool recorded = false;
        TRect changed = saved;
        const bool penLayer = target.kind == TTargetKind::layer && target.layer->isPen()
                              && !(tools && tools->isLiquify());
        if (postProcess) {
            recorded = redrawWithPostProcessing(target, changed, name);
        } else {
            // The stroke joins the list before its record, which then covers
            // the redrawn cells too; undo takes the last stroke off again.
            if (penLayer) {
                {
                    const CTileChangeScope tileChange(m_host);
                    addPenLayerStroke(target, changed, cells);
                }
                m_host->redrawRect(TRect(changed, target.offsetX, target.offsetY), false);
            }
            recorded = recordTarget(target, changed, cells, name);
            if (!recorded && penLayer && !target.layer->penStrokes().strokes.empty())
                target.layer->penStrokes().strokes.pop_back();
        }
        const TRect onDocument(changed, target.offsetX, target.offsetY);
        if (target.kind == TTargetKind::layer)
            growContentBounds(*target.layer, changed);
        m_host->invalidateViewCache(onDocument);
        resetStrokeBuffers(*doc, brush, m_eventModifiers.ctrl);
        if (recorded) {
            doc->setModified();
            if (target.kind != TTargetKind::selection && !eraseThrough
                && !target.layer->isFolder())
                target.layer->markChanged();
        }
        if (tools) {
            const bool noise = brush.options.noise != 0;
            if ((tools->isBrush() && noise)
                || (tools->isBrush() && target.layer && target.layer->is1bpp()
                    && brush.dithersMonoLayers())
                || (tools->isBrushSub3() && paint->engineOption3 == 2)
                || (tools->isEraser() && noise))
                buildNoiseTexture();
        }
    }

    m_host->storeLastStroke(stroke);
    endStroke();
    return 0;
}

bool CStrokeTool::strokeShape(const std::vector<TPenSample>& samples, const std::string& name)
{
    if (strokeActive || samples.empty() || !m_host)
        return false;
    CMangaDoc* doc = document();
    CPaintState* paint = paintState();
    if (!doc || !paint)
        return false;
    CPenStroke& stroke = paint->stroke();
    CBrushInfo* brush = stroke.brush();
    if (!brush || !currentLayer() || strokeBlockReason() != kCanStroke || isSelectionPenMode()
        || brush->isEraseThrough() || brush->isKind20()
        || !doc->canPaintCurrentLayer(false, false))
        return false;
    const CToolState* tools = doc->toolState();
    if (tools && tools->isLiquify())
        return false;
    const TTarget target = currentTarget();
    if (target.kind == TTargetKind::layer) {
        const CMangaLayer& l = *target.layer;
        if (!hasEditedGrid(l))
            return false;
    } else if (target.kind != TTargetKind::mask) {
        return false;
    }

    CStrokeEngine& engine = paint->engine;
    engine.setSnapState(doc->snapState());
    strokeActive = true;
    snapEngaged = false;
    m_targetKind = target.kind;
    m_targetLayerId = target.layer->id();
    stroke.clear();
    // A shape is drawn along the outline its guide showed: straight from
    // point to point, without the last freehand stroke's curve or its
    // stabiliser window.
    stroke.setCurved(false);
    stroke.setWindowSize(0);
    (void)configureEngine(engine, false);
    makeDabColor(dabColor, *brush, *paint, engine);
    resetStrokeMarks(*doc, *brush, m_eventModifiers.ctrl);
    engine.markTime();
    // The record is taken from the working copy: it must hold the target's
    // pixels as they are now, whatever edit came before.
    if (target.kind == TTargetKind::mask)
        doc->refreshMaskOverlay();
    else
        doc->refreshCompositeCache();
    prepareShadows(target);
    engine.setCanvasInfo(doc->width(), doc->height(), doc->dpi(), m_host->viewRotation(),
                         m_host->viewZoom());

    acceptedSamples.clear();
    for (TPenSample s : samples) {
        s.x -= target.offsetX;
        s.y -= target.offsetY;
        stroke.samplesRef().push_back(s);
        acceptedSamples.push_back(s);
    }
    seedRandom(strokeSeed);
    drawnCount = stroke.count();
    (void)drawPass(target, 0, true);

    const TRect rect = engine.dirtyRect();
    const CDirtyGrid cells = engine.dirtyCells();
    bool recorded = false;
    if (!rect.isNull()) {
        recorded = recordTarget(target, rect, cells, name);
        if (target.kind == TTargetKind::layer)
            growContentBounds(*target.layer, rect);
        m_host->invalidateViewCache(TRect(rect, target.offsetX, target.offsetY));
        resetStrokeBuffers(*doc, *brush, m_eventModifiers.ctrl);
        if (recorded) {
            doc->setModified();
            target.layer->markChanged();
        }
        m_host->redrawRect(TRect(rect, target.offsetX, target.offsetY), true);
    }
    endStroke();
    return recorded;
}

void CStrokeTool::addPenLayerStroke(const TTarget& target, TRect& rect, const CDirtyGrid& cells)
{
    CMangaDoc* doc = document();
    CPaintState* paint = paintState();
    CMangaLayer& layer = *target.layer;
    CPenLayerStrokes& list = layer.penStrokes();
    (void)list.addStroke(paint->stroke(), dabColor, rect, cells, int32_t(strokeSeed));
    TRect redrawn;
    // Without the redraw the layer keeps what the engine painted, which a
    // later render draws a little differently.
    if (!list.drawLastStroke(layer.grid32, doc->compositeCache32(), cells, doc->dpi(), redrawn))
        return;
    rect.unite(redrawn);
    updateLevelsInside(layer, redrawn);
}

void CStrokeTool::runScriptFinish(const TTarget& target)
{
    CPaintState* paint = paintState();
    CStrokeEngine& engine = paint->engine;
    const CPenStroke& stroke = paint->stroke();
    if (stroke.count() < 1)
        return;
    // The script's "last" gets the stroke's last point, in the target's
    // coordinates like every sample the engine saw.
    const TPenSample& end = stroke.sample(stroke.count() - 1);
    TRect touched;
    std::vector<TRect> redraws;
    {
        const CTileChangeScope tileChange(m_host);
        bindTarget(target);
        if (!engine.runScriptLast(stroke, dabColor, end.x, end.y, end.pressure))
            return;
        for (int i = 0; i < engine.scriptStateCount(); ++i)
            touched.unite(engine.scriptState(i).dirtyRect);
        if (touched.isNull())
            return;
        if (target.kind == TTargetKind::layer) {
            CDirtyGrid cells(target.layer->width(), target.layer->height(), 128);
            cells.markRect(touched);
            updateLayerRegion(target, touched, cells, false, redraws);
        } else {
            redraws.push_back(TRect(touched, target.offsetX, target.offsetY));
        }
    }
    for (const TRect& r : redraws)
        m_host->redrawRect(r, false);
}

// ---- Records

bool CStrokeTool::recordTarget(const TTarget& target, const TRect& rect, const CDirtyGrid& cells,
                               const std::string& name)
{
    CMangaDoc* doc = document();
    CMangaUndo* history = m_host->history();
    switch (target.kind) {
    case TTargetKind::mask: {
        bool ok = false;
        {
            const CProfileScope recordSlot(kSlotRecord);
            ok = history
                 && history->pushMaskRect(doc->maskOverlay(), rect, target.layerIndex, name);
        }
        if (!ok) {
            restoreTarget(target, rect);
            return false;
        }
        const CTileChangeScope tileChange(m_host);
        compactIntoShadow(target.layer->mask()->image, doc->maskOverlay(), rect, true);
        return true;
    }
    case TTargetKind::selection: {
        bool ok = false;
        {
            const CProfileScope recordSlot(kSlotRecord);
            ok = history
                 && history->pushSelection(doc->selectionOverlay(), rect, target.selectionIndex,
                                           kSelectModeShape, name);
        }
        if (!ok) {
            restoreTarget(target, rect);
            return false;
        }
        CMangaSelect& selection = *target.selection;
        {
            const CTileChangeScope tileChange(m_host);
            compactIntoShadow(selection.mask, doc->selectionOverlay(), rect, true);
            selection.updateRect(rect);
        }
        selection.outline.resetForRect(&selection.mask, rect.x, rect.y, rect.width, rect.height);
        m_host->redrawRect(rect, true);
        return true;
    }
    case TTargetKind::layer:
        return recordLayer(target, rect, cells, name);
    case TTargetKind::none:
        break;
    }
    return false;
}

bool CStrokeTool::recordLayer(const TTarget& target, const TRect& rect, const CDirtyGrid& cells,
                              const std::string& name)
{
    CMangaDoc* doc = document();
    CMangaUndo* history = m_host->history();
    CMangaLayer& layer = *target.layer;
    const CPaintState* paint = paintState();
    const CBrushInfo& brush = *paint->stroke().brushConst();
    const CToolState* tools = doc->toolState();
    const bool liquifyTool = tools && tools->isLiquify();

    bool single = (layer.isRaster() || layer.isFolder()) ? !brush.isEraseThrough() : true;
    // The multi-layer record takes each layer's pixels from before the
    // stroke from its effect copy. When no layer holds one, the stroke
    // changed the target layer alone (erase-through fell back to erasing
    // it), and only its shadow knows the earlier pixels.
    if (!single && !liquifyTool && !anyEffectCopy(*doc))
        single = true;
    if (liquifyTool)
        single = false;
    if (!single) {
        const bool ok = liquifyTool && !brush.options.liquifyFlag
                            ? commitLiquify(&layer, rect)
                            : commitBrushes(&layer, rect);
        if (ok)
            syncLayerShadow(&layer, rect);
        return ok;
    }

    const int index = target.layerIndex;
    const bool byCells = brushDirtyDebug();
    bool ok = false;
    {
        const CProfileScope recordSlot(kSlotRecord);
        if (history) {
            if (layer.isPen())
                ok = history->pushRect32Pen(doc->compositeCache32(), rect, index, name);
            else
                visitGrid(recordedGrid(layer), [&](const auto& grid) {
                    const auto& shadow = doc->compositeCacheLike(grid);
                    ok = byCells ? history->pushRegions(shadow, cells, index, name)
                                 : history->pushRect(shadow, rect, index, name);
                });
        }
    }
    if (!ok) {
        restoreTarget(target, rect);
        return false;
    }
    syncLayerShadow(&layer, rect);
    return true;
}

bool CStrokeTool::redrawWithPostProcessing(const TTarget& target, TRect& rect,
                                           const std::string& name)
{
    CMangaDoc* doc = document();
    CPaintState* paint = paintState();
    CMangaUndo* history = m_host->history();
    CPenStroke& stroke = paint->stroke();
    CStrokeEngine& engine = paint->engine;
    const CBrushInfo& brush = *stroke.brushConst();
    CMangaLayer& layer = *target.layer;
    const TRect saved = rect;

    CDirtyGrid cells(layer.width(), layer.height(), 128);
    stroke.applyPressureProcessing(brush.pp);
    stroke.setCurved(true);
    doc->strokeBuffers().clear(true, false);
    const int count = stroke.count();

    TRect drawn;
    bool drew = false;
    bool ok = true;
    {
        const CTileChangeScope tileChange(m_host);
        // Back to the pixels from before the stroke, then the whole stroke
        // again with the reshaped pressures.
        doc->finishLayerStroke(saved);
        bindTarget(target);
        // The redraw draws the random numbers the first draw did.
        seedRandom(strokeSeed);
        drew = engine.drawFromStart(stroke, dabColor, count, drawn, cells) && !drawn.isNull();
        const bool penLayer = drew && layer.isPen();
        if (penLayer)
            addPenLayerStroke(target, drawn, cells);
        if (drew) {
            const int index = target.layerIndex;
            {
                const CProfileScope recordSlot(kSlotRecord);
                ok = false;
                if (history) {
                    if (layer.isPen())
                        ok = history->pushRect32Pen(doc->compositeCache32(), drawn, index, name);
                    else
                        visitGrid(recordedGrid(layer), [&](const auto& grid) {
                            ok = history->pushRect(doc->compositeCacheLike(grid), drawn, index,
                                                   name);
                        });
                }
            }
            if (!ok) {
                doc->finishLayerStroke(drawn);
                compactLayerRect(layer, drawn);
                if (penLayer && !layer.penStrokes().strokes.empty())
                    layer.penStrokes().strokes.pop_back();
            } else {
                // Only a raster layer, a folder or a pen layer has a record.
                visitGrid(strokeGrid(layer), [&](const auto& grid) {
                    copyRect(doc->compositeCacheLike(grid), grid, drawn);
                });
            }
        }
        rect = saved;
        if (drew)
            rect.unite(drawn);
        compactLayerRect(layer, rect);
        updateShownInside(layer, rect);
    }
    m_host->redrawRect(TRect(rect, target.offsetX, target.offsetY), true);
    // Nothing drawn: the layer is as it was before the stroke, and there is
    // nothing to record.
    return drew && ok;
}

bool CStrokeTool::commitBrushes(CMangaLayer* layer, const TRect& rect)
{
    CMangaDoc* doc = document();
    CMangaUndo* history = m_host ? m_host->history() : nullptr;
    if (!doc || !layer)
        return false;
    const CProfileScope recordSlot(kSlotRecord);
    const TRect r(rect, layer->offsetX(), layer->offsetY());
    const std::vector<int> layers = doc->layersInRect(r, false, true);
    bool ok = false;
    {
        const CTileChangeScope tileChange(m_host);
        // Each layer shows its pixels from before the stroke while the
        // record is taken. Its dirty cells are forgotten first: an undo or
        // redo that brought them back would tell the next stroke that its
        // cells were saved already, and it would rebuild them from saved
        // tiles that are gone.
        for (int i : layers) {
            doc->layerAt(i)->swapSavedTiles();
            doc->layerAt(i)->dirtyCells.clear();
        }
        ok = history && history->pushLayersRegion(*doc, layers, r, false, "Brushes");
        for (int i : layers) {
            CMangaLayer* l = doc->layerAt(i);
            if (ok)
                l->swapSavedTiles();
            l->clearSavedTiles();
            if (ok && !l->isFolder())
                l->markChanged();
        }
        if (!ok)
            doc->updateLayersInRect(r);
    }
    // Without a record the layers keep their pixels from before the stroke.
    if (!ok)
        m_host->redrawRect(r, true);
    return ok;
}

bool CStrokeTool::commitLiquify(CMangaLayer* layer, const TRect& rect)
{
    CMangaDoc* doc = document();
    CMangaUndo* history = m_host ? m_host->history() : nullptr;
    if (!doc || !layer)
        return false;
    CStrokeBuffers& buffers = doc->strokeBuffers();
    TRect q = rect;
    q.alignToGrid(128, 128);
    q.translate(layer->offsetX(), layer->offsetY());
    bool ok = false;
    {
        const CProfileScope recordSlot(kSlotRecord);
        const std::vector<int> layers = doc->layersInRect(q, true, false);
        ok = history && history->pushLiquify(*doc, layers, buffers.displacementSpare, q, "Liquify");
        if (ok)
            for (int i : layers)
                doc->layerAt(i)->markChanged();
    }
    const bool sameSize = buffers.displacement64.width == buffers.displacementSpare.width
                          && buffers.displacement64.height == buffers.displacementSpare.height;
    if (!ok) {
        // The warp is taken back: every layer's cells from their saved
        // copies, the displacement from the committed one.
        {
            const CTileChangeScope tileChange(m_host);
            doc->flushDirtyRegions();
        }
        if (!q.isNull() && sameSize)
            copyTilesInRect(buffers.displacement64, buffers.displacementSpare, &q);
        m_host->redrawRect(q, true);
        return false;
    }
    if (!q.isNull() && sameSize)
        copyTilesInRect(buffers.displacementSpare, buffers.displacement64, &q);
    // The warped pixels wait for their "Liquify Done" commit, which the next
    // press of another tool or the next edit command makes.
    doc->setLiquifyPending(true);
    return true;
}

void CStrokeTool::syncLayerShadow(CMangaLayer* layer, const TRect& rect)
{
    CMangaDoc* doc = document();
    if (!doc || !layer)
        return;
    // The shadows hold the current layer only: another layer is compacted
    // but must not be copied over them.
    const bool isShadowed = doc->cachedLayerId() == layer->id() && layer == doc->currentLayer();
    const CTileChangeScope tileChange(m_host);
    visitGrid(strokeGrid(*layer), [&](auto& grid) {
        compactIntoShadow(grid, doc->compositeCacheLike(grid), rect, isShadowed);
    });
}

// ---- Restoring and cancelling

void CStrokeTool::restoreTarget(const TTarget& target, const TRect& rect)
{
    CMangaDoc* doc = document();
    if (!doc || rect.isNull())
        return;
    TRect onDocument(rect, target.offsetX, target.offsetY);
    {
        const CTileChangeScope tileChange(m_host);
        switch (target.kind) {
        case TTargetKind::selection:
            doc->finishSelectionStroke(rect);
            target.selection->mask.compactRect(rect);
            target.selection->updateRect(rect);
            target.selection->outline.resetForRect(&target.selection->mask, rect.x, rect.y,
                                                   rect.width, rect.height);
            break;
        case TTargetKind::mask: {
            CMangaLayer& layer = *target.layer;
            doc->finishMaskStroke(rect);
            layer.mask()->image.compactRect(rect);
            layer.mask()->updateLevelsRect(rect);
            updateLevelsInside(layer, TRect(onDocument, -layer.offsetX(), -layer.offsetY()));
            break;
        }
        case TTargetKind::layer:
            doc->finishLayerStroke(rect);
            compactLayerRect(*target.layer, rect);
            updateShownInside(*target.layer, rect);
            break;
        case TTargetKind::none:
            return;
        }
    }
    m_host->invalidateViewCache(onDocument);
    m_host->redrawRect(onDocument, true);
}

void CStrokeTool::restoreEveryLayerReached(const TTarget& target, const TRect& rect)
{
    CMangaDoc* doc = document();
    if (!doc)
        return;
    const TRect onDocument(rect, target.offsetX, target.offsetY);
    {
        const CTileChangeScope tileChange(m_host);
        doc->flushDirtyRegions();
        doc->clearEffectCopies();
    }
    m_host->invalidateViewCache(onDocument);
    m_host->redrawRect(onDocument, true);
}

void CStrokeTool::cancelStroke()
{
    if (!strokeActive)
        return;
    CMangaDoc* doc = document();
    CPaintState* paint = paintState();
    const TRect rect = paint ? paint->engine.dirtyRect() : TRect();
    const TTarget target = strokeTarget();
    endStroke();
    if (!doc || rect.isNull() || target.kind == TTargetKind::none)
        return;
    const CToolState* tools = doc->toolState();
    const CBrushInfo* brush = paint ? paint->stroke().brushConst() : nullptr;
    if (target.kind == TTargetKind::layer && tools && tools->isLiquify() && brush
        && !brush->options.liquifyFlag) {
        // The liquify strokes recorded before this one are still pending in
        // the displacement and the layers: only this stroke's share is taken
        // back, the displacement to what the last record left and the
        // layers warped to it again from their effect copies.
        CStrokeBuffers& buffers = doc->strokeBuffers();
        TRect cells(rect, target.offsetX, target.offsetY);
        cells.alignToGrid(128, 128);
        {
            const CTileChangeScope tileChange(m_host);
            copyTilesInRect(buffers.displacement64, buffers.displacementSpare, &cells);
            doc->warpSelectedLayers(kLiquifyWarpSampling, rect, false);
        }
        m_host->invalidateViewCache(cells);
        m_host->redrawRect(cells, true);
        doc->resetStrokeBuffers(false);
        return;
    }
    if (target.kind == TTargetKind::layer && doc->anyDirtyRegions()) {
        restoreEveryLayerReached(target, rect);
    } else {
        // A mask stroke goes back from the mask's shadow, not the layer's.
        restoreTarget(target, rect);
    }
    doc->resetStrokeBuffers(true);
}

} // namespace vemo
