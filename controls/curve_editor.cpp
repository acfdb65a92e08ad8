/*
 * Turns pointer pixels into edits of a control-point curve, and draws curves, points and a grid
 * into an image. CCurveEditor keeps the box size and the index of the dragged point; the curve
 * itself comes in with the call. A press chooses or inserts a point, then runs a drag at the same
 * pixel, and later drags build on the state it left. CToneCurveEditor forwards presses and drags
 * to the curve of its current channel and draws its curves through 256-entry tables.
 */
#include "controls/curve_editor.h"

#include "image/image32.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vemo {

namespace {

constexpr double kPickPixels = 7.0;
// The x step by which a dragged point is held off a neighbour it reaches or passes, so the two do
// not share an x.
constexpr double kGap = 0.0001;

// Pressing and dragging: a pixel stands for the curve point at its lower
// edge; hovering takes its upper edge.
TPointD pressPoint(int px, int py, int w, int h)
{
    // In a box 256 high, row 255 gives y 0 and row 0 gives 255/256. Row 256 gives a negative y,
    // which drag treats as outside.
    return {double(px) / w, double(h - py - 1) / h};
}

TPointD hoverPoint(int px, int py, int w, int h)
{
    // Here row 0 gives exactly 1, and row 255 of 256 gives 1/256.
    return {double(px) / w, 1.0 - double(py) / h};
}

double distanceToPolyline(const std::vector<TPointD>& line, const TPointD& p)
{
    // Infinity fails any pick test, so a curve without samples cannot be hit.
    if (line.empty())
        return std::numeric_limits<double>::infinity();
    double best = std::hypot(p.x - line[0].x, p.y - line[0].y);
    for (std::size_t i = 1; i < line.size(); ++i) {
        const TPointD& a = line[i - 1];
        const TPointD& b = line[i];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double len2 = dx * dx + dy * dy;
        // The projection of p on the segment, held between its ends. Two equal samples have length
        // 0 and use t = 0, which avoids a division by zero.
        const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
    }
    return best;
}

} // namespace

void CCurveEditor::setSize(int w, int h)
{
    // At least 1, because the pixel conversions divide by both sides.
    m_width = std::max(1, w);
    m_height = std::max(1, h);
}

void CCurveEditor::press(CCurve& curve, int px, int py)
{
    const TPointD p = pressPoint(px, py, m_width, m_height);
    // The reach in curve units: 7 / 256, about 0.027, in a box 256 wide.
    const double threshold = kPickPixels / m_width;
    if (!(distanceToPolyline(curve.sampledPoints(), p) < threshold))
        return;
    int nearest = 0;
    const double d = curve.nearestControlPoint(p.x, p.y, nearest);
    int picked = nearest;
    if (!(d < threshold)) {
        // The index the new point will take. With the nearest point at index 1 and x 0.5, a press
        // at 0.6 inserts at 2 and one at 0.4 inserts at 1.
        picked = p.x > curve.controlPoints()[nearest].x ? nearest + 1 : nearest;
        if (!curve.insertPoint(p.x, p.y, picked))
            return;
    }
    // Both members must be set before the call, since drag returns at once without them.
    m_dragging = true;
    m_dragged = picked;
    drag(curve, px, py);
}

void CCurveEditor::drag(CCurve& curve, int px, int py)
{
    if (!m_dragging || m_dragged < 0 || m_dragged >= curve.pointCount())
        return;
    TPointD p = pressPoint(px, py, m_width, m_height);
    if (p.x < 0 || p.x > 1 || p.y < 0 || p.y > 1) {
        if (curve.isInnerIndex(m_dragged)) {
            curve.removePoint(m_dragged);
            // The drag must end here, or the next move would take hold of the point that slid into
            // the removed index.
            m_dragging = false;
            return;
        }
        p.x = std::clamp(p.x, 0.0, 1.0);
        p.y = std::clamp(p.y, 0.0, 1.0);
    }
    const std::vector<TPointD>& points = curve.controlPoints();
    // With the left neighbour at 0.5, a pointer at 0.48 puts the point at 0.5001.
    if (m_dragged > 0 && p.x <= points[m_dragged - 1].x)
        p.x = points[m_dragged - 1].x + kGap;
    if (m_dragged + 1 < curve.pointCount() && p.x >= points[m_dragged + 1].x)
        p.x = points[m_dragged + 1].x - kGap;
    curve.setPoint(p.x, p.y, m_dragged);
}

