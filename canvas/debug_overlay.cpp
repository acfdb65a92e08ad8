/*
 * Collects debug marks in one process-wide store and draws them with a QPainter. The debugOverlay
 * functions take the store's mutex and then change or copy its lists, while the addOverlay helpers
 * work unlocked on whichever overlay they are handed. Painting moves the current lists out under
 * the lock and draws them after releasing it, leaving a copy in the saved overlay that
 * restoreDebugOverlay can bring back.
 */
#include "canvas/debug_overlay.h"

#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtGui/QPen>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace vemo {

namespace {

// The mutex covers both overlays and isn't recursive, so code holding it must not call another
// function here that locks.
struct TOverlays {
    std::mutex lock;
    TDebugOverlay current;
    TDebugOverlay saved;
};

TOverlays& overlays()
{
    // Built on the first call; C++ makes that initialisation thread-safe, so the mutex exists
    // before any thread can lock it.
    static TOverlays o;
    return o;
}

QColor debugOverlayOpaque(uint32_t colour)
{
    // The three-argument QColor has full alpha, so 0x80FF0000 comes out as solid red (255, 0, 0).
    return QColor(int((colour >> 16) & 0xFF), int((colour >> 8) & 0xFF), int(colour & 0xFF));
}

} // namespace

void addOverlayLine(TDebugOverlay& o, int x1, int y1, int x2, int y2)
{
    o.lines.push_back({x1, y1, x2, y2, kDebugBlack});
    // The white copy moves across the line's main direction, or it would mostly cover the black.
    // From (0, 0) to (10, 2), 10 > 2 puts it at y + 1; an exact diagonal goes right.
    if (std::abs(x1 - x2) > std::abs(y1 - y2))
        o.lines.push_back({x1, y1 + 1, x2, y2 + 1, kDebugWhite});
    else
        o.lines.push_back({x1 + 1, y1, x2 + 1, y2, kDebugWhite});
}

void addOverlayPolyline(TDebugOverlay& o, const std::vector<TPointD>& points)
{
    if (points.size() < 2)
        return;
    // The shifted pass comes first so that the unshifted one is painted over it.
    for (int shift : {1, 0})
        for (size_t i = 0; i + 1 < points.size(); ++i)
            addOverlayLine(o, int(points[i].x) + shift, int(points[i].y) + shift,
                           int(points[i + 1].x) + shift, int(points[i + 1].y) + shift);
}

TRect overlayLinesBounds(const TDebugOverlay& overlay)
{
    if (overlay.lines.empty())
        return TRect();
    // Seeding from a real end point keeps (0, 0) out of the box unless a line reaches it.
    int x0 = overlay.lines.front().x1, y0 = overlay.lines.front().y1, x1 = x0, y1 = y0;
    for (const TDebugLine& l : overlay.lines) {
        x0 = std::min({x0, l.x1, l.x2});
        y0 = std::min({y0, l.y1, l.y2});
        x1 = std::max({x1, l.x1, l.x2});
        y1 = std::max({y1, l.y1, l.y2});
    }
    // Both ends are pixels of the line, hence the + 1: x from 2 to 5 is 4 wide.
    return TRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

TDebugOverlay debugOverlay()
{
    // The returned copy is complete before the guard unlocks.
    std::lock_guard<std::mutex> guard(overlays().lock);
    return overlays().current;
}

void clearDebugOverlay()
{
    std::lock_guard<std::mutex> guard(overlays().lock);
    overlays().current.clear();
}

void clearDebugOverlayPoints()
{
    std::lock_guard<std::mutex> guard(overlays().lock);
    overlays().current.points.clear();
}

void saveDebugOverlay()
{
    std::lock_guard<std::mutex> guard(overlays().lock);
    overlays().saved = overlays().current;
}

void restoreDebugOverlay()
{
    std::lock_guard<std::mutex> guard(overlays().lock);
    overlays().current = overlays().saved;
}

void debugOverlayAddPoint(int x, int y, uint32_t colour)
{
    std::lock_guard<std::mutex> guard(overlays().lock);
    overlays().current.points.push_back({x, y, colour});
}

void debugOverlayAddLine(int x1, int y1, int x2, int y2)
{
    std::lock_guard<std::mutex> guard(overlays().lock);
    addOverlayLine(overlays().current, x1, y1, x2, y2);
}

void debugOverlayAddPolyline(const std::vector<TPointD>& points)
{
    std::lock_guard<std::mutex> guard(overlays().lock);
    addOverlayPolyline(overlays().current, points);
}

void debugOverlayAddEllipse(int x1, int y1, int x2, int y2)
{
    // Ordering the corners first lets the later code rely on left < right and top < bottom.
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (x1 == x2 || y1 == y2)
        return;
    std::lock_guard<std::mutex> guard(overlays().lock);
    TDebugOverlay& o = overlays().current;
    o.ellipses.push_back({x1, y1, x2, y2, kDebugWhite});
    o.ellipses.push_back({x1 + 1, y1 + 1, x2 + 1, y2 + 1, kDebugBlack});
}

void debugOverlayAddRectPoints(const TRect& rect)
{
    int x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    normalizeRect(x, y, w, h);
    std::lock_guard<std::mutex> guard(overlays().lock);
    TDebugOverlay& o = overlays().current;
    const struct {
        int offset;
        uint32_t colour;
    } passes[] = {{1, kDebugWhite}, {0, kDebugBlack}};
    for (const auto& p : passes) {
        const int x0 = x + p.offset, y0 = y + p.offset;
        // The inclusive bound reaches the far corner: w = 3 and h = 2 give 4 points per horizontal
        // edge and 3 per vertical, 14 a pass, with corners stored twice.
        for (int i = 0; i <= w; ++i)
            o.points.push_back({x0 + i, y0, p.colour});
        for (int i = 0; i <= w; ++i)
            o.points.push_back({x0 + i, y0 + h, p.colour});
        for (int i = 0; i <= h; ++i)
            o.points.push_back({x0, y0 + i, p.colour});
        for (int i = 0; i <= h; ++i)
            o.points.push_back({x0 + w, y0 + i, p.colour});
    }
}

int paintDebugOverlay(QPainter& painter)
{
    TDebugOverlay marks;
    {
        std::lock_guard<std::mutex> guard(overlays().lock);
        // Copied before the swaps, which leave the current lists empty. This also happens when
        // there are no marks, so an earlier saved overlay is replaced then too.
        overlays().saved = overlays().current;
        marks.lines.swap(overlays().current.lines);
        marks.ellipses.swap(overlays().current.ellipses);
        marks.points.swap(overlays().current.points);
    }
    if (marks.count() == 0)
        return 0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    for (const TDebugLine& l : marks.lines) {
        // Width 0 is Qt's cosmetic pen, one pixel wide under any painter transform.
        painter.setPen(QPen(debugOverlayOpaque(l.colour), 0));
        painter.drawLine(l.x1, l.y1, l.x2, l.y2);
    }
    for (const TDebugEllipse& e : marks.ellipses) {
        painter.setPen(QPen(debugOverlayOpaque(e.colour), 0));
        // Qt's outline of a w by h rectangle covers w + 1 by h + 1 pixels.
        painter.drawEllipse(e.left, e.top, e.right - e.left - 1, e.bottom - e.top - 1);
    }
    for (const TDebugPoint& p : marks.points) {
        painter.setPen(QPen(debugOverlayOpaque(p.colour), 0));
        painter.drawPoint(p.x, p.y);
    }
    painter.restore();
    return marks.count();
}

} // namespace vemo
