// The display side of one document window: the mapping between canvas
// coordinates (document pixels) and screen coordinates (window pixels), the
// buffers the window is painted from, the scroll-bar binding, the dirty list
// shared with the canvas worker thread, the overlay panels, and the update
// pipeline and render that fill the buffers (view_update.cpp,
// view_render.cpp).
//
// The view owns its companions: the view transform, the transform-tool
// state, the display compositor, the filter preview, the navigator and the
// screen tile cache, and the overlay painter (grid, guides, rulers,
// handles, canvas/view_overlay.h).
//
// Threads. Coordinates, updates and renders run on the calling thread: the
// GUI thread, or the canvas worker thread while it processes queued pen
// events; one view must never render on two threads at once. Two locks:
//   - the dirty-list mutex (non-recursive) guards the dirty list and every
//     write into the screen buffers; it is taken on every mark and every
//     read, and no lock is taken while it is held (the window's repaint
//     must not render while holding it);
//   - the document lock (CDocumentLock) guards the document's tiles against
//     edits that free or replace them on another thread: such edits hold
//     its exclusive side, and so does a render while it composes (the
//     compositor's scratch buffers live in the layers, so two views of one
//     document compose one after the other). The shared side is for
//     readers that write nothing of the document.
// Lock order: document lock first, dirty-list mutex second, never the
// other way round (an edit holding the document lock may render).
#pragma once

#include "_manga/select_outline.h"
#include "canvas/debug_overlay.h"
#include "canvas/image_view.h"
#include "core/rect.h"
#include "history/history_view.h"
#include "image/dirty_image_list.h"
#include "image/image32.h"

#include <QImage>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

class QPainter;

namespace vemo {

class CBrushInfo;
class CCanvasSettings;
class CFilterPreview;
class CMangaDoc;
class CMangaLayer;
class CScreenTileCache;
class CSymmetryRuler;
class CTransformState;
class CViewCompositor;
class CViewNavigator;
class CViewOverlay;
class CViewTransform;
struct TFilterScope;

// ---- The options of one update

// Names of the fields of TViewUpdateOptions (history/history_view.h): six
// flag bytes and four integers.
enum TViewUpdateFlag : int {
    kUpdateRotating = 0,         // lightweight pass while the view turns
    kUpdateForcedQuality = 1,    // smoothing is exactly the smooth-while-rotating setting
    kUpdateReservedFlag = 2,
    kUpdateSmoothingAllowed = 3, // clear: no smoothing at all
    kUpdateExtras = 4,           // the overlay draws snap-ruler handles and guide lines
    kUpdateStrokePoints = 5,     // the overlay draws pen-layer control points
};
enum TViewUpdateValue : int {
    kUpdateHighlightedStroke = 0, // pen-layer stroke to highlight, -1 none
    kUpdateOverlayOn = 1,         // 0 suppresses the overlay pass
    kUpdateReservedValue = 2,
    kUpdateMarkDirty = 3,         // non-zero: the redrawn screen rectangle is marked dirty
};

// The records the update operations pass.
TViewUpdateOptions viewOptionsDefault();  // updateView, updateRect, updateViewDirty
TViewUpdateOptions viewOptionsRotation(); // updateViewAfterRotation
TViewUpdateOptions viewOptionsQuick();    // updateViewQuick: no extras, no dirty mark
TViewUpdateOptions viewOptionsUnfiltered(); // updateViewUnfiltered

// ---- Hooks and helpers

// A scroll bar of the document window, as the view drives it. The window
// (a widget) implements it over its own scroll bars; the engine never sees
// a widget.
class CViewScrollBar {
public:
    virtual ~CViewScrollBar() = default;
    virtual int maximum() const = 0;
    virtual int value() const = 0;
    virtual void setRange(int minimum, int maximum) = 0;
    virtual void setPageStep(int step) = 0;
    // Must not call back into the view (the view sets a value only when it
    // differs from the current one, so the bar's own signal does not feed
    // back).
    virtual void setValue(int value) = 0;
};

// An overlay panel: a small clickable image laid over the canvas. The
// document window makes the panels and hands them to the view.
struct TViewPanel {
    std::function<void(TViewPanel&)> action; // run when activated
    std::function<void(uintptr_t)> callback; // run with value when there is no action
    uintptr_t value = 0;
    CImage32 image;
    TRect rect;           // screen rectangle
    bool visible = false; // only visible panels are drawn and hit
    uint32_t reserved = 0;

