/*
 * Keeps the snap ruler's geometry in step with moves, scales, flips and finished drags, rounds
 * pointer positions onto the grid, and carries rulers to and from saved records. A curve exists
 * twice: curvePoints is the live shape and curveBackup the committed one, which restoreCurve
 * brings back. Ending a drag commits the live points, while moving or scaling the whole ruler
 * changes both lists. Grid snapping runs from snapToGridPoint through snapToGrid, which picks a
 * cell size by unit, to snapToStep, which does the rounding for one axis.
 */
#include "_manga/snap_state.h"

#include "core/numeric.h"
#include "core/timer.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

void movePoints(std::vector<TPointD>& points, double dx, double dy)
{
    for (TPointD& p : points) {
        p.x += dx;
        p.y += dy;
    }
}

void scalePoints(std::vector<TPointD>& points, double sx, double sy)
{
    for (TPointD& p : points) {
        p.x *= sx;
        p.y *= sy;
    }
}

// Shifts all four slots whatever fourPointCount says, so slots not yet set move too.
void moveFour(TPointD (&points)[4], double dx, double dy)
{
    for (TPointD& p : points) {
        p.x += dx;
        p.y += dy;
    }
}

void scaleFour(TPointD (&points)[4], double sx, double sy)
{
    for (TPointD& p : points) {
        p.x *= sx;
        p.y *= sy;
    }
}

// The centre holds whole pixels, so scaling loses fractions: 10 scaled by 0.25 and then by 4 does
// not return to 10, unlike the curve's double coordinates.
TIntPoint scaledCentre(const TIntPoint& c, double sx, double sy)
{
    return {saturateTrunc(sx * c.x), saturateTrunc(sy * c.y)};
}

TIntPoint movedCentre(const TIntPoint& c, int dx, int dy)
{
    // Added in 64 bits because overflow of a signed 32-bit sum is undefined.
    return {int32_t(int64_t(c.x) + dx), int32_t(int64_t(c.y) + dy)};
}

// Mirrors one coordinate of every point within the points' own range.
template <class Get>
void flipWithinBounds(std::vector<TPointD>& points, Get coord)
{
    if (points.size() < 2)
        return;
    // The range must be complete before the first write. Coordinates 2, 5, 10 give lo 2 and hi 10
    // and become 10, 7, 2, so the bounding box stays put.
    double lo = coord(points.front()), hi = lo;
    for (TPointD& p : points) {
        lo = std::min(lo, coord(p));
        hi = std::max(hi, coord(p));
    }
    for (TPointD& p : points)
        coord(p) = lo + (hi - coord(p));
}

} // namespace

// pointDrag is not among the flags tested, so on its own it leaves this false.
bool CSnapState::isInteracting() const
{
    return moveDrag || ellipseDrag || rotateDrag || stretchXDrag || stretchYDrag || stretchDrag;
}

void CSnapState::resetFourPoint()
{
    fourPointCount = 0;
    vanishingPoint = TIntPoint();
}

void CSnapState::clearHover()
{
    pointDrag = false;
    dragPoint = -1;
    ellipseDrag = false;
}

void CSnapState::clearPerspectiveSlots()
{
    perspectiveLayer = perspectiveObject = perspectiveActive = -1;
    perspectiveVanishing = perspectiveAngle = -1;
}

// The backup moves along with the curve; otherwise a later restoreCurve would jump back to the old
// place.
void CSnapState::translate(int dx, int dy)
{
    centre = movedCentre(centre, dx, dy);
    movePoints(curvePoints, dx, dy);
    movePoints(curveBackup, dx, dy);
    moveFour(fourPoints, dx, dy);
}

// The angle is left alone, even when sx and sy differ.
void CSnapState::scale(double sx, double sy)
{
    centre = scaledCentre(centre, sx, sy);
    scalePoints(curvePoints, sx, sy);
    scalePoints(curveBackup, sx, sy);
    scaleFour(fourPoints, sx, sy);
}

void CSnapState::flipCurveVertical()
{
    // The helper has the same guard, but without this one a short curve would still overwrite the
    // backup.
    if (curvePoints.size() < 2)
        return;
    flipWithinBounds(curvePoints, [](TPointD& p) -> double& { return p.y; });
    curveBackup = curvePoints;
}

void CSnapState::flipCurveHorizontal()
{
    if (curvePoints.size() < 2)
        return;
    flipWithinBounds(curvePoints, [](TPointD& p) -> double& { return p.x; });
    curveBackup = curvePoints;
}

void CSnapState::restoreCurve()
{
    curvePoints = curveBackup;
    curveClosed = curveClosedBackup;
}

void CSnapState::endMove()
{
    moveDrag = false;
    curveBackup = curvePoints;
}

void CSnapState::endRotate()
{
    rotateDrag = false;
    // The turned points become the new base shape, so the angle counts from zero again.
    rotation = 0.0;
    curveBackup = curvePoints;
}

void CSnapState::endStretch()
{
    stretchXDrag = stretchYDrag = stretchDrag = false;
    curveBackup = curvePoints;
}

void CSnapState::finishEllipseSetting()
{
    settingPoints = false;
    moveDrag = false;
    curveBackup = curvePoints;
    curveClosed = true;
    // Both flags are set so that restoreCurve keeps the curve closed.
    curveClosedBackup = true;
    settingFinishedAt = int32_t(elapsedMs());
}

