/*
 * Turns the positions kept by the pointer tool and the controller into line marks in window pixels
 * and hands them to the view. A draw method first collects its inputs in a TGuideScene and clears
 * the guide when that is not valid, since the scene's conversions dereference the view. Otherwise
 * points are, where a ruler applies, mapped in document pixels once per ruler copy and only then
 * converted to the screen. The marks are built from nothing on each call and replace the previous
 * guide whole, so a caller redraws after a move. The handle tests and hit record resets at the top
 * share only the handle codes with this.
 */
#include "canvas/guide_overlay.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "canvas/line_tools.h"
#include "canvas/manga_event.h"
#include "canvas/pointer_tool.h"
#include "core/ui_utils.h"
#include "draw/polyline_smoothing.h"
#include "draw/shape_outlines.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vemo {

bool isLeftRightHandle(int handle)
{
    return handle == 3 || handle == 7;
}

bool isTopBottomHandle(int handle)
{
    return handle == 1 || handle == 5;
}

// The even codes; -1 fails this test and both edge tests, so "no handle" needs no separate check
// before them.
bool isCornerHandle(int handle)
{
    return handle == 0 || handle == 2 || handle == 4 || handle == 6;
}

// Clearing handleHit is enough to make the record's own edge and corner queries false, although
// `handle` still holds the code of the earlier hit. Read `handle` only together with that flag.
void TVectorHit::reset()
{
    pointHit = false;
    segmentHit = false;
    bodyHit = false;
    edgeMidpointHit = false;
    anchorMove = false;
    transformStroke = false;
    objectMove = false;
    widthEdit = false;
    handleHit = false;
    editBegan = false;
    segmentIndex = -1;
    segmentPoint = TPointD();
}

// hoverCode and the two hit values keep their last contents; only the handle and the drag flags
// change. With handle at -1 the edge queries and isOtherHandle are all false.
void TTransformHit::reset()
{
    handle = -1;
    handleDrag = false;
    moveDrag = false;
    rotateDrag = false;
}

// Decided by exclusion, so a code outside 0..7 other than -1 also passes, where isCornerHandle
// would refuse it: 8 is true here and false there.
bool TTransformHit::isOtherHandle() const
{
    return handle != -1 && !isLeftRightHandle() && !isTopBottomHandle();
}

// ---- Guides

namespace {

// Differs from guideTrunc only below zero: -0.5 becomes -1 here and 0 there. shapeOutline uses
// this one for ellipses and the other for rectangles, so swapping them shifts shapes dragged past
// the top or left edge.
TPointD guideFloor(TPointD p)
{
    return TPointD(std::floor(p.x), std::floor(p.y));
}

TPointD guideTrunc(TPointD p)
{
    return TPointD(std::trunc(p.x), std::trunc(p.y));
}

// Limits a corner rate to 0..1, so 1.7 becomes 1.0, and NaN becomes 0. A result of 0 makes
// shapeOutline draw the plain rectangle.
double guideRate(double v)
{
    return std::isnan(v) ? 0.0 : std::min(1.0, std::max(0.0, v));
}

// Both ends lose their fraction towards zero here, so callers keep full precision until this last
// step.
void addGuideLine(TDebugOverlay& marks, TPointD a, TPointD b)
{
    addOverlayLine(marks, int(a.x), int(a.y), int(b.x), int(b.y));
}

// What every guide reads; valid when the controller has a view, a document
// with a current layer and the shared states.
struct TGuideScene {
    CCanvasView* view = nullptr;
    const CMangaDoc* doc = nullptr;
    const CToolState* tools = nullptr;
    const CPaintState* paint = nullptr;
    const CPointerTool* pointer = nullptr;
    int width = 0, height = 0;