    // The action with the panel, else the callback with the value.
    void activate();
    bool hasAction() const { return bool(action) || bool(callback); }
};

// The lock between the view's render and edits that free or replace the
// document's tiles. An edit holds the exclusive side only around the change
// of the tiles, a render while it composes; readers that write nothing of
// the document may take the shared side. A thread holding the exclusive
// side may render (its requests then pass through) and may take the
// exclusive side again. The cores of one document slot share one lock.
class CDocumentLock {
public:
    CDocumentLock() = default;
    CDocumentLock(const CDocumentLock&) = delete;
    CDocumentLock& operator=(const CDocumentLock&) = delete;

    // False when the calling thread already holds the exclusive side (no
    // lock was taken; do not unlock).
    bool lockForRead();
    void unlockRead() { m_lock.unlock_shared(); }
    void lockForWrite();
    void unlockWrite();
    bool isWriteLockedByCurrentThread() const
    {
        return m_writer.load(std::memory_order_relaxed) == QThread::currentThreadId();
    }

private:
    // Non-recursive; a standard lock, so that ThreadSanitizer sees it.
    std::shared_mutex m_lock;
    std::atomic<Qt::HANDLE> m_writer{nullptr};
    int m_writeDepth = 0; // touched only by the writer
};

class CDocumentReadLocker {
public:
    explicit CDocumentReadLocker(CDocumentLock& lock)
        : m_lock(lock), m_locked(lock.lockForRead())
    {
    }
    ~CDocumentReadLocker()
    {
        if (m_locked)
            m_lock.unlockRead();
    }
    CDocumentReadLocker(const CDocumentReadLocker&) = delete;
    CDocumentReadLocker& operator=(const CDocumentReadLocker&) = delete;

private:
    CDocumentLock& m_lock;
    bool m_locked;
};

class CDocumentWriteLocker {
public:
    explicit CDocumentWriteLocker(CDocumentLock& lock) : m_lock(lock) { m_lock.lockForWrite(); }
    ~CDocumentWriteLocker() { m_lock.unlockWrite(); }
    CDocumentWriteLocker(const CDocumentWriteLocker&) = delete;
    CDocumentWriteLocker& operator=(const CDocumentWriteLocker&) = delete;

private:
    CDocumentLock& m_lock;
};

// Holds the view's dirty-list mutex for its lifetime. The mutex is a
// standard one rather than Qt's, so a ThreadSanitizer build sees every
// taking of it, by this locker or by anyone locking it directly.
class CDirtyListLocker {
public:
    explicit CDirtyListLocker(std::mutex& mutex) : m_locker(mutex) {}
    CDirtyListLocker(const CDirtyListLocker&) = delete;
    CDirtyListLocker& operator=(const CDirtyListLocker&) = delete;

private:
    std::lock_guard<std::mutex> m_locker;
};

// Moves b onto the nearest multiple of 45 degrees about a, keeping the
// length, when the segment's angle lies strictly within 5 degrees of one;
// otherwise (and for a zero-length segment) b stays.
void snapAngle45(double ax, double ay, double& bx, double& by);

// Draws the source into the rectangle (x, y, w, h) of the destination, so
// that the destination's centre shows the source point (cx, cy), rotated by
// angle, scaled by scale and mirrored by the two factors: destination
// point d shows source point c + R(angle) ((d - centre) * mirror) / scale.
// Smooth: bilinear, and a pixel whose 2 by 2 source block leaves the source
// becomes 0; otherwise nearest, and pixels outside the source stay. A scale
// of 0 (or not finite) draws nothing. The Full forms draw the whole
// destination; the Parallel forms split the rows into bands on the
// parallel-for (serially while multithreading is off).
void drawImageRotated(CImage32& destination, const CImage32& source, double angle, double scale,
                      bool smooth, double mirrorX, double mirrorY, int x, int y, int w, int h,
                      double cx, double cy);
void drawImageRotatedFull(CImage32& destination, const CImage32& source, double angle,
                          double scale, bool smooth, double mirrorX, double mirrorY, double cx,
                          double cy);
void drawImageRotatedParallel(CImage32& destination, const CImage32& source, double angle,
                              double scale, bool smooth, double mirrorX, double mirrorY, int x,
                              int y, int w, int h, double cx, double cy);
void drawImageRotatedParallelFull(CImage32& destination, const CImage32& source, double angle,
                                  double scale, bool smooth, double mirrorX, double mirrorY,
                                  double cx, double cy);

// The parameter that lays the selection over composed tiles: with tint,
// operation 59 with the settings' selection tint colour and opacity; with
// mask, operation 4 with the selection mask colour and opacity (mask wins
// when both are set).
void setSelectionOverlayParam(TBlendParam32& param, const CCanvasSettings& settings, bool tint,
                              bool mask);
// A canvas point in the pixels of a tile at the scale:
// (scale x - scale rect x, scale y - scale rect y).
void toTileLocal(double x, double y, double scale, const TRect& rect, double& outX,
                 double& outY);

// The rotation is off a right angle: not exactly 0 and, in degrees, not
// within 0.1 of 90, 180, 270 or 360.
bool isOffRightAngle(double radians);

// ---- The view

class CCanvasView {
public:
    // The document is not owned and may be null (nothing is then drawn).
    explicit CCanvasView(CMangaDoc* document);
    ~CCanvasView();
    CCanvasView(const CCanvasView&) = delete;
    CCanvasView& operator=(const CCanvasView&) = delete;

