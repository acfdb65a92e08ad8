// The stroke tool: stroke start, samples and the incremental drawing. The
// release, the undo records and the cancel are in stroke_commit.cpp.
#include "canvas/stroke_tool.h"

#include "canvas/canvas_thread.h"

#include "_manga/canvas_settings.h"
#include "_manga/layer_edit_grid.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "brush/brush_info.h"
#include "brush/paint_state.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_engine.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/modifier_keys.h"
#include "canvas/pointer_tool.h"
#include "canvas/transform_state.h"
#include "canvas/view_transform.h"
#include "core/key_state.h"
#include "core/numeric.h"
#include "core/profiler.h"
#include "core/random.h"
#include "core/text_convert.h"
#include "core/timer.h"
#include "core/ui_utils.h"
#include "image/ui_paint.h"
#include "objects/vector_list.h"
#include "objects/vector_object.h"
#include "render/view_cache.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

// Profiler slots of a draw pass.
constexpr unsigned kSlotDraw = 8;
constexpr unsigned kSlotLevels = 9;
constexpr unsigned kSlotView = 10;
constexpr unsigned kSlotHalftone = 11;

// A line snap engages once the pointer is this far (screen pixels) from the
// stroke's first sample.
constexpr double kSnapEngageDistance = 15.0;

// Keeps the low 32 bits of the clock, which wrap after about 49.7 days. Time differences taken
// from it must be computed unsigned, as keysIdleWith does, so that an interval across the wrap
// still comes out right.
int32_t now32() { return int32_t(uint32_t(elapsedMs())); }

// Compares dimensions only. prepareShadows takes a shadow of matching size as usable without
// looking at its pixels.
template <class T>
bool sameSize(const CImageTile<T, 128>& a, const CImageTile<T, 128>& b)
{
    return a.width == b.width && a.height == b.height;
}

// Calls f(grid) with the grid a stroke paints and says whether there was
// one: a raster layer's of 1, 8, 32 or 64 bits, a pen layer's, or the empty
// 32-bit grid of a folder, which keeps no pixels of its own but takes an
// erase-through stroke.
template <class TLayer, class F>
bool visitStrokeGrid(TLayer& layer, F&& f)
{
    // The result doubles as a test of whether a layer takes strokes at all: drawPass calls this
    // with an empty visitor before it does any work.
    if (!layer.isFolder())
        return visitPaintedGrid(layer, f);
    f(layer.grid32);
    return true;
}

} // namespace

// ---- Coordinates

void toTargetCoords(const CCanvasSettings* settings, const CMangaLayer* layer, TPenSample& sample)
{
    // The selection mask lies in document coordinates, so with the selection pen there is nothing
    // to subtract; currentTarget likewise sets no offsets for it. Otherwise an edit offset of
    // (100, 40) turns the document point (130, 50) into (30, 10).
    if ((settings && settings->selectionPenMode) || !layer)
        return;
    sample.x -= layer->editOffsetX();
    sample.y -= layer->editOffsetY();
}

// The exact inverse of toTargetCoords as long as the pen mode and the layer's edit offsets stay
// the same between the two calls. Ruler geometry is in document coordinates, so resnapStroke and
// snapSample wrap their snapping in this pair.
void toDocumentCoords(const CCanvasSettings* settings, const CMangaLayer* layer,
                      TPenSample& sample)
{
    if ((settings && settings->selectionPenMode) || !layer)
        return;
    sample.x += layer->editOffsetX();
    sample.y += layer->editOffsetY();
}

// ---- The plain host

CStrokeToolHost::CStrokeToolHost(CMangaDoc* document, CMangaUndo* history,
                                 CPaintState* paintState)
    : m_document(document), m_history(history), m_paintState(paintState)
{
}

CPaintState* CStrokeToolHost::paintState() const
{
    // A paint state handed to the constructor wins over the document's own.
    if (m_paintState)
        return m_paintState;
    CMangaDoc* doc = document();
    return doc ? doc->paintState() : nullptr;
}

TPointD CStrokeToolHost::viewCentreOnCanvas() const
{
    // The halves are integer divisions, so a width of 1001 gives 500. Without a document the
    // centre is the origin.
    const CMangaDoc* doc = document();
    return doc ? TPointD{double(doc->width() / 2), double(doc->height() / 2)} : TPointD{};
}

bool CStrokeToolHost::canEditSelection() const
{
    const CMangaDoc* doc = document();
    if (!doc)
        return false;
    // The selection pen draws on the selection and not on a layer, so the layer's visibility and
    // lock are not asked here.
    if (doc->canvasSettings() && doc->canvasSettings()->selectionPenMode)
        return true;
    const int i = doc->currentIndexOrNone();
    return doc->isLayerVisibleInTree(i) && !doc->isLayerLockedInTree(i);
}

void CStrokeToolHost::invalidateViewCache(const TRect& documentRect)
{
    CMangaDoc* doc = document();
    if (doc && doc->viewCache() && !documentRect.isNull())
        doc->viewCache()->invalidateRegion(documentRect.x, documentRect.y, documentRect.width,
                                           documentRect.height);
}

// ---- The controller's host

namespace {

// The redraws of a stroke: smoothing allowed, the extras, no highlighted
// stroke, the redrawn screen marked dirty; the overlay pass only for the
// final redraw, so that drawing stays cheap.
TViewUpdateOptions strokeUpdateOptions(bool overlayPass)
{
    TViewUpdateOptions options;
    for (uint8_t& f : options.flags)
        f = 0;
    // All flags are off at this point, so a flag not named below stays off in a stroke's redraws.
    options.flags[kUpdateSmoothingAllowed] = 1;
    options.flags[kUpdateExtras] = 1;
    options.values[kUpdateHighlightedStroke] = -1;
    options.values[kUpdateOverlayOn] = overlayPass ? 1 : 0;
    options.values[kUpdateReservedValue] = 0;
    options.values[kUpdateMarkDirty] = 1;
    return options;
}

// Asks the controller again on each call and keeps no pointer to its view, pointer tool or
// document, so these may change or be absent during the host's life. Each missing piece has a
// neutral answer. The controller itself must outlive the host.
class CControllerStrokeHost final : public CStrokeToolHost {
public:
    explicit CControllerStrokeHost(CMangaEvent* controller) : m_controller(controller) {}

    CMangaDoc* document() const override { return m_controller->document(); }
    CMangaUndo* history() const override { return m_controller->history(); }
    CPaintState* paintState() const override
    {
        if (CPaintState* paint = m_controller->paintState())
            return paint;
        // The base asks document(), which is virtual and so resolves to the controller's document
        // here.
        return CStrokeToolHost::paintState();
    }
    const CModifierKeys* modifierKeys() const override { return m_controller->modifierKeys(); }

    bool isPointerDown() const override
    {
        const CPointerTool* pointer = m_controller->pointerTool();
        return pointer && pointer->isPointerDown();
    }
    int pointerDragState() const override
    {
        const CPointerTool* pointer = m_controller->pointerTool();
        // Without a pointer tool the answer is 1, a state that queuedInputWith lets through; it
        // refuses 0 and 4.
        return pointer ? pointer->dragState() : 1;
    }
    void setLastStrokePoint(double x, double y) override
    {
        if (CPointerTool* pointer = m_controller->pointerTool())
            pointer->setLastStrokePoint(x, y);
    }

    void setHeldKeysText(const std::wstring& text) override
    {
        // The text goes both to the base host and to the controller, so either can be read
        // afterwards.
        CStrokeToolHost::setHeldKeysText(text);
        m_controller->heldKeysText = text;
    }
    bool canEditSelection() const override { return m_controller->canEditSelection(); }

