/*
 * Selects vector objects by a dragged rectangle, falling back to the object under the point and
 * then to the nearest one. Objects are hit by their outline points, meaning corners or path points
 * plus side midpoints, not by overlap of areas. The selection flags and current index are saved
 * first and compared at the end, so the view is refreshed and true returned just when something
 * changed.
 */
#include "commands/object_selection.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/manga_event.h"
#include "commands/edit_command.h"
#include "objects/object_geometry.h"
#include "objects/vector_list.h"
#include "transform/plane_geometry.h"

#include <cmath>
#include <vector>

namespace vemo {

namespace {

// Goes round the rectangle, so that neighbours in the list are ends of one side; outlinePoints
// relies on this for its midpoints.
std::vector<TPointD> objectSelectionCornersOf(const TRect& r)
{
    const double x = r.x, y = r.y, w = r.width, h = r.height;
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// The object's outline as points, each side's midpoint after the corners.
std::vector<TPointD> outlinePoints(const CVectorObject& object)
{
    const int kind = object.kind();
    std::vector<TPointD> points;
    if (kind == kVectorImage || kind == kVectorText)
        points = objectSelectionCornersOf(object.handleRect());
    else if (isRectOrContentKind(kind))
        points = objectSelectionCornersOf(object.rect);
    else if (kind == kVectorCurve)
        for (const TVector3& p : object.pathPoints)
            points.emplace_back(p.x, p.y);
    else
        points = object.points;
    // Fixed before the loop because the list grows inside it. The modulo joins the last point to
    // the first, so 4 corners become 8 points; a single point has no sides and gets no midpoint.
    const size_t n = points.size();
    for (size_t i = 0; i < n && n > 1; ++i) {
        const TPointD& a = points[i];
        const TPointD& b = points[(i + 1) % n];
        points.emplace_back((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
    }
    return points;
}

// Rectangular kinds are tested by their box, polygons and frames by a convex polygon test. Other
// kinds, curves among them, are never picked this way.
bool pickContains(const CVectorObject& object, int x, int y)
{
    const int kind = object.kind();
    TRect r;
    if (isRectOrContentKind(kind))
        r = object.rect;
    else if (kind == kVectorImage || kind == kVectorText)
        r = object.handleRect();
    else if (kind == kVectorPolygon || kind == kVectorFrame)
        return pointInConvexPolygon(object.points, x, y) == 1;
    else
        return false;
    return r.contains(x, y);
}

} // namespace

bool selectObjectsInRect(CMangaEvent* controller, int x, int y, int width, int height, int mode)
{
    (void)commitLiquify(controller);
    if (!controller || isCommandRunning(controller))
        return false;
    // A drag to the left or up is turned round: x 50 with width -20 becomes x 30 with width 20.
    // The hit test below needs sizes that are not negative.
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    const TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    if (!layer || !layer->isVector())
        return false;
    TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
    const int n = objects.count();
    if (n == 0)
        return false;
    std::vector<bool> before(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        before[size_t(i)] = objects.isSelected(i);
    const int currentBefore = objects.current();
    // Mode 0 starts a new selection, while other modes build on the old one. The visibility test
    // comes before the flags are cleared, so the old selection survives when no object is visible.
    if (mode == 0) {
        bool anyVisible = false;
        for (int i = 0; i < n; ++i)
            anyVisible = anyVisible || (objects.at(i) && objects.at(i)->isVisible());
        if (!anyVisible)
            return false;
        objects.clearFlags();
    }
    const double cx = x + width / 2.0, cy = y + height / 2.0;
    int nearest = 0;
    double nearestDistance = 999999.0;
    // Runs from the highest index down. With the strict comparison below, the higher of two
    // equally near objects wins.
    for (int i = n - 1; i >= 0; --i) {
        const CVectorObject* object = objects.at(i);
        if (!object)
            continue;
        for (const TPointD& p : outlinePoints(*object)) {
            const double d = std::hypot(p.x - cx, p.y - cy);
            if (d < nearestDistance) {
                nearestDistance = d;
                nearest = i;
            }
            // The right and bottom edges are outside: from x 0 with width 10, a point at 9.5 is in
            // and one at 10 is not. A rectangle of no width or height therefore hits nothing and
            // leaves the choice to the pick below.
            if (p.x >= x && p.y >= y && p.x < double(x) + width && p.y < double(y) + height) {
                // Mode 2 takes the hit object out of the selection; the other modes add it.
                objects.setSelected(i, mode != 2, true);
                break;
            }
        }
    }
    // Mode 1 goes on to the pick even when the rectangle has hit something.
    const bool done = objects.selectedCount() > 0 && mode != 1;
    if (!done) {
        for (int i = n - 1; i >= 0; --i)
            if (objects.at(i) && pickContains(*objects.at(i), x, y)) {
                objects.setSelected(i, true, true);
                break;
            }
        // Last resort when nothing is selected: the object whose outline point lies nearest the
        // rectangle's centre becomes active.
        if (objects.selectedCount() == 0 && objects.isValid(nearest))
            objects.setActive(nearest);
    }
    bool changed = objects.current() != currentBefore;
    for (int i = 0; i < n; ++i)
        changed = changed || before[size_t(i)] != objects.isSelected(i);
    if (changed)
        refreshVectorObject(controller, layer, nullptr);
    return changed;
}

} // namespace vemo