void CSnapState::setEllipse(double cx, double cy, double rx, double ry)
{
    curvePoints.clear();
    for (int i = 0; i <= 64; ++i) {
        const double t = sectorAngle(i, 64);
        curvePoints.push_back(TPointD(cx + rx * std::sin(t), cy + ry * std::cos(t)));
    }
    curveBackup = curvePoints;
    curveClosed = true;
}

void CSnapState::snapToGridPoint(const TGridSettings& grid, double zoom, int width, int height,
                                 int dpi, double x, double y, double& outX, double& outY) const
{
    // Plain rounding comes first as the fallback: it stands when snapping is off or snapToGrid
    // returns without writing. Snapping itself starts from the unrounded x and y.
    outX = std::floor(x + 0.5);
    outY = std::floor(y + 0.5);
    if (grid.isVisible() && gridSnapMode == 1)
        snapToGrid(grid, zoom, width, height, dpi, x, y, outX, outY);
}

double snapToStep(double v, double step)
{
    // 64-bit thousandths: a point far off the canvas must not wrap round.
    const double limit = 9.0e15;
    const double scaled = std::min(std::fabs(v) * 1000.0, limit);
    const int64_t t = int64_t(std::min(std::fabs(step) * 1000.0, limit));
    // Must precede the conversion of scaled below, since turning NaN into an integer is undefined.
    if (std::isnan(v))
        return 0.0;
    // A step under 0.001 gives t = 0, which would divide by zero below.
    if (t <= 0 || std::isnan(step))
        return std::floor(v + 0.5);
    const int64_t r = int64_t(scaled);
    const int64_t q = r / t, m = r % t;
    // For v = 37 and step 12.5, t is 12500, q is 2 and m is 12000, above 6250, so n is 37500. That
    // is 37.5, returned as 38; -37 gives -38, because the sign is put back last.
    const int64_t n = m > t / 2 ? t * (q + 1) : t * q;
    const double whole = std::trunc(double(n) / 1000.0 + 0.5);
    return v < 0 ? -whole : whole;
}

void snapToGrid(const TGridSettings& grid, double zoom, int width, int height, int dpi, double x,
                double y, double& outX, double& outY)
{
    double across = 0.0, down = 0.0;
    switch (grid.unit()) {
    case TGridSettings::kPixels:
        // The division keeps fractions: 100 pixels in 3 parts is 33.333, and the third line, at
        // 99.999, still rounds to 100.
        across = double(grid.pixelWidth()) / grid.subdivisions();
        down = double(grid.pixelHeight()) / grid.subdivisions();
        break;
    case TGridSettings::kCentimetres: {
        // Only this unit's cell depends on the zoom, so one point can snap differently at another
        // zoom.
        const double f = grid.isTooDense(zoom, dpi) ? 0.1 : 1.0;
        across = cmToPixelF(grid.cmWidth() * f, dpi);
        down = cmToPixelF(grid.cmHeight() * f, dpi);
        break;
    }
    case TGridSettings::kMillimetres:
        across = mmToPixelF(grid.mmWidth(), dpi);
        down = mmToPixelF(grid.mmHeight(), dpi);
        break;
    case TGridSettings::kDivisions:
        across = double(width) / grid.divisionsX();
        down = double(height) / grid.divisionsY();
        break;
    default:
        return;
    }
    outX = snapToStep(x, across);
    outY = snapToStep(y, down);
}

void TSnapRecord::translate(int dx, int dy)
{
    centre = movedCentre(centre, dx, dy);
    movePoints(points, dx, dy);
    moveFour(fourPoints, dx, dy);
}

void TSnapRecord::scale(double sx, double sy)
{
    centre = scaledCentre(centre, sx, sy);
    scalePoints(points, sx, sy);
    scaleFour(fourPoints, sx, sy);
}

void TSnapRecord::storeFrom(const CSnapState& snap)
{
    // The two enums number their kinds differently (four-point is 3 in the state, 4 in the
    // record), so a cast cannot replace this switch. Only the matching fields are written; a
    // reused record keeps its other values and its name.
    switch (snap.kind) {
    case CSnapState::kParallel:
        type = kParallel;
        angle = snap.angle;
        break;
    case CSnapState::kFourPoint:
        type = kFourPoint;
        std::copy(std::begin(snap.fourPoints), std::end(snap.fourPoints), std::begin(fourPoints));
        fourPointCount = snap.fourPointCount;
        break;
    case CSnapState::kRadial:
        type = kRadial;
        centre = snap.centre;
        break;
    case CSnapState::kCircle:
        type = kCircle;
        centre = snap.centre;
        break;
    case CSnapState::kCurve:
        type = kCurve;
        points = snap.curvePoints;
        closed = snap.curveClosed;
        break;
    default:
        break;
    }
}

void TSnapRecord::applyTo(CSnapState& snap) const
{
    snap.settingPoints = false;
    switch (type) {
    case kParallel:
        snap.kind = CSnapState::kParallel;
        snap.angle = angle;
        break;
    case kRadial:
        snap.kind = CSnapState::kRadial;
        snap.centre = centre;
        break;
    case kCircle:
        snap.kind = CSnapState::kCircle;
        snap.centre = centre;
        break;
    case kCurve:
        snap.kind = CSnapState::kCurve;
        snap.curvePoints = points;
        // Without this, restoreCurve would bring back the points of the previous curve.
        snap.curveBackup = points;
        snap.curveClosed = closed;
        break;
    case kFourPoint:
        snap.kind = CSnapState::kFourPoint;
        std::copy(std::begin(fourPoints), std::end(fourPoints), std::begin(snap.fourPoints));
        snap.fourPointCount = fourPointCount;
        break;
    default:
        break;
    }
}

} // namespace vemo