    bool isTransformActive() const override
    {
        const CCanvasView* view = m_controller->view();
        return view && view->transformState() && view->transformState()->isActive();
    }
    double viewZoom() const override
    {
        const CCanvasView* view = m_controller->view();
        // With no view the zoom is 1.0, so drawPass does not take its branch for a zoomed-out
        // selection.
        return view ? view->transform()->zoom() : 1.0;
    }
    double viewRotation() const override
    {
        const CCanvasView* view = m_controller->view();
        return view ? view->transform()->rotation() : 0.0;
    }
    TPointD canvasToScreen(double x, double y) const override
    {
        const CCanvasView* view = m_controller->view();
        // Without a view screen and canvas coincide, so distances meant in screen pixels are then
        // measured in canvas pixels.
        return view ? view->canvasToScreen(x, y) : TPointD{x, y};
    }
    TPointD viewCentreOnCanvas() const override
    {
        const CCanvasView* view = m_controller->view();
        return view ? view->viewCenterOnCanvas() : CStrokeToolHost::viewCentreOnCanvas();
    }
    bool pressPoint(TPointD& out) const override
    {
        const CPointerTool* pointer = m_controller->pointerTool();
        // On false, out is left untouched. processSample relies on this: it first sets the snap
        // origin to the sample and lets the press point replace it only if there is one.
        if (!pointer)
            return false;
        out = pointer->pressCanvas;
        return true;
    }
    void redrawRect(const TRect& documentRect, bool overlayPass) override
    {
        CCanvasView* view = m_controller->view();
        if (!view || documentRect.isNull())
            return;
        view->invalidateRect(documentRect);
        view->updateRectWithOptions(documentRect, strokeUpdateOptions(overlayPass));
    }
    void invalidateViewCache(const TRect& documentRect) override
    {
        CCanvasView* view = m_controller->view();
        // The view's own invalidation is used when there is a view; otherwise the base reaches the
        // cache through the document. The null rectangle is tested again below because the base's
        // test is not reached on that path.
        if (!view) {
            CStrokeToolHost::invalidateViewCache(documentRect);
            return;
        }
        if (!documentRect.isNull())
            view->invalidateViewCache(documentRect.x, documentRect.y, documentRect.width,
                                      documentRect.height);
    }
    CDocumentLock* documentLock() const override
    {
        // The lock belongs to the view, so without a view this is null and CTileChangeScope takes
        // no lock at all.
        CCanvasView* view = m_controller->view();
        return view ? &view->documentLock() : nullptr;
    }

private:
    CMangaEvent* m_controller; // not owned
};

} // namespace

// ---- Construction

CStrokeTool::CStrokeTool(CMangaEvent* controller)
    : m_controller(controller),
      m_ownHost(controller ? std::make_unique<CControllerStrokeHost>(controller)
                           : std::make_unique<CStrokeToolHost>())
{
    // The tool works through m_host alone, whoever owns it. Here it points at the host this object
    // made, which lives as long as the tool.
    m_host = m_ownHost.get();
    dabColor.init();
    lastSample.clear();
}

// The host given here stays the caller's and must outlive the tool. With a null host, document()
// and paintState() give null and processSample refuses every sample.
CStrokeTool::CStrokeTool(CStrokeToolHost* host) : m_host(host)
{
    dabColor.init();
    lastSample.clear();
}

CStrokeTool::~CStrokeTool() = default;

// ---- Reaching the surroundings

CMangaDoc* CStrokeTool::document() const { return m_host ? m_host->document() : nullptr; }

CPaintState* CStrokeTool::paintState() const { return m_host ? m_host->paintState() : nullptr; }

CMangaLayer* CStrokeTool::currentLayer() const
{
    const CMangaDoc* doc = document();
    return doc ? doc->layerAt(doc->currentIndexOrNone()) : nullptr;
}

const CCanvasSettings* CStrokeTool::canvasSettings() const
{
    const CMangaDoc* doc = document();
    return doc ? doc->canvasSettings() : nullptr;
}

bool CStrokeTool::isSelectionPenMode() const
{
    const CCanvasSettings* settings = canvasSettings();
    return settings && settings->selectionPenMode;
}

bool CStrokeTool::isZDown() const
{
    const CModifierKeys* keys = m_host ? m_host->modifierKeys() : nullptr;
    return keys && keys->isZDown();
}

// Works out afresh what a stroke would paint now: the selection in selection pen mode, otherwise
// the mask if the current layer is editing it, otherwise the layer itself. A target of kind none
// means there is nothing to paint. The offsets are the place of the target's pixels in the
// document; a selection needs none.
CStrokeTool::TTarget CStrokeTool::currentTarget() const
{
    TTarget t;
    CMangaDoc* doc = document();
    if (!doc)
        return t;
    t.layerIndex = doc->currentIndexOrNone();
    t.layer = doc->layerAt(t.layerIndex);
    if (isSelectionPenMode()) {
        t.selection = doc->currentSelection();
        t.selectionIndex = doc->currentSelection() ? doc->currentSelectionIndex() : -1;
        if (t.selection)
            t.kind = TTargetKind::selection;
        return t;
    }
    if (!t.layer)
        return t;
    if (t.layer->isEditingMask()) {
        t.kind = TTargetKind::mask;
        t.offsetX = t.layer->mask()->offsetX();
        t.offsetY = t.layer->mask()->offsetY();
    } else {
        t.kind = TTargetKind::layer;
        t.offsetX = t.layer->offsetX();
        t.offsetY = t.layer->offsetY();
    }
    return t;
}

// The target of the running stroke, or an empty one when the current target is no longer what the
// stroke began on. A selection stroke is not tied to a layer, so a change of layer does not end
// it. Between strokes endStroke has set the kind to none, so this gives nothing then.
CStrokeTool::TTarget CStrokeTool::strokeTarget() const
{
    TTarget t = currentTarget();
    // The shadows follow the current layer: once another layer is current
    // they no longer hold this stroke's target, and nothing may be drawn,
    // recorded or restored through them.
    if (t.kind != m_targetKind
        || (t.kind != TTargetKind::selection && (!t.layer || t.layer->id() != m_targetLayerId)))
        return TTarget();
    return t;
}

// ---- Questions

bool CStrokeTool::canDrawOnLayer() const
{
    const CPaintState* paint = paintState();
    const CMangaDoc* doc = document();
    const CBrushInfo* brush = paint ? paint->stroke().brushConst() : nullptr;
    if (!brush || !doc)
        return false;
    // The target's depth in bits: 8 for the selection, 16 for a mask, otherwise that of the
    // layer's edited grid. It stays 0 if there is no layer or no grid was visited, and the brush
    // kind then decides about 0.
    int code = 0;
    if (isSelectionPenMode()) {
        code = 8;
    } else if (!doc->toolState() || !doc->toolState()->isBrush()) {
        // Only the brush tool is limited by the brush's kind; for other tools the depth is not
        // looked at.
        return true;
    } else if (const CMangaLayer* layer = currentLayer()) {
        if (layer->isEditingMask())
            code = 16;
        else
            visitEditedGrid(*layer, [&code](const auto& grid) {
                code = TImageBits<TPlainImageOf<decltype(grid)>>::value;
            });
    }
    return kindSupportsLayerDepth(brush->kind(), code);
}

// The order of the tests decides which reason is given when several hold: a layer both hidden and
// locked is reported as hidden. processSample asks this for each sample, so hiding or locking the
// layer in the middle of a stroke stops further samples.
int CStrokeTool::strokeBlockReason() const
{
    const CMangaDoc* doc = document();
    if (!doc)
        return kBlockedHidden;
    const int i = doc->currentIndexOrNone();
    if (!doc->isLayerVisibleInTree(i))
        return kBlockedHidden;
    if (doc->isLayerLockedInTree(i))
        return kBlockedLocked;
    const CMangaLayer* layer = doc->layerAt(i);
    if (layer && layer->isPenRendering())
        return kBlockedPenRendering;
    if (!canDrawOnLayer())
        return kBlockedBrushKind;
    return kCanStroke;
}