    // A null controller leaves all pointers null and the size 0, which valid then reports as
    // false.
    explicit TGuideScene(const CMangaEvent* controller)
    {
        if (!controller)
            return;
        view = controller->view();
        doc = controller->document();
        tools = controller->toolState();
        paint = controller->paintState();
        pointer = controller->pointerTool();
        if (doc) {
            width = doc->width();
            height = doc->height();
        }
    }
    // Must be true before toScreen, toCanvas or any of the pointers is used. It also implies a
    // controller, because the view can only have come from one.
    bool valid() const
    {
        return view && doc && doc->layerCount() > 0 && tools && paint && pointer;
    }
    TPointD toScreen(TPointD p) const { return view->canvasToScreen(p.x, p.y); }
    TPointD toCanvas(TPointD p) const { return view->screenToCanvas(p.x, p.y); }
    // p is a by-value copy that the ruler changes in place, so the caller's point survives to be
    // mapped again for the next copy. Input and result are document pixels, as the width and
    // height passed along are.
    TPointD mapped(const CSymmetryRuler& ruler, TPointD p, int copy, TPointD reference) const
    {
        ruler.mapPoint(p.x, p.y, copy, width, height, reference);
        return p;
    }
};

} // namespace

// The order matters: the brush ruler wins when both conditions hold. A missing current layer
// counts as not being a pen layer.
CSymmetryRuler CGuideOverlay::guideRuler() const
{
    const TGuideScene s(m_controller);
    if (!s.valid())
        return CSymmetryRuler();
    const CMangaLayer* layer = s.doc->currentLayer();
    if (s.tools->guidesVisible(layer && layer->isPen()))
        return s.paint->brushSymmetry;
    if (s.tools->isFillShapeOrSub56())
        return s.paint->shapeSymmetry;
    return CSymmetryRuler();
}

// Without a controller or view the marks are simply dropped.
void CGuideOverlay::show(TDebugOverlay marks)
{
    if (CCanvasView* view = m_controller ? m_controller->view() : nullptr)
        view->setToolGuide(std::move(marks));
}

// An empty overlay replaces the previous marks, which would otherwise stay over the picture.
void CGuideOverlay::clear()
{
    show(TDebugOverlay());
}

void CGuideOverlay::drawBrushCursor()
{
    const TGuideScene s(m_controller);
    const CSnapState* snap = m_controller ? m_controller->snapState() : nullptr;
    // A missing snap state does not hide the line, only one whose points are being set. Without an
    // earlier stroke point there is nothing to start from.
    if (!s.valid() || (snap && snap->settingPoints) || !s.pointer->hasLastStrokePoint())
        return clear();
    // The brush's own ruler, whatever the tool: the line is a stroke.
    const CSymmetryRuler& ruler = s.paint->brushSymmetry;
    const TPointD start = s.pointer->lastStrokePoint, end = s.pointer->pointerCanvas;
    TDebugOverlay marks;
    for (int i = 0; i < ruler.copyCount(); ++i)
        addGuideLine(marks, s.toScreen(s.mapped(ruler, start, i, start)),
                s.toScreen(s.mapped(ruler, end, i, end)));
    show(std::move(marks));
}

void CGuideOverlay::drawPointerCross()
{
    const TGuideScene s(m_controller);
    if (!s.valid())
        return clear();
    // Press (10, 20) and pointer (50, 60) give the corners (10, 20), (50, 20), (50, 60), (10, 60).
    // The other two corners are formed on the document and each is converted by itself, so the box
    // keeps to the document's axes whatever the view's mapping does.
    const TPointD a = s.pointer->pressCanvas, b = s.pointer->pointerCanvas;
    const TPointD corners[4] = {s.toScreen(a), s.toScreen(TPointD(b.x, a.y)), s.toScreen(b),
                                s.toScreen(TPointD(a.x, b.y))};
    TDebugOverlay marks;
    for (int k = 0; k < 4; ++k)
        addGuideLine(marks, corners[k], corners[(k + 1) % 4]);
    show(std::move(marks));
}

