// How one canvas view looks at its document: the scroll offset, the zoom,
// the rotation and the mirror, and the mappings between canvas and screen
// that follow from them.
//
// With D the document size, V the view size and R(a) the rotation by a, a
// canvas point p goes to the screen as
//     v = (p - D/2) * zoom + scroll,  w = R(-rotation) v,
//     screen = (mirrorX * w.x, mirrorY * w.y) + V/2,
// and back by the exact inverse. The fast mappings leave rotation and
// mirror out; they are for views where isTransformed() is false.
//
// The sizes and the zoom step list are read from the owning view (its
// document's size, its own size and the canvas settings' steps) at every
// call. A transform without a view (off-screen renders, tests) reads the
// values given to setDocumentSize, setViewSize and setZoomSteps; without
// steps it uses the settings' base list.
//
// A view's transform is used from the view's thread; nothing here locks.
#pragma once

#include <vector>

namespace vemo {

class CCanvasView;

class CViewTransform {
public:
    static constexpr double kTwoPi = 6.283185307179586;

    // The owning view (not owned; may be null). Scroll (0, 0), zoom 1, no
    // rotation, no mirror.
    explicit CViewTransform(CCanvasView* view = nullptr);
    ~CViewTransform() = default;
    CViewTransform(const CViewTransform&) = delete;
    CViewTransform& operator=(const CViewTransform&) = delete;

    CCanvasView* view() const { return m_view; }

    // Scroll, zoom, rotation and both mirror factors; the view and the sizes
    // stay.
    void copyFrom(const CViewTransform& other);

    // ---- Zoom

    double zoom() const { return m_zoom; }
    // z clamped to the first and last zoom step (a NaN reads as the first).
    void setZoom(double z);
    // The last step below z, or the step equal to z (exact set); step 0 and
    // not exact when z lies below every step. Returns that step.
    double findZoomStep(double z, int& index, bool& exact) const;
    // Step i; the first for i < 0, the last for i past the end.
    double zoomStep(int i) const;
    int zoomStepCount() const { return int(zoomSteps().size()); }
    // The next step above (below) the zoom; at the end of the list it stays.
    void stepZoomIn();
    void stepZoomOut();

    // ---- Scroll: the document centre relative to the view centre, in
    // zoomed, unrotated, unmirrored screen pixels.

    double scrollX() const { return m_scrollX; }
    double scrollY() const { return m_scrollY; }
    void setScroll(double x, double y)
    {
        m_scrollX = x;
        m_scrollY = y;
    }
    void scrollBy(double dx, double dy)
    {
        m_scrollX += dx;
        m_scrollY += dy;
    }
    // A screen-space delta, turned back through mirror and rotation, so
    // that the content follows the pointer.
    void scrollByScreen(double dx, double dy);
    // Below zoom 1 the scroll is truncated toward zero to whole numbers.
    void snapScroll();

    // ---- Rotation and mirror

    double rotation() const { return m_rotation; }
    // Wrapped into [0, 2 pi] (2 pi itself is kept; 4 pi gives 0).
    void setRotation(double angle) { m_rotation = wrapAngle(angle); }
    void rotateBy(double delta) { m_rotation = wrapAngle(m_rotation + delta); }
    // The rotation wrap as a rule: a negative angle is raised by whole turns
    // past 0, then one above 2 pi is lowered by whole turns to [0, 2 pi].
    static double wrapAngle(double a);

    double mirrorX() const { return m_mirrorX; } // +1, or -1 while mirrored
    double mirrorY() const { return m_mirrorY; } // always +1 in the program
    bool isMirrored() const { return m_mirrorX != 1.0; }
    void setMirrored(bool on) { m_mirrorX = on ? -1.0 : 1.0; }
    // Rotated or mirrored (a NaN factor counts as mirrored).
    bool isTransformed() const
    {
        return m_rotation != 0.0 || m_mirrorX != 1.0 || m_mirrorY != 1.0;
    }

    // ---- Mappings

    // Without rotation and mirror.
    void canvasToScreenFast(double x, double y, double& sx, double& sy) const;
    void screenToCanvasFast(double sx, double sy, double& x, double& y) const;
    // With rotation and mirror; the fast forms when not transformed.
    void canvasToScreen(double x, double y, double& sx, double& sy) const;
    void screenToCanvas(double sx, double sy, double& x, double& y) const;
    // x = offsetX * zoom, plus originX when originX < 0; y likewise.
    void scaleOffset(double originX, double originY, double offsetX, double offsetY, double& x,
                     double& y) const;
    // scaleOffset with the scroll offset as the origin.
    void scaleOffsetByScroll(double offsetX, double offsetY, double& x, double& y) const
    {
        scaleOffset(m_scrollX, m_scrollY, offsetX, offsetY, x, y);
    }

    // ---- Sizes for a transform without a view (ignored while it has one)

    void setDocumentSize(int w, int h)
    {
        m_docWidth = w;
        m_docHeight = h;
    }
    void setViewSize(int w, int h)
    {
        m_viewWidth = w;
        m_viewHeight = h;
    }
    // The steps (not owned, ascending, not empty; must outlive the
    // transform); null returns to the base list.
    void setZoomSteps(const std::vector<double>* steps) { m_zoomSteps = steps; }

    // The sizes the mappings use now, halved (the integer times 0.5).
    double halfDocumentWidth() const;
    double halfDocumentHeight() const;
    double halfViewWidth() const;
    double halfViewHeight() const;

private:
    CCanvasView* m_view = nullptr; // not owned
    double m_scrollX = 0.0;
    double m_scrollY = 0.0;
    double m_zoom = 1.0;
    double m_rotation = 0.0;
    double m_mirrorX = 1.0;
    double m_mirrorY = 1.0;
    int m_docWidth = 0;
    int m_docHeight = 0;
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    const std::vector<double>* m_zoomSteps = nullptr; // not owned

    const std::vector<double>& zoomSteps() const;
};

// The mipmap level a zoom is composed at and the zoom left to apply.
struct TMipLevel {
    double scale = 1.0;         // 1 for level 0, 2^-level for levels 1..9
    double residualZoom = 1.0;  // zoom / scale
    int level = 0;              // 0..9, or -1 below every level

    TMipLevel() = default;
    explicit TMipLevel(const CViewTransform& transform) : TMipLevel(transform.zoom()) {}
    explicit TMipLevel(double zoom);
};

} // namespace vemo