    // ---- Buffers and accessors (canvas_view.cpp)

    // Screen, back buffer and overlay buffer to w by h (below 1 read as 1),
    // the tile cache sized for the view, and the screen copy while the
    // keep-screen-copy setting is on. Draws nothing: the caller renders.
    void resize(int w, int h);
    // While the keep-screen-copy setting is on, the screen copied into the
    // screen copy.
    void updateScreenCopy();

    CMangaDoc* document() const { return m_document; }
    CMangaDoc* getDocument() const { return m_document; }
    // A different document also empties the screen tile cache.
    void setDocument(CMangaDoc* document);
    // The document changed since this view last composed (its view cache
    // logged changes the view has not read), or the screen tiles were
    // dropped: a render is due before the screen shows the document.
    bool needsRender() const;
    // Every screen tile of this view dropped, the document's caches left
    // alone: for pictures drawn in place of the layers (the filter preview).
    void dropScreenTiles();
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The view's settings: the document's, or the defaults without one.
    const CCanvasSettings& settings() const;

    // The buffers, owned by the view. Writes into the screen or the screen
    // copy must hold dirtyMutex() (through a CDirtyListLocker).
    CImageView& screenImage() { return m_screen; }
    CImageView& screenCopy() { return m_screenCopy; }
    CImage32& selectionImage() { return m_overlay; } // the overlay buffer
    CImage32& backBuffer() { return m_backBuffer; }
    CImage32& workBuffer() { return m_workBuffer; }

    // The companions, owned by the view; never null.
    CViewTransform* transform() const { return m_transform.get(); }
    // The painter of the grid, the rulers' guides and the marks.
    CViewOverlay* overlayPainter() const { return m_overlayPainter.get(); }
    CViewTransform* viewTransform() const { return m_transform.get(); }
    // The transform state the compositor reads: the view's own, or the one
    // it borrows for a half-resolution pass.
    CTransformState* transformState() const { return m_transformStateUsed; }
    CViewCompositor* compositor() const { return m_compositor.get(); }
    CFilterPreview* filterPreview() const { return m_filterPreview.get(); }
    CViewNavigator* navigator() const { return m_navigator.get(); }
    CScreenTileCache* tileCache() const { return m_tileCache.get(); }