// Rulers bend freehand strokes only; with any other brush shape mode a ruler that is switched on
// has no effect here. setupStroke also uses this answer to leave out the smoothing of the brush
// and the option bar.
bool CStrokeTool::isSnapActive() const
{
    const CMangaDoc* doc = document();
    const CPaintState* paint = paintState();
    return doc && paint && doc->snapState() && doc->snapState()->snapKind() != CSnapState::kOff
           && paint->brushShapeMode == CPaintState::kFreehand;
}

bool CStrokeTool::keysIdle()
{
    // The routing question, asked while the worker is idle: the keys are
    // those the canvas's key events left held.
    const CModifierKeys* keys = m_host ? m_host->modifierKeys() : nullptr;
    const CKeyHistory* held = keys ? keys->tracker() : nullptr;
    // Without a key tracker the four modifiers keep their initial values and no key counts as
    // held.
    TToolModifiers m;
    if (held) {
        m.shift = held->isHeld(VK_SHIFT);
        m.ctrl = held->isHeld(VK_CONTROL);
        m.alt = held->isHeld(VK_MENU);
        m.space = held->isHeld(VK_SPACE);
    }
    return keysIdle(m);
}

// The caller supplies the modifiers, but the non-convert key and A are still looked up in the
// tracker at the time of the call.
bool CStrokeTool::keysIdle(const TToolModifiers& modifiers)
{
    const CModifierKeys* keys = m_host ? m_host->modifierKeys() : nullptr;
    const CKeyHistory* held = keys ? keys->tracker() : nullptr;
    return keysIdleWith(modifiers, held && held->isHeld(VK_NONCONVERT), held && held->isHeld('A'));
}

// More than a question: when it finds keys held it passes their names to the host, for example
// "[A]" for A alone. The text is not touched when no key is held, nor when the curve ruler refuses
// first.
bool CStrokeTool::keysIdleWith(const TToolModifiers& m, bool nonConvert, bool aKey)
{
    const CMangaDoc* doc = document();
    const CPaintState* paint = paintState();
    const CSnapState* snap = doc ? doc->snapState() : nullptr;
    if (snap && snap->snapKind() == CSnapState::kCurve) {
        // The unsigned difference stays right across a clock wrap. A stroke is refused until 300
        // ms after the curve was set: finished at 1000, a press at 1299 is still refused and one
        // at 1300 passes.
        const uint32_t sinceSetting = uint32_t(now32()) - uint32_t(snap->settingFinishedAt);
        if (m.ctrl || !snap->pressNearCurve || sinceSetting <= 299)
            return false;
    }
    std::wstring text;
    if (m.space)
        text += L"[" + keyName(VK_SPACE) + L"]";
    if (m.alt)
        text += L"[" + keyName(VK_MENU) + L"]";
    if (nonConvert)
        text += L"[" + keyName(VK_NONCONVERT) + L"]";
    if (aKey)
        text += L"[A]";
    // Shift counts as a busy key in freehand mode only; in the other shape modes it does not keep
    // a stroke from starting.
    if (m.shift && paint && paint->brushShapeMode == CPaintState::kFreehand)
        text += L"[" + keyName(VK_SHIFT) + L"]";
    if (text.empty())
        return true;
    if (m_host)
        m_host->setHeldKeysText(text);
    return false;
}

// keysIdle runs before the other conditions are tested, so the host's held-keys text may be set
// even if the answer is no for another reason.
bool CStrokeTool::supportsQueuedInput() { return queuedInputWith(keysIdle()); }

bool CStrokeTool::supportsQueuedInput(const TToolModifiers& modifiers)
{
    return queuedInputWith(keysIdle(modifiers));
}

// Queued input is taken only for plain freehand painting: a brush-group tool or the selection pen,
// no busy key, a drag state other than 0 and 4, no active transform and an editable target. One
// failing condition is enough for a no.
bool CStrokeTool::queuedInputWith(bool keysIdle)
{
    const CMangaDoc* doc = document();
    const CPaintState* paint = paintState();
    if (!doc || !paint || !m_host || !keysIdle)
        return false;
    const bool brushGroup = doc->toolState() && doc->toolState()->isBrushGroup();
    if (!brushGroup && !isSelectionPenMode())
        return false;
    if (paint->brushShapeMode != CPaintState::kFreehand)
        return false;
    const int drag = m_host->pointerDragState();
    if (drag == 4 || drag == 0)
        return false;
    return !m_host->isTransformActive() && m_host->canEditSelection();
}

// ---- Set-up

void CStrokeTool::makeDabColor(TDabColor& out, const CBrushInfo& brush, const CPaintState& paint,
                               const CStrokeEngine& engine) const
{
    // The values are laid down from general to special and later ones win: the paint state and
    // brush first, then the brush's own antialiasing and colour unless it is unified, then its dot
    // size, and the selection pen last. The erase mode is read from the engine, so configureEngine
    // must have run before.
    out.foreground = paint.foreColor();
    out.background = paint.backColor();
    out.erase = engine.eraseMode();
    out.pressureExponent = paint.brushPressureGamma;
    out.radius = brush.radius();
    out.opacity = brush.alpha;
    out.antiAlias = paint.brushAA ? 1 : 0;
    const CBrushStroke& own = brush.unified.stroke[0];
    if (!brush.isUnified())
        out.antiAlias = uint8_t(own.antialiasFor(out.antiAlias) ? 1 : 0);
    if (own.isColorSpec() && !brush.isUnified())
        out.foreground = own.uStrokeColorSpec;
    // A brush with a dot size draws with that as its radius, whatever brush.radius() gave above.
    if (brush.hasDotSize())
        out.radius = double(brush.options.dotSize);
    if (isSelectionPenMode()) {
        const CCanvasSettings* settings = canvasSettings();
        const bool erase = (settings && settings->selectErase) || isZDown();
        // In the selection mask erasing paints white and adding paints black, replacing whatever
        // colour the brush or the option bar chose.
        out.foreground = erase ? 0xFFFFFFFFu : 0xFF000000u;
        out.antiAlias = paint.selectPenAA ? 1 : 0;
    }
}

bool CStrokeTool::configureEngine(CStrokeEngine& engine, bool eraserEnd)
{
    // The seed is stored as well as used. A redraw of the same stroke seeds the generator with it
    // again, so that the random parts of the brush fall as they did the first time.
    strokeSeed = uint32_t(elapsedMs() * 10);
    seedRandom(strokeSeed);
    const CPaintState* paint = paintState();
    const CMangaDoc* doc = document();
    // Pattern sources and erase mode are reset first, so that nothing carries over from the
    // previous stroke when the branches below leave them alone.
    engine.setPatternSources(nullptr, nullptr, nullptr);
    engine.setEraseMode(0);
    if (!paint)
        return true;
    engine.setSymmetry(paint->brushSymmetry);
    // Any one of these makes the stroke erase: a transparent foreground, the eraser flag, Z held,
    // or the pen's eraser end, which processSample recognises by a negative altitude.
    const bool erase = paint->foreTransparent || paint->penEraseFlag || isZDown() || eraserEnd;
    const CBrushInfo& brush = paint->currentBrush();
    int kind = brush.kind();
    if (doc && doc->toolState() && doc->toolState()->isBrushSub3()) {
        // The pattern mode of the option bar: restore or pattern. No pattern
        // images exist yet, so the pattern kind draws without sources.
        if (paint->engineOption1 == 0)
            kind = kBrushKindRestore;
        else if (paint->engineOption1 == 1)
            kind = kBrushKindPattern;
    }
    // The kind must be set before the erase test, because isSmudgeKind asks the engine about the
    // kind it has just been given.
    engine.setKind(kind);
    if (brush.unified.stroke[0].isTransparent() || erase) {
        engine.setEraseMode(1);
        // A smudging kind is replaced by the plain eraser when the stroke erases.
        if (engine.isSmudgeKind())
            engine.setKind(kBrushKindEraser);
    }
    if (isSelectionPenMode()) {
        // The selection pen goes back to the brush's own kind, undoing the option bar's choice and
        // the change to the eraser above. An erase mode already set stays set.
        engine.setKind(brush.kind());
        const CCanvasSettings* settings = canvasSettings();
        if (settings && settings->selectErase)
            engine.setEraseMode(1);
    }
    return true;
}

