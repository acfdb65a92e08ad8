/*
 * Paints the fill tool's shapes as coverage into the current layer's pixels or mask, or adds them
 * as objects on a vector layer. Each shape passes through beginShape, and the layer it returns
 * decides the branch by isVectorEditTarget. The pixel branch builds outlines, fills them once per
 * symmetry copy with fillCopies and hands the finished map on through paintShape; the vector
 * branch gives addShapeObject a callback that sets the geometry. Line and polygon frame share
 * fillBand, and the polygon entry points share fillPolygonCopies. Width, rounding and symmetry are
 * read from the controller's paint state during the call, with defaults when there is none.
 */
#include "commands/shape_fill_commands.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/view_transform.h"
#include "commands/coverage_fill.h"
#include "commands/edit_command.h"
#include "core/core_texts.h"
#include "core/numeric.h"
#include "core/ui_utils.h"
#include "draw/bezier_path.h"
#include "draw/polygon_fill.h"
#include "draw/shape_outlines.h"
#include "history/undo_history.h"
#include "objects/vector_list.h"
#include "objects/vector_object.h"
#include "image/tile_rows.h"
#include "transform/band_outlines.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace vemo {

namespace {

// The guards every shape shares; the layer when the shape may be painted
// into its pixels or mask or, on a vector layer, added as an object.
CMangaLayer* beginShape(CMangaEvent* controller)
{
    (void)commitLiquify(controller);
    // The liquify is committed before this test, so even a refused shape may have committed one.
    // The edit context is built only afterwards and therefore sees the layer as the commit left
    // it.
    if (isCommandRunning(controller))
        return nullptr;
    TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    if (!layer || !context.history || layer->isHiddenOrLocked() || !isShapeFillTarget(controller))
        return nullptr;
    // The range test relies on the pixel layer types having consecutive values from 1 to 64 bits.
    const int t = layer->type();
    const bool raster = t >= kLayerType1Bit && t <= kLayerType64Bit;
    // isShapeFillTarget lets folders and vector layers through as well, so they are narrowed here:
    // a folder is kept only while its mask is edited, a vector layer while its mask is edited or
    // when it takes objects.
    return raster || layer->isEditingMask() || layer->isVectorEditTarget() ? layer : nullptr;
}

// What a new object of the shape gets besides its geometry.
struct TObjectStyle {
    uint32_t colour = 0;
    int opacity = 255;
    bool antialias = false;
    const TRect* box = nullptr; // the refreshed rectangle; null refreshes the whole view
};

// A new object of the current vector layer under "Add (shape)", named by
// the layer's next object number, a blank and the core text of textId (none
// when textId is 0); build gives it its kind and geometry. False, nothing
// recorded, when the layer holds its 1024 objects or the record cannot be
// stored.
bool addShapeObject(CMangaEvent* controller, const std::string& shape, int textId,
                    const TObjectStyle& style, const std::function<void(CVectorObject&)>& build)
{
    TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    if (!layer || !context.history || !layer->isVectorEditTarget())
        return false;
    CVectorList& list = layer->vectorObjects();
    // Tested before the insertion, so a full list needs no rollback.
    if (list.objects().isFull())
        return false;
    const int count = list.objects().count();
    const int wanted = list.insertIndex();
    // An index outside the list means append. With 3 objects, a wanted index of 1 inserts at 1,
    // while -1 and 3 both give 3.
    const int at = wanted >= 0 && wanted < count ? wanted : count;
    CVectorObject* object = nullptr;
    {
        // Held over the insertion, the record and the object's setup; the block ends before the
        // refresh, which therefore runs without this lock on a finished object.
        CEditLock lock(context.view);
        object = context.doc->insertVectorObject(layer, at);
        if (!object)
            return false;
        // The record names the same index as the insertion, so when it cannot be stored, removing
        // that index restores the list. The object pointer must not be used after that removal.
        if (!context.history->pushVectorAdded(context.doc->currentLayerIndex(), at,
                                              "Add (" + shape + ")")) {
            (void)list.objects().removeAt(at);
            return false;
        }
        // With textId 0 the word is empty but the blank stays, so object number 5 is named "5 ".
        const std::wstring word = textId ? coreText(textId) : std::wstring();
        object->props.name = std::to_wstring(list.nextObjectNumber()) + L" " + word;
        // build runs before colour, opacity and anti-aliasing are written, so the style's values
        // replace whatever build put into those three fields. Name and rounding are not touched
        // afterwards.
        build(*object);
        object->props.color = style.colour;
        // Clamped before narrowing: 300 becomes 255, where a bare cast would wrap it to 44.
        object->props.alpha = uint8_t(std::clamp(style.opacity, 0, 255));
        object->props.antialias = style.antialias;
    }
    if (style.box)
        refreshVectorObjectRect(controller, layer, object, style.box->x, style.box->y,
                                style.box->width, style.box->height);
    else
        refreshVectorObject(controller, layer, object);
    return true;
}

// The style of a fill-tool object: the colour, the opacity, the fill bar's
// anti-aliasing.
TObjectStyle objectStyle(CMangaEvent* controller, uint32_t colour, int opacity,
                         const TRect* box = nullptr);

// The rounding flag and corner ratio of a rectangle, polygon or line object.
void roundObject(CMangaEvent* controller, CVectorObject& object)
{
    const CPaintState* paint = commandPaintState(controller);
    object.props.round = paint && paint->fillRoundCorner;
    // The finite test is needed because clamp passes a NaN through. A scale of 1.7 gives 1.0, -0.2
    // gives 0.0, and NaN or a missing paint state gives 1.0.
    object.props.roundRate = paint && std::isfinite(paint->fillScale)
                                 ? std::clamp(paint->fillScale, 0.0, 1.0)
                                 : 1.0;
}

TObjectStyle objectStyle(CMangaEvent* controller, uint32_t colour, int opacity, const TRect* box)
{
    const CPaintState* paint = commandPaintState(controller);
    TObjectStyle style;
    style.colour = colour;
    style.opacity = opacity;
    style.antialias = paint && paint->fillAA;
    // Only the pointer is stored, so the rectangle must outlive the style. The callers keep it as
    // a local until addShapeObject has returned.
    style.box = box;
    return style;
}

// The view's rotation, or exactly 0.0 without a view or transform. Callers compare with 0.0 to
// choose the upright path, so the fallback has to be that exact value.
double viewAngle(CMangaEvent* controller)
{
    const CCanvasView* view = commandView(controller);
    const CViewTransform* transform = view ? view->transform() : nullptr;
    return transform ? transform->rotation() : 0.0;
}

// Without nonZero the rule stays even-odd, which the rings depend on for their empty inside.
// Non-zero is for outlines that may cross themselves: an area wound twice is filled, where
// even-odd would leave a hole.
TPolygonFill shapeFill(bool antialias, bool nonZero)
{
    TPolygonFill fill(true);
    fill.hardEdge = antialias ? 0 : 1;
    if (nonZero)
        fill.setNonZero();
    return fill;
}

// Draws into a fresh canvas-sized map and paints it.
bool paintShape(CMangaEvent* controller, const std::string& shape, uint32_t colour,
                const std::function<void(CImageTile8&)>& draw)
{
    const CMangaDoc* doc = commandDocument(controller);
    CImageTile8 coverage;
    // The map has the document's size, so outlines can be drawn in document coordinates without an
    // offset. A failed allocation returns before draw is called and before anything is painted.
    if (!doc || !coverage.resize(doc->width(), doc->height()))
        return false;
    draw(coverage);
    return fillCoverageEditTarget(controller, colour, coverage, "Fill (" + shape + ")",
                                  "Fill Mask (" + shape + ")");
}

bool antialiasOption(CMangaEvent* controller)
{
    const CPaintState* paint = commandPaintState(controller);
    return paint && paint->fillAA;
}

// The rounded corners' ratio when they are on, else a negative number. A
// ratio beyond 0..1 would put a corner radius past half the short side.
double cornerRatio(CMangaEvent* controller)
{
    const CPaintState* paint = commandPaintState(controller);
    // The negative value means corners are off, and callers test for ratio >= 0. A ratio of 0.0
    // still counts as on and takes the rounded path.
    if (!paint || !paint->fillRoundCorner)
        return -1.0;
    return std::isfinite(paint->fillScale) ? std::clamp(paint->fillScale, 0.0, 1.0) : 1.0;
}

// At least 1, so that the loop in fillCopies always draws the shape itself.
int symmetryCopies(CMangaEvent* controller)
{
    const CPaintState* paint = commandPaintState(controller);
    return paint ? std::max(1, paint->shapeSymmetry.copyCount()) : 1;
}

// Every symmetry copy of the outlines (mapped about the document, the first
// point fixing the grid cell) filled into the map; several outlines fill
// together, even-odd, so that two give a ring.
void fillCopies(CMangaEvent* controller, CImageTile8& map, const TPolygonFill& fill,
                const TPointLists& outlines, uint8_t value, bool withCopies)
{
    const CPaintState* paint = commandPaintState(controller);
    const int copies = withCopies ? symmetryCopies(controller) : 1;
    // Taken once from the unmapped outlines, so all copies are mapped with the same reference
    // point. It keeps its default value when every outline is empty.
    TPointD reference;
    for (const TPointList& o : outlines)
        if (!o.empty()) {
            reference = o.front();
            break;
        }
    for (int i = 0; i < copies; ++i) {
        // A fresh copy each round, so that copy i is mapped from the original outlines and not
        // from the result of copy i - 1. Each copy also gets its own fill call, which keeps the
        // even-odd rule within one copy instead of letting overlapping copies cancel out.
        TPointLists mapped = outlines;
        if (copies > 1 && paint)
            paint->shapeSymmetry.mapPolylines(mapped, i, map.width, map.height, reference);
        // Several outlines have to go into one call. Filled one after the other, the inner outline
        // of a ring would be filled as well instead of cutting the hole.
        if (mapped.size() == 1)
            (void)fillPolygonTile8(&fill, map, mapped[0], value, 255);
        else
            (void)fillPolygonsTile8(&fill, map, mapped, value, 255);
    }
}

// The width is 10 without a paint state; a stored width that is zero, negative or not finite
// becomes 1, so the bands and rings are never built with such a width.
double lineWidth(CMangaEvent* controller)
{
    const CPaintState* paint = commandPaintState(controller);
    const double w = paint ? paint->frameWidth : 10.0;
    return std::isfinite(w) && w > 0.0 ? w : 1.0;
}

// The box's four corners: turned by the view's angle about its centre at
// the shape's extent, or the box itself on an upright view.
TPointList boxCorners(double x, double y, double w, double h, double sw, double sh, double a)
{
    TPointList corners;
    // The turned box keeps only the centre of (x, y, w, h) and takes its size from sw and sh: x
    // 10, y 20, w 40, h 20 is centred at (30, 30). The upright box ignores sw and sh.
    if (a != 0.0)
        rectOutline(corners, x + w / 2, y + h / 2, sw, sh, a);
    else
        corners = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    return corners;
}

// Takes the caller's points (emptying the list) without a last point that
// repeats the first; false when fewer than `least` remain.
bool takePoints(std::vector<TPointD>& points, TPointList& used, size_t least, bool dropRepeat)
{
    used.clear();
    // Swapping with the cleared list hands over the points without copying them and leaves the
    // caller an empty list, also when the count below turns out too small.
    used.swap(points);
    // The comparison is exact and drops one point at most, before the count is checked: A, B, C, A
    // becomes three points and passes a least of 3, while A, B, A becomes two and is refused.
    if (dropRepeat && used.size() >= 2 && used.front().x == used.back().x
        && used.front().y == used.back().y)
        used.pop_back();
    return used.size() >= least;
}

} // namespace

