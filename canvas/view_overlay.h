// The overlay painter of one view: the marks that lie over the picture.
// Into the work buffer, before it is turned and scaled onto the screen, go
// the grid and the snap ruler's guides, so they lie on the canvas and turn
// with it; into the overlay buffer, in screen pixels, the symmetry ruler's
// lines, the curve ruler with its panel, the handle and dot marks, the
// comic page guides and the document's guide lines; over the overlay, the
// running tool's guide and the script brush's crosshair. It owns the two ruler
// images that the view lays along its top and left edges.
//
// The painter reads the view's document, settings and transform at each
// call and keeps nothing of them. It writes back to the snap state what the
// pointer tool and curve snapping need: the four-point ruler's vanishing
// point, the curve as painted and the rectangles of the curve panel.
#pragma once

#include "canvas/debug_overlay.h"
#include "core/rect.h"
#include "image/image32.h"

#include <cstdint>
#include <vector>

namespace vemo {

class CCanvasView;
class CMangaLayer;
class CPenLayerStrokes;
class CPenStroke;
class CStrokeEngine;
struct TPenLayerStroke;
class CSymmetryRuler;
class CTransformState;
class TGridSettings;

class CViewOverlay {
public:
    // The ruler images start 1 by 1, until the view gives its size.
    explicit CViewOverlay(CCanvasView* view);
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

    // The control points of the layer's selected vector objects, with their
    // control polygon where it is not the outline itself; nothing while the
    // handles are hidden.
    void drawVectorHandles(CImage32& target, const CMangaLayer& layer) const;
    void setHandlesVisible(bool on) { m_handlesVisible = on; }
    bool handlesVisible() const { return m_handlesVisible; }

    // The material panel's icons: 0 rotate, 1 up, 2 down, 3 delete, 4
    // properties. An index above 4 is ignored; an icon without a picture
    // leaves its place white.
    void setIcon(int index, const CImage32& image);
    // The frames of the layer's materials while a path tool is current, the
    // current one stronger with its handles, and under it the panel of the
    // five icons, dimmed where the operation does not apply to it.
    void drawMaterials(CImage32& target, const CMangaLayer& layer);
    // Where the panel was drawn last (screen pixels); empty before.
    const TRect& iconBarRect() const { return m_iconBarRect; }
    // Canvas rectangles tinted with the colour, one pixel inside their
    // screen outline.
    void drawTintedRects(CImage32& target, const std::vector<TRect>& rects, uint32_t colour) const;

    // Marks of the current pen layer's strokes, each sample seen through the
    // symmetry ruler's first copy; nothing on other layers or while a
    // transform runs. The paths in each stroke's colour, one in red, the
    // handles on a stroke's samples (at least 15 screen pixels apart, the
    // ends always), and the frame of the selected strokes.
    void drawPenStrokePaths(CImage32& target, const CSymmetryRuler& ruler) const;
    void drawStrokePath(CImage32& target, const CSymmetryRuler& ruler, int index) const;
    void drawStrokePoints(CImage32& target, const CSymmetryRuler& ruler, int index) const;
    void drawSelectedStrokePoints(CImage32& target, const CSymmetryRuler& ruler) const;
    void drawSelectedStrokesBox(CImage32& target) const;
    // The cells of the stroke the layer redrew last, tinted green.
    void drawStrokeDirtyCells(CImage32& target) const;

    // Debug dots: one on every dab the engine placed for the stroke's path
    // (light grey centres), one on every sample of the pen stroke (red).
    void drawDabMarks(CImage32& target, const CStrokeEngine& engine) const;
    void drawStrokeSamples(CImage32& target, const CPenStroke& stroke) const;

    // ---- Page guides, guide lines and rulers (overlay buffer)

