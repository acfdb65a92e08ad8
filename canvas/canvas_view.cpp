/*
 * Maps points between document and window pixels, sizes the buffers the window is painted from,
 * and lets one thread hold the document lock repeatedly. The scroll offset ties the navigation
 * together: it is measured in zoomed pixels from the document's centre, before rotation and
 * mirroring. Centring, zooming at a point and the scroll bars change that offset, and both mapping
 * directions read it back. A missing document counts as 0 by 0 pixels with default settings, so
 * the mappings still work without one. Nothing here renders by itself except through the history's
 * adapter, so callers draw after a resize or a scroll.
 */
#include "canvas/canvas_view.h"
#include "canvas/view_overlay.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "canvas/filter_preview.h"
#include "canvas/screen_tile_cache.h"
#include "canvas/transform_state.h"
#include "canvas/view_compositor.h"
#include "canvas/view_navigator.h"
#include "render/view_cache.h"
#include "canvas/view_transform.h"
#include "core/invariant.h"
#include "core/key_state.h"
#include "core/numeric.h"

#include <QPainter>

#include <cmath>


namespace vemo {

// ---- The history's view

// Undo and redo invalidate only the document's caches before they ask for
// an area; the screen tiles of the area must go too, or the render would
// show the cached picture from before the undo.
class CCanvasView::CHistoryAdapter : public CHistoryView {
public:
    explicit CHistoryAdapter(CCanvasView& view) : m_view(view) {}