// A weaker test than beginShape: it looks at the layer's kind alone, not at whether it is hidden
// or locked or whether a folder's mask is being edited.
bool isShapeFillTarget(CMangaEvent* controller)
{
    const CMangaDoc* doc = commandDocument(controller);
    const CMangaLayer* layer = doc ? doc->currentLayer() : nullptr;
    if (!layer)
        return false;
    const int t = layer->type();
    return (t >= kLayerType1Bit && t <= kLayerType64Bit) || layer->isFolder() || layer->isVector();
}

bool fillRectCommand(CMangaEvent* controller, double x, double y, double w, double h, double sw,
                     double sh, uint32_t colour, int opacity)
{
    CMangaLayer* layer = beginShape(controller);
    if (!layer)
        return false;
    normalizeRectF(x, y, w, h);
    if (layer->isVectorEditTarget()) {
        // An object is made from the box alone, so the box's own area decides here and sw and sh
        // play no part.
        if (w * h == 0)
            return false;
        const TRect box(saturateTrunc(x), saturateTrunc(y), saturateTrunc(w), saturateTrunc(h));
        return addShapeObject(controller, "Rect", 6, objectStyle(controller, colour, opacity, &box),
                              [&](CVectorObject& o) {
                                  o.setRect(x, y, w, h);
                                  roundObject(controller, o);
                              });
    }
    // Refused only when both areas are zero. On a view turned by 45 degrees, a drag straight down
    // the document by 10 gives w 0, h 10, but sw and sh of about 7 each, which is a real square on
    // screen.
    if (w * h == 0 && sw * sh == 0)
        return false;
    const double a = viewAngle(controller);
    const double ratio = cornerRatio(controller);
    const uint8_t value = uint8_t(std::clamp(opacity, 0, 255));
    // The plain case, upright, square corners and one copy, fills whole pixels directly. The
    // anti-aliasing option is not consulted on this path.
    if (a == 0.0 && ratio < 0.0 && symmetryCopies(controller) == 1)
        return paintShape(controller, "Rect", colour, [=](CImageTile8& map) {
            (void)fillRect(map, saturateTrunc(x), saturateTrunc(y), saturateTrunc(w),
                           saturateTrunc(h), value);
        });
    const TPolygonFill fill = shapeFill(antialiasOption(controller), false);
    return paintShape(controller, "Rect", colour, [&](CImageTile8& map) {
        TPointLists outline(1);
        // The box gives only the centre here; the size is sw by sh even on an upright view, so
        // callers must pass a valid extent there too.
        if (ratio >= 0.0)
            roundRectOutline(outline[0], x + w / 2, y + h / 2, sw, sh, a, ratio);
        else
            rectOutline(outline[0], x + w / 2, y + h / 2, sw, sh, a);
        fillCopies(controller, map, fill, outline, value, true);
    });
}

