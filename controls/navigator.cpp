/*
 * Shows the canvas as a centred thumbnail with the visible part marked, and turns drags on it into
 * moves and zooms of the view. update sizes the buffer and refreshes the thumbnail, and paint then
 * lays thumbnail and mark into that buffer. A press stores the start values and runs the first
 * mouseMove itself; each move that acts changes the view first and repaints last, so the mark
 * shows the new position.
 */
#include "controls/navigator.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "canvas/view_transform.h"
#include "core/ui_utils.h"
#include "draw/lines.h"
#include "image/ui_paint.h"

#include <cmath>

namespace vemo {

namespace {

constexpr uint32_t kMarkRed = 0xFFFF0000u;
constexpr uint32_t kMarkWhite = 0xFFFFFFFFu;

} // namespace

TRect CNavigator::update(CCanvasView* view, int width, int height, bool force)
{
    (void)m_overview.resize(std::max(1, width), std::max(1, height));
    if (!view || !view->document() || !view->compositor()) {
        m_thumbnail.clear();
        return TRect();
    }
    // The stored pointer is compared, never dereferenced, so it may outlive its view. A different
    // view forces a full refresh.
    const bool again = force || view != m_cachedView;
    m_cachedView = view;
    CDocumentWriteLocker lock(view->documentLock());
    return m_thumbnail.refresh(*view->compositor(), m_overview.width, m_overview.height, again);
}

void CNavigator::thumbnailOffset(const CCanvasView* view, int& ox, int& oy) const
{
    ox = oy = 0;
    if (!view)
        return;
    const CImage32& t = m_thumbnail.image();
    ox = m_overview.width / 2 - t.width / 2;
    oy = m_overview.height / 2 - t.height / 2;
}

void CNavigator::overviewToCanvas(const CCanvasView* view, int x, int y, double& cx, double& cy) const
{
    cx = cy = 0.0;
    const CMangaDoc* doc = view ? view->document() : nullptr;
    const CImage32& t = m_thumbnail.image();
    if (!doc || doc->width() <= 0 || doc->height() <= 0 || t.width <= 0 || t.height <= 0)
        return;
    int ox = 0, oy = 0;
    thumbnailOffset(view, ox, oy);
    // Undoes the centring, then the thumbnail's scale. With a 2000 pixel wide canvas, a 200 pixel
    // thumbnail and ox 10, x 60 gives 50 / 0.1 = 500. Points beside the thumbnail give coordinates
    // outside the canvas; nothing clamps them here.
    cx = double(x - ox) / (double(t.width) / doc->width());
    cy = double(y - oy) / (double(t.height) / doc->height());
}

void CNavigator::paint(CCanvasView* view)
{
    m_overview.fill(themeListBorder());
    const CMangaDoc* doc = view ? view->document() : nullptr;
    // markView dereferences the document, so this return has to stay ahead of it.
    if (!doc || doc->isBusy() || m_thumbnail.level() < 0)
        return;
    int ox = 0, oy = 0;
    thumbnailOffset(view, ox, oy);
    (void)m_overview.paste(ox, oy, m_thumbnail.image());
    markView(*view, ox, oy);
}

void CNavigator::markView(const CCanvasView& view, int ox, int oy)
{
    const CMangaDoc& doc = *view.document();
    const CImage32& t = m_thumbnail.image();
    const double sx = double(t.width) / doc.width();
    const double sy = double(t.height) / doc.height();
    const CViewTransform* vt = view.transform();
    const double z = vt ? vt->zoom() : 1.0;
    const double angle = vt ? vt->rotation() : 0.0;
    const double vw = view.width(), vh = view.height();
    const TPointD c = view.screenToCanvas(vw / 2, vh / 2);
    if (angle == 0.0) {
        // Half the view, in canvas pixels, is taken from its centre before scaling. With sx 0.1,
        // an 800 pixel wide view at zoom 2 and centre x 1000, left is (1000 - 200) * 0.1 = 80 and
        // w is 40.
        const int left = int((c.x - (vw / 2) / z) * sx);
        const int top = int((c.y - (vh / 2) / z) * sy);
        const int w = int(sx * vw / z);
        const int h = int(sy * vh / z);
        drawRectOutline(m_overview, ox + left, oy + top, w, h, kMarkRed, 255);
        drawRectOutline(m_overview, ox + left + 1, oy + top + 1, w - 2, h - 2, kMarkRed, 255);
        drawRectOutline(m_overview, ox + left + 2, oy + top + 2, w - 4, h - 4, kMarkWhite, 96);
        return;
    }
    const double a = (vw / z) / 2, b = (vh / z) / 2;
    const double corners[4][2] = {{-a, -b}, {a, -b}, {a, b}, {-a, b}};
    TPointD p[4];
    for (int i = 0; i < 4; ++i) {
        // The corners turn in canvas units around the view centre and are scaled afterwards, so
        // slightly different sx and sy cannot skew the rotation itself.
        const double x = corners[i][0] * std::cos(angle) - corners[i][1] * std::sin(angle);
        const double y = corners[i][0] * std::sin(angle) + corners[i][1] * std::cos(angle);
        p[i] = TPointD{ox + sx * (x + c.x), oy + sy * (y + c.y)};
    }
    // The white lines go first, one pixel right and down, so that the red ones lie on top of them.
    for (int pass = 0; pass < 2; ++pass) {
        const double d = pass == 0 ? 1.0 : 0.0;
        for (int i = 0; i < 4; ++i) {
            const TPointD& u = p[i];
            const TPointD& v = p[(i + 1) % 4];
            (void)drawDoubleLineAA(m_overview, u.x + d, u.y + d, v.x + d, v.y + d,
                                   pass == 0 ? kMarkWhite : kMarkRed, 255);
        }
    }
}

void CNavigator::mousePress(CCanvasView* view, int x, int y, int button, bool zoomChord)
{
    m_dragging = true;
    if (!view)
        return;
    const TPointD c = view->viewCenterOnCanvas();
    m_startCenterX = int(c.x);
    m_startCenterY = int(c.y);
    // Set before the mouseMove below: a zoom drag then starts with a distance of 0 and a factor of
    // 1, while a plain left press centres the view at once.
    m_lastX = x;
    m_lastY = y;
    mouseMove(view, x, y, button, zoomChord);
}

void CNavigator::mouseMove(CCanvasView* view, int x, int y, int button, bool zoomChord)
{
    if (!view || !m_dragging || !view->navigator() || !view->transform())
        return;
    CViewNavigator& nav = *view->navigator();
    if (button == kButtonLeft && !zoomChord) {
        double cx = 0.0, cy = 0.0;
        overviewToCanvas(view, x, y, cx, cy);
        nav.centerOn(cx, cy);
    } else {
        const bool horizontal = view->settings().zoomDragAxis != 0;
        const int d = horizontal ? m_lastX - x : m_lastY - y;
        // The distance is counted from the previous event, so the factors multiply up over a drag.
        // Ten pixels right, or down on the vertical axis, give d = -10 and a factor of 1.1; ten
        // the other way give 0.9.
        nav.setZoom(view->transform()->zoom() * (1.0 - d / 100.0));
        // Centring again on the point stored at the press keeps the zoom from drifting away from
        // it.
        nav.centerOn(m_startCenterX, m_startCenterY);
        m_lastX = x;
        m_lastY = y;
    }
    view->syncScrollBars();
    paint(view);
}

void CNavigator::mouseRelease(CCanvasView* view)
{
    m_dragging = false;
    if (view && view->navigator())
        view->navigator()->setDragging(false);
}

} // namespace vemo