void CGuideOverlay::drawSymmetryMirror(bool closed)
{
    const TGuideScene s(m_controller);
    const std::vector<TPointD>& corners = m_controller->polylinePoints;
    if (!s.valid() || s.pointer->selectionMove || corners.empty())
        return clear();
    const CSymmetryRuler ruler = guideRuler();
    // One reference serves all points of the polyline, so the corners and the rubber band of a
    // copy are mapped on the same basis.
    const TPointD reference = corners.front();
    // The brush's polyline follows the pointer itself; the other tools' the
    // grid-snapped one their points take.
    const TPointD end = s.tools->isBrushGroup() ? s.pointer->pointerCanvas : s.pointer->snappedPointer;
    TDebugOverlay marks;
    std::vector<TPointD> copy;
    for (int i = 0; i < ruler.copyCount(); ++i) {
        copy.clear();
        for (const TPointD& p : corners)
            copy.push_back(s.toScreen(s.mapped(ruler, p, i, reference)));
        // Written as k + 1 < size so that a single corner draws no segment; it then shows only the
        // rubber band.
        for (size_t k = 0; k + 1 < copy.size(); ++k)
            addGuideLine(marks, copy[k], copy[k + 1]);
        const TPointD band = s.toScreen(s.mapped(ruler, end, i, reference));
        addGuideLine(marks, copy.back(), band);
        if (closed)
            addGuideLine(marks, band, copy.front());
    }
    show(std::move(marks));
}

void CGuideOverlay::drawSymmetryRotational(const TToolModifiers& modifiers)
{
    const TGuideScene s(m_controller);
    if (!s.valid())
        return clear();
    const TPointD start = pixelCentre(s.pointer->snappedPress);
    const TPointD end = pixelCentre(s.pointer->snappedPointer);
    // As each commit snaps: the frame division unless Shift is held, the
    // others while it is (the brush line with Shift alone).
    bool snap = false;
    // For a brush line, Ctrl held with Shift turns snapping off again. Tools that do not drag a
    // line never snap, whatever the modifiers.
    if (s.tools->isLineDragTool(*s.paint)) {
        if (s.tools->isDivide())
            snap = !modifiers.shift;
        else if (s.tools->isBrushGroup())
            snap = modifiers.shift && !modifiers.ctrl;
        else
            snap = modifiers.shift;
    }
    const CSymmetryRuler ruler = guideRuler();
    TDebugOverlay marks;
    for (int i = 0; i < ruler.copyCount(); ++i) {
        const TPointD a = s.toScreen(s.mapped(ruler, start, i, start));
        TPointD b = s.toScreen(s.mapped(ruler, end, i, end));
        // Snapping comes after the mapping and moves b in place, so the line of each copy is
        // snapped by its own direction on the screen.
        if (snap)
            snapAngle45(a.x, a.y, b.x, b.y);
        addGuideLine(marks, a, b);
    }
    show(std::move(marks));
}

void CGuideOverlay::drawShapeGuide(const TToolModifiers& modifiers)
{
    shapeOutline(false, modifiers);
}

void CGuideOverlay::drawShapeGuide2(const TToolModifiers& modifiers)
{
    shapeOutline(true, modifiers);
}

