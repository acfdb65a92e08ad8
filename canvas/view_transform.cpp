/*
 * Turns canvas points into screen points and back, and changes the zoom, scroll and angle those
 * mappings depend on. Sizes and zoom steps are fetched through small helpers on each use, so a
 * resized view or document takes effect in the next mapping without any notification. The zoom
 * functions share one step list, and the two mapping directions must stay exact inverses, so a
 * change of order or sign in one needs its mirror image in the other. The mip level is worked out
 * from the zoom value alone.
 */
#include "canvas/view_transform.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "canvas/canvas_view.h"

#include <cmath>

namespace vemo {

namespace {

// The list a transform steps through when nobody gave it one.
const std::vector<double>& baseZoomSteps()
{
    // Built on the first call and kept for the life of the program, so callers may hold the
    // returned reference.
    static const std::vector<double> steps = CCanvasSettings().zoomSteps;
    return steps;
}

// What the transform reads from its view.
const std::vector<double>* viewZoomSteps(const CCanvasView& view)
{
    return &view.settings().zoomSteps;
}
int viewDocumentWidth(const CCanvasView& view)
{
    // Without a document the size is 0, so canvas point (0, 0) maps to the view centre plus the
    // scroll.
    return view.document() ? view.document()->width() : 0;
}
int viewDocumentHeight(const CCanvasView& view)
{
    return view.document() ? view.document()->height() : 0;
}
int viewWidth(const CCanvasView& view) { return view.width(); }
int viewHeight(const CCanvasView& view) { return view.height(); }

} // namespace

CViewTransform::CViewTransform(CCanvasView* view) : m_view(view) {}

// Values are taken as they stand: the zoom is not clamped to this transform's own steps, nor the
// angle wrapped again.
void CViewTransform::copyFrom(const CViewTransform& other)
{
    m_scrollX = other.m_scrollX;
    m_scrollY = other.m_scrollY;
    m_zoom = other.m_zoom;
    m_rotation = other.m_rotation;
    m_mirrorX = other.m_mirrorX;
    m_mirrorY = other.m_mirrorY;
}

const std::vector<double>& CViewTransform::zoomSteps() const
{
    const std::vector<double>* steps = m_zoomSteps;
    if (m_view) {
        if (const std::vector<double>* s = viewZoomSteps(*m_view))
            steps = s;
    }
    // An empty list counts as none, because callers use front() and back() without a check. With a
    // view, its settings override the list given to setZoomSteps.
    return steps && !steps->empty() ? *steps : baseZoomSteps();
}

double CViewTransform::halfDocumentWidth() const
{
    return (m_view ? viewDocumentWidth(*m_view) : m_docWidth) * 0.5;
}

double CViewTransform::halfDocumentHeight() const
{
    return (m_view ? viewDocumentHeight(*m_view) : m_docHeight) * 0.5;
}

double CViewTransform::halfViewWidth() const
{
    return (m_view ? viewWidth(*m_view) : m_viewWidth) * 0.5;
}

double CViewTransform::halfViewHeight() const
{
    return (m_view ? viewHeight(*m_view) : m_viewHeight) * 0.5;
}

// ---- Zoom

void CViewTransform::setZoom(double z)
{
    const std::vector<double>& steps = zoomSteps();
    const double lo = steps.front(), hi = steps.back();
    // Every comparison with a NaN is false, so the negated test catches it where z < lo would let
    // it through.
    if (!(z >= lo)) // also a NaN
        z = lo;
    if (z > hi)
        z = hi;
    m_zoom = z;
}

double CViewTransform::findZoomStep(double z, int& index, bool& exact) const
{
    const std::vector<double>& steps = zoomSteps();
    index = 0;
    exact = false;
    double result = steps.front();
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] == z) {
            index = int(i);
            exact = true;
            return steps[i];
        }
        // There is no early exit: in an ascending list the last smaller step wins. With steps 0.5,
        // 1, 2 and z = 1.5 the result is index 1, not exact.
        if (z > steps[i]) {
            index = int(i);
            result = steps[i];
        }
    }
    return result;
}

double CViewTransform::zoomStep(int i) const
{
    const std::vector<double>& steps = zoomSteps();
    // Tested before the cast, since -1 as size_t would be huge and select the last step.
    if (i < 0)
        return steps.front();
    if (size_t(i) >= steps.size())
        return steps.back();
    return steps[size_t(i)];
}

void CViewTransform::stepZoomIn()
{
    int index = 0;
    bool exact = false;
    (void)findZoomStep(m_zoom, index, exact);
    m_zoom = zoomStep(index + 1);
}

void CViewTransform::stepZoomOut()
{
    int index = 0;
    bool exact = false;
    (void)findZoomStep(m_zoom, index, exact);
    // Between steps, index already names the step below: with 0.5, 1, 2 a zoom of 1.5 goes to 1,
    // while exactly 1 goes to 0.5.
    m_zoom = zoomStep(exact ? index - 1 : index);
}