bool CCurveEditor::hitPoint(const CCurve& curve, int px, int py) const
{
    const TPointD p = hoverPoint(px, py, m_width, m_height);
    int index = 0;
    return curve.pointCount() > 0 && curve.nearestControlPoint(p.x, p.y, index) * 256.0 < kPickPixels;
}

bool CCurveEditor::hitCurve(const CCurve& curve, int px, int py) const
{
    return distanceToPolyline(curve.sampledPoints(), hoverPoint(px, py, m_width, m_height)) * 256.0 < kPickPixels;
}

void CToneCurveEditor::reset()
{
    m_channel = 0;
    for (CCurve& c : m_curves)
        c.reset();
}

void CToneCurveEditor::press(int px, int py) { m_editor.press(m_curves[m_channel], px, py); }

void CToneCurveEditor::drag(int px, int py)
{
    // The copy comes before the move, so the colour curves receive the master as it stood before
    // this call.
    if (m_channel == 0)
        copyMasterToChannels();
    m_editor.drag(m_curves[m_channel], px, py);
}

void CToneCurveEditor::copyMasterToChannels()
{
    for (int i = 1; i < kChannels; ++i)
        m_curves[i] = m_curves[0];
}

void CToneCurveEditor::setChannel(int channel) { m_channel = std::clamp(channel, 0, kChannels - 1); }

void CToneCurveEditor::render(CImage32& image) const
{
    static constexpr uint32_t kColours[kChannels] = {0xFF000000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    drawCurveGrid(image);
    for (int i = 0; i < kChannels; ++i)
        drawCurve(image, m_curves[i], kColours[i], i == m_channel ? 255 : 32);
    drawCurvePoints(image, m_curves[m_channel]);
}

int curveHeightAt(const std::vector<double>& table, int x, int width, int height)
{
    // The table must not be empty, or the clamp has no valid range; drawCurve checks this first.
    // Column 128 of 256 reads entry 127.
    const int index = std::clamp(int(double(x) / width * 255.0), 0, int(table.size()) - 1);
    const int r = int(std::round(table[index]));
    return int(double(height) * (255 - r) / 255.0);
}

void drawCurve(CImage32& image, const CCurve& curve, uint32_t colour, int opacity)
{
    std::vector<double> table;
    curve.makeTable256(table);
    if (table.empty() || image.width <= 0)
        return;
    int previous = 0;
    for (int c = 0; c < image.width; ++c) {
        const int n = curveHeightAt(table, c, image.width, image.height);
        if (c == 0 || std::abs(n - previous) <= 1) {
            image.blendPixelKeepAlpha(c, n, colour, opacity);
        } else {
            const int step = n > previous ? 1 : -1;
            // Fills the rows between two columns so a steep curve has no holes: from 100 to 104 it
            // draws 101 to 104. Column 0 has no previous row and draws one pixel.
            for (int row = previous + step; row != n + step; row += step)
                image.blendPixelKeepAlpha(c, row, colour, opacity);
        }
        previous = n;
    }
}

void drawCurvePoints(CImage32& image, const CCurve& curve)
{
    const std::vector<TPointD>& points = curve.controlPoints();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int a = int(image.width * points[i].x);
        const int b = image.height - int(image.height * points[i].y);
        image.fillRect(a - 3, b - 3, 6, 6, 0xFF000000u);
        if (i == 0 || i + 1 == points.size())
            image.fillRect(a - 1, b - 1, 2, 2, 0xFFFFFFFFu);
    }
}

void drawCurveGrid(CImage32& image)
{
    image.fill(0xFFFFFFFFu);
    const int w = image.width;
    const int h = image.height;
    for (int y = 0; y <= h; ++y)
        image.blendPixelKeepAlpha(w / 2, y, 0xFF000000u, 32);
    for (int x = 0; x <= w; ++x)
        image.blendPixelKeepAlpha(x, h / 2, 0xFF000000u, 32);
}

} // namespace vemo
