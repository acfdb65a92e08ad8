/*
 * Routes presses, drags, releases, hovers and double clicks on the canvas to the tool that should
 * handle them. press() picks a tool from the tool state, the held keys and a running transform and
 * calls its begin(); drag() then calls motion() and release() calls end(), as long as the same
 * choice still holds. Brush strokes take another path: they leave m_activeTool empty, and their
 * samples go through the controller to the stroke tool. The handlers share the press and pointer
 * positions, the last two samples and flags such as m_pointerDown, so drag() and release() build
 * on what press() recorded. The returned update flags tell the caller what to refresh.
 */
#include "canvas/pointer_tool.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "brush/brush_info.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "canvas/command_frame.h"
#include "canvas/manga_event.h"
#include "canvas/pen_stroke_tool.h"
#include "canvas/stroke_tool.h"
#include "canvas/transform_state.h"
#include "canvas/vector_edit_tool.h"
#include "canvas/view_navigator.h"
#include "canvas/view_transform.h"
#include "core/key_state.h"
#include "core/timer.h"

#include <cmath>
#include <utility>

namespace vemo {

namespace {

// Times are kept as unsigned 32-bit values so that a difference stays right when the counter
// wraps: from 4294967290 to 10 the subtraction gives 16.
uint32_t pointerNowMs()
{
    return static_cast<uint32_t>(elapsedMs());
}

// A press held this long acts as a double click.
constexpr uint32_t kLongPressMs = 500;
// Samples closer than this (window pixels) to the last one are smoothed.
constexpr double kPointerToolSmoothingReach = 3.0;

} // namespace

// ---- TSamplePair

void TSamplePair::clear()
{
    current.clear();
    previous.clear();
}

// Fills both entries with the press, so that average3() and distanceTo() have valid samples from
// the first drag on. Only position and pressure are written; whatever else a sample carries is
// left alone.
void TSamplePair::setBoth(double x, double y, double pressure)
{
    for (TPenSample* s : {&current, &previous}) {
        s->x = x;
        s->y = y;
        s->pressure = pressure;
    }
}

// The arguments are both input and output. With 12 coming in, 9 in current and 6 in previous, x
// becomes 9. drag() pushes the averaged values afterwards, so each result also carries a share of
// the earlier ones.
void TSamplePair::average3(double& x, double& y, double& pressure) const
{
    x = (x + current.x + previous.x) / 3.0;
    y = (y + current.y + previous.y) / 3.0;
    pressure = (pressure + current.pressure + previous.pressure) / 3.0;
}

// Measures from the newest stored sample only, not from previous: an offset of 3 and 4 pixels
// gives 5.
double TSamplePair::distanceTo(double x, double y) const
{
    const double dx = x - current.x;
    const double dy = y - current.y;
    const double d2 = dx * dx + dy * dy;
    return d2 > 0.0 ? std::sqrt(d2) : 0.0;
}

// The old current has to be copied before it is overwritten; in the other order both entries would
// hold the new sample.
void TSamplePair::push(double x, double y, double pressure)
{
    previous = current;
    current.x = x;
    current.y = y;
    current.pressure = pressure;
}

// ---- CPointerTool

CPointerTool::CPointerTool(CMangaEvent* controller)
    : m_controller(controller), m_eyedropper(std::make_unique<CEyedropperTool>(controller)),
      m_bucket(std::make_unique<CBucketTool>(controller, &m_bucketFill)),
      m_gradation(std::make_unique<CGradationTool>(controller, &m_gradationCommit)),
      m_divide(std::make_unique<CDivideTool>(controller, &m_divideCommit)),
      m_selectLasso(std::make_unique<CLassoTool>(controller, false, &m_lassoCommit)),
      m_fillLasso(std::make_unique<CLassoTool>(controller, true, &m_lassoCommit)),
      m_moveTool(std::make_unique<CMoveTool>(controller, &m_transformCommit, &m_layerMoveHooks)),
      m_vectorEdit(std::make_unique<CVectorEditTool>(controller, &m_layerMoveHooks,
                                                     &m_objectSelectCommit)),
      m_penStrokeEdit(std::make_unique<CPenStrokeEditTool>(controller)),
      m_materialEdit(std::make_unique<CMaterialEditTool>(controller, &m_materialOrderCommit)),
      m_navigation(std::make_unique<CNavigationTool>(controller)),
      m_selectPolygon(std::make_unique<CPolygonTool>(controller, false, &m_lassoCommit)),
      m_fillPolygon(std::make_unique<CPolygonTool>(controller, true, &m_lassoCommit)),
      m_wand(std::make_unique<CWandTool>(controller, &m_wandCommit)),
      m_selectionMove(std::make_unique<CSelectionMoveTool>(controller, &m_selectionMoveCommit)),
      m_brushPlace(std::make_unique<CBrushPlaceTool>(controller, &m_brushShapeCommit)),
      m_layerPick(std::make_unique<CLayerPickTool>(controller))
{
    // The array is indexed by the shape kind itself, as toolFor() does when it looks a tool up.
    // The loop relies on the kinds from kShapeSelectRect to kShapeFillRectFrame being consecutive;
    // a kind added outside that range gets no tool here.
    for (int k = kShapeSelectRect; k <= kShapeFillRectFrame; ++k)
        m_shapeTools[k] =
            std::make_unique<CShapeTool>(controller, static_cast<TShapeKind>(k), &m_shapeCommit);
}

// Defined here because destroying the unique_ptr members needs the complete tool classes.
CPointerTool::~CPointerTool() = default;

// The three tools are created in the constructor and stay owned by this object, so the references
// must not outlive it.
CVectorEditTool& CPointerTool::vectorEdit() { return *m_vectorEdit; }
CPenStrokeEditTool& CPointerTool::penStrokeEdit() { return *m_penStrokeEdit; }
CMaterialEditTool& CPointerTool::materialEdit() { return *m_materialEdit; }

namespace {

// The layer count is tested before the current layer is asked for, so no document and an empty
// document both give false.
bool isPenLayerCurrent(const CMangaEvent& controller)
{
    const CMangaDoc* doc = controller.document();
    const CMangaLayer* layer = doc && doc->layerCount() ? doc->currentLayer() : nullptr;
    return layer && layer->isPen();
}

} // namespace

// Picks the tool for the current tool state alone, without regard to held keys. The tests run in
// order and the first match wins, so the transform test has to stay in front. Null means that none
// of these tools takes the press, as when a brush is current.
CCanvasTool* CPointerTool::toolFor(const CToolState& tools) const
{
    // While a transform runs its box takes every press.
    const CCanvasView* view = m_controller->view();
    const CTransformState* transform = view ? view->transformState() : nullptr;
    if ((transform && transform->isActive()) || tools.isMoveLayer())
        return m_moveTool.get();
    if (tools.isSelectShape0())
        return m_shapeTools[kShapeSelectRect].get();
    if (tools.isSelectShape1())
        return m_shapeTools[kShapeSelectEllipse].get();
    if (tools.isFillShape0())
        return m_shapeTools[kShapeFillRect].get();
    if (tools.isFillShape1())
        return m_shapeTools[kShapeFillEllipse].get();
    if (tools.isFillSub6())
        return m_shapeTools[kShapeFillRectFrame].get();
    if (tools.isSpoit())
        return m_eyedropper.get();
    if (tools.isBucket())
        return m_bucket.get();
    if (tools.isGradation())
        return m_gradation.get();
    if (tools.isDivide())
        return m_divide.get();
    if (tools.isLasso())
        return m_selectLasso.get();
    if (tools.isFillLasso())
        return m_fillLasso.get();
    if (tools.isSelectShape2())
        return m_selectPolygon.get();
    if (tools.isFillShape2())
        return m_fillPolygon.get();
    if (tools.isWand())
        return m_wand.get();
    // The text tool drags the text under the press as the path tools drag
    // objects; a click elsewhere is the canvas window's new text.
    if (tools.isText())
        return m_vectorEdit.get();
    if (tools.isPathGroup()) {
        // Within the path group the current layer decides: a pen layer gets stroke editing, a
        // material layer material editing, anything else vector editing. This is tested at each
        // call, so a change to another kind of layer during a drag yields another tool, and
        // continuingTool() then cancels the drag.
        if (isPenLayerCurrent(*m_controller))
            return m_penStrokeEdit.get();
        if (materialLayer(*m_controller))
            return m_materialEdit.get();
        return m_vectorEdit.get();
    }
    // Asked with empty modifiers, so only a navigation tool that is itself current matches here;
    // held navigation keys have been dealt with by temporaryTool().
    if (CNavigationTool::modeFor(0, tools, TToolModifiers()) != CNavigationTool::kNoNavigation)
        return m_navigation.get();
    return nullptr;
}

// Finds the tool that held keys put in place of the current one. Null means no replacement, and
// the caller falls back on toolFor(tools).
CCanvasTool* CPointerTool::temporaryTool(const CToolState& tools, const TToolModifiers& m) const
{
    // A transform's box keeps every press but those of the held navigation
    // keys: the view can be panned, turned and zoomed around the box.
    if (CNavigationTool::isNavigationKeyMode(m_controller->heldKeyMode))
        return m_navigation.get();
    const CCanvasView* view = m_controller->view();
    const CTransformState* transform = view ? view->transformState() : nullptr;
    // Null does not drop the press: toolFor(tools) then returns the move tool, which works the
    // transform's box. Leaving here also keeps Alt and the layer pick from taking presses away
    // from the box.
    if (transform && transform->isActive())
        return nullptr;
    if (m_controller->heldKeyMode == 12)
        return m_layerPick.get();
    // Shift is not tested, so Alt with Shift still gives the eyedropper, while Ctrl or Space
    // beside Alt rules it out.
    if (m.alt && !m.ctrl && !m.space && !tools.isBrushSub3())
        return m_eyedropper.get();
    return brushPlacing();
}

// Returns the brush placing tool when the brush and the held key mode ask for one. The selection
// pen and any running command mode rule it out, and null then leaves the press to the ordinary
// choice.
CCanvasTool* CPointerTool::brushPlacing() const
{
    const CToolState* tools = m_controller->toolState();
    const CPaintState* paint = m_controller->paintState();
    const CCanvasSettings* settings = m_controller->canvasSettings();
    if (!tools || !paint || (settings && settings->selectionPenMode)
        || !m_controller->isCommandModeOff())
        return nullptr;
    const CBrushPlaceTool::TMode mode =
        CBrushPlaceTool::modeFor(m_controller->heldKeyMode, *tools, *paint);
    return mode == CBrushPlaceTool::kNoPlacing ? nullptr : m_brushPlace.get();
}

// Unlike brushPlacing(), this passes 0 instead of the held key mode, so the answer depends on the
// chosen brush and not on a key that happens to be down when the corners are finished.
bool CPointerTool::brushCornersChosen() const
{
    const CToolState* tools = m_controller->toolState();
    const CPaintState* paint = m_controller->paintState();
    return tools && paint && tools->isBrushGroup()
           && CBrushPlaceTool::modeFor(0, *tools, *paint) == CBrushPlaceTool::kCorners;
}

// Turns the press into the pattern brush's copy offset, once for each source that was set. It
// reads pressCanvas, so updatePointer() must have run for this press. A press with a modifier or a
// held key mode changes nothing and leaves the source waiting for a later one.
TUpdateFlags CPointerTool::takePatternDestination(const TToolModifiers& modifiers)
{
    const CToolState* tools = m_controller->toolState();
    CPaintState* paint = m_controller->paintState();
    if (!patternOriginSet || !tools || !paint || !tools->isBrushSub3() || !modifiers.none()
        || m_controller->heldKeyMode != 0 || !m_controller->canEditSelection())
        return 0;
    patternOriginSet = false;
    CBrushStroke& s0 = paint->patternBrush.unified.stroke[0];
    // The offset is source minus destination in whole pixels: a source at 100 and a press at 130.7
    // give 100 - 130 = -30. It stays in the stroke settings, so later strokes keep the same
    // distance until a new source is set.
    s0.cloneOffsetX = patternSourceX - int32_t(std::trunc(pressCanvas.x));
    s0.cloneOffsetY = patternSourceY - int32_t(std::trunc(pressCanvas.y));
    return update_flag::TOOL;
}

// Held keys come first; the tool state decides only when they name no tool. continuingTool()
// repeats this same choice during a drag.
CCanvasTool* CPointerTool::toolFor(const CToolState& tools, const TToolModifiers& m) const
{
    if (CCanvasTool* temporary = temporaryTool(tools, m))
        return temporary;
    return toolFor(tools);
}

// Packs one pointer position in window, canvas and grid-snapped coordinates, so that each tool can
// use the one it needs. The sample holds the unsnapped canvas position. Without a view the canvas
// position equals the window position.
TToolEvent CPointerTool::toolEvent(int kind, double x, double y, double pressure,
                                   const TToolModifiers& modifiers) const
{
    TToolEvent event;
    event.button = kind;
    event.screen = TPointD(x, y);
    const CCanvasView* view = m_controller->view();
    event.canvas = view ? view->screenToCanvas(x, y) : event.screen;
    event.snapped = snappedToGrid(event.canvas);
    event.sample.set(event.canvas.x, event.canvas.y, pressure, 0.0,
                     static_cast<int32_t>(elapsedMs()));
    event.modifiers = modifiers;
    return event;
}

// Hands the flags back unchanged, so that it can be wrapped around a tool call.
TUpdateFlags CPointerTool::redrawAfterEdit(TUpdateFlags flags)
{
    // The edit commands invalidate what they changed; drawing it again is
    // the caller's, as the stroke tool does after each pass.
    constexpr TUpdateFlags kEdited = update_flag::LAYER | update_flag::OBJECT_R;
    // Either of the two bits is enough; flags that concern only panels or lists cause no drawing
    // here.
    if (flags & kEdited)
        if (CCanvasView* view = m_controller->view())
            view->updateView();
    return flags;
}

// Goes by the current tool only, so a held key or a running transform does not change which
// polygon is finished.
CPolygonTool* CPointerTool::polygonTool() const
{
    const CToolState* tools = m_controller->toolState();
    if (tools && tools->isSelectShape2())
        return m_selectPolygon.get();
    if (tools && tools->isFillShape2())
        return m_fillPolygon.get();
    return nullptr;
}

// Closes a polygon of the selection or fill tool and redraws at once. With another tool current it
// only refreshes the guides and returns 0.
TUpdateFlags CPointerTool::finishPolygon()
{
    CPolygonTool* polygon = polygonTool();
    const TUpdateFlags flags = polygon ? redrawAfterEdit(polygon->finish()) : 0;
    refreshGuides(kButtonNone, m_controller->heldModifiers());
    return flags;
}

// Also covers brush corners, and with any other tool it drops the waiting points without
// committing them. Unlike finishPolygon() it does not redraw through redrawAfterEdit(); the flags
// go back to the caller.
TUpdateFlags CPointerTool::finishPolyline()
{
    TUpdateFlags flags = 0;
    if (CPolygonTool* polygon = polygonTool())
        flags = polygon->finish();
    else if (brushCornersChosen())
        flags = m_brushPlace->finishCorners();
    else
        m_controller->polylinePoints.clear();
    // The corners are gone, and their guide with them.
    refreshGuides(kButtonNone, m_controller->heldModifiers());
    return flags;
}

// Returns the running tool if the press would still choose it, and otherwise cancels it and
// returns null.
CCanvasTool* CPointerTool::continuingTool()
{
    if (!m_activeTool)
        return nullptr;
    const CToolState* tools = m_controller->toolState();
    // The comparison is with m_activeOwner because the selection move tool stands in for a
    // selection tool and is never returned by toolFor(). The modifiers are those of the press, so
    // letting go of Alt during an eyedropper drag does not end it. The held key mode, however, is
    // read as it is now, so a change there can cancel the drag.
    if (tools && toolFor(*tools, m_activeModifiers) == m_activeOwner)
        return m_activeTool;
    cancelActiveTool();
    return nullptr;
}

// May be called when no drag runs. cancel() comes before the pointers are cleared, and the owner
// and the selectionMove flag go with the tool, since both describe the same drag.
void CPointerTool::cancelActiveTool()
{
    if (m_activeTool)
        m_activeTool->cancel();
    m_activeTool = nullptr;
    m_activeOwner = nullptr;
    selectionMove = false;
}

// The selection pen counts as a stroke tool whichever tool is current, because it is drawn with
// strokes too.
bool CPointerTool::isStrokeTool() const
{
    const CToolState* tools = m_controller->toolState();
    const CCanvasSettings* settings = m_controller->canvasSettings();
    return (tools && tools->isBrushGroup()) || (settings && settings->selectionPenMode);
}

bool CPointerTool::isLayerMoveDragging() const
{
    return m_moveTool && m_moveTool->isLayerDragging();
}

void CPointerTool::refreshHoverStatus()
{
    const CToolState* tools = m_controller->toolState();
    const CPaintState* paint = m_controller->paintState();
    const CBrushInfo* brush = paint ? paint->stroke().brushConst() : nullptr;
    // A base-point script brush shows its crosshair instead.
    if (!(brush && brush->scriptUsesBase() && m_controller->crosshairShown))
        m_controller->updateStatusText();
    const int mode = m_controller->heldKeyMode;
    // Key modes 3 and 4 bring up the same text as the eyedropper tool, except with brush sub-tool
    // 3.
    if (tools && (((mode == 3 || mode == 4) && !tools->isBrushSub3()) || tools->isSpoit()))
        m_controller->infoTextSelection();
    if (const CCanvasView* view = m_controller->view())
        if (view->transformState() && view->transformState()->isActive())
            m_controller->showMoveOffset();
}

void CPointerTool::refreshDragStatus()
{
    const CToolState* tools = m_controller->toolState();
    const CCanvasView* view = m_controller->view();
    const bool transform = view && view->transformState() && view->transformState()->isActive();
    if (!tools)
        return;
    // A move of the selection, a layer or a transform is tested before the kind of tool, so its
    // offset is shown whichever tool is current.
    if (selectionMove || isLayerMoveDragging() || transform) {
        m_controller->updateStatusText();
        m_controller->showMoveOffset();
    } else if (tools->isRectOrEllipseTool()) {
        m_controller->infoTextColor();
    } else if (tools->isGradation() || tools->isViewSub5()) {
        m_controller->infoTextPosition();
    } else {
        m_controller->updateStatusText();
    }
}

// Reports the running navigation drag as 1 for scrolling and 2 for rotating. Any other navigation
// mode, another tool or no drag at all gives 0.
int CPointerTool::navigationMode() const
{
    if (m_activeTool != m_navigation.get())
        return 0;
    switch (m_navigation->mode()) {
    case CNavigationTool::kScroll:
        return 1;
    case CNavigationTool::kRotate:
        return 2;
    default:
        return 0;
    }
}

// A new contact restarts the long-press clock, which checkLongPress() also runs for a pen that
// touches without a recorded press. Lifting the pen leaves the clock as it is.
void CPointerTool::setPenContact(bool contact)
{
    m_penContact = contact;
    if (contact)
        lastEventMs = pointerNowMs();
}

// Returns the point unchanged unless the grid is both visible and set to snap, so callers can use
// the result without testing the setting.
TPointD CPointerTool::snappedToGrid(const TPointD& canvas) const
{
    const CSnapState* snap = m_controller->snapState();
    const CCanvasSettings* settings = m_controller->canvasSettings();
    const CCanvasView* view = m_controller->view();
    const CMangaDoc* doc = m_controller->document();
    // Without the grid snap the tools keep the pointer's own position: their
    // guides, commits and texts take whole pixels each by its own rule.
    if (!snap || !settings || !view || !doc || snap->isGridSnapOff() || !settings->grid.isVisible())
        return canvas;
    TPointD out;
    snap->snapToGridPoint(settings->grid, view->transform()->zoom(), doc->width(), doc->height(),
                          doc->dpi(), canvas.x, canvas.y, out.x, out.y);
    return out;
}

// Each position is derived from the one before, so the order of the assignments matters: window,
// canvas, snapped canvas, then back to the window. Without a view all four hold the window
// position.
void CPointerTool::updatePointer(double x, double y)
{
    pressScreen = TPointD(x, y);
    const CCanvasView* view = m_controller->view();
    pressCanvas = view ? view->screenToCanvas(x, y) : pressScreen;
    // The stroke tool snaps its own samples to the snap rulers; the shape
    // tools take the press on whole pixels or on the grid.
    snappedPress = snappedToGrid(pressCanvas);
    snappedPressScreen = view ? view->canvasToScreen(snappedPress.x, snappedPress.y) : pressScreen;
}

// pointerScreen is written by hover(), so the anchor is the last position that was hovered.
void CPointerTool::anchorZoomAtPointer()
{
    zoomAnchor = pointerScreen;
}

// Ends the running tool's drag and returns the press state to idle. It also forgets a pattern
// source waiting for its destination and a pending double click. A floating move is left alone;
// cancelFloating() or cancelDrag() ends that.
void CPointerTool::resetDrag()
{
    cancelActiveTool();
    m_controller->guideOverlay().clear();
    m_pressed = false;
    m_pointerDown = false;
    m_penContact = false;
    longPressFired = false;
    selectionMove = false;
    doubleClickPending = false;
    patternOriginSet = false;
    m_dragState = kButtonPrimary;
}

// Clears the modes and marks of the editing tools. It does not touch m_activeTool, which
// resetDrag() handles.
void CPointerTool::resetEdits()
{
    handMode = false;
    rotateMode = false;
    // A floating move stays: its offsets still show on the layers, and only
    // its commit or cancel ends it, so what is shown is what gets saved.
    materialMove = false;
    materialRotate = false;
    penStrokeMove = false;
    brushSizeDrag = false;
    brushSizeChanged = false;
    hoveredStroke = -1;
    previousHoveredStroke = -1;
    draggedBoxHandle = -1;
}

// Tracks the pointer and lets the snap rulers, the path tools and the guides follow it. press()
// calls it as well, so the pointer fields match the press before any tool begins. The result is 0
// on every path.
TUpdateFlags CPointerTool::hover(double x, double y, bool /*flag*/, const TToolModifiers& modifiers)
{
    if (m_controller->isCommandMode3())
        return 0;
    previousPointerScreen = pointerScreen;
    // The delta must be taken before pointerScreen is overwritten below.
    hoverDelta = TPointD(x - pointerScreen.x, y - pointerScreen.y);
    if (CStrokeTool* stroke = m_controller->strokeTool()) {
        // A decaying sum of the movement, in which each event keeps 70 percent. Steady steps of 10
        // pixels give 7, then 11.9, and level off near 23.3, while a change of direction shows
        // within a few events.
        stroke->motionVector[0] = (stroke->motionVector[0] + hoverDelta.x) * 0.7;
        stroke->motionVector[1] = (stroke->motionVector[1] + hoverDelta.y) * 0.7;
    }
    const CCanvasView* view = m_controller->view();
    pointerScreen = TPointD(x, y);
    pointerCanvas = view ? view->screenToCanvas(x, y) : pointerScreen;
    snappedPointer = snappedToGrid(pointerCanvas);
    snappedPointerScreen =
        view ? view->canvasToScreen(snappedPointer.x, snappedPointer.y) : pointerScreen;
    // A base-point script brush's crosshair follows the pointer while Ctrl
    // shows it.
    if (m_controller->crosshairShown && m_controller->basePointBrush()) {
        m_controller->drawCrosshair();
        return 0;
    }
    // A true result means the snap rulers have used this movement; the tools, status text and
    // guides are then left as they are.
    if (snapHover(modifiers))
        return 0;
    // The path tools' hit record, and the transform box's hover code, follow
    // the pointer while no drag runs.
    const CToolState* tools = m_controller->toolState();
    const CTransformState* transform = view ? view->transformState() : nullptr;
    const bool boxShown = transform && transform->isActive();
    if (!m_activeTool && tools && (tools->isPathGroup() || boxShown)) {
        // The choice without modifiers is used, so a held Alt does not send the hover to the
        // eyedropper. With the transform box shown the result is the move tool.
        CCanvasTool* path = toolFor(*tools);
        if (path)
            path->hover(toolEvent(kButtonNone, x, y, 0.0, modifiers));
    }
    refreshHoverStatus();
    // While the pointer is down the drag that follows shows the guide.
    if (!m_pointerDown)
        refreshGuides(kButtonNone, modifiers);
    return 0;
}

// Goes through the possible takers in a fixed order and stops at the first that claims the press:
// a swallowed double click, the snap rulers, brush sizing, then a stroke or a tool. A press that
// leaves before m_pointerDown is set gets only the short ending in release().
TUpdateFlags CPointerTool::press(int kind, const TPenInput& pen)
{
    const double x = pen.x;
    const double y = pen.y;
    const double pressure = pen.pressure;
    const TToolModifiers& modifiers = pen.modifiers;
    // A press while a drag runs (a lost release) starts afresh.
    cancelActiveTool();
    m_pressed = true;
    lastNavigation = TPointD(x, y);
    lastEventMs = pointerNowMs();
    if (m_controller->isCommandMode3())
        return 0;

    // Recorded before any tool begins, as begin() may add a corner. checkLongPress() and release()
    // need to know whether corners were waiting before this press.
    polylineAtPress = !m_controller->polylinePoints.empty();
    spaceAtPress = modifiers.space;
    m_samples.setBoth(x, y, pressure);
    updatePointer(x, y);
    TUpdateFlags flags = hover(x, y, false, modifiers);

    const CCanvasView* view = m_controller->view();
    // The right and bottom edges are outside: with a width of 800, 799.5 is accepted and 800 is
    // not. The pointer has been tracked by then, but no tool begins.
    if (!view || x < 0.0 || x >= view->width() || y < 0.0 || y >= view->height())
        return flags;

    const CMangaDoc* doc = m_controller->document();
    const CToolState* tools = m_controller->toolState();
    const CPaintState* paint = m_controller->paintState();
    // This is the first press inside the view after doubleClick(). It is swallowed for a Shift
    // polyline, the text tool and a pen layer, so that the double click does not start a drag too.
    // Otherwise it goes on as a normal press, but m_pressed stays false, and holding it counts as
    // a long press only through pen contact.
    if (doubleClickPending) {
        doubleClickPending = false;
        m_pressed = false;
        m_pointerDown = false;
        const CModifierKeys* keys = m_controller->modifierKeys();
        const bool polyline =
            tools && paint && (tools->shapeFillMode(*paint) || tools->isBrushCurveMode(*paint));
        const CMangaLayer* layer = doc ? doc->currentLayer() : nullptr;
        if ((polyline && keys && tools && keys->isShiftDown(*tools)) || (tools && tools->isText())
            || (layer && layer->isPen()))
            return flags;
    }

    bool taken = false;
    // When the rulers take the press, m_pointerDown is not set and no tool or stroke begins.
    snapPress(kind, flags, taken, modifiers);
    if (taken)
        return flags;

    m_pointerDown = true;
    m_dragState = kind;
    pressMs = pointerNowMs();
    longPressFired = false;

    // Held keys that stand for another tool take the press from the
    // brushes too: Space pans rather than paints. A transform's box takes
    // it from every tool: its inside moves the pixels whichever tool was
    // current when it started, and never the selection alone.
    const CTransformState* transform = view->transformState();
    const bool boxTakes = transform && transform->isActive();
    CCanvasTool* temporary = tools ? temporaryTool(*tools, modifiers) : nullptr;
    // Alt+Ctrl with a brush: the drag sizes the brush instead of painting.
    if (!temporary && !boxTakes && isStrokeTool() && m_controller->isCommandModeOff() && paint
        && m_controller->heldKeyMode == 10 && !paint->currentBrush().hasDotSize()) {
        brushSizeDrag = true;
        brushSizeChanged = false;
        // Sizing works in whole window pixels from here. brushSizeChanged stays false until the
        // pointer moves across, which is how release() recognises a plain click.
        brushSizeLastX = std::floor(x);
        return flags;
    }
    // The pattern brush's press after its source was set: the offset first,
    // so the stroke it starts copies from the source.
    if (!temporary && !boxTakes)
        flags |= takePatternDestination(modifiers);
    if (!temporary && !boxTakes && isStrokeTool() && m_controller->isCommandModeOff() && paint
        && paint->brushShapeMode == CPaintState::kFreehand) {
        // A stroke sets no m_activeTool; drag() and release() recognise it by the stroke tool's
        // strokeActive.
        CStrokeTool* stroke = m_controller->strokeTool();
        if (stroke && stroke->supportsQueuedInput(modifiers))
            m_controller->hoverSample(kind, pen);
    }
    if (tools && (temporary || boxTakes || !isStrokeTool())) {
        const TToolEvent event = toolEvent(kind, x, y, pressure, modifiers);
        m_activeTool = toolFor(*tools, modifiers);
        // The owner is stored before the selection move tool may replace m_activeTool below.
        // Together with the modifiers it lets continuingTool() repeat this choice later.
        m_activeOwner = m_activeTool;
        m_activeModifiers = modifiers;
        // A selection tool's press on the selection drags the selection.
        if (m_activeTool && !temporary && !boxTakes && tools->isSelectGroup()
            && !tools->isSelectPen() && m_selectionMove->startsAt(event)) {
            m_selectionMove->setOwner(m_activeTool);
            m_activeTool = m_selectionMove.get();
            selectionMove = true;
        }
        if (m_activeTool)
            flags |= redrawAfterEdit(m_activeTool->begin(event));
    }
    // Only the move tool's press keeps an axis lock; a pending move keeps
    // the axis it is shown with.
    if (m_activeTool != m_moveTool.get() && !floatingMove)
        if (CMangaDoc* document = m_controller->document())
            document->setAxisLock(false);
    refreshGuides(kind, modifiers);
    return flags;
}

// Changes the sample in place and stores nothing; drag() pushes the result. Tools that are not
// freehand, raw positions and a zoom of 2 or more keep the sample exactly as it came.
void CPointerTool::smoothDragSample(double& x, double& y, double& pressure) const
{
    const CToolState* tools = m_controller->toolState();
    const CCanvasView* view = m_controller->view();
    if (!tools || !tools->isFreehandTool())
        return;
    if (m_controller->usesRawPositions() || (view && view->transform()->zoom() >= 2.0))
        return;
    // Freehand tools that are not brush-like are averaged at every distance; the reach test below
    // applies to brushes only.
    if (!tools->isBrushLikeTool()) {
        m_samples.average3(x, y, pressure);
        return;
    }
    // Steps of 2 and 2 pixels are about 2.8 apart and get smoothed, while a step of 3 does not.
    // Quick movements therefore stay exact and slow jitter is evened out.
    if (m_samples.distanceTo(x, y) >= kPointerToolSmoothingReach)
        return;
    const CPaintState* paint = m_controller->paintState();
    const int n = paint ? paint->stroke().count() : 0;
    // With the brush cursor shown a sample is drawn halfway to the last one, so 10 and 12 give 11.
    // Without it the average of three is used, and only once the stroke counts more than one
    // sample. A stroke that counts none yet is not smoothed in either case.
    if (m_controller->brushCursorVisible()) {
        if (n > 0) {
            x = (x + m_samples.current.x) * 0.5;
            y = (y + m_samples.current.y) * 0.5;
            pressure = (pressure + m_samples.current.pressure) * 0.5;
        }
    } else if (n > 1) {
        m_samples.average3(x, y, pressure);
    }
}

// Brush sizing comes first, then the running tool, then a stroke. If continuingTool() has just
// cancelled its tool, the movement goes on to the stroke part below.
TUpdateFlags CPointerTool::drag(int kind, const TPenInput& pen)
{
    double x = pen.x;
    double y = pen.y;
    double pressure = pen.pressure;
    const TToolModifiers& modifiers = pen.modifiers;
    if (m_controller->isCommandMode3())
        return 0;
    if (brushSizeDrag) {
        CPaintState* paint = m_controller->paintState();
        const CCanvasView* view = m_controller->view();
        // Movement within the same pixel column gives 0 and returns early, so vertical movement
        // alone does not change the size.
        const double d = std::floor(x) - brushSizeLastX;
        if (!paint || d == 0.0)
            return 0;
        brushSizeChanged = true;
        CBrushInfo& brush = paint->currentBrush();
        const double zoom = view ? view->transform()->zoom() : 1.0;
        // Dividing by the zoom makes the brush grow by the same amount on screen at each zoom. At
        // zoom 2, a move of 8 pixels gives a step of 1: a radius of 50 becomes 51, and one of 200
        // becomes 202.
        const double step = d * 0.25 / zoom;
        const double r = brush.radius();
        // Large brushes grow twice as fast, so a drag across the window
        // still covers their range.
        brush.setCurrentRadius(r > 100.0 ? r + 2.0 * step : r + step);
        // Moved on each time, because the step is added to the radius already reached; measuring
        // from the press would count the earlier movement again.
        brushSizeLastX = std::floor(x);
        return update_flag::BRUSHCONTROL;
    }
    smoothDragSample(x, y, pressure);
    // Has to follow the smoothing, which compares the new sample with the stored ones.
    m_samples.push(x, y, pressure);
    if (CCanvasTool* tool = continuingTool()) {
        const TUpdateFlags flags = redrawAfterEdit(tool->motion(toolEvent(kind, x, y, pressure, modifiers)));
        refreshDragStatus();
        refreshGuides(kind, modifiers);
        return flags;
    }

    CStrokeTool* stroke = m_controller->strokeTool();
    if (isStrokeTool() && m_controller->canEditSelection() && stroke) {
        const CPaintState* paint = m_controller->paintState();
        const CCanvasSettings* settings = m_controller->canvasSettings();
        const bool freehand = (paint && paint->brushShapeMode == CPaintState::kFreehand)
                              || (settings && settings->selectionPenMode);
        if (freehand && stroke->strokeActive)
            m_controller->hoverSample(kind, pen.movedTo(x, y, pressure));
        // Applies to a running stroke that is not freehand as well: it gets no sample here, and
        // the guides are not refreshed while it runs.
        if (stroke->strokeActive)
            return 0;
    }
    // A drag of the brush group's sub-tool 3 (the pattern brush with its
    // source point) asks for the tool panels' refresh.
    const CToolState* tools = m_controller->toolState();
    const TUpdateFlags flags = tools && tools->isBrushSub3() ? update_flag::TOOL : 0;
    refreshGuides(kind, modifiers);
    return flags;
}

// Ends whatever the press began: brush sizing, a ruler drag, a stroke and a tool's drag are each
// looked at in turn, without an early return, so the common clearing at the end is reached after
// each of them.
TUpdateFlags CPointerTool::release(int kind, const TPenInput& pen)
{
    const double x = pen.x;
    const double y = pen.y;
    const double pressure = pen.pressure;
    const TToolModifiers& modifiers = pen.modifiers;
    m_pressed = false;
    pressMs = 0;
    lastEventMs = pointerNowMs();
    if (m_controller->isCommandMode3())
        return 0;

    TUpdateFlags flags = 0;
    if (brushSizeDrag) {
        brushSizeDrag = false;
        CPaintState* paint = m_controller->paintState();
        // A click without moving across puts the brush back to its own size.
        if (paint && !brushSizeChanged)
            paint->currentBrush().setCurrentRadius(paint->currentBrush().R);
        if (CCanvasView* view = m_controller->view())
            view->updateView();
        flags |= update_flag::BRUSHLIST | update_flag::BRUSHCONTROL;
    }
    snapRelease(flags, modifiers);
    // Every release ends a running stroke, whatever became of the pointer,
    // the tool or the layer meanwhile: a stroke left open would keep its
    // pixels without an undo record and continue at the next press.
    CStrokeTool* stroke = m_controller->strokeTool();
    if (stroke && stroke->strokeActive) {
        const CCanvasView* view = m_controller->view();
        const TPointD p = view ? view->screenToCanvas(x, y) : TPointD(x, y);
        TPenSample sample;
        // The sample uses the release position without smoothing or grid snap. The pen's own time
        // is preferred, and the clock fills in when that time is 0.
        sample.set(p.x, p.y, pressure, kind == kButtonSecondary ? -1.0 : 0.0,
                   pen.timeMs != 0 ? pen.timeMs : static_cast<int32_t>(elapsedMs()));
        stroke->setEventModifiers(modifiers);
        flags |= m_controller->strokeSample(sample);
    }

    if (CCanvasTool* tool = continuingTool()) {
        flags |= redrawAfterEdit(tool->end(toolEvent(kind, x, y, pressure, modifiers)));
        // The pointers are cleared directly because end() has already finished the drag;
        // cancelActiveTool() would call cancel() on it as well.
        m_activeTool = nullptr;
        m_activeOwner = nullptr;
        selectionMove = false;
    }

    // The right-button eyedropper picks at the release, unless the press
    // or the release found polygon corners waiting or a stroke runs.
    const CCanvasSettings* settings = m_controller->canvasSettings();
    // Both the state at the press and the present list are tested, so corners that were finished
    // between press and release still keep the eyedropper from picking.
    if (settings && settings->rightButtonEyedropper && kind == kButtonSecondary && !polylineAtPress
        && m_controller->polylinePoints.empty() && !(stroke && stroke->strokeActive)) {
        const CCanvasView* view = m_controller->view();
        const TPointD p = view ? view->screenToCanvas(x, y) : TPointD(x, y);
        flags |= spoitAt(*m_controller, int(std::trunc(p.x)), int(std::trunc(p.y)),
                         modifiers.shift);
    }

    // The press did not get as far as a drag, for example because it lay outside the view or a
    // snap ruler took it. Only the controller's state and the guides are reset.
    if (!m_pointerDown) {
        m_controller->resetState(false);
        refreshGuides(kButtonNone, modifiers);
        return flags;
    }
    if (allKeysUp())
        m_controller->resetKeys();

    // Must be cleared for hovering to show guides again, as hover() leaves them out while it is
    // set.
    m_pointerDown = false;
    m_dragState = kButtonPrimary;
    zoomDragStarted = false;
    if (CCanvasView* view = m_controller->view())
        view->setDragMark(false, -1);
    m_controller->keyPressedDuringStroke = false;
    m_controller->vectorHit.reset();
    m_controller->transformHit.reset();
    // The drag's guide goes; a polygon's corners keep theirs.
    refreshGuides(kButtonNone, modifiers);
    return flags;
}

// The flag set first makes the following press() decide whether to swallow itself. The snap rulers
// are asked next, and if they return any flags, neither the polygon nor the rotation is touched.
TUpdateFlags CPointerTool::doubleClick(const TToolModifiers& modifiers)
{
    doubleClickPending = true;
    TUpdateFlags flags = 0;
    snapDoubleClick(flags, modifiers);
    if (flags)
        return flags;
    // A double click closes the polygon or the brush shape being clicked
    // together.
    if (polygonTool() || brushCornersChosen())
        return m_controller->commitPolyline();
    // A double click of the rotation tools turns the view back upright.
    const CToolState* tools = m_controller->toolState();
    CCanvasView* view = m_controller->view();
    if (view && tools
        && (tools->isViewSub1() || rotateMode || (tools->isHand() && modifiers.shift))) {
        // The scroll bars are synchronised after the rotation is set, since they have to match the
        // turned view.
        view->navigator()->setRotation(0.0, true);
        view->syncScrollBars();
        m_controller->finishNavigation();
        m_navigation->noteRotationReset(pointerNowMs());
        return update_flag::NAVI;
    }
    return 0;
}

// Meant to be called repeatedly while the pointer is held. longPressFired limits it to one double
// click per press, until press() or resetDrag() clears it.
TUpdateFlags CPointerTool::checkLongPress()
{
    if (longPressFired || (!m_pressed && !m_penContact))
        return 0;
    // The time runs from the press or the pen contact, and drag() does not restart it: a press at
    // 1000 can fire from 1500 on, even if the pointer has moved.
    if (pointerNowMs() - lastEventMs < kLongPressMs)
        return 0;
    const CToolState* tools = m_controller->toolState();
    if (!tools || tools->isLasso())
        return 0;
    const CSnapState* snap = m_controller->snapState();
    if (snap && snap->moveDrag)
        return 0; // the curve ruler is being moved as a whole
    // The fill and selection tools need corners both now and before the press. The brushes need
    // corners now or a ruler whose points are being set, and no running stroke.
    const bool hasPoints = !m_controller->polylinePoints.empty();
    const CStrokeTool* stroke = m_controller->strokeTool();
    bool fires = false;
    // The press that placed a polygon's first corner does not close it.
    if (tools->isFillGroup() || tools->isSelectGroup())
        fires = hasPoints && polylineAtPress;
    else if (tools->isBrushGroup() && !(stroke && stroke->strokeActive))
        fires = hasPoints || (snap && snap->settingPoints);
    if (!fires)
        return 0;
    TUpdateFlags flags = doubleClick(m_controller->heldModifiers());
    longPressFired = true;
    // Cleared after the call, which sets it. No second press belongs to a long press, so a flag
    // left set could swallow the next real one.
    doubleClickPending = false;
    return flags | update_flag::CHILD;
}

void CPointerTool::cancelDrag()
{
    // The running tool's drag ends without a record (the path tools put an
    // object, stroke or material move back); floating moves end here once
    // their tool exists.
    cancelActiveTool();
    // A move floating between drags ends as a cancelled drag would.
    if (floatingMove)
        m_moveTool->endFloatingByCancel();
    // Sizing ends at the radius reached so far; this does not go back to the brush's own size.
    brushSizeDrag = false;
    refreshGuides(kButtonNone, m_controller->heldModifiers());
}

// Writes a floating layer move and a moving transform for good. Both parts can run in one call,
// and their flags are combined. With nothing floating it returns 0.
TUpdateFlags CPointerTool::commitFloating()
{
    TUpdateFlags flags = 0;
    if (floatingMove) {
        // Cleared before the hook runs, so code reached from the hook no longer finds a floating
        // move to commit or cancel.
        floatingMove = false;
        if (m_layerMoveHooks.commit) {
            // The wait cursor lasts until the end of this block, that is, through the commit.
            CWaitCursorScope wait;
            flags |= m_layerMoveHooks.commit(m_controller);
        }
    }
    const CCanvasView* view = m_controller->view();
    const CTransformState* transform = view ? view->transformState() : nullptr;
    if (transform && transform->isActive() && transform->isMoving() && m_transformCommit) {
        CWaitCursorScope wait;
        flags |= m_transformCommit(m_controller);
    }
    return flags;
}

// Takes back a floating move without committing it. It returns 0 when none is pending, so a
// repeated call does nothing.
TUpdateFlags CPointerTool::cancelFloating()
{
    if (!floatingMove)
        return 0;
    floatingMove = false;
    CMangaDoc* doc = m_controller->document();
    bool shown = false;
    // Goes over all layers, not just the current one, because more than one can carry an offset.
    // Without a document the loop does not run.
    for (int i = 0; doc && i < doc->layerCount(); ++i) {
        CMangaLayer* layer = doc->layerAt(i);
        // The offset has to be noted before the next line clears it, or the redraw below would not
        // happen. Vector layers refresh their image only after the offset is gone.
        shown = shown || layer->moveDx() != 0 || layer->moveDy() != 0;
        layer->setMoveDelta(0.0, 0.0);
        if (layer->isVector())
            layer->refreshVectorImage();
    }
    // The layers are drawn back where they were.
    if (CCanvasView* view = m_controller->view(); view && shown) {
        // shown can be true only if the loop ran, so doc is not null here.
        invalidateWholeView(doc, view);
        view->updateViewDirty();
    }
    return update_flag::CHILD_R | update_flag::OBJECT_R | update_flag::NAVI_R;
}

// Returns true when a panel has used the click, which tells the caller not to treat it as a click
// on the canvas.
bool CPointerTool::clickOverlayPanel(double x, double y)
{
    const CCanvasView* view = m_controller->view();
    if (!view)
        return false;
    // floor keeps positions just outside the window outside: -0.5 becomes -1, where a plain cast
    // would give 0 and could hit a panel at the edge.
    TViewPanel* panel = view->overlayPanelAt(int(std::floor(x)), int(std::floor(y)));
    if (!panel || !panel->hasAction())
        return false;
    panel->activate();
    return true;
}

} // namespace vemo
