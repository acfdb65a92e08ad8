// The overlay painter of one view: the marks that lie over the picture.
// Into the work buffer, before it is turned and scaled onto the screen, go
// the grid and the snap ruler's guides, so they lie on the canvas and turn
// with it; into the overlay buffer, in screen pixels, the symmetry ruler's
// lines, the curve ruler with its panel, and the handle and dot marks.
//
// The painter reads the view's document, settings and transform at each
// call and keeps nothing of them. It writes back to the snap state what the
// pointer tool and curve snapping need: the four-point ruler's vanishing
// point, the curve as painted and the rectangles of the curve panel.
#pragma once

#include "core/rect.h"
#include "image/image32.h"

#include <cstdint>

namespace vemo {

class CCanvasView;
class CSymmetryRuler;
class TGridSettings;

class CViewOverlay {
public:
    explicit CViewOverlay(CCanvasView* view) : m_view(view) {}
    CViewOverlay(const CViewOverlay&) = delete;
    CViewOverlay& operator=(const CViewOverlay&) = delete;

    CCanvasView* view() const { return m_view; }

    // The curve ruler's button pictures: 0 rotate, 1 up-down, 2 mirror,
    // 3 close. An index above 3 is ignored; a button without a picture is a
    // plain white square.
    void setCurveIcon(int index, const CImage32& image);

    // ---- Work buffer (canvas scale); clip in work-buffer pixels

    // The grid of the canvas settings, or the pixel grid from its zoom on.
    void drawGrid(CImage32& target, const TRect& clip) const;
    // The unit grids; blue true draws them blue (the grid), false red (the
    // grid snap's guide).
    void drawPixelUnitGrid(CImage32& target, const TRect& clip, bool blue) const;
    void drawCmGrid(CImage32& target, const TRect& clip, bool blue) const;
    void drawMmGrid(CImage32& target, const TRect& clip, bool blue) const;
    void drawDivisionGrid(CImage32& target, const TRect& clip, bool blue) const;
    void drawPixelGrid(CImage32& target, const TRect& clip) const;
    // The active snap ruler's lines while a brush-group tool or the
    // selection pen is current.
    void drawSnapGuides(CImage32& target, const TRect& clip) const;

    // ---- Overlay buffer (screen pixels)

    void drawSymmetryRuler(CImage32& target, const TRect& clip, const CSymmetryRuler& ruler) const;
    void drawSymmetryLine(CImage32& target, double x1, double y1, double x2, double y2) const;
    // The curve ruler, its points and, unless it is being set, its frame,
    // title bar and handles; nothing while the view turns.
    void drawCurveRuler(CImage32& target, const TRect& clip, bool rotating) const;

    // A handle mark centred on a canvas point; selected swaps its colours.
    void drawHandle(CImage32& target, double x, double y, bool selected) const;
    // A black line between canvas points with a white one beside it.
    void drawContrastLine(CImage32& target, double x1, double y1, double x2, double y2,
                          int opacity) const;
    // Two filled circles on a canvas point, the inner 0.3 of the outer.
    void drawDot(CImage32& target, double x, double y, uint32_t outer, uint32_t inner,
                 double factor) const;

private:
    // Where a canvas point lies in the work buffer.
    TPointD toWork(double x, double y) const;
    double handleSize() const;

    CCanvasView* m_view; // not owned
    CImage32 m_curveIcons[4];
};

// x into [0, width) and y into [0, height), negative values wrapping round;
// width and height are not 0.
void wrapPoint(int& x, int& y, int width, int height);

} // namespace vemo