// ---- Scroll

void CViewTransform::scrollByScreen(double dx, double dy)
{
    // Mirror first, then rotation, the reverse of canvasToScreen. At a quarter turn, a drag of
    // (10, 0) adds (0, 10) to the scroll, which the mapping shows as (10, 0) again.
    const double a = dx * m_mirrorX;
    const double b = dy * m_mirrorY;
    const double c = std::cos(m_rotation), s = std::sin(m_rotation);
    m_scrollX += a * c - b * s;
    m_scrollY += a * s + b * c;
}

void CViewTransform::snapScroll()
{
    if (m_zoom < 1.0) {
        m_scrollX = std::trunc(m_scrollX);
        m_scrollY = std::trunc(m_scrollY);
    }
}

// ---- Rotation

double CViewTransform::wrapAngle(double a)
{
    // Adds one turn more than the whole turns in -a: -pi/2 becomes 3pi/2, and -2pi becomes 2pi.
    if (a < 0.0)
        a = a + (std::trunc(-a / kTwoPi) + 1.0) * kTwoPi;
    if (a > kTwoPi)
        a = a - (std::trunc((a - kTwoPi) / kTwoPi) + 1.0) * kTwoPi;
    return a;
}

// ---- Mappings

void CViewTransform::canvasToScreenFast(double x, double y, double& sx, double& sy) const
{
    sx = halfViewWidth() + m_scrollX + (x - halfDocumentWidth()) * m_zoom;
    sy = halfViewHeight() + m_scrollY + (y - halfDocumentHeight()) * m_zoom;
}

void CViewTransform::screenToCanvasFast(double sx, double sy, double& x, double& y) const
{
    x = halfDocumentWidth() + (sx - halfViewWidth() - m_scrollX) / m_zoom;
    y = halfDocumentHeight() + (sy - halfViewHeight() - m_scrollY) / m_zoom;
}

void CViewTransform::canvasToScreen(double x, double y, double& sx, double& sy) const
{
    if (!isTransformed()) {
        canvasToScreenFast(x, y, sx, sy);
        return;
    }
    // The scroll is added before the rotation, so the picture turns about the view centre,
    // whatever the scroll.
    const double vx = (x - halfDocumentWidth()) * m_zoom + m_scrollX;
    const double vy = (y - halfDocumentHeight()) * m_zoom + m_scrollY;
    // w = R(-rotation) v
    const double c = std::cos(m_rotation), s = std::sin(m_rotation);
    const double wx = vx * c + vy * s;
    const double wy = -vx * s + vy * c;
    sx = m_mirrorX * wx + halfViewWidth();
    sy = m_mirrorY * wy + halfViewHeight();
}

void CViewTransform::screenToCanvas(double sx, double sy, double& x, double& y) const
{
    if (!isTransformed()) {
        screenToCanvasFast(sx, sy, x, y);
        return;
    }
    // The mirror factors are +1 or -1, so multiplying again undoes them.
    const double wx = m_mirrorX * (sx - halfViewWidth());
    const double wy = m_mirrorY * (sy - halfViewHeight());
    // v = R(rotation) w
    const double c = std::cos(m_rotation), s = std::sin(m_rotation);
    const double vx = wx * c - wy * s;
    const double vy = wx * s + wy * c;
    x = halfDocumentWidth() + (vx - m_scrollX) / m_zoom;
    y = halfDocumentHeight() + (vy - m_scrollY) / m_zoom;
}

void CViewTransform::scaleOffset(double originX, double originY, double offsetX, double offsetY,
                                 double& x, double& y) const
{
    x = offsetX * m_zoom;
    y = offsetY * m_zoom;
    // Only a negative origin shifts the result: offset 100 at zoom 0.5 gives 20 for origin -30,
    // but 50 for origin 30.
    if (originX < 0.0)
        x += originX;
    if (originY < 0.0)
        y += originY;
}

// ---- Mip level

TMipLevel::TMipLevel(double zoom)
{
    if (zoom > 0.5) {
        level = 0;
        residualZoom = zoom;
        return;
    }
    double t = 0.25;
    for (int i = 1; i <= 9; ++i, t *= 0.5) {
        // At level i, t is half the scale, so the residual zoom lies above 0.5 and at most 1. Zoom
        // 0.3 gives level 1, scale 0.5 and residual 0.6; exactly 0.5 gives level 1 and residual 1.
        if (zoom > t) {
            scale = std::ldexp(1.0, -i);
            residualZoom = zoom / scale;
            level = i;
            return;
        }
    }
    // Reached at zoom 1/1024 or less; scale and residualZoom keep their default of 1.
    level = -1;
}

} // namespace vemo