    // What the last render left: scale of the work buffer relative to the
    // canvas, zoom left for the final draw, and where canvas pixel (0, 0)
    // lies in the work buffer.
    double renderScale() const { return m_renderScale; }
    double residualZoom() const { return m_residualZoom; }
    int workOriginX() const { return m_workOriginX; }
    int workOriginY() const { return m_workOriginY; }

    void setCursorBrush(CBrushInfo* brush) { m_cursorBrush = brush; } // not owned
    CBrushInfo* cursorBrush() const { return m_cursorBrush; }
    // Set by the window on enter and leave; empties the cursor rectangle.
    void setPointerInside(bool inside);
    bool isPointerInside() const { return m_pointerInside; }
    TRect& cursorRect() { return m_cursorRect; }
    bool halfResolution() const { return m_halfResolution; }
    void setHalfResolution(bool on) { m_halfResolution = on; }

    // Shift and Ctrl as the canvas key handlers last captured them, on every
    // key press and release: readModifierKeys samples the keyboard,
    // setModifierKeys takes the state a key event carries. The pointer
    // handlers and the guide and path drawing read them.
    void readModifierKeys();
    void setModifierKeys(bool shift, bool ctrl)
    {
        m_shiftDown = shift;
        m_ctrlDown = ctrl;
    }
    bool isShiftDown() const { return m_shiftDown; }
    bool isCtrlDown() const { return m_ctrlDown; }
    // A state byte and a value the pointer controller sets on press and
    // release (cleared to false and -1).
    void setDragMark(bool flag, int value)
    {
        m_dragMarkFlag = flag;
        m_dragMarkValue = value;
    }
    bool dragMarkFlag() const { return m_dragMarkFlag; }
    int dragMarkValue() const { return m_dragMarkValue; }

    // Bytes of the five buffers plus 16384 per present tile of the filter
    // preview's selection grid.
    int64_t memoryBytes() const;

    // The history's view of this view (owned by it). Its updateArea also
    // drops the screen tiles of the area, since the history invalidates
    // only the document's caches.
    CHistoryView* historyView() { return m_historyView.get(); }

    // ---- Coordinates (canvas_view.cpp)

    void canvasToScreen(double x, double y, double& sx, double& sy) const;
    TPointD canvasToScreen(double x, double y) const;
    void screenToCanvas(double sx, double sy, double& x, double& y) const;
    TPointD screenToCanvas(double sx, double sy) const;
    TPointD viewCenterOnCanvas() const;
    // Canvas point (x, y) at the view centre, whatever rotation and mirror.
    void centerOn(double x, double y);
    void centerCanvas();
    // Canvas point (x, y) at screen point (sx, sy), keeping zoom, rotation
    // and mirror.
    void zoomAt(double x, double y, double sx, double sy);
    // The canvas rectangle under the view, clipped at the document's left
    // and top and limited to its size.
    TRect visibleRect() const;

    // ---- Scroll bars (canvas_view.cpp); without both bars they do nothing

    // Not owned; the window detaches them (nulls) before deleting them.
    void setScrollBars(CViewScrollBar* horizontal, CViewScrollBar* vertical);
    void updateScrollBars();
    void syncScrollBarValues();
    void syncScrollBars() { syncScrollBarValues(); }
    // The scroll offset from the bars' values (the window calls it when a
    // bar moves).
    void onScrollBarsMoved();

    // ---- Angle snapping in screen angles (canvas_view.cpp)

