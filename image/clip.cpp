/*
 * Cuts rectangles, copies and segments down to their images by editing the caller's values in
 * place; the result says whether to go on. The plain rectangle clips all end in one integer
 * routine. The two blit clips carry a cut on one image over to the other, so source and
 * destination stay aligned. The line clips first share one rejection test, then work either by
 * slope along the longer axis or edge by edge. After false, clipScaledBlit and clipSegmentToRect
 * may leave partly clipped values behind.
 */
#include "image/clip.h"

#include "core/numeric.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace vemo {

// The far edges are computed before the near cuts and compared afterwards. With width 100, x = -10
// and w = 150, right is 140; the left cut gives x = 0 and w = 140, then the right cut gives w =
// 100.
bool clipRectToSize(int width, int height, int& x, int& y, int& w, int& h)
{
    const int64_t right = int64_t(x) + w;
    const int64_t bottom = int64_t(y) + h;
    if (w <= 0 || h <= 0 || x >= width || y >= height || right <= 0 || bottom <= 0)
        return false;
    int64_t nx = x, ny = y, nw = w, nh = h;
    if (nx < 0) {
        nw += nx;
        nx = 0;
    }
    if (ny < 0) {
        nh += ny;
        ny = 0;
    }
    if (right > width)
        nw = width - nx;
    if (bottom > height)
        nh = height - ny;
    x = int(nx);
    y = int(ny);
    w = int(nw);
    h = int(nh);
    return true;
}

bool clipRectToSize(int width, int height, TRect& r)
{
    return clipRectToSize(width, height, r.x, r.y, r.width, r.height);
}

bool clipRectToImage(int width, int height, int& x, int& y, int& w, int& h)
{
    normalizeRect(x, y, w, h);
    int cx = x, cy = y, cw = w, ch = h;
    if (!clipRectToSize(width, height, cx, cy, cw, ch))
        return false;
    x = cx;
    y = cy;
    w = cw;
    h = ch;
    return true;
}

