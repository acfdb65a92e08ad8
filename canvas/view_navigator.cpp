#include "canvas/view_navigator.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "canvas/canvas_view.h"
#include "canvas/view_transform.h"
#include "core/rect.h"
#include "core/ui_utils.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

// Width of the rulers along the top and left edges, before the UI scale.
constexpr int kRulerSize = 20;

} // namespace

CViewNavigator::CViewNavigator(CCanvasView* view) : m_view(view) {}

void CViewNavigator::clampToDocument(double& x, double& y) const
{
    const CMangaDoc* doc = m_view->document();
    const double w = doc ? doc->width() : 0.0, h = doc ? doc->height() : 0.0;
    x = std::clamp(x, 0.0, w);
    y = std::clamp(y, 0.0, h);
}

void CViewNavigator::resizeView(int width, int height)
{
    m_view->resize(width, height);
    m_view->updateScrollBars();
}

void CViewNavigator::centerOn(double x, double y)
{
    m_view->centerOn(x, y);
    m_view->updateView();
}

void CViewNavigator::zoomAt(double x, double y, int sx, int sy)
{
    m_view->zoomAt(x, y, sx, sy);
    TViewUpdateOptions options = viewOptionsDefault();
    options.flags[kUpdateRotating] = 1;
    m_view->updateWithOptions(options);
}

void CViewNavigator::zoomAtQuick(double x, double y, int sx, int sy)
{
    m_view->zoomAt(x, y, sx, sy);
    m_view->updateView();
}

template <class F>
void CViewNavigator::zoomAboutCentre(F&& changeZoom)
{
    TPointD c = m_view->viewCenterOnCanvas();
    clampToDocument(c.x, c.y);
    changeZoom(*m_view->transform());
    m_view->centerOn(c.x, c.y);
    m_view->updateView();
}

template <class F>
void CViewNavigator::zoomAboutPoint(int sx, int sy, F&& changeZoom)
{
    TPointD c = m_view->screenToCanvas(sx, sy);
    clampToDocument(c.x, c.y);
    changeZoom(*m_view->transform());
    m_view->zoomAt(c.x, c.y, sx, sy);
    m_view->updateView();
}

void CViewNavigator::zoomIn()
{
    zoomAboutCentre([](CViewTransform& t) { t.stepZoomIn(); });
}

void CViewNavigator::zoomOut()
{
    zoomAboutCentre([](CViewTransform& t) { t.stepZoomOut(); });
}

void CViewNavigator::zoomInAt(int sx, int sy)
{
    if (m_view->settings().zoomAboutCentre)
        zoomIn();
    else
        zoomAboutPoint(sx, sy, [](CViewTransform& t) { t.stepZoomIn(); });
}

void CViewNavigator::zoomOutAt(int sx, int sy)
{
    if (m_view->settings().zoomAboutCentre)
        zoomOut();
    else
        zoomAboutPoint(sx, sy, [](CViewTransform& t) { t.stepZoomOut(); });
}

void CViewNavigator::setZoom(double zoom)
{
    zoomAboutCentre([zoom](CViewTransform& t) { t.setZoom(zoom); });
}

void CViewNavigator::fitToWindow()
{
    const CMangaDoc* doc = m_view->document();
    if (!doc)
        return;
    const bool rulers = m_view->settings().showRulers != 0;
    const int ruler = scaleUi(kRulerSize);
    double a = m_view->width(), b = m_view->height();
    if (rulers) {
        a -= ruler;
        b -= ruler;
    }
    if (a < 10 || b < 10)
        return;
    CViewTransform& t = *m_view->transform();
    double w = doc->width(), h = doc->height();
    if (t.rotation() != 0.0) {
        double ew = 0.0, eh = 0.0;
        rotatedExtent(w, h, t.rotation(), ew, eh);
        w = int(ew + 1.0);
        h = int(eh + 1.0);
    }
    if (w <= 0 || h <= 0)
        return;
    t.setZoom(std::min(a / w, b / h) * 0.99);
    m_view->centerCanvas();
    if (rulers)
        t.scrollBy(ruler / 2, ruler / 2);
}

void CViewNavigator::setRotation(double angle, bool plainUpdate)
{
    CViewTransform& t = *m_view->transform();
    const double before = t.rotation();
    double a = angle;
    if (a < 0.0)
        a += CViewTransform::kTwoPi;
    if (a >= CViewTransform::kTwoPi)
        a -= CViewTransform::kTwoPi;
    t.setRotation(a);
    // The canvas point at the view centre depends only on scroll and zoom:
    // turning needs no scroll correction.
    if (before != 0.0 && t.rotation() != 0.0 && !plainUpdate)
        m_view->updateViewAfterRotation();
    else
        m_view->updateView();
}

void CViewNavigator::rotateBy(double delta)
{
    setRotation(m_view->transform()->rotation() + delta, false);
}

void CViewNavigator::resetRotation()
{
    m_view->transform()->setRotation(0.0);
    m_view->transform()->setMirrored(false);
    m_view->updateView();
}

void CViewNavigator::toggleMirror()
{
    CViewTransform& t = *m_view->transform();
    t.setMirrored(!t.isMirrored());
    m_view->updateView();
}

bool CViewNavigator::drawSelectionOutline(int /*phase*/, int /*x*/, int /*y*/, bool /*force*/)
{
    return false;
}

} // namespace vemo
