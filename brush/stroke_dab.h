// One placed dab: where dab placement put it along the stroke, how large and
// how opaque, and the few fields the dab callbacks fill in as they stamp it.
// Positions are in layer pixels. A dab is a plain value; the stroke and the
// colours it points to belong to the caller of the stroke engine.
#pragma once

#include "core/numeric.h"
#include "core/rect.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace vemo {

class CPenStroke;
struct TDabColor;

struct TStrokeDab {
    TRect rect;                         // what the callback touched; empty when placed
    const CPenStroke* stroke = nullptr; // not owned
    const TDabColor* colors = nullptr;  // not owned
    int sequence = 0;    // number of the dab within its brush stroke; seeds per-dab randomness
    int brushStroke = 0; // 0..2
    int copy = 0;        // symmetry copy; 0 is the path as drawn
    uint8_t enabled = 1; // only enabled dabs are rendered
    double x = 0.0;      // centre
    double y = 0.0;
    double pressure = 1.0; // processed pressure
    double speed = 0.0;    // 0..1
    double altitude = 1.0;
    double azimuth = 0.25;
    double radius = 0.0;
    double distance = 1.0; // from the brush stroke's previous dab
    // Edge anti-aliasing pattern: q samples per pixel in an sx by sy grid.
    int subSamples = 5;
    int subX = 1;
    int subY = 1;
    double prevX = 0.0; // centre of the brush stroke's previous dab
    double prevY = 0.0;
    uint8_t first = 0; // the brush stroke's first dab
    int sampleIndex = 0;
    double fraction = 0.0;
    double opacity = 1.0;         // brush opacity times the pressure factor
    double pressureOpacity = 1.0; // the pressure factor alone
    // Filled by the image-tip callbacks.
    int tipIndex = 0;
    double angle = 0.0;
    double diameter = 1.0;
    double random[3] = {0.0, 0.0, 0.0};

    // The template every placement starts from: the defaults above with the
    // stroke and the colours set.
    void init(const CPenStroke* penStroke, const TDabColor* colours)
    {
        *this = TStrokeDab();
        stroke = penStroke;
        colors = colours;
    }

    // Unites the disc's bounding square, grown by 2 pixels on every side:
    // corner (trunc(x - r - 2), trunc(y - r - 2)), side trunc(2r + 4).
    void uniteBounds()
    {
        const int left = saturateTrunc(x - radius - 2.0);
        const int top = saturateTrunc(y - radius - 2.0);
        const int side = saturateTrunc(2.0 * radius + 4.0);
        if (side > 0)
            rect.unite(TRect(left, top, side, side));
    }

    // Unites the 1 by 1 cells of the points (truncated, moved by dx, dy),
    // grown by 2 on every side.
    void unitePoints(const std::vector<TPointD>& points, double dx, double dy)
    {
        TRect r;
        for (const TPointD& p : points)
            r.unitePoint(saturateTrunc(p.x + dx), saturateTrunc(p.y + dy));
        r.inflate(2, 2);
        rect.unite(r);
    }

    void unitePolylines(const std::vector<std::vector<TPointD>>& lists, double dx, double dy)
    {
        TRect r;
        for (const std::vector<TPointD>& list : lists)
            for (const TPointD& p : list)
                r.unitePoint(saturateTrunc(p.x + dx), saturateTrunc(p.y + dy));
        r.inflate(2, 2);
        rect.unite(r);
    }

    // Particles due for the distance travelled since the previous dab at f
    // particles per diameter; 0 for a dab without radius.
    double countForTravel(double f) const
    {
        if (radius == 0.0)
            return 0.0;
        return f * distance / (2.0 * radius);
    }
};

} // namespace vemo
