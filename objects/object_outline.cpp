/*
 * Turns an object's geometry into the view-space points that rendering fills, and into a handle
 * polyline that is shifted but not scaled. buildOutline chooses by kind. Box kinds take their
 * shape from the mapped rect, while vertex kinds map their points first and then smooth or widen
 * them, so that those steps work in view units. The helpers overwrite the list they are given and
 * keep no state, and buildOutline clears its target first, so one TObjectOutline can serve object
 * after object.
 */
#include "objects/object_outline.h"

#include "core/numeric.h"
#include "draw/bezier_path.h"
#include "objects/object_geometry.h"
#include "objects/vector_object.h"
#include "transform/band_outlines.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

// The shape builders below are the few that object outlines need; they
// follow the drawing library's definitions (rectangles from the top-left
// corner clockwise, ellipses from the end of their own x axis, mitre-joined
// bands) so that a shared implementation can take their place unchanged.

using TPoints = std::vector<TPointD>;

// Canvas y grows downwards, so a positive angle turns clockwise on screen: (10, 0) about the
// origin by kPi / 2 lands at about (0, 10).
void rotateAbout(TPoints& points, double cx, double cy, double angle)
{
    if (angle == 0.0)
        return; // exact: no rounding of the unturned corners
    const double c = std::cos(angle), s = std::sin(angle);
    for (TPointD& p : points) {
        const double dx = p.x - cx, dy = p.y - cy;
        p.x = cx + dx * c - dy * s;
        p.y = cy + dx * s + dy * c;
    }
}

// The corner order matters to readers: renderRect takes the x extent from points 0 and 1 and the y
// extent from points 0 and 3.
void rectOutline(TPoints& out, double cx, double cy, double w, double h, double angle)
{
    out.assign({TPointD(cx - w / 2, cy - h / 2), TPointD(cx + w / 2, cy - h / 2),
                TPointD(cx + w / 2, cy + h / 2), TPointD(cx - w / 2, cy + h / 2)});
    rotateAbout(out, cx, cy, angle);
}

int clampedCount(double v, int lo, int hi)
{
    return std::min(std::max(saturateTrunc(v), lo), hi);
}

// Corner radius = factor x the smaller half side; each quarter arc leaves
// out its end points, which the straight edges supply.
void roundRectOutline(TPoints& out, double cx, double cy, double w, double h, double angle,
                      double factor)
{
    const double hw = w / 2, hh = h / 2;
    const double r = std::min(hw, hh) * factor;
    // One step per 8 view units of quarter arc, within 16..256: r = 100 gives 19.6, so 19 steps,
    // while r = 10 gives 1 and is raised to 16.
    const int count = clampedCount(r * 2 * kPi * 0.25 * 0.125, 16, 256);
    out.clear();
    out.reserve(size_t(8 + 4 * (count - 1)));
    // point receives r sin(phi) and r cos(phi); each corner's lambda assigns them to x and y with
    // its own signs, so the path stays clockwise. At the top right, phi = 0 would be the top
    // edge's end and phi = kPi / 2 the right edge's start.
    auto arc = [&](double ox, double oy, auto point) {
        for (int k = 1; k < count; ++k) {
            const double phi = (kPi / 2) * k / count;
            out.push_back(point(ox, oy, r * std::sin(phi), r * std::cos(phi)));
        }
    };
    out.emplace_back(cx - hw + r, cy - hh);
    out.emplace_back(cx + hw - r, cy - hh);
    arc(cx + hw - r, cy - hh + r,
        [](double ox, double oy, double s, double c) { return TPointD(ox + s, oy - c); });
    out.emplace_back(cx + hw, cy - hh + r);
    out.emplace_back(cx + hw, cy + hh - r);
    arc(cx + hw - r, cy + hh - r,
        [](double ox, double oy, double s, double c) { return TPointD(ox + c, oy + s); });
    out.emplace_back(cx + hw - r, cy + hh);
    out.emplace_back(cx - hw + r, cy + hh);
    arc(cx - hw + r, cy + hh - r,
        [](double ox, double oy, double s, double c) { return TPointD(ox - s, oy + c); });
    out.emplace_back(cx - hw, cy + hh - r);
    out.emplace_back(cx - hw, cy - hh + r);
    arc(cx - hw + r, cy - hh + r,
        [](double ox, double oy, double s, double c) { return TPointD(ox - c, oy - s); });
    rotateAbout(out, cx, cy, angle);
}

void ellipseOutline(TPoints& out, double cx, double cy, double w, double h, double angle)
{
    const double rx = w / 2, ry = h / 2;
    // Sized by the circle of the larger radius, one point per 8 units: radii 100 and 50 give 78
    // points. The first point is not repeated at the end.
    const int count = clampedCount(std::max(rx, ry) * 2 * kPi * 0.125, 32, 512);
    const double ca = std::cos(angle), sa = std::sin(angle);
    out.clear();
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / count * 2 * kPi;
        const double ct = std::cos(t), st = std::sin(t);
        out.emplace_back(cx + rx * ct * ca - ry * st * sa, cy + rx * ct * sa + ry * st * ca);
    }
}