    void snapAngleOnScreen(TPointD a, TPointD& b) const;
    static void snapAngleOnScreen(const CCanvasView& view, TPointD a, TPointD& b)
    {
        view.snapAngleOnScreen(a, b);
    }
    static void snapAngleOnScreenIf(bool flag, const CCanvasView& view, TPointD a, TPointD& b);
    static void snapAngleIntUnless(bool flag, const CCanvasView& view, int ax, int ay, int& bx,
                                   int& by);

    // ---- Overlay panels (canvas_view.cpp)

    // Appends a panel; the view owns it.
    TViewPanel* addPanel(std::unique_ptr<TViewPanel> panel);
    const std::vector<std::unique_ptr<TViewPanel>>& panels() const { return m_panels; }
    // The first visible panel whose rectangle contains the point; null when
    // none (the pointer is the view's).
    TViewPanel* overlayPanelAt(int sx, int sy) const;

    // ---- Updates (view_update.cpp)

    // Whole-document render with the options, after the busy test, the
    // colour-transform preparation and the object-layer refresh.
    void updateWithOptions(const TViewUpdateOptions& options);
    void updateView();
    void updateViewDirty();
    void updateViewAfterRotation();
    void updateViewQuick();
    void updateViewUnfiltered();
    // Renders one canvas rectangle; no busy test or refresh.
    void updateArea(int x, int y, int w, int h, const TViewUpdateOptions& options);
    void updateRectWithOptions(const TRect& rect, const TViewUpdateOptions& options);
    void updateRect(const TRect& rect);
    void updateViewHalfResAuto() { updateViewHalfRes(false); }
    void updateViewHalfRes(bool force);

    // ---- Invalidation (view_update.cpp); no drawing. Each holds the
    // exclusive side of the document lock while it changes the caches.

    void invalidateAll();
    void invalidateRegion(int x, int y, int w, int h);
    void invalidateRect(const TRect& rect)
    {
        invalidateRegion(rect.x, rect.y, rect.width, rect.height);
    }
    void invalidateViewCache(int x, int y, int w, int h);

    // ---- The tool's guide (view_render.cpp)

    // The marks of the guide a tool shows while it is dragged or a key is
    // held (window pixels), kept until the tool gives others: every screen
    // pass draws them over the overlay. A change draws the screen again only
    // where the old and the new marks lie; the same marks again draw
    // nothing.
    void setToolGuide(TDebugOverlay guide);
    void clearToolGuide() { setToolGuide(TDebugOverlay()); }
    TDebugOverlay toolGuide(); // a copy
    // The script brush's crosshair through a window point, or none; drawn
    // as the guide is.
    void setCrosshair(bool shown, TPointD at);
    bool crosshairShown() const { return m_crosshairShown; }

    // ---- Dirty list (view_update.cpp)

    // Adds the rectangle of the image under the dirty-list mutex; nothing
    // for a width or height of 0 or less.
    void markDirty(CImage32* image, int x, int y, int w, int h);
    void markScreenDirty();
    void markImageDirty(CImage32* image);
    void markDirtyRect(const TRect& rect); // of the screen
    // The list itself; read and clear it only while holding dirtyMutex()
    // (through a CDirtyListLocker).
    CDirtyImageList& dirtyRegions() { return m_dirtyList; }
    std::mutex& dirtyMutex() { return m_dirtyMutex; }
    // Under the mutex: the union of the screen's dirty rectangles, which
    // are then removed from the list. Null when nothing was dirty.
    TRect takeScreenDirtyBounds();

    // The lock a render composes under: the view's own, or one shared by
    // every view of the document (not owned; null returns to the own lock).
    CDocumentLock& documentLock() { return *m_documentLock; }
    void setDocumentLock(CDocumentLock* shared);

    // ---- Object layers (view_update.cpp)

    void refreshObjectLayer(int index);
    void refreshObjectLayers(int index);
    void refreshAllObjectLayers() { refreshObjectLayers(-1); }

    // ---- Filters (view_update.cpp)