void CStrokeTool::setupStroke(CPenStroke& stroke) const
{
    stroke.setAveragePosition(true);
    stroke.setAveragePressure(true);
    const CPaintState* paint = paintState();
    const CBrushInfo* brush = stroke.brushConst();
    // The smoothing window is the brush's own correction if that is 0 or more, otherwise the
    // option bar's, and 0 under an active ruler. The proximity flag adds one. With a brush
    // correction of -1, an option bar value of 5 and the flag set, the window is 6; under a ruler
    // it would be 1.
    int window = 0;
    if (!isSnapActive())
        window = brush && brush->correction >= 0 ? brush->correction
                                                 : (paint ? paint->brushCorrection : 0);
    if (m_eventInProximity)
        ++window;
    stroke.setWindowSize(window);
    if (paint) {
        if (paint->strokeAverageMode == 0)
            stroke.setCurved(false);
        else if (paint->strokeAverageMode == 1)
            stroke.setCurved(true);
    }
    // The brush has the last word on curved or straight joining. An option bar mode of 0 sets
    // straight, but an interpolation of 2 in the brush turns it to curved again. Interpolation
    // values other than 1 and 2 keep the option bar's choice.
    if (brush) {
        if (brush->interpolation == 1)
            stroke.setCurved(false);
        else if (brush->interpolation == 2)
            stroke.setCurved(true);
    }
}

void CStrokeTool::prepareShadows(const TTarget& target)
{
    CMangaDoc* doc = document();
    if (!doc)
        return;
    // The coverage buffers have the size of the document and not of the layer, so they are remade
    // only when the document's size has changed.
    const CStrokeBuffers& buffers = doc->strokeBuffers();
    if (buffers.coverage8.width != doc->width() || buffers.coverage8.height != doc->height())
        doc->resizeStrokeBuffers();
    // Only the shadow of this stroke's target is brought up to date, and only when it does not
    // fit. This has to happen before the first drawPass, since bindTarget hands the shadow to the
    // engine together with the target.
    switch (target.kind) {
    case TTargetKind::selection:
        if (!sameSize(doc->selectionOverlay(), target.selection->mask))
            doc->refreshSelectionOverlay();
        break;
    case TTargetKind::mask:
        if (!sameSize(doc->maskOverlay(), target.layer->mask()->image))
            doc->refreshMaskOverlay();
        break;
    case TTargetKind::layer: {
        const CMangaLayer& l = *target.layer;
        // The composite cache serves one layer at a time. It is stale when it was made for another
        // layer, or when its size differs from the grid to be painted.
        bool stale = doc->cachedLayerId() != l.id();
        visitPaintedGrid(l, [&](const auto& grid) {
            stale = stale || !sameSize(doc->compositeCacheLike(grid), grid);
        });
        if (stale)
            doc->refreshCompositeCache();
        // A folder keeps no pixels of its own: its shadow is its empty grid.
        if (l.isFolder() && !sameSize(doc->compositeCache32(), l.grid32))
            (void)doc->compositeCache32().resize(l.grid32.width, l.grid32.height);
        break;
    }
    case TTargetKind::none:
        break;
    }
}

// ---- Samples

void CStrokeTool::processSample(const TPenSample& sample, bool force, bool drawNow,
                                const TPenInput& pen)
{
    // The event's state is stored before the sample is handled, because setupStroke and the Ctrl
    // tests read it from the members. The overload without a pen input works with whatever the
    // last event left there.
    m_eventModifiers = pen.modifiers;
    m_eventInProximity = pen.inProximity;
    processSample(sample, force, drawNow);
}

void CStrokeTool::processSample(const TPenSample& sample, bool force, bool drawNow)
{
    // Force lets a sample through although the pointer is already up, which the flush at release
    // needs.
    if (!m_host || (!force && !m_host->isPointerDown()))
        return;
    CMangaDoc* doc = document();
    CPaintState* paint = paintState();
    if (!doc || !paint)
        return;
    CPenStroke& stroke = paint->stroke();
    CBrushInfo* brush = stroke.brush();
    if (!brush || !currentLayer() || strokeBlockReason() != kCanStroke)
        return;
    if (!isSelectionPenMode()
        && !doc->canPaintCurrentLayer(brush->isEraseThrough(), brush->isKind20()))
        return;
    // With Ctrl the press of a base-point script sets the base point.
    if (brush->scriptUsesBase() && m_eventModifiers.ctrl)
        return;
    CStrokeEngine& engine = paint->engine;
    engine.setSnapState(doc->snapState());

    // The first sample is recognised by the empty stroke, so endStroke must have cleared the
    // previous one. Otherwise the new samples would join the old stroke and none of the set-up
    // below would run.
    const bool first = stroke.count() == 0;
    TTarget target;
    if (first) {
        target = currentTarget();
        if (target.kind == TTargetKind::none)
            return;
        slowDraw = false;
        strokeActive = true;
        snapEngaged = false;
        // The sample is only the fallback for the snap origin; the point of the press replaces it
        // if the host knows one. The origin stays in document coordinates, like the rulers.
        m_snapOrigin = TPointD{sample.x, sample.y};
        (void)m_host->pressPoint(m_snapOrigin);
        m_host->clearRawSamples();
        lastSample = sample;
        acceptedSamples.clear();
        // The target must be remembered before any sample is added: strokeTarget compares with
        // these two values, and addSamples drops samples when they do not match.
        m_targetKind = target.kind;
        m_targetLayerId = target.layer ? target.layer->id() : -1;
        setupStroke(stroke);
        (void)configureEngine(engine, sample.altitude < 0.0);
        // Must follow configureEngine, since the erase mode of the dabs is taken from the engine.
        makeDabColor(dabColor, *brush, *paint, engine);
        resetStrokeMarks(*doc, *brush, m_eventModifiers.ctrl);
        engine.markTime();
        prepareShadows(target);
    } else {
        target = strokeTarget();
        if (target.kind == TTargetKind::none)
            return;
    }

    // The raw sample is stored as it came, in document coordinates and before the pressure is
    // altered or the offset taken off.
    m_host->addRawSample(sample);
    TPenSample s = sample;
    if (first) {
        // Only the opening sample is weakened for pen input: a pressure of 0.8 becomes 0.28. If
        // brushBothZero is set as well, the zero wins.
        if (paint->pointerPenInput)
            s.pressure *= 0.35;
        if (paint->brushBothZero)
            s.pressure = 0.0;
    }
    m_host->setLastStrokePoint(sample.x, sample.y);
    // From here on s is in the target's coordinates, while sample stays in the document's.
    s.x -= target.offsetX;
    s.y -= target.offsetY;

    // Extra grows with the distance on screen from the last accepted sample, as a share of the
    // divisor and at most 1. With a divisor of 50, a step of 20 pixels gives 0.4 and one of 80
    // gives 1. The first sample, or a divisor of 0, leaves it at 0.
    s.extra = 0.0;
    if (!acceptedSamples.empty() && paint->strokeDistanceDivisor != 0) {
        const TPenSample& last = acceptedSamples.back();
        const TPointD a = m_host->canvasToScreen(s.x, s.y);
        const TPointD b = m_host->canvasToScreen(last.x, last.y);
        const double d = std::hypot(a.x - b.x, a.y - b.y);
        s.extra = std::clamp(d / double(paint->strokeDistanceDivisor), 0.0, 1.0);
    }
    // For the first sample the previous one is the sample itself, so the values spread along a
    // guide start out constant. lastSample keeps the position before any snapping.
    const TPenSample previous = first ? s : lastSample;
    lastSample = s;
    const CSnapState* snap = doc->snapState();
    // The circle and curve rulers are handled here. Their guide is built once, at the first
    // sample, and later samples walk along it. addSamples leaves these rulers out of its own
    // snapping, so a point is not bent twice.
    if (snap && snap->isCircleOrCurve() && isSnapActive()) {
        if (first)
            guideSnap.update(snap, s.x, s.y, target.offsetX, target.offsetY);
        addSamples(snapStrokeSample(guideSnap, snap, s, previous), drawNow, force);
        return;
    }
    addSamples({s}, drawNow, force);
}