// The closed smooth curve through the loop, or the loop itself when the
// curve would flatten into more than kMaxSmoothOutlinePoints.
void smoothClosed(TPoints& loop, double tension)
{
    TBezierPath path;
    path.setSmoothClosed(loop, tension);
    // The samples are counted before flattening, so an oversized curve returns before its points
    // are allocated and loop stays as it was.
    size_t total = 1;
    for (int i = 0; i < path.segmentCount(); ++i) {
        total += size_t(path.sampleCount(i));
        if (total > kMaxSmoothOutlinePoints)
            return;
    }
    TPoints flat;
    path.flatten(flat);
    loop.swap(flat);
}

// The object's vertices moved by the shift, then the first one again.
void vertexPolyline(const TPoints& vertices, const TObjectTransform& t, TPoints& out)
{
    out.clear();
    // out.front() below needs at least one point. Since out is cleared before vertices is read,
    // the two must be different lists.
    if (vertices.empty())
        return;
    out.reserve(vertices.size() + 1);
    for (const TPointD& p : vertices)
        out.emplace_back(p.x + t.shiftX, p.y + t.shiftY);
    out.push_back(out.front());
}

void boxPolyline(const CVectorObject& o, const TObjectTransform& t, TPoints& out)
{
    out.clear();
    // Nine passes over eight handles: i = 8 wraps to handle 0 and closes the polyline.
    for (int i = 0; i <= kObjectHandleCount; ++i) {
        const TPointD h = objectHandlePoint(o, i % kObjectHandleCount);
        out.emplace_back(h.x + t.shiftX, h.y + t.shiftY);
    }
}

// Unlike vertexPolyline, this applies the full transform and leaves the loop open.
void viewPoints(const TPoints& vertices, const TObjectTransform& t, TPoints& out)
{
    out.clear();
    out.reserve(vertices.size());
    for (const TPointD& p : vertices)
        out.push_back(t.map(p.x, p.y));
}

} // namespace

void CVectorObject::buildOutline(TObjectOutline& out, const TObjectTransform& t) const
{
    out.clear();
    const int k = kind();
    // The same mapping as t.map: offset 10, scale 2, shift 1 and rect.x 5 give 22; a width of 20
    // then makes w 40 and cx 42.
    const double x0 = t.offsetX + t.scaleX * (rect.x + t.shiftX);
    const double y0 = t.offsetY + t.scaleY * (rect.y + t.shiftY);
    const double w = t.scaleX * rect.width, h = t.scaleY * rect.height;
    const double cx = x0 + w / 2, cy = y0 + h / 2;
    // At least one view unit, so that a frame line keeps some width when zoomed out: width 4 at
    // scale 0.1 would be 0.4 and becomes 1. Plain lines below have no such minimum.
    const double ringWidth = std::max(1.0, t.scaleX * props.lineWidth);

    switch (k) {
    case kVectorRect:
        if (props.round)
            roundRectOutline(out.outline, cx, cy, w, h, rotation, props.roundRate);
        else
            rectOutline(out.outline, cx, cy, w, h, rotation);
        boxPolyline(*this, t, out.handles);
        break;
    case kVectorImage:
    case kVectorText:
    case kVector3D:
        // renderObjectContent reads only the first point of this outline. For a turned object w
        // and h still matter, as they set the centre that point turns about.
        rectOutline(out.outline, cx, cy, w, h, rotation);
        boxPolyline(*this, t, out.handles);
        break;
    case kVectorEllipse:
        ellipseOutline(out.outline, cx, cy, w, h, rotation);
        boxPolyline(*this, t, out.handles);
        break;
    case kVectorPolygon:
        viewPoints(points, t, out.outline);
        // Smoothing replaces only the filled outline; the handles still join the object's own
        // vertices with straight edges.
        if (props.round)
            smoothClosed(out.outline, props.roundRate);
        vertexPolyline(points, t, out.handles);
        break;
    case kVectorLine: {
        TPoints view;
        viewPoints(points, t, view);
        // The points are already in view coordinates, so the line width has to be scaled to match
        // them.
        offsetOutline(view, t.scaleX * props.lineWidth, out.outline);
        vertexPolyline(points, t, out.handles);
        break;
    }
    case kVectorFrameRect: {
        const TPoints corners = {TPointD(x0, y0), TPointD(x0 + w, y0), TPointD(x0 + w, y0 + h),
                                 TPointD(x0, y0 + h)};
        // objectRenderRenderFrame draws nothing with fewer than two polygons, and takes the second
        // as the edge for its gap guides.
        offsetPolygons(out.polygons, corners, ringWidth, true);
        boxPolyline(*this, t, out.handles);
        break;
    }
    case kVectorFrame: {
        TPoints view;
        viewPoints(points, t, view);
        offsetPolygons(out.polygons, view, ringWidth, true);
        vertexPolyline(points, t, out.handles);
        break;
    }
    default:
        break; // curves, comic pages and unknown kinds have no outline
    }
}

void CVectorObject::buildOutline(TObjectOutline& out) const
{
    // The default transform has scale 1 and no offset or shift, so the outline comes out in canvas
    // coordinates.
    buildOutline(out, TObjectTransform());
}

} // namespace vemo
