// The logic of the navigator panel's overview: a screen image the size of
// the widget with the current document's thumbnail centred in it and the
// part the canvas view shows marked (a rectangle, or four lines when the
// view is rotated), and the drags on it: a left drag centres the view on the
// pointed canvas point, a right or middle drag (or a left one with Ctrl and
// Space held) zooms about the view centre the drag began at.
//
// The widget forwards its size, paint and mouse events; positions are its
// own pixels. GUI thread; the thumbnail composes under the view's document
// lock.
#pragma once

#include "canvas/canvas_view.h"
#include "canvas/view_navigator.h"

namespace vemo {

class CNavigator {
public:
    static constexpr int kButtonLeft = 1;
    static constexpr int kButtonRight = 2;
    static constexpr int kButtonMiddle = 4;

    CImageView& overview() { return m_overview; }
    const CNavigatorThumbnail& thumbnail() const { return m_thumbnail; }

    // The buffer to width by height; with a view, the thumbnail refreshed:
    // what the edits since the last update changed (the view cache's change
    // rectangle), or all of it after a change of size or view, or with
    // force. The canvas part composed again.
    TRect update(CCanvasView* view, int width, int height, bool force);
    // The buffer: the panel colour, the thumbnail and the view's mark. A
    // busy document shows only the panel colour.
    void paint(CCanvasView* view);

    // Where the thumbnail starts in the buffer; (0, 0) without a view.
    void thumbnailOffset(const CCanvasView* view, int& ox, int& oy) const;
    // The canvas point under buffer pixel (x, y); (0, 0) without a view.
    void overviewToCanvas(const CCanvasView* view, int x, int y, double& cx, double& cy) const;

    // zoomChord: Ctrl and Space both held, which turns a left drag into a
    // zoom drag.
    void mousePress(CCanvasView* view, int x, int y, int button, bool zoomChord);
    void mouseMove(CCanvasView* view, int x, int y, int button, bool zoomChord);
    void mouseRelease(CCanvasView* view);
    bool isDragging() const { return m_dragging; }

private:
    void markView(const CCanvasView& view, int ox, int oy);

    CImageView m_overview;
    CNavigatorThumbnail m_thumbnail;
    const CCanvasView* m_cachedView = nullptr;
    int m_startCenterX = 0;
    int m_startCenterY = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    bool m_dragging = false;
};

} // namespace vemo
