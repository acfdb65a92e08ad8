/*
 * Moves, zooms and turns one canvas view, and composes the small picture of the document for a
 * navigator panel. The zoom operations share two templates: a canvas point is read and clamped,
 * the zoom is changed through a callback, and the point is put back at the view centre or under
 * the screen point before the view updates. The thumbnail remembers the document, sizes and level
 * of its last full pass. Its refresh compares them with the new values to choose between a full
 * pass and the changed tiles, then fits the affected rows into the final image.
 */
#include "canvas/view_navigator.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_select.h"
#include "canvas/canvas_view.h"
#include "canvas/view_compositor.h"
#include "canvas/transform_state.h"
#include "canvas/view_transform.h"
#include "core/rect.h"
#include "core/ui_utils.h"
#include "render/view_cache.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

// Width of the rulers along the top and left edges, before the UI scale.
constexpr int kRulerSize = 20;

} // namespace

CViewNavigator::CViewNavigator(CCanvasView* view) : m_view(view) {}

// Without a document both limits are 0, so the point collapses to (0, 0).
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
    // The centre must be read before changeZoom, which alters the mapping between screen and
    // canvas. A centre at x = -40 is clamped to 0, so the step ends centred on the canvas edge.
    TPointD c = m_view->viewCenterOnCanvas();
    clampToDocument(c.x, c.y);
    changeZoom(*m_view->transform());
    m_view->centerOn(c.x, c.y);
    m_view->updateView();
}

template <class F>
void CViewNavigator::zoomAboutPoint(int sx, int sy, F&& changeZoom)
{
    // Taken under the old zoom. Where the pointer is beside the document, the clamped point, not
    // the one under the pointer, ends up at (sx, sy).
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
    // Keeps the divisions below away from a view that is smaller than the rulers or nearly so.
    if (a < 10 || b < 10)
        return;
    CViewTransform& t = *m_view->transform();
    double w = doc->width(), h = doc->height();
    if (t.rotation() != 0.0) {
        double ew = 0.0, eh = 0.0;
        rotatedExtent(w, h, t.rotation(), ew, eh);
        // Lifts the turned extent to whole pixels: 100.3 becomes 101, and an exact 100 becomes 101
        // too.
        w = int(ew + 1.0);
        h = int(eh + 1.0);
    }
    if (w <= 0 || h <= 0)
        return;
    // The tighter axis decides, less one percent as a margin. A free area of 1000 by 800 and a
    // document of 2000 by 1000 give min(0.5, 0.8) * 0.99 = 0.495.
    t.setZoom(std::min(a / w, b / h) * 0.99);
    m_view->centerCanvas();
    if (rulers)
        t.scrollBy(ruler / 2, ruler / 2);
}

// One turn at most is added or taken, so angles from -2 pi up to, not including, 4 pi end in [0, 2
// pi). The second test also catches a tiny negative angle that rounds to exactly 2 pi when raised.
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

// Writes both values straight to the transform, so that the two changes cost a single view update.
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

bool CViewNavigator::drawSelectionOutline(int phase, int x, int y, bool force)
{
    CMangaDoc* doc = m_view->document();
    CMangaSelect* selection = doc ? doc->currentSelection() : nullptr;
    if (!selection || !selection->outline.hasOutline())
        return false;
    // The box shows where the selected pixels go; an outline where the
    // selection was would contradict it. Only the move tool's transform,
    // which just shifts, takes the outline along.
    const CTransformState* transform = m_view->transformState();
    if (transform && transform->isActive() && !transform->isMoving())
        return false;
    const CViewTransform& t = *m_view->transform();
    CSelectOutline& outline = selection->outline;
    // Prepared about the origin 0, 0; the position is given separately when the ants are drawn.
    outline.prepare(0, 0, -t.rotation(), t.zoom(), t.isMirrored());
    outline.setClip(0, 0, m_view->width(), m_view->height());
    // The mask's origin on the screen, moved by a pending selection drag.
    double sx = 0.0, sy = 0.0;
    t.canvasToScreen(double(x), double(y), sx, sy);
    // floor keeps the rounding the same left of and above the view: -0.5 goes to -1, where a plain
    // cast would give 0.
    m_view->drawSelectionAnts(outline, phase, int(std::floor(sx)), int(std::floor(sy)), force);
    return true;
}

// ---- The navigator's thumbnail

void CNavigatorThumbnail::clear()
{
    m_document = nullptr;
    // refresh computes levels from 0 to 10, so -1 matches none of them and forces a full pass.
    m_level = -1;
}