void CStrokeTool::addSamples(const std::vector<TPenSample>& samples, bool drawNow, bool force)
{
    CMangaDoc* doc = document();
    CPaintState* paint = paintState();
    if (samples.empty() || !doc || !paint || !paint->stroke().brush())
        return;
    // The target is checked again here, so that nothing joins the stroke once its layer is no
    // longer current.
    const TTarget target = strokeTarget();
    if (target.kind == TTargetKind::none)
        return;
    CPenStroke& stroke = paint->stroke();
    CStrokeEngine& engine = paint->engine;
    std::vector<TPenSample> list = samples;

    const CSnapState* snap = doc->snapState();
    if (isSnapActive() && snap && !snap->isCircleOrCurve()) {
        // A line ruler waits for more than two samples and for enough distance to tell a
        // direction. A pen gone from (0, 0) to (9, 12) on screen is exactly 15 pixels away and
        // engages the snap. This happens once per stroke.
        if (snap->isLineKind() && stroke.count() > 2 && !snapEngaged) {
            const TPenSample& a = stroke.sample(0);
            const TPointD p = m_host->canvasToScreen(a.x, a.y);
            const TPointD q = m_host->canvasToScreen(list.back().x, list.back().y);
            if (std::hypot(p.x - q.x, p.y - q.y) >= kSnapEngageDistance) {
                engageSnap();
                // Set before snapSample below, which bends to a line only when the snap is
                // engaged; the sample that engaged it therefore already lands on the line.
                snapEngaged = true;
            }
        }
        snapSample(list.back());
    }

    // Passed again with each call, because the view may be turned or zoomed while the stroke is
    // running.
    engine.setCanvasInfo(doc->width(), doc->height(), doc->dpi(), m_host->viewRotation(),
                         m_host->viewZoom());

    const int64_t start = elapsedMs();
    // The 32-bit time is only for the distance to lastDrawTime, subtracted unsigned: a last pass
    // at 0xFFFFFFF0 and a now of 0x10 are 32 ms apart. The length of the pass itself is measured
    // with the 64-bit start.
    const int32_t now = int32_t(uint32_t(start));
    // Queued input that draws slowly skips passes to catch up with the pen:
    // a skipped pass only collects its samples, and the next pass draws each
    // of them as its own pass would have (see drawPoints), so the pixels do
    // not depend on how busy the machine was. Forced samples (the flush at
    // release) always draw, or the stroke's tail would be lost. Whether the
    // input is queued is a property of the thread, not of the GUI's switch,
    // which may change mid-stroke.
    if (!force && isCanvasWorkerThread() && slowDraw
        && uint32_t(now) - uint32_t(lastDrawTime) <= catchUp.spacingMs)
        drawNow = false;

    int accepted = 0;
    // Smoothing may hold a sample back, so only those the stroke accepted are counted.
    // acceptedSamples keeps the smoothed result, not the input.
    for (const TPenSample& s : list) {
        TPenSample in = s, out;
        if (stroke.addSmoothedSample(in, out)) {
            acceptedSamples.push_back(out);
            ++accepted;
        }
    }
    // A skipped pass leaves its samples in the stroke and drawnCount where it was. If drawnCount
    // is 4 and skipped passes bring the stroke to 7 samples, the next drawing pass still starts
    // from 4 and covers them all.
    if (accepted == 0 || !drawNow)
        return;

    lastDrawTime = now;
    const int from = drawnCount;
    // The engine draws the stroke's random numbers when its first segment
    // begins; a redraw from the stored seed must find the same ones.
    if (from == 0)
        seedRandom(strokeSeed);
    drawnCount = stroke.count();
    (void)drawPass(target, from);
    // Once a pass was slow the flag stays on for the passes that follow; the first sample of the
    // next stroke clears it.
    if (elapsedMs() - start > catchUp.slowPassMs)
        slowDraw = true;
}

void CStrokeTool::endStroke()
{
    strokeActive = false;
    if (CPaintState* paint = paintState()) {
        const CBrushInfo* brush = paint->stroke().brush();
        // The script's message is fetched before the stroke and the engine's records are cleared.
        // For a brush without a script it becomes empty, so an old error does not linger.
        scriptMessage = brush && brush->isScript() ? utf8ToWString(paint->engine.scriptError()) : std::wstring();
        // An empty stroke is what makes the next sample count as a first one. The engine's dirty
        // records go with it, since engageSnap would otherwise restore an area belonging to the
        // finished stroke.
        paint->stroke().clear();
        paint->engine.dirtyRect().clear();
        paint->engine.dirtyCells().clear();
        paint->engine.setFirstDabPending(1);
    }
    drawnCount = 0;
    // With the kind at none strokeTarget gives no target, so a late call to addSamples adds
    // nothing.
    m_targetKind = TTargetKind::none;
    m_targetLayerId = -1;
}

// ---- Drawing

void CStrokeTool::bindTarget(const TTarget& target)
{
    // Document and paint state are used without a test here and in drawPass, so callers must have
    // checked both, as addSamples and engageSnap do.
    CMangaDoc* doc = document();
    CStrokeEngine& engine = paintState()->engine;
    CStrokeBuffers* buffers = &doc->strokeBuffers();
    CImageTile8* selectionMask = nullptr;
    // The current selection goes to the engine as a mask for strokes on layers and layer masks. A
    // stroke on the selection itself gets none, since there the selection is the target.
    if (target.kind != TTargetKind::selection && doc->currentSelection())
        selectionMask = doc->currentSelection()->activeMask();
    switch (target.kind) {
    case TTargetKind::selection:
        engine.setLayerOffset(0, 0);
        engine.setTargetFlag(0);
        engine.setTarget8(doc, &target.selection->mask, &doc->selectionOverlay(), nullptr, buffers);
        return;
    case TTargetKind::mask:
        engine.setLayerOffset(target.offsetX, target.offsetY);
        engine.setTargetFlag(0);
        engine.setTarget16(doc, &target.layer->mask()->image, &doc->maskOverlay(), selectionMask,
                           buffers);
        return;
    case TTargetKind::layer:
        break;
    case TTargetKind::none:
        return;
    }
    CMangaLayer& l = *target.layer;
    engine.setLayerOffset(target.offsetX, target.offsetY);
    engine.setTargetFlag(l.isProtectAlpha() ? 1 : 0);
    // The visitor sees the grid in its real pixel type, so compositeCacheLike picks the cache of
    // the same depth to go with it.
    visitStrokeGrid(l, [&](auto& grid) {
        engine.setTargetGrid(doc, &grid, &doc->compositeCacheLike(grid), selectionMask, buffers);
    });
}

