// The navigation operations of one view: zoom steps about the view centre
// or a screen point, a set zoom, fitting the document into the window,
// rotating, mirroring, centring on a canvas point, resizing the view, and
// the flag of a running navigation drag. Every operation that changes the
// view, fitting excepted, ends with a view update, so that callers only
// repaint.
//
// Each CCanvasView owns one navigator and creates and deletes it with
// itself. It runs on the view's thread and takes no lock.
#pragma once

#include "core/rect.h"
#include "image/image32.h"

namespace vemo {

class CCanvasView;
class CMangaDoc;
class CViewCompositor;

class CViewNavigator {
public:
    explicit CViewNavigator(CCanvasView* view); // not owned
    ~CViewNavigator() = default;
    CViewNavigator(const CViewNavigator&) = delete;
    CViewNavigator& operator=(const CViewNavigator&) = delete;

    CCanvasView* view() const { return m_view; }

    // x into [0, document width], y into [0, document height].
    void clampToDocument(double& x, double& y) const;

    bool isDragging() const { return m_dragging; }
    void setDragging(bool on) { m_dragging = on; }
    // A pair the pointer tool's hover handler stores.
    void setPending(int x, int y)
    {
        m_pendingX = x;
        m_pendingY = y;
    }
    int pendingX() const { return m_pendingX; }
    int pendingY() const { return m_pendingY; }

    // The view resized to the widget's size and the scroll bars refreshed;
    // no render (the caller updates).
    void resizeView(int width, int height);
    // Canvas point at the view centre, then a view update.
    void centerOn(double x, double y);
    // Canvas point (x, y) under screen point (sx, sy), then a light update
    // (the rotating pass, as zoom drags want).
    void zoomAt(double x, double y, int sx, int sy);
    // The same with an ordinary update.
    void zoomAtQuick(double x, double y, int sx, int sy);
    // The next (previous) zoom step about the view centre, which is first
    // brought back onto the canvas.
    void zoomIn();
    void zoomOut();
    // The next (previous) step keeping the canvas point under (sx, sy), or
    // about the centre when the settings ask for that.
    void zoomInAt(int sx, int sy);
    void zoomOutAt(int sx, int sy);
    // The zoom clamped to the step list, about the view centre.
    void setZoom(double zoom);
    // The zoom that fits the (rotated) document into the view beside the
    // rulers, and the document centred; no update (callers update).
    void fitToWindow();
    // Rotation in radians (a negative angle raised by a turn); the light
    // rotating update while turning from one non-zero angle to another,
    // unless plainUpdate.
    void setRotation(double angle, bool plainUpdate);
    void rotateBy(double delta);
    // Rotation 0 and the mirror off.
    void resetRotation();
    void toggleMirror();
    // The dashed outline of the active selection, at dash phase phase, its
    // mask's origin moved to canvas (x, y) by a pending drag. False, nothing
    // drawn, without an outline or while a transform box shows the pixels.
    // Unless force, a tick changes only the ants' own pixels (see
    // CCanvasView::drawSelectionAnts).
    bool drawSelectionOutline(int phase, int x, int y, bool force);

private:
    // c clamped onto the canvas, the zoom changed by step, c at the centre.
    template <class F>
    void zoomAboutCentre(F&& changeZoom);
    template <class F>
    void zoomAboutPoint(int sx, int sy, F&& changeZoom);

    CCanvasView* m_view = nullptr; // not owned
    bool m_dragging = false;
    int m_pendingX = 0;
    int m_pendingY = 0;
};

// The navigator panel's thumbnail of a document: the document composed at
// the mipmap level whose size first fits the box twice over (so the last
// step down is a small area average), then fitted into the box with its
// aspect kept.
//
// After the first render only what changed is composed again: the tiles of
// the level that meet the view cache's change rectangle, which every edit
// widens and each refresh empties. The level images of the layers (or the
// view cache's levels, when complete) are the source, never the full
// resolution pixels.
//
// Callers hold the exclusive side of the view's document lock while it
// composes (as every render does). GUI thread.
class CNavigatorThumbnail {
public:
    // The box boxW by boxH. Composes everything when the box, the document
    // or its size changed since the last refresh, or force; else only the
    // change rectangle. The change rectangle is emptied. The canvas part
    // composed again (empty when none).
    TRect refresh(CViewCompositor& compositor, int boxW, int boxH, bool force);
    // The fitted thumbnail.
    const CImage32& image() const { return m_image; }
    // The level composed at, -1 before the first refresh.
    int level() const { return m_level; }
    // Forget everything: the next refresh composes it all.
    void clear();

private:
    void composeTiles(CViewCompositor& compositor, const TRect& canvasPart);
    void fitRows(int y0, int y1);

    const CMangaDoc* m_document = nullptr;
    int m_docWidth = 0;
    int m_docHeight = 0;
    int m_boxWidth = 0;
    int m_boxHeight = 0;
    int m_level = -1;
    CImage32 m_reduced; // the document at the level
    CImage32 m_image;   // the fitted thumbnail
    CImage32 m_tile;    // one level tile, reused
};

} // namespace vemo