    // Where the document's centre lies on the screen.
    TPointD documentCentreOnScreen() const;
    // A line given in screen pixels as if the view were not turned, turned
    // about the document's centre with the view; dropped when both ends lie
    // beyond one edge of the clip rectangle (none while it is empty). Thick
    // doubles it one pixel across.
    void drawGuideLine(CImage32& target, double x1, double y1, double x2, double y2,
                       uint32_t colour, int opacity, bool thick) const;
    // A frame of w by h canvas pixels centred on an unturned screen point,
    // or on the document's centre.
    void drawGuideRect(CImage32& target, double x, double y, double w, double h) const;
    void drawGuideRectAtCentre(CImage32& target, double w, double h) const;
    // The comic page guide's frames and centre crosses, then its trim marks.
    void drawPageGuides(CImage32& target) const;
    void drawTrimMarks(CImage32& target) const;
    // The document's guide lines, unless the pass is rotating or the
    // settings hide them.
    void drawGuideLines(CImage32& target, const TRect& clip, bool rotating) const;
    void setClipRect(const TRect& r) { m_clipRect = r; }
    const TRect& clipRect() const { return m_clipRect; }

    // The rulers: the top one w by the ruler thickness, the left one the
    // thickness by h; drawRulers paints both for the view as it stands.
    void resize(int w, int h);
    void drawRulers();
    const CImage32& horizontalRuler() const { return m_horizontalRuler; }
    const CImage32& verticalRuler() const { return m_verticalRuler; }

    // A handle mark centred on a canvas point; selected swaps its colours.
    void drawHandle(CImage32& target, double x, double y, bool selected) const;
    // A black line between canvas points with a white one beside it.
    void drawContrastLine(CImage32& target, double x1, double y1, double x2, double y2,
                          int opacity) const;
    // The same along a smoothed polyline through canvas points, the white
    // one beside it across the line from the first point to the last.
    void drawContrastCurve(CImage32& target, const std::vector<TPointD>& points,
                           int opacity) const;
    // The box of an active transform with the handles a press can take: the
    // plain transform's outline and its eight handles (none for the move
    // tool's, which has no handles), the free transform's quad with its
    // corners and edge midpoints, the mesh's rows, columns and points.
    void drawTransformBox(CImage32& target, const CTransformState& transform) const;
    // The lines of a tool's guide (window pixels, each in its opaque
    // colour) that reach into the clip rectangle.
    static void drawGuideMarks(CImage32& target, const TRect& clip, const TDebugOverlay& marks);
    // The script brush's crosshair through a window point: a line across
    // the whole target each way, red with white beside it, half opaque.
    static void drawCrosshair(CImage32& target, const TRect& clip, TPointD at);
    // The two strips of the target the crosshair covers.
    static void crosshairStrips(const CImage32& target, TPointD at, TRect& across, TRect& down);
    // Two filled circles on a canvas point, the inner 0.3 of the outer.
    void drawDot(CImage32& target, double x, double y, uint32_t outer, uint32_t inner,
                 double factor) const;

private:
    // Where a canvas point lies in the work buffer.
    TPointD toWork(double x, double y) const;
    double handleSize() const;
    // The current layer's strokes when stroke marks may be drawn.
    const CPenLayerStrokes* markedStrokes() const;
    // A stroke's samples through the symmetry ruler's first copy.
    std::vector<TPointD> strokePoints(const TPenLayerStroke& stroke,
                                      const CSymmetryRuler& ruler) const;
    void drawStrokeLines(CImage32& target, const TPenLayerStroke& stroke,
                         const CSymmetryRuler& ruler, uint32_t colour) const;

    CCanvasView* m_view; // not owned
    CImage32 m_curveIcons[4];
    CImage32 m_icons[5];
    TRect m_iconBarRect;
    CImage32 m_horizontalRuler;
    CImage32 m_verticalRuler;
    TRect m_clipRect;
    bool m_handlesVisible = true;
};

// x into [0, width) and y into [0, height), negative values wrapping round;
// width and height are not 0.
void wrapPoint(int& x, int& y, int width, int height);

} // namespace vemo