bool fillEllipseCommand(CMangaEvent* controller, double x, double y, double w, double h, double sw,
                        double sh, uint32_t colour, int opacity)
{
    CMangaLayer* layer = beginShape(controller);
    if (!layer)
        return false;
    normalizeRectF(x, y, w, h);
    if (layer->isVectorEditTarget()) {
        if (w * h == 0)
            return false;
        const TRect box(saturateTrunc(x), saturateTrunc(y), saturateTrunc(w), saturateTrunc(h));
        return addShapeObject(controller, "Ellipse", 7,
                              objectStyle(controller, colour, opacity, &box),
                              [&](CVectorObject& o) { o.setEllipse(x, y, w, h); });
    }
    if (w * h == 0 && sw * sh == 0)
        return false;
    const double a = viewAngle(controller);
    const uint8_t value = uint8_t(std::clamp(opacity, 0, 255));
    const TPolygonFill fill = shapeFill(antialiasOption(controller), false);
    return paintShape(controller, "Ellipse", colour, [&](CImageTile8& map) {
        TPointLists outline(1);
        // Unlike the rectangle's outline, the upright ellipse takes its size from the box and uses
        // sw and sh only when the view is turned.
        ellipseOutline(outline[0], x + w / 2, y + h / 2, a != 0.0 ? sw : w, a != 0.0 ? sh : h, a);
        fillCopies(controller, map, fill, outline, value, true);
    });
}