bool clipBlit(int sourceWidth, int sourceHeight, int destWidth, int destHeight, TBlitRect& blit)
{
    int64_t sx = blit.sx, sy = blit.sy, w = blit.width, h = blit.height;
    int64_t dx = blit.dx, dy = blit.dy;
    if (w + dx <= 0 || h + dy <= 0 || dx >= destWidth || dy >= destHeight || sx >= sourceWidth ||
        sy >= sourceHeight || w + sx < 0 || h + sy < 0)
        return false;
    // The far source edge is cut while sx may still be negative; the near cut then takes off the
    // rest. For a source 10 wide with sx = -3 and w = 20, w becomes 13 here and 10 below, while dx
    // grows by 3.
    if (sx + w >= sourceWidth)
        w = sourceWidth - sx;
    if (sy + h >= sourceHeight)
        h = sourceHeight - sy;
    // A part cut off the source moves the destination along with it.
    if (sx < 0) {
        dx -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        dy -= sy;
        h += sy;
        sy = 0;
    }
    if (dx < 0) {
        sx -= dx;
        w += dx;
        dx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    if (dx + w > destWidth)
        w = destWidth - dx;
    if (dy + h > destHeight)
        h = destHeight - dy;
    // The early test saw only the unclipped values. Moving dx for a source cut can push it past
    // the destination, and the size then ends up zero or negative.
    if (w <= 0 || h <= 0)
        return false;
    blit = TBlitRect(int(sx), int(sy), int(w), int(h), int(dx), int(dy));
    return true;
}

bool clipScaledBlit(int sourceWidth, int sourceHeight, int destWidth, int destHeight,
                    TScaledBlitRect& r)
{
    // A non-positive source size would make the steps zero or negative and
    // walk the source backwards out of its buffer; a NaN passes every
    // comparison below, so both are refused before anything else.
    const double all[] = {r.sx, r.sy, r.sw, r.sh, r.dx, r.dy, r.dw, r.dh};
    for (double v : all)
        if (!std::isfinite(v))
            return false;
    if (r.dw <= 0.0 || r.dh <= 0.0 || r.sw <= 0.0 || r.sh <= 0.0)
        return false;
    // Source pixels per destination pixel, fixed before any cut so that clipping never changes the
    // scale. With sw = 10 and dw = 20, kx is 0.5, so sx = -2 moves dx right by 4 and takes 4 off
    // dw.
    const double kx = r.sw / r.dw;
    const double ky = r.sh / r.dh;
    const double SW = sourceWidth, SH = sourceHeight, DW = destWidth, DH = destHeight;

    if (r.sx < 0.0) {
        r.dx += -r.sx / kx;
        r.dw += r.sx / kx;
        r.sx = 0.0;
    }
    if (r.sy < 0.0) {
        r.dy += -r.sy / ky;
        r.dh += r.sy / ky;
        r.sy = 0.0;
    }
    if (r.dx < 0.0) {
        r.sx -= kx * r.dx;
        r.sw += kx * r.dx;
        r.dw += r.dx;
        r.dx = 0.0;
    }
    if (r.dy < 0.0) {
        r.sy -= ky * r.dy;
        r.sh += ky * r.dy;
        r.dh += r.dy;
        r.dy = 0.0;
    }
    if (r.dx + r.dw > DW)
        r.dw = DW - r.dx;
    if (r.dy + r.dh > DH)
        r.dh = DH - r.dy;
    if (r.sx + kx * r.dw > SW)
        r.dw -= (r.sx + kx * r.dw - SW) / kx;
    // Rounding up keeps a partly covered last pixel. It stays inside the destination once the
    // caller truncates dx: with DW = 10 and dx = 0.5, dw goes from 9.5 to 10 and the copy starts
    // at 0.
    r.dw = std::ceil(r.dw);
    if (r.sy + ky * r.dh > SH)
        r.dh -= (r.sy + ky * r.dh - SH) / ky;
    r.dh = std::ceil(r.dh);
    if (r.dw + r.dx <= 0.0 || r.dh + r.dy <= 0.0 || r.dx >= DW || r.dy >= DH || r.dw <= 0.0 ||
        r.dh <= 0.0 || r.sw <= 0.0 || r.sh <= 0.0)
        return false;
    r.stepX = kx;
    r.stepY = ky;
    // The caller truncates dx and dy; move the source start back by the part
    // of a destination pixel that truncation drops.
    r.sx -= kx * (r.dx - std::trunc(r.dx));
    r.sy -= ky * (r.dy - std::trunc(r.dy));
    if (r.sx < 0.0)
        r.sx = 0.0;
    if (r.sy < 0.0)
        r.sy = 0.0;
    return true;
}

namespace {

// True only when both ends lie strictly beyond the same side, so false does not prove a crossing.
// For a square from 0 to 10, the segment (-4, 3)-(3, -4) passes the corner outside and still gets
// false.
bool whollyOutside(double x0, double y0, double x1, double y1, double L, double T, double R,
                   double B)
{
    return (x0 < L && x1 < L) || (y0 < T && y1 < T) || (x0 > R && x1 > R) || (y0 > B && y1 > B);
}

// Intersection of the line through (ax, ay)-(bx, by) with the line through
// (cx, cy)-(dx, dy); false for parallel lines.
bool lineIntersection(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                      double dy, double& px, double& py)
{
    const double rx = bx - ax, ry = by - ay;
    const double sx = dx - cx, sy = dy - cy;
    const double denom = rx * sy - ry * sx;
    if (denom == 0.0)
        return false;
    // t is the position along the first line, and it is not limited to 0..1: the crossing may lie
    // outside the segment. Callers must decide whether to use it.
    const double t = ((cx - ax) * sy - (cy - ay) * sx) / denom;
    px = ax + t * rx;
    py = ay + t * ry;
    return true;
}

} // namespace

bool clipLineToRect(double& x0, double& y0, double& x1, double& y1, const TRect& rect,
                    bool& swapped, bool& xMajor)
{
    const double L = rect.x, T = rect.y;
    const double R = double(rect.right64()), B = double(rect.bottom64());
    swapped = false;
    xMajor = true;
    if (whollyOutside(x0, y0, x1, y1, L, T, R, B))
        return false;
    if (std::fabs(x0 - x1) > std::fabs(y0 - y1)) {
        if (x0 > x1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            swapped = true;
        }
        // The slope comes from the uncut ends and serves both cuts. As x0 is now the smaller end,
        // only x0 can need the left cut and only x1 the right one. With L = 0, (-10, 0)-(10, 10)
        // has slope 0.5 and starts at (0, 5).
        const double slope = x1 == x0 ? 0.0 : (y1 - y0) / (x1 - x0);
        if (x0 < L) {
            y0 += slope * (L - x0);
            x0 = L;
        }
        if (x1 > R) {
            y1 -= slope * (x1 - R);
            x1 = R;
        }
    } else {
        xMajor = false;
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            swapped = true;
        }
        // A single point lands in this branch because ties are y-major; the zero slope avoids 0/0.
        const double slope = y1 == y0 ? 0.0 : (x1 - x0) / (y1 - y0);
        if (y0 < T) {
            x0 += slope * (T - y0);
            y0 = T;
        }
        if (y1 > B) {
            x1 -= slope * (y1 - B);
            y1 = B;
        }
    }
    return true;
}