    // The scope a filter's preview pass works in for the layer: the filter
    // preview's region of the layer at the current level, its selection
    // mask while the selection limits anything, and its offsets.
    void filterPreviewTarget(const CMangaLayer& layer, TFilterScope& scope);

    // ---- Render (view_render.cpp)

    // Draws the canvas rectangle, or with (0, 0, 0, 0) the whole document
    // over the view background, into the buffers and marks the changed
    // screen rectangle dirty.
    void render(int x, int y, int w, int h, const TViewUpdateOptions& options);
    // The screen area a canvas rectangle can change.
    TRect screenRectOf(int x, int y, int w, int h) const;
    bool chooseInterpolation(double residualZoom, double rotation,
                             const TViewUpdateOptions& options) const;
    // Work-buffer size for a W by H screen at the residual zoom.
    void workBufferSize(int screenW, int screenH, double residual, int& w, int& h) const;

    // ---- Overlay pass (view_render.cpp)

    void paintOverlay(const TRect& rect, const TViewUpdateOptions& options);
    // The current pen layer's stroke marks, part of the overlay pass.
    void paintStrokeMarks(const TViewUpdateOptions& options, const CSymmetryRuler& ruler);
    void drawOverlay(const TViewUpdateOptions& options);
    void drawOverlayDefault();
    // Back buffer, overlay buffer and panels into the screen for the
    // rectangle, under the dirty-list mutex; the rectangle marked dirty
    // when the options ask; then into the screen copy.
    void redrawOverlay(const TRect& rect, const TViewUpdateOptions& options);
    void redrawOverlayAll();
    // The body of redrawOverlay, the dirty-list mutex held.
    void composeScreenLocked(const TRect& r, bool markDirty);
    // The visible panels blended into the target, inside clip only.
    void drawPanels(CImage32& target, const TRect& clip);
    // The selection's ants at the phase into the overlay and onto the
    // screen, the mask's origin at screen (dx, dy). Unless whole, a tick
    // after the last one changes only the ants' own pixels: the previous
    // ants get back what the overlay held under them, the new ones are
    // drawn, and only the screen cells holding either are composed again,
    // so the rest of the overlay stays as the last update painted it. The
    // whole overlay is repainted when whole, on the first tick, and after
    // a pass that painted it in part or with options other than the
    // default ones.
    void drawSelectionAnts(CSelectOutline& outline, int phase, int dx, int dy, bool whole);
    // The whole back buffer and the panels into the screen, all marked
    // dirty; the overlay buffer is not laid on (wipes the hover marks).
    void restoreFromBackBuffer();
    // The rectangle (x, y, image size) of the screen restored from the
    // screen copy, the image laid there (operation 4) and marked dirty, so
    // that repeated calls at one place do not pile up.
    void drawImageAt(int x, int y, const CImage32& image);
    // The rulers are shown while the settings ask for them and the view is
    // redrawn live as it moves (they would lag behind it otherwise).
    bool rulersShown() const;
    // The painter's two ruler images, laid along the top and left edges of
    // the target where they meet the rectangle, while the rulers are shown.
    void drawRulers(CImage32& target, const TRect& rect);
    // The rulers over the whole screen, which is then marked dirty.
    void drawRulersAndMarkDirty();

private:
    class CHistoryAdapter;
    struct TTileJob;

    // What the work buffer's layout depends on; a partial render is only
    // valid while it matches the last full pass.
    struct TLayout {
        double zoom = 0.0, rotation = 0.0, mirrorX = 0.0, mirrorY = 0.0;
        double scrollX = 0.0, scrollY = 0.0;
        int screenW = 0, screenH = 0, documentW = 0, documentH = 0;
        bool operator==(const TLayout& o) const;
    };
    TLayout currentLayout() const;

    // The tool's guide and the crosshair over the screen where they reach
    // into the clip; the caller holds the dirty-list mutex.
    void drawToolGuide(const TRect& clip);
    // The screen drawn again over two rectangles (one pass when they lie
    // close), the overlay and the marks on it.
    void redrawRects(const TRect& a, const TRect& b);