bool fillRectFrameCommand(CMangaEvent* controller, double x, double y, double w, double h,
                          double sw, double sh, uint32_t colour, int opacity)
{
    CMangaLayer* layer = beginShape(controller);
    if (!layer)
        return false;
    const double width = lineWidth(controller);
    if (layer->isVectorEditTarget()) {
        // The normalised copies serve only the refresh rectangle; the object receives the box as
        // it was passed in.
        double bx = x, by = y, bw = w, bh = h;
        normalizeRectF(bx, by, bw, bh);
        const TRect box(saturateTrunc(bx), saturateTrunc(by), saturateTrunc(bw), saturateTrunc(bh));
        return addShapeObject(controller, "RectFrame", 0,
                              objectStyle(controller, colour, opacity, &box),
                              [&](CVectorObject& o) { o.setFrameRect(x, y, w, h, width); });
    }
    const double a = viewAngle(controller);
    const uint8_t value = uint8_t(std::clamp(opacity, 0, 255));
    const TPolygonFill fill = shapeFill(antialiasOption(controller), false);
    return paintShape(controller, "RectFrame", colour, [&](CImageTile8& map) {
        TPointLists ring;
        // The corners become the outlines of a ring, and the even-odd fill chosen above leaves its
        // inside empty.
        offsetPolygons(ring, boxCorners(x, y, w, h, sw, sh, a), width, false);
        fillCopies(controller, map, fill, ring, value, true);
    });
}