// Builds the outline once on the screen, where the square and centre options are applied, then
// takes it back to the document to be repeated by the ruler. The validity test has to stay first
// in the condition, as it is what rules out a null controller for the call after it.
void CGuideOverlay::shapeOutline(bool ellipse, const TToolModifiers& modifiers)
{
    const TGuideScene s(m_controller);
    if (!s.valid() || !m_controller->isShapeToolOnEditableLayer() || s.pointer->selectionMove)
        return clear();
    const CToolState& tools = *s.tools;
    const CPaintState& paint = *s.paint;
    const CPointerTool& p = *s.pointer;
    // The path group follows the raw pointer for its rectangle; the other cases use snapped
    // positions brought to whole pixels.
    TPointD a, b;
    if (ellipse) {
        a = guideFloor(p.snappedPress);
        b = guideFloor(p.snappedPointer);
    } else if (tools.isPathGroup()) {
        a = p.pressCanvas;
        b = p.pointerCanvas;
    } else {
        a = guideTrunc(p.snappedPress);
        b = guideTrunc(p.snappedPointer);
    }
    TPointD start = s.toScreen(a);
    const TPointD end = s.toScreen(b);
    double dx = end.x - start.x, dy = end.y - start.y;

    bool square = false, fromCentre = false;
    // 0 means square corners. Only the rectangle of the first fill or selection shape, with its
    // option on, can raise it.
    double corner = 0.0;
    if (tools.isFillGroup()) {
        square = paint.fillOption2;
        fromCentre = paint.fillOption1;
        if (!ellipse && tools.isFillShape0() && paint.fillRoundCorner)
            corner = guideRate(paint.fillScale);
    } else if (tools.isSelectGroup()) {
        square = paint.selectOption2;
        fromCentre = paint.selectOption1;
        if (!ellipse && tools.isSelectShape0() && paint.selectOption3)
            corner = guideRate(paint.selectScale);
    }
    const int shape = ellipse ? CPaintState::kShapeEllipse : CPaintState::kShapeRect;
    // This can only add the square constraint, never remove one set above. The dot tool takes part
    // only when its shape mode matches the outline being drawn.
    if ((tools.isBrushLikeTool() || (tools.isDot() && paint.brushShapeMode == shape))
        && (modifiers.shift || paint.brushShapeFlag))
        square = true;
    // Has to come before the centre step, which moves the start by these extents: equalizing
    // afterwards would leave the press point off centre.
    if (square)
        equalizeMagnitude(dx, dy);
    // The press point becomes the centre: start (100, 100) with dx 30 and dy 20 becomes start (70,
    // 80) with size 60 by 40, whose centre is (100, 100) again.
    if (fromCentre) {
        start.x -= dx;
        start.y -= dy;
        dx *= 2.0;
        dy *= 2.0;
    }
    // The signed extents place the centre, and their absolute values give the size, so a drag in
    // any direction works: start x 100 with dx -40 gives centre 80 and width 40.
    const double cx = start.x + dx / 2.0, cy = start.y + dy / 2.0;
    TPointList outline;
    if (ellipse)
        ellipseOutline(outline, cx, cy, std::fabs(dx), std::fabs(dy), 0.0);
    else if (corner > 0.0)
        roundRectOutline(outline, cx, cy, std::fabs(dx), std::fabs(dy), 0.0, corner);
    else
        rectOutline(outline, cx, cy, std::fabs(dx), std::fabs(dy), 0.0);
    if (outline.empty())
        return clear();
    // Repeating the first point closes the polyline.
    outline.push_back(outline.front());

    // The copies are placed from the outline's first point on the document,
    // as the fill command places its own.
    std::vector<TPointD> onCanvas;
    // The ruler maps document pixels, so the screen outline is converted back before copies are
    // made.
    onCanvas.reserve(outline.size());
    for (const TPointD& q : outline)
        onCanvas.push_back(s.toCanvas(q));
    const TPointD reference = onCanvas.front();
    const CSymmetryRuler ruler = guideRuler();
    TDebugOverlay marks;
    std::vector<TPointD> copy;
    for (int i = 0; i < ruler.copyCount(); ++i) {
        copy.clear();
        for (const TPointD& q : onCanvas)
            copy.push_back(s.toScreen(s.mapped(ruler, q, i, reference)));
        addOverlayPolyline(marks, copy);
    }
    show(std::move(marks));
}

// Drawn once, without ruler copies, and from the two points given instead of the pointer tool's
// positions.
void CGuideOverlay::drawPivotLine(TPointD pivot, TPointD to)
{
    const TGuideScene s(m_controller);
    if (!s.valid())
        return clear();
    TDebugOverlay marks;
    addGuideLine(marks, s.toScreen(pivot), s.toScreen(to));
    show(std::move(marks));
}

void CGuideOverlay::drawSymmetryGrid()
{
    const TGuideScene s(m_controller);
    const std::vector<TPointD>& corners = m_controller->polylinePoints;
    if (!s.valid() || corners.empty())
        return clear();
    const CSymmetryRuler ruler = guideRuler();
    const TPointD reference = corners.front();
    TDebugOverlay marks;
    std::vector<TPointD> copy, smooth;
    for (int i = 0; i < ruler.copyCount(); ++i) {
        copy.clear();
        for (const TPointD& p : corners)
            copy.push_back(s.toScreen(s.mapped(ruler, p, i, reference)));
        // The pointer is added as a last corner, so the curve shows what a click there would give.
        copy.push_back(s.toScreen(s.mapped(ruler, s.pointer->snappedPointer, i, reference)));
        smooth.clear();
        // Smoothing runs on each mapped copy in window pixels, after the conversion, so the curve
        // is computed at the size it is seen.
        smoothPolyline(copy, smooth);
        for (size_t k = 0; k + 1 < smooth.size(); ++k)
            addGuideLine(marks, smooth[k], smooth[k + 1]);
    }
    show(std::move(marks));
}

} // namespace vemo