// Draws the samples from index from onwards, or the whole stroke with wholeShape, then updates
// what depends on the changed pixels and redraws. False means that nothing was drawn: the target
// takes no strokes, the grid is missing, or no pixel was touched.
bool CStrokeTool::drawPass(const TTarget& target, int from, bool wholeShape)
{
    CMangaDoc* doc = document();
    CPaintState* paint = paintState();
    CStrokeEngine& engine = paint->engine;
    // The size is that of the target's own pixels, because the engine reports touched areas and
    // dirty cells in target coordinates.
    int w = 0, h = 0;
    switch (target.kind) {
    case TTargetKind::selection:
        w = doc->width();
        h = doc->height();
        break;
    case TTargetKind::mask:
        w = target.layer->mask()->width();
        h = target.layer->mask()->height();
        break;
    case TTargetKind::layer: {
        const CMangaLayer& l = *target.layer;
        // Other kinds (16-bit, vector, text, adjustment) take no strokes.
        if (!visitStrokeGrid(l, [](const auto&) {}))
            return false;
        w = l.width();
        h = l.height();
        break;
    }
    case TTargetKind::none:
        return false;
    }
    CDirtyGrid cells(w, h, 128);
    // Without its grid a pass would leave its dabs unmarked, where neither
    // the stroke's record nor its put-back reaches them: it draws nothing.
    if (cells.cols() == 0)
        return false;
    // In target pixels, while the redraw rectangles gathered below are in document pixels; each is
    // shifted by the target's offset on the way.
    TRect touched;
    // Canvas rectangles to redraw once the tiles are settled.
    std::vector<TRect> redraws;
    {
        // The write lock covers the drawing and the level updates, and the early returns inside
        // the block release it too. The block ends before the redraws, so this scope no longer
        // holds the lock while the view paints.
        const CTileChangeScope tileChange(m_host);
        bindTarget(target);
        profiler()->begin(kSlotDraw);
        const CPenStroke& stroke = paint->stroke();
        const bool drew =
            wholeShape ? engine.drawSegmentFlagged(stroke, dabColor, 0, stroke.count(), touched, cells)
                       : engine.drawPoints(stroke, dabColor, from, touched, cells);
        // Ended before the result is tested, so that the profiler slot is also closed when the
        // pass returns early.
        profiler()->end(kSlotDraw);
        if (!drew || touched.isNull())
            return false;

        switch (target.kind) {
        case TTargetKind::selection:
            // The selection's reduced levels are brought up to date only when the view is zoomed
            // out; at 1.0 and above this step is left out.
            if (m_host->viewZoom() < 1.0)
                target.selection->updateRect(touched);
            if (touched.width > 0 && touched.height > 0)
                redraws.push_back(touched);
            break;
        case TTargetKind::mask: {
            // A mask change needs two updates: the mask's own levels, and those of the layer under
            // it. The area is carried from mask to layer by the difference of their offsets: x 10
            // in a mask at 50 is x 40 in a layer at 20, and x 60 in the document. The part outside
            // the layer is cut off.
            CMangaLayer& l = *target.layer;
            profiler()->begin(kSlotLevels);
            l.mask()->updateLevelsRect(touched);
            // The layer's levels under the changed mask pixels, in layer
            // pixels.
            const TRect onLayer = intersectRects(
                TRect(touched, target.offsetX - l.offsetX(), target.offsetY - l.offsetY()),
                TRect(l.width(), l.height()));
            if (!onLayer.isNull())
                l.updateLevelsRect(onLayer);
            profiler()->end(kSlotLevels);
            redraws.push_back(TRect(touched, target.offsetX, target.offsetY));
            break;
        }
        case TTargetKind::layer: {
            CMangaLayer& l = *target.layer;
            if ((l.is32bpp() || l.isPen() || l.isFolder()) && l.effect().type() > 0)
                touched.inflate(l.effect().width(), l.effect().width());
            // A 1-bit layer is updated on its own even under a brush that erases through the
            // layers.
            const CBrushInfo* brush = paint->stroke().brushConst();
            updateLayerRegion(target, touched, cells,
                              brush && brush->isEraseThrough() && !l.is1bpp(), redraws);
            break;
        }
        case TTargetKind::none:
            break;
        }
    }
    profiler()->begin(kSlotView);
    // These redraws leave the overlay pass out.
    for (const TRect& r : redraws)
        m_host->redrawRect(r, false);
    profiler()->end(kSlotView);
    return true;
}

void CStrokeTool::updateLayerRegion(const TTarget& target, const TRect& touched,
                                    const CDirtyGrid& cells, bool eraseThrough,
                                    std::vector<TRect>& redraws)
{
    CMangaDoc* doc = document();
    CMangaLayer& l = *target.layer;
    const CStrokeEngine& engine = paintState()->engine;
    // Either the pass is settled cell by cell, which spares the unpainted space inside a large
    // bounding rectangle, or it is treated as the one touched rectangle. The same list then drives
    // the level updates, the redraws and the screening.
    const bool perCell = useDirtyRectPath(cells, engine.isSingleCopy());
    const std::vector<TRect> rects =
        perCell ? cells.dirtyRectList(engine.isSingleCopy()) : std::vector<TRect>{touched};
    const TRect bounds(l.width(), l.height());
    profiler()->begin(kSlotLevels);
    for (const TRect& r : rects) {
        // An erase-through stroke changes layers besides the current one, so the document updates
        // them all within the rectangle, given in document coordinates. The other branch updates
        // this layer only and works in layer pixels.
        if (eraseThrough && !perCell) {
            doc->updateLayersInRect(TRect(r, target.offsetX, target.offsetY));
        } else {
            // Dabs may reach past the layer's edge, so the rectangle is cut to the layer before
            // its levels are touched. The redraw below uses the uncut one.
            const TRect inside = intersectRects(r, bounds);
            if (!inside.isNull())
                l.updateLevelsRect(inside);
        }
        redraws.push_back(TRect(r, target.offsetX, target.offsetY));
    }
    profiler()->end(kSlotLevels);
    // An 8-bit layer under a screen shows the dots made from its grey
    // values: those of the pass's rectangles are screened again (by the
    // layers' update above for a stroke that erased through them).
    if (!l.is8bpp() || (eraseThrough && !perCell))
        return;
    profiler()->begin(kSlotHalftone);
    for (const TRect& r : rects) {
        const TRect inside = intersectRects(r, bounds);
        if (!inside.isNull())
            l.updateHalftoneRect(inside);
    }
    profiler()->end(kSlotHalftone);
}

// ---- The document lock around tile changes

CStrokeTool::CTileChangeScope::CTileChangeScope(const CStrokeToolHost* host)
    : m_lock(host ? host->documentLock() : nullptr)
{
    // With no host, or a host without a lock, both constructor and destructor do nothing.
    if (m_lock)
        m_lock->lockForWrite();
}

CStrokeTool::CTileChangeScope::~CTileChangeScope()
{
    if (m_lock)
        m_lock->unlockWrite();
}

// ---- Ruler snapping

void orientAngleTowards(double dx, double dy, double& angle)
{
    // Turns the angle by half a turn if it points the same way as (dx, dy), so the result faces
    // away from that vector. Angle 0 with (1, 0) becomes pi; with (-1, 0) it stays 0. A zero
    // vector or one at right angles leaves the angle as it is.
    const double len = std::hypot(dx, dy);
    if (len > 0.0) {
        dx /= len;
        dy /= len;
    }
    if (std::cos(angle) * dx + std::sin(angle) * dy > 0.0)
        angle += kPi;
}

