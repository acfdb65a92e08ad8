// Whether the pen is over a canvas window, as the controller's direct tablet
// road asks it when a pen contact begins (with "Start brushing when pen
// pressure is detected" on): screen positions from Qt's mapping and cursor,
// the window under a point from QApplication::widgetAt.
//
// The canvas window is named by its own address; any other window by its
// top-level widget's, so that a sub-window lying over the canvas is another
// window. GUI thread only.
#pragma once

#include "canvas/manga_event.h"

class QWidget;

class CanvasPenWindows final : public vemo::CPenWindowHook {
public:
    explicit CanvasPenWindows(QWidget* canvas) : m_canvas(canvas) {}

    // The id the canvas window goes by.
    vemo::TNativeWindow canvasId() const { return vemo::TNativeWindow(m_canvas); }

    bool clientToScreen(vemo::TNativeWindow window, int x, int y, int& sx, int& sy) override;
    bool cursorPos(int& sx, int& sy) override;
    vemo::TNativeWindow windowFromPoint(int sx, int sy) override;

private:
    QWidget* m_canvas;
};