bool clipLineToRect(double& x0, double& y0, double& x1, double& y1, const TRect& rect)
{
    bool swapped = false, xMajor = true;
    return clipLineToRect(x0, y0, x1, y1, rect, swapped, xMajor);
}

bool clipSegmentToRect(double& x0, double& y0, double& x1, double& y1, const TRect& rect)
{
    const double L = rect.x, T = rect.y;
    const double R = double(rect.right64()), B = double(rect.bottom64());
    if (whollyOutside(x0, y0, x1, y1, L, T, R, B))
        return false;
    if (rect.contains(saturateTrunc(x0), saturateTrunc(y0)) &&
        rect.contains(saturateTrunc(x1), saturateTrunc(y1)))
        return true;

    struct Edge {
        double ax, ay, bx, by;
        int side; // 0 top, 1 bottom, 2 left, 3 right
    };
    const Edge edges[] = {{L, T, R, T, 0}, {L, B, R, B, 1}, {L, T, L, B, 2}, {R, T, R, B, 3}};
    for (const Edge& e : edges) {
        double px = 0.0, py = 0.0;
        // Each pass uses the ends as the earlier edges left them. A parallel segment, or one
        // already shrunk to a point, has no crossing and skips the edge.
        if (!lineIntersection(x0, y0, x1, y1, e.ax, e.ay, e.bx, e.by, px, py))
            continue;
        auto beyond = [&](double x, double y) {
            switch (e.side) {
            case 0: return y < T;
            case 1: return y > B;
            case 2: return x < L;
            default: return x > R;
            }
        };
        const bool move0 = beyond(x0, y0);
        const bool move1 = beyond(x1, y1);
        if (move0) {
            x0 = px;
            y0 = py;
        }
        if (move1) {
            x1 = px;
            y1 = py;
        }
    }
    // Catches segments that missed the rectangle past a corner. For 0 to 10, (-4, 3)-(3, -4) has
    // its second end moved to (-1, 0) by the top edge; the left edge then moves both ends to (0,
    // -1), so both truncate to rect.x.
    const int ix0 = saturateTrunc(x0), ix1 = saturateTrunc(x1);
    const int iy0 = saturateTrunc(y0), iy1 = saturateTrunc(y1);
    if ((ix0 == rect.x && ix1 == rect.x) || (ix0 == rect.right() && ix1 == rect.right()) ||
        (iy0 == rect.y && iy1 == rect.y) || (iy0 == rect.bottom() && iy1 == rect.bottom()))
        return false;
    return true;
}

} // namespace vemo