namespace {

// The point on the ray from c through p at the distance of (x, y) from c.
TPointD onRayThrough(const TPointD& c, const TPointD& p, double x, double y)
{
    // The sample keeps its distance from c and loses its own direction. With c at (0, 0), p at
    // (10, 0) and a sample at (3, 4), the distance is 5 and the result (5, 0). As the distance is
    // not negative, the point does not cross to the far side of c.
    const double t = safeAtan2(p.y - c.y, p.x - c.x);
    const double d = std::hypot(x - c.x, y - c.y);
    return {c.x + d * std::cos(t), c.y + d * std::sin(t)};
}

// The point on the line through p at angle a, at the distance of (x, y)
// from p, on the sample's side.
TPointD alongAngle(const TPointD& p, double a, double x, double y)
{
    // The vector passed runs from the sample to p, so turning away from it makes the angle face
    // the sample. With p at (0, 0), angle 0 and a sample at (-3, 4), the angle becomes pi and the
    // result is (-5, 0). The angle is a copy, so the ruler's own value is not turned.
    orientAngleTowards(p.x - x, p.y - y, a);
    const double d = std::hypot(x - p.x, y - p.y);
    return {p.x + d * std::cos(a), p.y + d * std::sin(a)};
}

const CVectorObject* objectAt(const CMangaDoc& doc, int layer, int object)
{
    // Both indices are checked, since those stored in the snap state may point at a layer or
    // object that has gone. The caller gets null instead.
    const CMangaLayer* l = layer >= 0 && layer < doc.layerCount() ? doc.layerAt(layer) : nullptr;
    if (!l)
        return nullptr;
    const TPtrArray<CVectorObject>& objects = l->vectorObjects().objects();
    return object >= 0 && object < objects.count() ? objects.at(object) : nullptr;
}

} // namespace

void CStrokeTool::snapPointAxis(double x, double y, double& outX, double& outY) const
{
    const CMangaDoc* doc = document();
    const CSnapState* snap = doc ? doc->snapState() : nullptr;
    // Axis 1 holds x at the origin and lets y run; any other value, or no snap state, holds y. All
    // four snapPoint functions take x and y by value, so callers may pass the same variables as
    // outputs.
    const bool vertical = snap && snap->axis == 1;
    outX = vertical ? m_snapOrigin.x : x;
    outY = vertical ? y : m_snapOrigin.y;
}

void CStrokeTool::snapPointGrid(double x, double y, double& outX, double& outY) const
{
    const CMangaDoc* doc = document();
    const CSnapState* snap = doc ? doc->snapState() : nullptr;
    const CCanvasSettings* settings = canvasSettings();
    // It is the stroke's origin that is put on the grid, not the sample: the line runs through the
    // grid position and the free coordinate follows the pen. Without settings the plain origin is
    // used. m_snapOrigin itself is not changed.
    TPointD g = m_snapOrigin;
    if (doc && settings)
        snapToGrid(settings->grid, m_host->viewZoom(), doc->width(), doc->height(), doc->dpi(),
                   m_snapOrigin.x, m_snapOrigin.y, g.x, g.y);
    const bool vertical = snap && snap->axis == 1;
    outX = vertical ? g.x : x;
    outY = vertical ? y : g.y;
}

void CStrokeTool::snapPointAngle(double x, double y, double& outX, double& outY) const
{
    const CMangaDoc* doc = document();
    const CSnapState* snap = doc ? doc->snapState() : nullptr;
    double a = snap ? snap->angle : 0.0;
    // A stroke drawn across the ruler follows the line at right angles to it. An angle of 0.5
    // becomes about -1.07 and is then lifted by a full turn to about 5.21.
    if (snap && snap->perpendicular == 1) {
        a -= kPi / 2.0;
        if (a < 0.0)
            a += 2.0 * kPi;
    }
    const TPointD p = alongAngle(m_snapOrigin, a, x, y);
    outX = p.x;
    outY = p.y;
}

void CStrokeTool::snapPointPerspective(double x, double y, double& outX, double& outY) const
{
    // The outputs start as the input, so the sample stays where it is when no perspective line has
    // been chosen or its object no longer exists.
    outX = x;
    outY = y;
    const CMangaDoc* doc = document();
    const CSnapState* snap = doc ? doc->snapState() : nullptr;
    if (!snap || snap->perspectiveActive == -1)
        return;
    const CVectorObject* o = objectAt(*doc, snap->perspectiveLayer, snap->perspectiveObject);
    if (!o)
        return;
    const std::vector<TPointD>& points = o->view3D.vanishingPoints;
    const std::vector<double>& angles = o->view3D.vanishingAngles;
    TPointD p{x, y};
    const int vi = snap->perspectiveVanishing, ai = snap->perspectiveAngle;
    if (vi >= 0 && size_t(vi) < points.size()) {
        // Vanishing points are stored relative to the object's rectangle and have to be moved into
        // the document first.
        const TPointD v{o->rect.x + points[size_t(vi)].x, o->rect.y + points[size_t(vi)].y};
        p = onRayThrough(v, m_snapOrigin, x, y);
    }
    // A valid angle replaces the result of the vanishing point. choosePerspectiveLine sets the
    // vanishing index to -1 when it picks an angle, so normally one of the two applies.
    if (ai >= 0 && size_t(ai) < angles.size())
        p = alongAngle(m_snapOrigin, angles[size_t(ai)], x, y);
    outX = p.x;
    outY = p.y;
}

// Null stands for rulers that do not wait to be engaged as a line, such as the radial and
// four-point ones, which snapSample handles itself.
CStrokeTool::TPointSnap CStrokeTool::lineSnap(int kind)
{
    switch (kind) {
    case CSnapState::kParallel:
        return &CStrokeTool::snapPointAngle;
    case CSnapState::kXY:
        return &CStrokeTool::snapPointAxis;
    case CSnapState::k3D:
        return &CStrokeTool::snapPointPerspective;
    case CSnapState::kGrid:
        return &CStrokeTool::snapPointGrid;
    default:
        return nullptr;
    }
}

int CStrokeTool::resnapStroke(CPenStroke& stroke, TPointSnap snap)
{
    const CCanvasSettings* settings = canvasSettings();
    const CMangaLayer* layer = currentLayer();
    // The samples are held in target coordinates and the rulers in document coordinates, so each
    // point goes there, is snapped and comes back. Only the position changes; pressure and the
    // other values stay.
    auto move = [&](TPenSample& s) {
        toDocumentCoords(settings, layer, s);
        (this->*snap)(s.x, s.y, s.x, s.y);
        toTargetCoords(settings, layer, s);
    };
    for (TPenSample& s : stroke.samplesRef())
        move(s);
    // The accepted samples are moved as well, because processSample measures the distance of the
    // next sample from the last of them.
    for (TPenSample& s : acceptedSamples)
        move(s);
    return stroke.count();
}

int CStrokeTool::resnapStrokeAxis(CPenStroke& stroke)
{
    return resnapStroke(stroke, &CStrokeTool::snapPointAxis);
}

int CStrokeTool::resnapStrokeGrid(CPenStroke& stroke)
{
    return resnapStroke(stroke, &CStrokeTool::snapPointGrid);
}

int CStrokeTool::resnapStrokeAngle(CPenStroke& stroke)
{
    return resnapStroke(stroke, &CStrokeTool::snapPointAngle);
}

int CStrokeTool::resnapStrokePerspective(CPenStroke& stroke)
{
    return resnapStroke(stroke, &CStrokeTool::snapPointPerspective);
}

void CStrokeTool::snapSample(TPenSample& sample)
{
    const CMangaDoc* doc = document();
    const CSnapState* snap = doc ? doc->snapState() : nullptr;
    if (!snap)
        return;
    const CCanvasSettings* settings = canvasSettings();
    const CMangaLayer* layer = currentLayer();
    toDocumentCoords(settings, layer, sample);
    switch (snap->snapKind()) {
    case CSnapState::kFourPoint:
    case CSnapState::kRadial: {
        // Radial and four-point rulers bend the stroke from its first sample on. Their line is
        // already fixed by the centre and the snap origin, so no direction has to be found first.
        const TIntPoint& c = snap->isFourPoint() ? snap->vanishingPoint : snap->centre;
        const TPointD p = onRayThrough(TPointD{double(c.x), double(c.y)}, m_snapOrigin, sample.x,
                                       sample.y);
        sample.x = p.x;
        sample.y = p.y;
        break;
    }
    default:
        // Until the snap is engaged a line ruler leaves the sample alone, so the start of the
        // stroke follows the pen until engageSnap straightens it.
        if (const TPointSnap line = lineSnap(snap->snapKind()); line && snapEngaged)
            (this->*line)(sample.x, sample.y, sample.x, sample.y);
        break;
    }
    toTargetCoords(settings, layer, sample);
}