TRect CNavigatorThumbnail::refresh(CViewCompositor& compositor, int boxW, int boxH, bool force)
{
    CMangaDoc* doc = compositor.document();
    if (!doc || boxW <= 0 || boxH <= 0 || doc->width() <= 0 || doc->height() <= 0) {
        clear();
        (void)m_image.resize(std::max(1, boxW), std::max(1, boxH));
        m_image.fill(0);
        return TRect();
    }
    const int dw = doc->width();
    const int dh = doc->height();
    const TRect fitted = fitAspect(boxW, boxH, dw, dh);
    const int tw = std::max(1, fitted.width);
    const int th = std::max(1, fitted.height);
    // The deepest level still at least as large as the thumbnail.
    int level = 0;
    // For a document of 4000 by 3000 and a thumbnail of 200 by 150, level 4 gives 250 by 187 and
    // still fits; level 5 would give 125 across, so the loop stops at 4.
    while (level < 10 && (dw >> (level + 1)) >= tw && (dh >> (level + 1)) >= th)
        ++level;
    // Rounded up so that a partly covered last pixel is kept: 3000 rows at level 4 make 188, not
    // 187.
    const int rw = std::max(1, (dw + (1 << level) - 1) >> level);
    const int rh = std::max(1, (dh + (1 << level) - 1) >> level);

    CViewCache* cache = doc->viewCache();
    // The image size is compared as well, because the branch for an empty document leaves m_image
    // at the size of the box.
    const bool whole = force || doc != m_document || dw != m_docWidth || dh != m_docHeight ||
                       boxW != m_boxWidth || boxH != m_boxHeight || level != m_level ||
                       m_image.width != tw || m_image.height != th;
    TRect part;
    if (whole) {
        // A failed allocation returns before the change rectangle is emptied and clears the state,
        // so the next call tries a full pass again.
        if (!m_reduced.resize(rw, rh) || !m_image.resize(tw, th)) {
            clear();
            return TRect();
        }
        m_document = doc;
        m_docWidth = dw;
        m_docHeight = dh;
        m_boxWidth = boxW;
        m_boxHeight = boxH;
        m_level = level;
        part = TRect(0, 0, dw, dh);
    } else if (cache) {
        part = cache->changeRect();
        part.setIntersection(part, TRect(0, 0, dw, dh));
    }
    if (cache)
        cache->changeRect() = TRect();
    if (part.width <= 0 || part.height <= 0)
        return TRect();
    composeTiles(compositor, part);
    // The fitted rows that read any of the composed level rows.
    const int ly0 = part.y >> level;
    const int ly1 = (part.y + part.height + (1 << level) - 1) >> level;
    // With 188 level rows and 150 thumbnail rows, changed level rows 10 to 12 refit rows 7 to 11;
    // the spare row covers the rounding of the source ranges.
    fitRows(int(int64_t(ly0) * th / rh), std::min(th, int((int64_t(ly1) * th + rh - 1) / rh) + 1));
    return part;
}

// part must be non-empty and inside the document, as the tile indices come from truncating
// division.
void CNavigatorThumbnail::composeTiles(CViewCompositor& compositor, const TRect& part)
{
    constexpr int kTile = 128;
    const int span = kTile << m_level; // canvas pixels of one level tile
    const double scale = 1.0 / double(1 << m_level);
    if (m_tile.width != kTile || m_tile.height != kTile)
        if (!m_tile.resize(kTile, kTile))
            return;
    // Tiles are composed whole. At level 4 the span is 2048, so x = 2000 with width 100 touches
    // tiles 0 and 1; the -1 keeps a part ending on a boundary out of the next tile.
    const int c0 = part.x / span, c1 = (part.x + part.width - 1) / span;
    const int r0 = part.y / span, r1 = (part.y + part.height - 1) / span;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            compositor.renderTile(m_tile, TRect(c * span, r * span, span, span), m_level, scale, -1);
            (void)m_reduced.paste(c * kTile, r * kTile, m_tile);
        }
}

void CNavigatorThumbnail::fitRows(int y0, int y1)
{
    // An area average over the level pixels each thumbnail pixel covers
    // (one or two per axis, as the level is chosen).
    const int tw = m_image.width, th = m_image.height;
    const int rw = m_reduced.width, rh = m_reduced.height;
    for (int y = std::max(0, y0); y < std::min(th, y1); ++y) {
        const int sy0 = int(int64_t(y) * rh / th);
        // At least one source row, so n below cannot be 0. The products are 64-bit because row
        // times size may exceed an int.
        const int sy1 = std::max(sy0 + 1, int(int64_t(y + 1) * rh / th));
        uint32_t* out = m_image.pixelPtr(0, y);
        for (int x = 0; x < tw; ++x) {
            const int sx0 = int(int64_t(x) * rw / tw);
            // From 250 level pixels to 200, x = 3 averages pixels 3 and 4, while x = 0 takes pixel
            // 0 alone.
            const int sx1 = std::max(sx0 + 1, int(int64_t(x + 1) * rw / tw));
            uint32_t sum[4] = {0, 0, 0, 0};
            int n = 0;
            for (int sy = sy0; sy < sy1; ++sy) {
                const uint32_t* in = m_reduced.pixelPtr(0, sy);
                for (int sx = sx0; sx < sx1; ++sx, ++n)
                    for (int ch = 0; ch < 4; ++ch)
                        sum[ch] += (in[sx] >> (8 * ch)) & 0xFF;
            }
            uint32_t v = 0;
            // Adding n / 2 rounds to nearest: a sum of 5 over 2 pixels gives 3.
            for (int ch = 0; ch < 4; ++ch)
                v |= ((sum[ch] + uint32_t(n / 2)) / uint32_t(n)) << (8 * ch);
            out[x] = v;
        }
    }
}

} // namespace vemo