namespace {

// The band or ring that build makes from the points and the line width,
// filled under the shape's name; at least `least` points.
bool fillBand(CMangaEvent* controller, std::vector<TPointD>& points, uint32_t colour, int opacity,
              const char* shape, size_t least, bool closed,
              void (*build)(const TPointList&, double, TPointLists&))
{
    // A refused shape leaves the caller its points; a short list is used up.
    CMangaLayer* layer = beginShape(controller);
    if (!layer)
        return false;
    TPointList used;
    // Runs only after beginShape has accepted, since taking the points empties the caller's list.
    if (!takePoints(points, used, least, closed))
        return false;
    const double width = lineWidth(controller);
    if (layer->isVectorEditTarget())
        return addShapeObject(controller, shape, closed ? 10 : 9,
                              objectStyle(controller, colour, opacity), [&](CVectorObject& o) {
                                  if (closed) {
                                      o.setFramePolygon(used, width);
                                      return;
                                  }
                                  // Must come before setLine, which is given the rounding fields
                                  // set here. The pixel band below is built from points and width
                                  // alone, without rounding.
                                  roundObject(controller, o);
                                  o.setLine(used, o.props.round, o.props.roundRate, width);
                              });
    const uint8_t value = uint8_t(std::clamp(opacity, 0, 255));
    // A closed ring needs even-odd for its hole. An open band needs non-zero, because a line
    // crossing its own path covers the crossing twice and even-odd could leave it blank.
    const TPolygonFill fill = shapeFill(antialiasOption(controller), !closed);
    return paintShape(controller, shape, colour, [&](CImageTile8& map) {
        TPointLists outlines;
        build(used, width, outlines);
        fillCopies(controller, map, fill, outlines, value, true);
    });
}

} // namespace

bool fillLineCommand(CMangaEvent* controller, std::vector<TPointD>& points, uint32_t colour,
                     int opacity)
{
    return fillBand(controller, points, colour, opacity, "Line", 2, false,
                    [](const TPointList& p, double width, TPointLists& out) {
                        // offsetOutline writes into an existing list, so one empty outline is made
                        // first. The lambda captures nothing, which lets it convert to the plain
                        // function pointer fillBand takes.
                        out.assign(1, TPointList());
                        offsetOutline(p, width, out[0]);
                    });
}

bool fillFrameCommand(CMangaEvent* controller, std::vector<TPointD>& points, uint32_t colour,
                      int opacity)
{
    return fillBand(controller, points, colour, opacity, "Frame", 3, true,
                    [](const TPointList& p, double width, TPointLists& out) {
                        offsetPolygons(out, p, width, false);
                    });
}

namespace {

bool fillPolygonCopies(CMangaEvent* controller, std::vector<TPointD>& points, uint32_t colour,
                       int opacity, bool antialias, bool withCopies)
{
    CMangaLayer* layer = beginShape(controller);
    if (!layer)
        return false;
    TPointList used;
    if (!takePoints(points, used, 3, true))
        return false;
    if (layer->isVectorEditTarget()) {
        TObjectStyle style = objectStyle(controller, colour, opacity);
        // Replaces the paint state's option with the argument, so the object follows the same
        // choice as the pixel fill.
        style.antialias = antialias;
        return addShapeObject(controller, "Polygon", 8, style, [&](CVectorObject& o) {
            roundObject(controller, o);
            o.setPolygon(used, o.props.round, o.props.roundRate);
            // Matches the non-zero rule of the pixel branch, so a self-crossing polygon is solid
            // in both.
            o.props.oddEven = false;
        });
    }
    const double ratio = cornerRatio(controller);
    // The points are replaced by the flattened curve before any copy is drawn, so symmetry maps
    // the finished curve, and its first point becomes the reference in fillCopies.
    if (ratio >= 0.0) {
        TBezierPath path;
        path.setSmoothClosed(used, ratio);
        path.flatten(used);
    }
    const uint8_t value = uint8_t(std::clamp(opacity, 0, 255));
    const TPolygonFill fill = shapeFill(antialias, true);
    return paintShape(controller, "Polygon", colour, [&](CImageTile8& map) {
        fillCopies(controller, map, fill, TPointLists{used}, value, withCopies);
    });
}

} // namespace

bool fillPolygonCommand(CMangaEvent* controller, std::vector<TPointD>& points, uint32_t colour,
                        int opacity, bool antialias)
{
    return fillPolygonCopies(controller, points, colour, opacity, antialias, true);
}

bool fillPolygonWithMode(CMangaEvent* controller, std::vector<TPointD>& points, uint32_t colour,
                         int opacity)
{
    // The controller is tested here because it is dereferenced before beginShape is reached;
    // without a paint state the edges are hard.
    const CPaintState* paint = controller ? controller->paintState() : nullptr;
    return fillPolygonCommand(controller, points, colour, opacity, paint && paint->fillAA);
}

bool fillPolygonOnce(CMangaEvent* controller, std::vector<TPointD>& points, uint32_t colour,
                     int opacity, bool antialias)
{
    return fillPolygonCopies(controller, points, colour, opacity, antialias, false);
}

} // namespace vemo
