/*
 * Routes the canvas's pointer, pen and key input to the pointer tool and the stroke tool, and
 * answers what the present state permits. Pointer events go to the pointer tool; pen samples reach
 * the stroke tool through penSample or hoverSample, which map them to canvas positions first.
 * Events reconcile the shared key tracker with the modifiers they bring. The pointer-down flag,
 * fractionalSamples and penDownWindow carry a contact from one call to the next. The accessors for
 * the document and its states give null when there is no view or document.
 */
#include "canvas/manga_event.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "brush/brush_info.h"
#include "brush/paint_state.h"
#include "brush/stroke_buffers.h"
#include "canvas/canvas_view.h"
#include "canvas/command_frame.h"
#include "canvas/filter_preview.h"
#include "canvas/pen_state.h"
#include "canvas/pointer_tool.h"
#include "canvas/stroke_tool.h"
#include "canvas/transform_state.h"
#include "canvas/view_transform.h"
#include "core/key_state.h"
#include "core/timer.h"
#include "draw/dab_noise.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <cmath>

namespace vemo {

namespace {

// The direct road's smoothing applies below this zoom and within this many
// window pixels of the last sample.
constexpr double kSmoothingZoom = 2.0;
constexpr double kSmoothingReach = 3.0;
// Brushes this large are too costly for the direct road.
constexpr double kCostlyRadius = 100.0;

bool onGuiThread()
{
    // Without an application there is no other thread the window could be
    // on (tests drive the controller directly).
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

bool isTransformActive(const CCanvasView* view)
{
    return view && view->transformState() && view->transformState()->isActive();
}

} // namespace

// ---- Construction and reset

CMangaEvent::CMangaEvent(CCanvasView* view, CMangaUndo* history, CPaintState* paintState,
                         CPenState* penState)
    : m_view(view), m_history(history), m_paintState(paintState), m_penState(penState)
{
    vectorHit.reset();
    transformHit.reset();
    m_modifierKeys = std::make_unique<CModifierKeys>();
    m_modifierKeys->setTracker(&keyTracker);
    m_guideOverlay.setController(this);
    m_strokeTool = std::make_unique<CStrokeTool>(this);
    m_pointerTool = std::make_unique<CPointerTool>(this);
    // Runs after both tools are made, so that they are reset as well; resetState skips a tool that
    // does not exist.
    resetState(true);
    buildNoiseTexture();
}

CMangaEvent::~CMangaEvent()
{
    // The tools refer to the controller and to each other through it: none
    // may outlive it, and each goes before the state it reads.
    m_modifierKeys.reset();
    m_strokeTool.reset();
    m_pointerTool.reset();
}

CMangaDoc* CMangaEvent::document() const
{
    return m_view ? m_view->document() : nullptr;
}

CToolState* CMangaEvent::toolState() const
{
    const CMangaDoc* doc = document();
    return doc ? doc->toolState() : nullptr;
}

CSnapState* CMangaEvent::snapState() const
{
    const CMangaDoc* doc = document();
    return doc ? doc->snapState() : nullptr;
}

CCanvasSettings* CMangaEvent::canvasSettings() const
{
    const CMangaDoc* doc = document();
    return doc ? doc->canvasSettings() : nullptr;
}

// Goes back to idle. An open stroke is cancelled while the paint state's stroke record is still
// filled; the record is cleared only afterwards.
void CMangaEvent::resetState(bool alsoKeys)
{
    if (m_pointerTool)
        m_pointerTool->resetDrag();
    if (m_strokeTool) {
        // Clearing the flag alone would leave the stroke's pixels in the
        // target without an undo record; put the target back instead.
        if (m_strokeTool->strokeActive)
            m_strokeTool->cancelStroke();
        m_strokeTool->strokeActive = false;
    }
    if (m_paintState)
        m_paintState->stroke().clear();
    polylinePoints.clear();
    resetPointerTool(alsoKeys);
}

void CMangaEvent::resetPointerTool(bool alsoKeys)
{
    if (m_pointerTool)
        m_pointerTool->resetEdits();
    // Without alsoKeys the tracked keys and their mode survive, so a key still held keeps its
    // effect across the reset.
    if (alsoKeys) {
        heldKeyMode = 0;
        keyTracker.clear();
    }
}

void CMangaEvent::resetKeys()
{
    keyTracker.clear();
    // With no key held no held-key mode applies.
    heldKeyMode = 0;
}

// ---- Pointer events

TUpdateFlags CMangaEvent::pointerPress(int kind, const TPenInput& pen)
{
    // Brings the tracker and the held-key mode in line with this event before the pointer tool
    // handles the press.
    followEventKeys(pen.modifiers);
    return m_pointerTool->press(kind, pen);
}

TUpdateFlags CMangaEvent::pointerMove(double x, double y, bool flag,
                                      const TToolModifiers& modifiers)
{
    // A drag keeps the keys its press found: a key that changes in the
    // middle of it reaches the tools through its own key event.
    if (!m_pointerTool->isPointerDown())
        followEventKeys(modifiers);
    return m_pointerTool->hover(x, y, flag, modifiers);
}

TUpdateFlags CMangaEvent::pointerDrag(int kind, const TPenInput& pen)
{
    return m_pointerTool->drag(kind, pen);
}

TUpdateFlags CMangaEvent::pointerRelease(int kind, const TPenInput& pen)
{
    // Both flags belong to one contact. They fall before the tool handles the release, so from
    // here on usesRawPositions is false and snapPressActive no longer counts in
    // brushCursorVisible.
    fractionalSamples = false;
    snapPressActive = false;
    return m_pointerTool->release(kind, pen);
}

// Makes up for key events that did not arrive, by comparing the tracker with the modifiers of a
// pointer event. If Shift is tracked as held and the event comes without it, keyUp(VK_SHIFT) is
// sent; keys that already agree are skipped.
void CMangaEvent::followEventKeys(const TToolModifiers& modifiers)
{
    const struct {
        int key;
        bool held;
    } keys[] = {{VK_SHIFT, modifiers.shift},
                {VK_CONTROL, modifiers.ctrl},
                {VK_MENU, modifiers.alt},
                {VK_SPACE, modifiers.space}};
    bool changed = false;
    for (const auto& k : keys) {
        if (k.held == keyTracker.isHeld(k.key))
            continue;
        // The right side runs whatever changed already holds; a short-circuiting "or" would drop
        // the later keys once one had reported a change.
        changed |= k.held ? keyTracker.keyDown(k.key) : keyTracker.keyUp(k.key);
    }
    // The mode is worked out once, after the last key, so it does not pass through half-updated
    // key combinations.
    if (changed)
        updateHeldKeyMode();
}

TToolModifiers CMangaEvent::heldModifiers() const
{
    // Read from the tracker, not from the keyboard: the answer is what the events handled so far
    // have said.
    TToolModifiers m;
    m.shift = keyTracker.isHeld(VK_SHIFT);
    m.ctrl = keyTracker.isHeld(VK_CONTROL);
    m.alt = keyTracker.isHeld(VK_MENU);
    m.space = keyTracker.isHeld(VK_SPACE);
    return m;
}

TUpdateFlags CMangaEvent::doubleClick(const TToolModifiers& modifiers)
{
    return m_pointerTool->doubleClick(modifiers);
}

void CMangaEvent::cancelDrag()
{
    if (!m_pointerTool->isPointerDown())
        return;
    // Lowered before the tools are called, so a second cancel, even one made from inside them,
    // returns at the test above.
    m_pointerTool->setPointerDown(false);
    m_strokeTool->cancelStroke();
    m_pointerTool->cancelDrag();
}

TUpdateFlags CMangaEvent::commitFloating()
{
    return m_pointerTool->commitFloating();
}

TUpdateFlags CMangaEvent::cancelFloating()
{
    return m_pointerTool->cancelFloating();
}

// ---- Pen samples

bool CMangaEvent::isPenOverCanvas(int x, int y, TNativeWindow& found) const
{
    // Stays 0 when the lookup is not reached. Otherwise it holds the window under the point even
    // if the answer is false, and penSample stores it either way.
    found = 0;
    // The window queries are the window system's and belong to the GUI
    // thread; the worker never starts a press from them.
    if (!m_windowHook || !onGuiThread())
        return false;
    int sx = 0;
    int sy = 0;
    // The cursor's position stands in when the point cannot be mapped to the screen; the check
    // gives up only if both fail.
    if (!m_windowHook->clientToScreen(canvasWindow, x, y, sx, sy)
        && !m_windowHook->cursorPos(sx, sy))
        return false;
    found = m_windowHook->windowFromPoint(sx, sy);
    // The test against 0 keeps "no window" from matching a canvasWindow that is itself 0. The
    // range is half open: a view 800 wide accepts x from 0 to 799.
    return found != 0 && found == canvasWindow && x >= 0 && y >= 0 && m_view
           && x < m_view->width() && y < m_view->height();
}

// Takes a sample in window pixels and rewrites it in place with the canvas position and the
// pressure to draw with. A brought pressure of 0 is the lift and finishes a stroke that has
// samples; any other goes to processSample and returns no flags. Smoothing measures in window
// pixels, so it must come before the mapping to the canvas.
TUpdateFlags CMangaEvent::penSample(TPenSample& sample, const TToolModifiers& modifiers,
                                    bool& strokeEnded)
{
    strokeEnded = false;
    m_strokeTool->setEventModifiers(modifiers);
    // This road runs on the GUI thread, where the pen state is the moment's.
    m_strokeTool->setEventInProximity(isPenInProximity());
    // Whether this road serves the pen was decided when its contact began
    // (takesTabletSamplesAtOnce): a brush grown costly since keeps drawing.
    if (!m_paintState || !m_view || !m_strokeTool->supportsQueuedInput())
        return 0;
    const double windowX = sample.x;
    const double windowY = sample.y;
    // One fractional coordinate marks the contact: 100.25 sets the flag, 100.0 leaves it as it
    // was. With pressureInputMode on, usesRawPositions then switches the averaging off.
    if (windowX != std::floor(windowX) || windowY != std::floor(windowY))
        fractionalSamples = true;

    // Counted before this sample is handed on, so 0 means that the stroke has no samples yet.
    const int n = m_paintState->stroke().count();
    const double brought = sample.pressure;
    double pressure = 1.0;
    // With pressure in use the first sample enters at 0: a brought 0.6 becomes 0.0 when n is 0 and
    // stays 0.6 later. The lift test below must therefore read brought; reading pressure would
    // take a first sample for a lift, and would miss the lift when pressure is off and reads 1.0.
    if (m_paintState->usePressure)
        pressure = n != 0 ? brought : 0.0;

    double x = windowX;
    double y = windowY;
    TSamplePair& pair = m_pointerTool->samples();
    // Averaging needs two recorded samples and a short step. At zoom 1.5 a step of 2 window pixels
    // is averaged; a step of exactly 3, or a zoom of exactly 2, is not.
    if (!usesRawPositions() && n > 1 && m_view->transform()->zoom() < kSmoothingZoom
        && pair.distanceTo(x, y) < kSmoothingReach)
        pair.average3(x, y, pressure);
    pair.push(x, y, pressure);

    const TPointD p = m_view->screenToCanvas(x, y);
    sample.x = p.x;
    sample.y = p.y;
    sample.pressure = pressure;

    if (brought == 0.0) {
        TUpdateFlags flags = 0;
        // A lift with no recorded samples has no stroke to finish, so strokeEnded stays false and
        // finishStroke is not called.
        strokeEnded = n != 0;
        if (n != 0)
            flags = strokeSample(sample);
        // Ends the contact's own state; with penDownWindow back at 0 the next contact looks its
        // window up again.
        fractionalSamples = false;
        penDownWindow = 0;
        return flags;
    }

    const CCanvasSettings* settings = canvasSettings();
    // Once a window has been found, penDownWindow is no longer 0 and the check rests for the
    // remainder of the contact. If the lookup gave 0, the next sample tries again.
    if (penDownWindow == 0 && canvasWindow != 0 && settings && settings->penWindowCheck) {
        const int ix = static_cast<int>(windowX);
        const int iy = static_cast<int>(windowY);
        TNativeWindow found = 0;
        if (isPenOverCanvas(ix, iy, found)) {
            m_pointerTool->updatePointer(windowX, windowY);
            TUpdateFlags ignored = 0;
            bool taken = false;
            m_pointerTool->snapPress(1, ignored, taken, modifiers);
            // snapPress can claim the press for itself; the pointer counts as down only when it
            // did not. The sample is processed in both cases.
            if (!taken)
                m_pointerTool->setPointerDown(true);
        }
        penDownWindow = found;
    }
    m_strokeTool->processSample(sample, false, true);
    return 0;
}

// Feeds a primary or secondary contact to the stroke tool, unless one of the tablet roads already
// serves it; without these exits the same contact would be drawn twice.
void CMangaEvent::hoverSample(int kind, const TPenInput& pen)
{
    if (kind != kButtonPrimary && kind != kButtonSecondary)
        return;
    if (pen.road == TPenRoad::kTablet)
        return; // the tablet's own samples draw this contact
    const CCanvasSettings* settings = canvasSettings();
    if (pen.road == TPenRoad::kUnset && settings && settings->isNonTouchMode() && pen.inProximity
        && isNotCostly())
        return; // the direct tablet road serves this pen
    // With pressure switched off, each sample counts as full pressure.
    double pressure = pen.pressure;
    if (m_paintState && !m_paintState->usePressure)
        pressure = 1.0;
    const TPointD p = m_view ? m_view->screenToCanvas(pen.x, pen.y) : TPointD(pen.x, pen.y);
    // The angles and the proximity are the record's: a queued sample is
    // handled after the pen moved on. The record keeps what the tablet said; a sample is
    // always in range.
    TPenSample sample;
    // A time of 0 means that the record brought none, so the clock fills in.
    const int32_t timeMs = pen.timeMs != 0 ? pen.timeMs : static_cast<int32_t>(elapsedMs());
    sample.set(p.x, p.y, pressure, kind == kButtonSecondary ? -1.0 : pen.altitude, timeMs);
    sample.twist = pen.twist;
    sample.azimuth = pen.azimuth;
    // Comes after the last field is set, so that no value is written behind the clamp.
    sample.clamp();
    m_strokeTool->processSample(sample, false, true, pen);
}

TUpdateFlags CMangaEvent::strokeSample(const TPenSample& sample)
{
    return m_strokeTool->finishStroke(sample);
}

bool CMangaEvent::takesTabletSamplesAtOnce() const
{
    // Asked when a contact begins. The conditions gathered in brushCursorVisible each rule the
    // direct road out.
    return m_paintState && m_view && m_strokeTool->supportsQueuedInput() && !brushCursorVisible();
}

// Collects the states in which samples are not taken at once. Without a paint state or a brush it
// is false; after that a single condition is enough. The radius limit is strict: 100 does not
// count as costly, 100.5 does.
bool CMangaEvent::brushCursorVisible() const
{
    if (!m_paintState)
        return false;
    const CBrushInfo* brush = m_paintState->stroke().brush();
    if (!brush)
        return false;
    if (m_paintState->tabletEraser || snapPressActive)
        return true;
    const CCanvasSettings* settings = canvasSettings();
    if (settings && settings->threadedInput)
        return true;
    const CSnapState* snap = snapState();
    if (snap && snap->settingPoints)
        return true;
    if (!m_paintState->brushSymmetry.isOff())
        return true;
    return brush->hasCostlyDabs() || brush->radius() > kCostlyRadius;
}

bool CMangaEvent::usesRawPositions() const
{
    return m_paintState && m_paintState->pressureInputMode && fractionalSamples;
}

bool CMangaEvent::isPenInProximity() const
{
    return m_penState && m_penState->tabletActive && m_penState->inProximity;
}

// ---- Command mode

void CMangaEvent::setCommandMode(int mode)
{
    // Each mode change drops the pending command, so a command has to be stored after the mode is
    // set; one stored earlier is lost.
    m_pendingCommand = nullptr;
    m_commandMode = mode;
}

void CMangaEvent::runCommandCallback()
{
    // A command runs in mode 1 only; in another mode the call does nothing.
    if (m_commandMode == 1 && m_pendingCommand)
        m_pendingCommand(*this);
}

void CMangaEvent::previewPendingCommand()
{
    if (m_commandMode != 1 || !m_pendingCommand || !m_view)
        return;
    // The preview's result is dropped on purpose of the refresh below, which happens with or
    // without a preview.
    if (CFilterPreview* preview = m_view->filterPreview())
        (void)preview->beginCurrentLayer(32);
    m_view->updateViewDirty();
}

// ---- Permissions

bool CMangaEvent::canEditSelection() const
{
    // Command mode, an active transform and a middle-button drag refuse first, so selectionPenMode
    // cannot override them. It does override the layer tests: a hidden or locked current layer
    // then no longer matters.
    const CMangaDoc* doc = document();
    const CCanvasSettings* settings = canvasSettings();
    if (!doc || !settings || m_commandMode != 0 || isTransformActive(m_view)
        || m_pointerTool->dragState() == kButtonMiddle)
        return false;
    if (settings->selectionPenMode)
        return true;
    const int index = doc->currentLayerIndex();
    if (!doc->isLayerVisibleInTree(index) || doc->isLayerLockedInTree(index))
        return false;
    // A secondary-button drag belongs to the eyedropper when that setting is on, except while an
    // outline is being gathered in polylinePoints.
    return !(m_pointerTool->isPointerDown() && m_pointerTool->dragState() == kButtonSecondary
             && polylinePoints.empty() && settings->rightButtonEyedropper);
}

// Differs from canEditSelection in that command mode does not refuse, and a gathered outline does
// not exempt a secondary drag from the eyedropper rule. With useCurrent the index is ignored;
// without it, -1 stands for no layer and is refused.
bool CMangaEvent::canEditLayer(bool useCurrent, int index) const
{
    const CMangaDoc* doc = document();
    const CCanvasSettings* settings = canvasSettings();
    if (!doc || !settings || isTransformActive(m_view)
        || m_pointerTool->dragState() == kButtonMiddle)
        return false;
    if (settings->selectionPenMode)
        return true;
    if (useCurrent) {
        const int current = doc->currentLayerIndex();
        const CMangaLayer* layer = doc->layerAt(current);
        // A vector layer is judged by visibility and lock alone; other layers, and a missing one,
        // go through isLayerEditableInTree.
        if (layer && layer->isVector()) {
            if (!doc->isLayerVisibleInTree(current) || doc->isLayerLockedInTree(current))
                return false;
        } else if (!doc->isLayerEditableInTree(current)) {
            return false;
        }
    } else if (index == -1 || !doc->isLayerVisibleInTree(index)
               || doc->isLayerLockedInTree(index)) {
        return false;
    }
    return !(m_pointerTool->isPointerDown() && m_pointerTool->dragState() == kButtonSecondary
             && settings->rightButtonEyedropper);
}

// Needs no document, unlike the edit checks, and missing settings do not refuse: they merely leave
// the eyedropper rule out.
bool CMangaEvent::canStartDrag() const
{
    const CCanvasSettings* settings = canvasSettings();
    if (m_commandMode != 0 || isTransformActive(m_view)
        || m_pointerTool->dragState() == kButtonMiddle)
        return false;
    return !(settings && settings->rightButtonEyedropper && m_pointerTool->isPointerDown()
             && m_pointerTool->dragState() == kButtonSecondary);
}

bool CMangaEvent::isShapeToolOnEditableLayer() const
{
    const CMangaDoc* doc = document();
    const CMangaLayer* layer = doc ? doc->currentLayer() : nullptr;
    if (!layer)
        return false;
    // Only a vector layer under a transformed view is restricted further, by the fill shape tools
    // tested below.
    if (!layer->isVector() || !m_view || !m_view->transform()->isTransformed())
        return true;
    const CToolState* tools = toolState();
    return !(tools && (tools->isFillShape0() || tools->isFillShape1() || tools->isFillSub6()));
}

bool CMangaEvent::hasActiveTransform() const
{
    // A floating move counts at once. A transform must be active, plain, moving and actually
    // shifted: a translation of (0, 0) gives false, (0, 2.5) gives true.
    if (m_pointerTool->floatingMove)
        return true;
    const CTransformState* transform = m_view ? m_view->transformState() : nullptr;
    return transform && transform->isActive() && transform->isPlainTransform()
           && transform->moving
           && (transform->translationX() != 0.0 || transform->translationY() != 0.0);
}

bool CMangaEvent::isKeyTrackerBusy() const
{
    return keyTracker.noKeysHeld();
}

bool CMangaEvent::isShiftDown() const
{
    const CToolState* tools = toolState();
    if (tools)
        return m_modifierKeys->isShiftDown(*tools);
    // Without a document a default tool state stands in, so the keys can still be asked about.
    return m_modifierKeys->isShiftDown(CToolState());
}

bool CMangaEvent::isCtrlDown() const
{
    return m_modifierKeys->isCtrlDown();
}

// Returns a number, not a yes or no: 3 for Shift with Ctrl, 2 for Ctrl, 1 for Shift, otherwise the
// paint state's selectOperation, or 0 without one. The combined test must stay first, since with
// both keys held a single-key test could answer instead.
int CMangaEvent::gridSnapEnabled() const
{
    const CToolState none;
    const CToolState* tools = toolState();
    const CToolState& t = tools ? *tools : none;
    if (m_modifierKeys->isShiftCtrlOrOverride(t))
        return 3;
    if (m_modifierKeys->isCtrlOrOverride(t))
        return 2;
    if (m_modifierKeys->isShiftOrOverride(t))
        return 1;
    return m_paintState ? m_paintState->selectOperation : 0;
}

// Distance of a selection move from its press in canvas pixels: pressed at 40 with the pointer at
// 55.5 gives 15.5. Outside such a move it is 0.
double CMangaEvent::dragDeltaX() const
{
    const CPointerTool& p = *m_pointerTool;
    return p.selectionMove ? p.pointerCanvas.x - p.pressCanvas.x : 0.0;
}

double CMangaEvent::dragDeltaY() const
{
    const CPointerTool& p = *m_pointerTool;
    return p.selectionMove ? p.pointerCanvas.y - p.pressCanvas.y : 0.0;
}

// ---- Timer

TUpdateFlags CMangaEvent::onTimer(bool& stepped, bool& rendered)
{
    stepped = false;
    rendered = false;
    // Checked before the early return below, so a long press is noticed during a transform and
    // without a document too.
    TUpdateFlags flags = m_pointerTool->checkLongPress();
    if (flags != 0)
        stepped = true;
    const CTransformState* transform = m_view ? m_view->transformState() : nullptr;
    CMangaDoc* doc = document();
    // Pen layers wait while a transform is active; their slices go on at a later tick.
    if ((transform && transform->isActive()) || !doc)
        return flags;
    // Pen layers draw their strokes in slices: after a move, a stretch, an
    // undo or an open the picture comes back a part per tick.
    for (int i = 0; i < doc->layerCount(); ++i) {
        CMangaLayer* layer = doc->layerAt(i);
        if (!layer || !layer->isPenRendering())
            continue;
        TRect rect;
        bool done = false;
        layer->continuePenRender(&doc->compositeCache32(), 100, rect, done);
        doc->markLayerChanged(layer);
        invalidateWholeView(doc, m_view);
        if (m_view)
            m_view->updateRect(TRect(0, 0, doc->width(), doc->height()));
        // The thumbnail and the panel flags wait for the finished picture, as the slices before it
        // show only a part.
        if (done) {
            layer->updateThumbnail();
            flags |= update_flag::NAVI_R | update_flag::LAYER_R;
        }
        // Set for a slice that did not finish as well. The loop goes on, so several pen layers can
        // advance in one tick.
        rendered = true;
    }
    return flags;
}

// ---- Stroke buffers

void resetStrokeMarks(CMangaDoc& document, const CBrushInfo& brush, bool ctrl)
{
    // keepStrokeMarks carries a choice from one call to the next: marks that were kept are
    // released once Ctrl is no longer held.
    CToolState* tools = document.toolState();
    if (!tools)
        return;
    if (tools->keepStrokeMarks && !ctrl)
        document.strokeBuffers().releaseMarks();
    // Lowered before the brush is tested, so another kind of brush ends the keeping even with Ctrl
    // held.
    tools->keepStrokeMarks = false;
    if (brush.isEdgeWithoutPressureOpacity())
        tools->keepStrokeMarks = ctrl;
}

void resetStrokeBuffers(CMangaDoc& document, const CBrushInfo& brush, bool ctrl)
{
    CToolState* tools = document.toolState();
    // Marks survive only if an earlier call chose to keep them and Ctrl is held now; without a
    // tool state they are released.
    if (!(tools && tools->keepStrokeMarks && ctrl)) {
        document.strokeBuffers().releaseMarks();
        if (tools)
            tools->keepStrokeMarks = false;
    }
    const bool liquify = tools && tools->isLiquify();
    const bool liquifyOption = brush.options.liquifyFlag != 0;
    // The second argument is false in one case only: the liquify tool with its option off.
    document.strokeBuffers().clear(false, liquify ? liquifyOption : true);
    if ((liquify && liquifyOption) || brush.isEraseThrough())
        document.clearEffectCopies();
}

void maskTargetFlags(const CMangaLayer& layer, bool& notMask, bool& mask)
{
    // Raises one flag and leaves the other alone, so calls over several layers add up: a mask
    // target and an ordinary one together set both. The caller must start them at false.
    if (layer.isEditingMask())
        mask = true;
    else
        notMask = true;
}

} // namespace vemo
