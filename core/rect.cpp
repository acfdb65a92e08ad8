/*
 * Works out aspect fits, rotated bounds, angles and quad mapping from the arguments alone, with no
 * shared state. Fits are computed in double and cut back to int last.
 */
#include "core/rect.h"

#include "core/numeric.h"

#include <cmath>

namespace vemo {

void fitAspectRect(int boxW, int boxH, int aspectW, int aspectH, TRect& out)
{
    const double r = aspectH == 0 ? 1.0 : double(aspectW) / aspectH;
    const double q = boxH == 0 ? 1.0 : double(boxW) / boxH;
    out.x = 0;
    out.y = 0;
    // For positive sizes this is "fit to width when q <= r"; the spelled-out
    // form keeps the results for degenerate aspects and boxes.
    const bool fitWidth = (boxH > boxW && (aspectW >= aspectH || q <= r))
                          || (boxH <= boxW && aspectW >= aspectH && q <= r);
    // A 200 by 100 box has q = 2: aspect 4:1 fits the width and gives 200 by 50, aspect 1:1 fits
    // the height and gives 100 by 100.
    if (fitWidth) {
        out.width = boxW;
        out.height = saturateTrunc(boxW / r);
    } else {
        out.width = saturateTrunc(boxH * r);
        out.height = boxH;
    }
}

TRect fitAspect(int boxW, int boxH, int aspectW, int aspectH)
{
    TRect out;
    fitAspectRect(boxW, boxH, aspectW, aspectH, out);
    return out;
}

void rotatedExtent(double width, double height, double angle, double& outW, double& outH)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double hw = width * 0.5;
    const double hh = height * 0.5;
    const double corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    outW = 0.0;
    outH = 0.0;
    for (const auto& p : corners) {
        const double rx = c * p[0] - s * p[1];
        const double ry = s * p[0] + c * p[1];
        // The corners lie around the origin, so the extent is twice the farthest coordinate: 4 by
        // 2 after a quarter turn gives about 2 by 4.
        outW = std::max(outW, 2.0 * std::fabs(rx));
        outH = std::max(outH, 2.0 * std::fabs(ry));
    }
}

void rotatedExtent(const TRect& r, double angle, double& outW, double& outH)
{
    rotatedExtent(r.width, r.height, angle, outW, outH);
}

double pointAngle(const TPointD& a, const TPointD& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    // Equal points can still give dx = -0.0 (-0.0 less 0.0), for which atan2 would answer pi.
    if (dx == 0.0 && dy == 0.0)
        return 0.0;
    return std::atan2(dy, dx);
}

double turnAngle(const TPointD& a, const TPointD& b, const TPointD& c)
{
    const double d1 = safeAtan2(a.y - b.y, a.x - b.x);
    const double d2 = safeAtan2(b.y - c.y, b.x - c.x);
    const double d = std::fabs(d2 - d1);
    // Directions 3.0 and -3.0 differ by 6.0 across the seam at pi, but the turn is 2 * pi - 6.0,
    // about 0.28.
    return d < kPi ? d : 2.0 * kPi - d;
}

void mapPointToQuad(TPointD& p, const std::vector<TPointD>& quad)
{
    if (quad.size() != 4)
        return;
    const double u = p.x;
    const double v = p.y;
    const TPointD& c0 = quad[0];
    const TPointD& c1 = quad[1];
    const TPointD& c2 = quad[2];
    const TPointD& c3 = quad[3];
    // Walks u along c0-c1 and c3-c2, then v between the two points found; u or v outside 0..1
    // extrapolates beyond the quad.
    const double px = c0.x + u * (c1.x - c0.x);
    const double py = c0.y + u * (c1.y - c0.y);
    const double qx = c3.x + u * (c2.x - c3.x);
    const double qy = c3.y + u * (c2.y - c3.y);
    p.x = px + v * (qx - px);
    p.y = py + v * (qy - py);
}

void mapPointToQuadNop(TPointD&, const std::vector<TPointD>&)
{
}

} // namespace vemo