    void centerCanvas() override { m_view.centerCanvas(); }
    void invalidateAll() override { m_view.invalidateAll(); }
    void updateArea(int x, int y, int width, int height,
                    const TViewUpdateOptions& options) override
    {
        m_view.invalidateRegion(x, y, width, height);
        m_view.updateArea(x, y, width, height, options);
    }
    void updateView() override { m_view.updateView(); }

private:
    CCanvasView& m_view;
};

// ---- Panels

void TViewPanel::activate()
{
    if (action)
        action(*this);
    else if (callback)
        callback(value);
}

// ---- Locks

bool CDocumentLock::lockForRead()
{
    // The shared mutex is not recursive: asking for its shared side while this thread holds the
    // exclusive one is undefined behaviour. The false result tells the caller's locker to skip its
    // unlock.
    if (isWriteLockedByCurrentThread())
        return false;
    m_lock.lock_shared();
    return true;
}

void CDocumentLock::lockForWrite()
{
    if (isWriteLockedByCurrentThread()) {
        ++m_writeDepth;
        return;
    }
    m_lock.lock();
    // Relaxed order is enough, because a thread only asks whether the stored id is its own, and
    // only that thread ever stores it. The depth is plain data guarded by the lock itself.
    m_writer.store(QThread::currentThreadId(), std::memory_order_relaxed);
    m_writeDepth = 1;
}

void CDocumentLock::unlockWrite()
{
    VEMO_ASSERT(isWriteLockedByCurrentThread());
    // Two nested lockForWrite calls make the depth 2; the first unlock leaves 1 and keeps the
    // lock, the second reaches 0 and releases it.
    if (--m_writeDepth > 0)
        return;
    // Cleared before the release: afterwards the next writer may already have stored its id, which
    // this store would wipe out.
    m_writer.store(nullptr, std::memory_order_relaxed);
    m_lock.unlock();
}

// ---- Angle snapping

void snapAngle45(double ax, double ay, double& bx, double& by)
{
    const double dx = bx - ax, dy = by - ay;
    const double angle = radToDeg(safeAtan2(dy, dx));
    const double squared = dx * dx + dy * dy;
    const double length = squared > 0.0 ? std::sqrt(squared) : 0.0;
    // The 5 degree windows lie 45 degrees apart, so at most one direction matches and the first
    // hit can end the loop. With a at (0, 0) and b at (100, 3) the angle is about 1.7 degrees, so
    // b becomes about (100.04, 0).
    for (int k = -360; k <= 360; k += 45) {
        if (std::fabs(angle - k) < 5.0) {
            const double r = degToRad(k);
            bx = ax + length * std::cos(r);
            by = ay + length * std::sin(r);
            return;
        }
    }
}

// ---- Construction and buffers

CCanvasView::CCanvasView(CMangaDoc* document) : m_document(document)
{
    m_transform = std::make_unique<CViewTransform>(this);
    m_transformState = std::make_unique<CTransformState>(this);
    m_transformStateUsed = m_transformState.get();
    m_compositor = std::make_unique<CViewCompositor>(this);
    m_filterPreview = std::make_unique<CFilterPreview>(this);
    m_navigator = std::make_unique<CViewNavigator>(this);
    m_tileCache = std::make_unique<CScreenTileCache>(this);
    m_overlayPainter = std::make_unique<CViewOverlay>(this);
    m_historyView = std::make_unique<CHistoryAdapter>(*this);
    // Changes logged before this view existed count as read, since no tile of it can predate them.
    if (m_document && m_document->viewCache())
        m_changesSeen = m_document->viewCache()->changeSerial();
    m_overlay.fill(0);
    m_backBuffer.fill(settings().viewBackground);
    m_screen.fill(settings().viewBackground);
    m_screenCopy.fill(settings().viewBackground);
}

CCanvasView::~CCanvasView()
{
    // The companions first: they point back at the view.
    m_historyView.reset();
    m_navigator.reset();
    m_filterPreview.reset();
    m_compositor.reset();
    m_transformState.reset();
    m_tileCache.reset();
    m_transform.reset();
    CDirtyListLocker lock(m_dirtyMutex);
    m_dirtyList.clear();
}

const CCanvasSettings& CCanvasView::settings() const
{
    // A static, because a reference is handed out and has to outlive the call; views without
    // document settings share this one object.
    static const CCanvasSettings defaults;
    if (m_document && m_document->canvasSettings())
        return *m_document->canvasSettings();
    return defaults;
}

void CCanvasView::resize(int w, int h)
{
    raiseImageSize(w, h);
    m_overlayPainter->resize(w, h);
    // Worked out before the screen is resized; afterwards its size would match w and h in any
    // case. A call with the same size therefore keeps the pictures already in the buffers.
    const bool changed = w != m_width || h != m_height || m_screen.width != w
                         || m_screen.height != h;
    {
        CDirtyListLocker lock(m_dirtyMutex);
        (void)m_screen.resize(w, h);
        if (changed)
            m_screen.fill(settings().viewBackground);
        // The window repaints from the screen: entries of the old size go.
        m_dirtyList.removeImage(&m_screen);
        if (settings().keepScreenCopy) {
            (void)m_screenCopy.resize(w, h);
            m_dirtyList.removeImage(&m_screenCopy);
        }
    }
    (void)m_backBuffer.resize(w, h);
    if (changed) {
        m_backBuffer.fill(settings().viewBackground);
        (void)m_overlay.resize(w, h);
        m_overlay.fill(0);
        // The saved ants name pixels of the overlay at its old size, so they must not be put back
        // into the new one.
        m_antsUnder.clear();
        m_antsKept = false;
    }
    m_tileCache->setSize(w, h);
    m_width = w;
    m_height = h;
}

void CCanvasView::updateScreenCopy()
{
    if (!settings().keepScreenCopy)
        return;
    // Held over both the size test and the copy, so no marker or painter sees the list and the
    // copy's pixels out of step.
    CDirtyListLocker lock(m_dirtyMutex);
    if (m_screenCopy.width != m_screen.width || m_screenCopy.height != m_screen.height)
        m_dirtyList.removeImage(&m_screenCopy);
    (void)m_screenCopy.copyFrom(m_screen);
}

void CCanvasView::setDocument(CMangaDoc* document)
{
    if (document != m_document) {
        dropScreenTiles();
        // A serial has meaning only within one document's view cache, so the count starts afresh
        // from the new document's, or from 0 without a cache.
        m_changesSeen = document && document->viewCache() ? document->viewCache()->changeSerial() : 0;
    }
    m_document = document;
}

void CCanvasView::readModifierKeys()
{
    m_shiftDown = isKeyDown(VK_SHIFT);
    m_ctrlDown = isKeyDown(VK_CONTROL);
}

void CCanvasView::setPointerInside(bool inside)
{
    m_pointerInside = inside;
    m_cursorRect.clear();
}

int64_t CCanvasView::memoryBytes() const
{
    int64_t bytes = 0;
    // The height is widened before the multiplication: 30000 rows at a pitch of 120000 make
    // 3,600,000,000 bytes, more than a 32-bit int holds.
    for (const CImage32* image : {static_cast<const CImage32*>(&m_screen),
                                  static_cast<const CImage32*>(&m_screenCopy), &m_overlay,
                                  &m_backBuffer, &m_workBuffer})
        bytes += int64_t(image->height) * image->pitch;
    // A grid tile is 128 by 128 pixels at one byte each, which gives the 16384.
    if (const CImageTile<CImage8, 128>* grid = m_filterPreview->selectionLevel)
        bytes += int64_t(grid->presentTileCount()) * 16384;
    return bytes;
}

void CCanvasView::setDocumentLock(CDocumentLock* shared)
{
    // Only the pointer changes. A locker already made keeps the lock it took, so swap locks while
    // no render or edit is running.
    m_documentLock = shared ? shared : &m_ownDocumentLock;
}

// ---- Coordinates

void CCanvasView::canvasToScreen(double x, double y, double& sx, double& sy) const
{
    const CViewTransform& t = *m_transform;
    const double dw = m_document ? m_document->width() : 0;
    const double dh = m_document ? m_document->height() : 0;
    const double zoom = t.zoom();
    if (!t.isTransformed()) {
        // With a view 800 wide, a document 1000 wide, zoom 2 and no scroll, x = 600 lands at 400 +
        // 0 + 100 * 2 = 600.
        sx = m_width / 2.0 + t.scrollX() + (x - dw / 2.0) * zoom;
        sy = m_height / 2.0 + t.scrollY() + (y - dh / 2.0) * zoom;
        return;
    }
    // The order is scroll, then rotation, then mirroring, and screenToCanvas must undo it
    // backwards. At a quarter turn (rotation of pi / 2) the offset (10, 0) becomes (0, -10) before
    // mirroring.
    const double a = t.scrollX() + (x - dw / 2.0) * zoom;
    const double b = t.scrollY() + (y - dh / 2.0) * zoom;
    const double c = std::cos(-t.rotation()), s = std::sin(-t.rotation());
    sx = (a * c - b * s) * t.mirrorX() + m_screen.width / 2.0;
    sy = (a * s + b * c) * t.mirrorY() + m_screen.height / 2.0;
}

TPointD CCanvasView::canvasToScreen(double x, double y) const
{
    TPointD p;
    canvasToScreen(x, y, p.x, p.y);
    return p;
}

void CCanvasView::screenToCanvas(double sx, double sy, double& x, double& y) const
{
    const CViewTransform& t = *m_transform;
    const double dw = m_document ? m_document->width() : 0;
    const double dh = m_document ? m_document->height() : 0;
    const double zoom = t.zoom();
    if (!t.isTransformed()) {
        x = dw / 2.0 + (sx - m_width / 2.0 - t.scrollX()) / zoom;
        y = dh / 2.0 + (sy - m_height / 2.0 - t.scrollY()) / zoom;
        return;
    }
    // Mirroring comes off first; multiplying by the same factor again undoes it for factors of 1
    // and -1. The rotation then runs with the opposite sign, and scroll and zoom go last. The zoom
    // must not be 0.
    const double u = (sx - m_screen.width / 2.0) * t.mirrorX();
    const double v = (sy - m_screen.height / 2.0) * t.mirrorY();
    const double c = std::cos(t.rotation()), s = std::sin(t.rotation());
    x = dw / 2.0 + ((u * c - v * s) - t.scrollX()) / zoom;
    y = dh / 2.0 + ((u * s + v * c) - t.scrollY()) / zoom;
}

TPointD CCanvasView::screenToCanvas(double sx, double sy) const
{
    TPointD p;
    screenToCanvas(sx, sy, p.x, p.y);
    return p;
}

TPointD CCanvasView::viewCenterOnCanvas() const
{
    return screenToCanvas(m_width / 2.0, m_height / 2.0);
}

void CCanvasView::centerOn(double x, double y)
{
    const double dw = m_document ? m_document->width() : 0;
    const double dh = m_document ? m_document->height() : 0;
    const double zoom = m_transform->zoom();
    // This offset cancels the point's own distance from the document's centre, and a zero offset
    // is unmoved by rotation or mirroring. For a width of 1000, x = 750 and zoom 2 the scroll is
    // (500 - 750) * 2 = -500.
    m_transform->setScroll((dw / 2.0 - x) * zoom, (dh / 2.0 - y) * zoom);
}

void CCanvasView::centerCanvas()
{
    const double dw = m_document ? m_document->width() : 0;
    const double dh = m_document ? m_document->height() : 0;
    centerOn(dw / 2.0, dh / 2.0);
}

void CCanvasView::zoomAt(double x, double y, double sx, double sy)
{
    // Has to come first, as it sets the scroll outright; the shift from the view centre to the
    // screen point is then added to it.
    centerOn(x, y);
    const CViewTransform& t = *m_transform;
    // In a mirrored view 800 wide, sx = 500 counts as 300, so u is -100 instead of 100. The
    // rotation below turns the shift from screen axes into those of the scroll.
    const double u = (t.isMirrored() ? m_width - sx : sx) - m_width / 2.0;
    const double v = sy - m_height / 2.0;
    const double c = std::cos(t.rotation()), s = std::sin(t.rotation());
    m_transform->scrollBy(u * c - v * s, u * s + v * c);
}

TRect CCanvasView::visibleRect() const
{
    const CViewTransform& t = *m_transform;
    const double dw = m_document ? m_document->width() : 0;
    const double dh = m_document ? m_document->height() : 0;
    double x0 = 0.0, y0 = 0.0;
    t.screenToCanvasFast(0.0, 0.0, x0, y0);
    TRect r(int(x0), int(y0), int(m_screen.width * (1.0 / t.zoom())),
            int(m_screen.height * (1.0 / t.zoom())));
    // A turned view reaches further over the canvas, so the rectangle grows to its rotated extent
    // about the same centre.
    if (t.rotation() != 0.0) {
        double ew = 0.0, eh = 0.0;
        rotatedExtent(r.width, r.height, t.rotation(), ew, eh);
        const double cx = r.x + r.width / 2.0, cy = r.y + r.height / 2.0;
        r.set(int(cx - ew / 2.0), int(cy - eh / 2.0), int(ew), int(eh));
    }
    // Cutting the left side keeps the right edge in place: x = -50 with width 800 becomes x = 0
    // with width 750. A view wholly left of the document ends with a width of 0 or less.
    if (r.x < 0) {
        r.width += r.x;
        r.x = 0;
    }
    if (r.y < 0) {
        r.height += r.y;
        r.y = 0;
    }
    // Limits the size only, not the right edge: at x = 900 a width of 500 passes for a document
    // 1000 wide.
    if (r.width > dw)
        r.width = int(dw);
    if (r.height > dh)
        r.height = int(dh);
    return r;
}

// ---- Scroll bars

void CCanvasView::setScrollBars(CViewScrollBar* horizontal, CViewScrollBar* vertical)
{
    m_hScroll = horizontal;
    m_vScroll = vertical;
}

void CCanvasView::updateScrollBars()
{
    if (!m_hScroll || !m_vScroll)
        return;
    const double dw = m_document ? m_document->width() : 0;
    const double dh = m_document ? m_document->height() : 0;
    double ew = 0.0, eh = 0.0;
    rotatedExtent(dw, dh, m_transform->rotation(), ew, eh);
    const double zoom = m_transform->zoom();
    // The range is the document's extent on screen plus one view width at either end. A view 800
    // wide over an unrotated document 1000 wide at zoom 2 gets 1600 + 2000 = 3600, and its middle,
    // 1800, stands for no scroll.
    m_hScroll->setRange(0, int(2.0 * m_width + zoom * ew));
    m_hScroll->setPageStep(m_width);
    m_vScroll->setRange(0, int(2.0 * m_height + zoom * eh));
    m_vScroll->setPageStep(m_height);
    // The middle moved with the range, so the values are worked out again from the unchanged
    // scroll.
    syncScrollBarValues();
}

void CCanvasView::syncScrollBarValues()
{
    if (!m_hScroll || !m_vScroll)
        return;
    const CViewTransform& t = *m_transform;
    const double c = std::cos(-t.rotation()), s = std::sin(-t.rotation());
    // Turns the scroll into screen axes, along which the bars move. A bar runs against the scroll:
    // p = -500 in a range of 3600 gives 1800 + 500 = 2300, or 1300 when mirrored.
    const double p = t.scrollX() * c - t.scrollY() * s;
    const double q = t.scrollX() * s + t.scrollY() * c;
    const int maxH = m_hScroll->maximum(), maxV = m_vScroll->maximum();
    int h = int(maxH / 2 - p);
    const int v = int(maxV / 2 - q);
    if (t.isMirrored())
        h = maxH - h;
    if (m_hScroll->value() != h)
        m_hScroll->setValue(h);
    if (m_vScroll->value() != v)
        m_vScroll->setValue(v);
}

void CCanvasView::onScrollBarsMoved()
{
    if (!m_hScroll || !m_vScroll)
        return;
    // The inverse of syncScrollBarValues: 2300 of 3600 gives -500, and a mirrored 1300 gives 500,
    // negated to -500. The halving must stay an integer division in both, or an odd range would
    // make the scroll drift.
    double e = m_hScroll->maximum() / 2 - m_hScroll->value();
    if (m_transform->isMirrored())
        e = -e;
    const double f = m_vScroll->maximum() / 2 - m_vScroll->value();
    const double c = std::cos(m_transform->rotation()), s = std::sin(m_transform->rotation());
    m_transform->setScroll(e * c - f * s, e * s + f * c);
}

// ---- Angle snapping on screen

void CCanvasView::snapAngleOnScreen(TPointD a, TPointD& b) const
{
    // The test runs in screen pixels so that the 45 degree steps are those seen in the window,
    // even when the view is turned.
    const TPointD sa = canvasToScreen(a.x, a.y);
    TPointD sb = canvasToScreen(b.x, b.y);
    snapAngle45(sa.x, sa.y, sb.x, sb.y);
    b = screenToCanvas(sb.x, sb.y);
}

void CCanvasView::snapAngleOnScreenIf(bool flag, const CCanvasView& view, TPointD a, TPointD& b)
{
    if (flag)
        view.snapAngleOnScreen(a, b);
}

void CCanvasView::snapAngleIntUnless(bool flag, const CCanvasView& view, int ax, int ay, int& bx,
                                     int& by)
{
    // The flag works the other way round from snapAngleOnScreenIf: true leaves the point alone.
    if (flag)
        return;
    TPointD b(bx, by);
    view.snapAngleOnScreen(TPointD(ax, ay), b);
    // The casts cut toward zero, so 99.9 becomes 99.
    bx = int(b.x);
    by = int(b.y);
}

// ---- Panels

TViewPanel* CCanvasView::addPanel(std::unique_ptr<TViewPanel> panel)
{
    if (!panel)
        return nullptr;
    // The returned pointer survives later additions, since a growing vector moves the owning
    // pointers and not the panels.
    m_panels.push_back(std::move(panel));
    return m_panels.back().get();
}

TViewPanel* CCanvasView::overlayPanelAt(int sx, int sy) const
{
    // Where visible panels overlap, the one added first takes the hit.
    for (const auto& panel : m_panels)
        if (panel->visible && panel->rect.contains(sx, sy))
            return panel.get();
    return nullptr;
}

} // namespace vemo
