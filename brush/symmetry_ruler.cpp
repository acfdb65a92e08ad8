/*
 * Turns one drawn point into its symmetric copies: copyCount gives how many there are, and
 * mapPoint moves a point to copy i in place. The list versions pass every point through mapPoint.
 * Coordinates are overwritten, so each copy must start from the original points, not from the
 * previous result.
 */
#include "brush/symmetry_ruler.h"

#include "core/numeric.h"

#include <cmath>

namespace vemo {

int CSymmetryRuler::copyCount() const
{
    switch (mode) {
    case kMirror:
        return 2;
    case kRotational:
        return kaleidoscope ? 2 * sectorCount : sectorCount;
    case kGrid:
        // One extra cell on each side of the canvas: 4 columns by 3 rows give 6 * 5 = 30 copies.
        return (gridColumns + 2) * (gridRows + 2);
    default:
        return 1;
    }
}

void CSymmetryRuler::setGridCounts(int columns, int rows)
{
    auto clamp = [](int v) { return v <= 0 ? 1 : (v > 16 ? 16 : v); };
    gridColumns = clamp(columns);
    gridRows = clamp(rows);
}

void CSymmetryRuler::mapPoint(double& x, double& y, int i, int width, int height,
                              const TPointD& reference) const
{
    const double cx = width / 2.0, cy = height / 2.0;
    switch (mode) {
    case kMirror:
        if (i == 0)
            return;
        if (mirrorAxis == 0)
            x = width - x;
        else if (mirrorAxis == 1)
            y = height - y;
        return;
    case kRotational: {
        if (i == 0 || sectorCount <= 0)
            return;
        const double dx = x - cx, dy = y - cy;
        if (!kaleidoscope) {
            const double a = i * 2.0 * kPi / copyCount();
            x = cx + dx * std::cos(a) - dy * std::sin(a);
            y = cy + dx * std::sin(a) + dy * std::cos(a);
            return;
        }
        const double s = 2.0 * kPi / sectorCount;
        double theta = safeAtan2(dy, dx);
        const double r = std::sqrt(dx * dx + dy * dy);
        if (theta < -kPi / 2)
            theta += (std::trunc((-kPi / 2 - theta) / (2 * kPi)) + 1) * 2 * kPi;
        if (theta > s - kPi / 2)
            theta -= (std::trunc((theta - (s - kPi / 2)) / (2 * kPi)) + 1) * 2 * kPi;
        // Indices from sectorCount up are reflections about s/2 - 90 degrees. With 6 sectors,
        // theta -80 and i = 6 give 60 + 80 - 180 = -40, its mirror about -60.
        const double angle = i < sectorCount ? theta + i * s
                                             : s - theta - kPi + (i - sectorCount) * s;
        x = cx + r * std::cos(angle);
        y = cy + r * std::sin(angle);
        return;
    }
    case kGrid: {
        if (gridColumns <= 0 || gridRows <= 0)
            return;
        const double cw = double(width) / gridColumns, ch = double(height) / gridRows;
        const int o = saturateTrunc(reference.x / cw);
        const int p = saturateTrunc(reference.y / ch);
        // Both run from -1 to the count, so copy 0 is the cell beyond the top left corner; the
        // unmoved copy is the one where u == o and v == p.
        const int u = i % (gridColumns + 2) - 1;
        const int v = i / (gridColumns + 2) - 1;
        x += (u - o) * cw;
        y += (v - p) * ch;
        // Parity is compared with the reference's column, so the reference's own column never
        // shifts.
        if (gridStagger && positiveMod(o, 2) != positiveMod(u, 2))
            y -= ch / 2;
        return;
    }
    default:
        return;
    }
}

// One reference serves all points, so a line crossing a grid cell border moves as a whole instead
// of being torn apart.
void CSymmetryRuler::mapPoints(std::vector<TPointD>& points, int i, int width, int height,
                               const TPointD& reference) const
{
    for (TPointD& p : points)
        mapPoint(p.x, p.y, i, width, height, reference);
}

void CSymmetryRuler::mapPolylines(std::vector<std::vector<TPointD>>& polylines, int i, int width,
                                  int height, const TPointD& reference) const
{
    for (std::vector<TPointD>& line : polylines)
        mapPoints(line, i, width, height, reference);
}

} // namespace vemo
