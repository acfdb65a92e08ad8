// The process-wide debug overlay: points, lines and ellipses in the canvas
// window's widget pixels that any code may add and that the canvas window
// draws over the canvas at the end of its next repaint, then forgets. Lines
// and ellipses are added in black and white pairs one pixel apart, so they
// show on any picture.
//
// The lists are guarded by one lock: marks may come from the canvas worker
// thread while the window paints. The current overlay is read as a copy
// (debugOverlay), never by reference.
#pragma once

#include "core/rect.h"

#include <cstdint>
#include <vector>

class QPainter;

namespace vemo {

struct TDebugPoint {
    int x = 0;
    int y = 0;
    uint32_t colour = 0;
    bool operator==(const TDebugPoint& o) const { return x == o.x && y == o.y && colour == o.colour; }
};

struct TDebugLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    uint32_t colour = 0;
    bool operator==(const TDebugLine& o) const
    {
        return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2 && colour == o.colour;
    }
};

// The ellipse inscribed in the rectangle from (left, top), right - left
// wide and bottom - top high.
struct TDebugEllipse {
    int left = 0, top = 0, right = 0, bottom = 0;
    uint32_t colour = 0;
    bool operator==(const TDebugEllipse& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom && colour == o.colour;
    }
};

// Colours are 0xAARRGGBB; marks are drawn opaque (the alpha byte is not used).
struct TDebugOverlay {
    std::vector<TDebugPoint> points;
    std::vector<TDebugLine> lines;
    std::vector<TDebugEllipse> ellipses;

    void clear()
    {
        points.clear();
        lines.clear();
        ellipses.clear();
    }
    int count() const { return int(points.size() + lines.size() + ellipses.size()); }
};

constexpr uint32_t kDebugBlack = 0xFF000000u;
constexpr uint32_t kDebugWhite = 0xFFFFFFFFu;

// A copy of the current overlay.
TDebugOverlay debugOverlay();
// Empties the current overlay; its point list alone (the tools that put
// their own points there).
void clearDebugOverlay();
void clearDebugOverlayPoints();
// The saved copy becomes the current overlay, and back.
void saveDebugOverlay();
void restoreDebugOverlay();

void debugOverlayAddPoint(int x, int y, uint32_t colour);
// Black, then white one pixel beside it: below when the line is wider than
// tall, else to the right.
void debugOverlayAddLine(int x1, int y1, int x2, int y2);
// Every segment through debugOverlayAddLine with its ends truncated and
// moved by (1, 1), then every segment again at the truncated ends. Fewer
// than two points add nothing.
void debugOverlayAddPolyline(const std::vector<TPointD>& points);
// The corners ordered; white, then black one pixel down and right. A flat
// rectangle adds nothing.
void debugOverlayAddEllipse(int x1, int y1, int x2, int y2);
// Points along the border of the normalised rectangle, ends included:
// white moved by (1, 1), then black.
void debugOverlayAddRectPoints(const TRect& rect);

// The same line and polyline marks added to an overlay of one's own (a
// tool's guide, which the view keeps until the tool replaces it).
void addOverlayLine(TDebugOverlay& to, int x1, int y1, int x2, int y2);
void addOverlayPolyline(TDebugOverlay& to, const std::vector<TPointD>& points);
// The pixels the overlay's lines cover (each line's box, its ends
// included); a null rectangle for none.
TRect overlayLinesBounds(const TDebugOverlay& overlay);

// Draws the overlay (lines, then ellipses, then points, each in order) with
// the painter, saves it and empties it; the number of marks it held.
int paintDebugOverlay(QPainter& painter);

} // namespace vemo