int CStrokeTool::curvePointAtPointer() const
{
    const CMangaDoc* doc = document();
    const CSnapState* snap = doc ? doc->snapState() : nullptr;
    if (!snap || snap->settingPoints || !snap->isCurve() || snap->curvePath.empty())
        return -1;
    const double reach = scaleUiF(100.0);
    // The pointer is taken to the screen and compared with the curve's points directly, so the
    // path is in screen coordinates.
    const TPointD p = m_host->canvasToScreen(snap->pointer.x, snap->pointer.y);
    int best = -1;
    double nearest = 0.0;
    for (size_t i = 0; i < snap->curvePath.size(); ++i) {
        const double d = std::hypot(snap->curvePath[i].x - p.x, snap->curvePath[i].y - p.y);
        // On equal distances the earlier point wins. The nearest point counts only if it is closer
        // than the reach, 100 pixels scaled for the interface.
        if (best < 0 || d < nearest) {
            best = int(i);
            nearest = d;
        }
    }
    return nearest < reach ? best : -1;
}

void CStrokeTool::choosePerspectiveLine(CSnapState& snap, const TPointD& last)
{
    const CMangaDoc* doc = document();
    const TPointD c = m_host->viewCentreOnCanvas();
    const int cx = int(c.x), cy = int(c.y);
    // Also a limit: an object whose centre is farther from the view's centre than this is not
    // chosen unless it contains that centre.
    double best = 999999.99;
    const CVectorObject* chosen = nullptr;
    for (int li = 0; li < doc->layerCount(); ++li) {
        const CMangaLayer* l = doc->layerAt(li);
        if (!l || !l->isVector() || !l->isVisible())
            continue;
        const TPtrArray<CVectorObject>& objects = l->vectorObjects().objects();
        for (int oi = 0; oi < objects.count(); ++oi) {
            const CVectorObject* o = objects.at(oi);
            if (!o || !o->isVisible() || o->kind() != kVector3D)
                continue;
            const TRect& r = o->rect;
            auto choose = [&](double d) {
                chosen = o;
                best = d;
                snap.perspectiveLayer = li;
                snap.perspectiveObject = oi;
            };
            // An object that contains the view's centre counts as distance 0 and is taken at once,
            // so of several the last one wins. After that no object beside the centre can be
            // nearer.
            if (r.contains(cx, cy))
                choose(0.0);
            const double d = std::hypot(r.x + r.width / 2 - c.x, r.y + r.height / 2 - c.y);
            if (d < best)
                choose(d);
        }
    }
    if (!chosen)
        return;
    // The pen's direction as a unit vector, which engageSnap must have set before this call.
    const double mx = motionVector[0], my = motionVector[1];
    double g = 0.0;
    const std::vector<TPointD>& points = chosen->view3D.vanishingPoints;
    for (size_t i = 0; i < points.size(); ++i) {
        double ux = last.x - (chosen->rect.x + points[i].x);
        double uy = last.y - (chosen->rect.y + points[i].y);
        const double len = std::hypot(ux, uy);
        if (len > 0.0) {
            ux /= len;
            uy /= len;
        }
        // The absolute cosine between the pen's direction and the line to the vanishing point: 1
        // when parallel, 0 at right angles, the same for both ways along the line. For a motion of
        // (1, 0), a line along (0.6, 0.8) scores 0.6.
        const double fit = std::fabs(ux * mx + uy * my);
        if (fit > g) {
            snap.perspectiveActive = 0;
            snap.perspectiveVanishing = int(i);
            g = fit;
        }
    }
    const std::vector<double>& angles = chosen->view3D.vanishingAngles;
    for (size_t i = 0; i < angles.size(); ++i) {
        const double fit = std::fabs(std::cos(angles[i]) * mx + std::sin(angles[i]) * my);
        // The angles compete with the best vanishing point found so far and must be strictly
        // better. Against the 0.6 of the example above an angle of 0 scores 1 and is chosen.
        if (fit > g) {
            snap.perspectiveActive = 0;
            snap.perspectiveAngle = int(i);
            snap.perspectiveVanishing = -1;
            g = fit;
        }
    }
}

void CStrokeTool::engageSnap()
{
    CMangaDoc* doc = document();
    CPaintState* paint = paintState();
    CSnapState* snap = doc ? doc->snapState() : nullptr;
    if (!paint || !snap || paint->stroke().count() == 0)
        return;
    CPenStroke& stroke = paint->stroke();
    // A copy of the area drawn so far, taken before the stroke is moved and its buffers are reset;
    // the pixels to put back lie here, not along the new line. The margin of 8 widens it on each
    // side.
    TRect old = paint->engine.dirtyRect();
    if (!old.isNull())
        old.inflate(8, 8);

    const TPenSample& a = stroke.sample(0);
    const TPenSample& b = stroke.sample(stroke.count() - 1);
    // The direction from the first to the last sample decides which line the ruler offers. If both
    // lie on the same point it stays (0, 0).
    double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    if (len > 0.0) {
        dx /= len;
        dy /= len;
    }
    motionVector[0] = dx;
    motionVector[1] = dy;

    switch (snap->snapKind()) {
    case CSnapState::k3D: {
        snap->clearPerspectiveSlots();
        // A copy, because the choice needs document coordinates while the stroke's own sample must
        // stay in the target's.
        TPenSample last = b;
        toDocumentCoords(canvasSettings(), currentLayer(), last);
        choosePerspectiveLine(*snap, TPointD{last.x, last.y});
        (void)resnapStrokePerspective(stroke);
        break;
    }
    case CSnapState::kXY:
        // The longer component picks the axis: (0.8, 0.6) gives 0, a horizontal line. An exact
        // diagonal gives 1.
        snap->axis = std::fabs(dx) > std::fabs(dy) ? 0 : 1;
        (void)resnapStrokeAxis(stroke);
        break;
    case CSnapState::kGrid:
        snap->axis = std::fabs(dx) > std::fabs(dy) ? 0 : 1;
        (void)resnapStrokeGrid(stroke);
        break;
    case CSnapState::kParallel:
        // 0.5 is the cosine of 60 degrees, so a stroke more than 60 degrees off the ruler takes
        // the perpendicular line and others follow the ruler itself.
        snap->perpendicular =
            std::fabs(std::cos(snap->angle) * dx + std::sin(snap->angle) * dy) < 0.5 ? 1 : 0;
        (void)resnapStrokeAngle(stroke);
        break;
    default:
        return;
    }

    // What was drawn off the line goes; the stroke is drawn again along it.
    // Brushes that follow the pen's tilt keep only what comes after.
    const TTarget target = strokeTarget();
    if (target.kind == TTargetKind::none || target.kind == TTargetKind::mask || old.isNull())
        return;
    const CBrushInfo* brush = stroke.brushConst();
    const bool eraseThrough = brush && brush->isEraseThrough();
    if (eraseThrough && target.kind == TTargetKind::layer && doc->anyDirtyRegions()) {
        // A multi-layer stroke: every layer it reached goes back from its
        // saved copies, as a cancel does, before the copies are dropped; the
        // redraw then saves them again from the pixels before the stroke.
        restoreEveryLayerReached(target, old);
    } else {
        restoreTarget(target, old);
    }
    // Only after the restore, which needs the saved pixels these buffers hold.
    doc->resetStrokeBuffers(eraseThrough);
    if (brush && !brush->redrawsWhenSnapped())
        return;
    // The same seed as at the start of the stroke, so the redrawn line repeats the random values
    // of the first drawing.
    seedRandom(strokeSeed);
    (void)drawPass(target, 0);
    // Samples a throttled pass only collected are drawn now too.
    drawnCount = stroke.count();
}

} // namespace vemo