    // Render steps (view_render.cpp).
    bool clampUpdateRect(int& x, int& y, int& w, int& h, bool& full);
    void prepareWorkBuffer(double residual);
    void buildTileList(double scale, int mag, double residual, const TRect& rect);
    void refreshTiles(double scale, int level);
    TRect composeScreen(const TRect& rect, int level, double scale, int mag);
    // The document's last column and row in the work buffer repeated until
    // each spans a screen pixel, so a document thinner than that is drawn.
    void widenThinDocument(double scale, int mag, double residual);
    // The dirty list's mark without the mutex; the caller holds it.
    void markDirtyLocked(CImage32* image, const TRect& rect);

    // Declaration order is construction order.
    double m_renderScale = 1.0;
    double m_residualZoom = 1.0;
    int m_workOriginX = 0;
    int m_workOriginY = 0;
    CMangaDoc* m_document = nullptr; // not owned
    std::unique_ptr<CViewTransform> m_transform;
    std::unique_ptr<CTransformState> m_transformState;
    CTransformState* m_transformStateUsed = nullptr; // m_transformState or borrowed
    std::unique_ptr<CViewCompositor> m_compositor;
    std::unique_ptr<CViewOverlay> m_overlayPainter;
    std::unique_ptr<CFilterPreview> m_filterPreview;
    std::unique_ptr<CViewNavigator> m_navigator;
    std::unique_ptr<CScreenTileCache> m_tileCache;
    CViewScrollBar* m_hScroll = nullptr; // not owned
    CViewScrollBar* m_vScroll = nullptr; // not owned
    CDirtyImageList m_dirtyList;
    std::mutex m_dirtyMutex; // non-recursive
    CDocumentLock m_ownDocumentLock;
    CDocumentLock* m_documentLock = &m_ownDocumentLock;
    CBrushInfo* m_cursorBrush = nullptr; // not owned
    bool m_halfResolution = false;
    CImageView m_screen;
    CImageView m_screenCopy;
    CImage32 m_workBuffer;
    CImage32 m_backBuffer;
    CImage32 m_overlay;
    // The pixels the last ants wrote into the overlay, with what it held
    // beneath them; trusted only while m_antsKept.
    std::vector<TOutlinePixel> m_antsUnder;
    std::vector<uint8_t> m_antsCells; // screen cells a tick composes again
    bool m_antsKept = false;
    // The overlay holds what a pass with the default options paints.
    bool m_overlayPlain = false;
    std::vector<std::unique_ptr<TViewPanel>> m_panels;
    // The tool's guide and the crosshair, guarded by the dirty-list mutex:
    // the tool may set them on the canvas worker while a pass draws them.
    TDebugOverlay m_toolGuide;
    bool m_crosshairShown = false;
    TPointD m_crosshairAt;
    int m_width = 1;
    int m_height = 1;
    bool m_pointerInside = true;
    bool m_shiftDown = false;
    bool m_ctrlDown = false;
    bool m_dragMarkFlag = false;
    int m_dragMarkValue = -1;
    TRect m_cursorRect;
    std::unique_ptr<CHistoryView> m_historyView; // a CHistoryAdapter
    TLayout m_layout; // of the last full pass
    // How far this view has read the document's change log, and whether
    // the screen still shows pixels older than the tiles (dropped tiles, or
    // changes a partial render read but did not draw). The log is read on
    // the thread that renders, under the document lock.
    uint64_t m_changesSeen = 0;
    // The tiles hold pixels already through the display conversion: they
    // are dropped when the document's colour manager has changed since.
    uint64_t m_colourChangesSeen = 0;
    std::atomic<bool> m_screenBehind{true};
    // The logged changes since the last look brought into the tile cache,
    // for a render of the document rectangle (null: the whole view).
    void takeDocumentChanges(double scale, const TRect& rendered);
};

} // namespace vemo
