// The navigator dock's content: the overview of the current document with
// the frame of what its canvas window shows. A left drag moves the view, a
// right or middle drag (or a left one with Ctrl and Space held) zooms, the
// wheel steps the zoom. The logic (thumbnail, frame, mapping) is
// vemo::CNavigator; this is the Qt side around it.
#pragma once

#include "controls/navigator.h"

#include <QtWidgets/QWidget>

#include <cstdint>
#include <functional>

namespace vemo {

class CCanvasCore;

class WidgetNaviMain : public QWidget {
public:
    using TCanvasSource = std::function<CCanvasCore*()>;
    // Told after the view moved or zoomed, so the canvas window repaints.
    using TUpdateSink = std::function<void(uint32_t flags)>;

    WidgetNaviMain(TCanvasSource canvas, TUpdateSink changed, QWidget* parent = nullptr);

    // The thumbnail refreshed (all of it with force) and repainted.
    void redraw(bool force);
    void repaintNow() { repaint(); }
    CNavigator& navigator() { return m_navigator; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The current canvas's view, or none; none too while its worker has
    // queued pen events, so nothing moves under a stroke.
    CCanvasView* idleView() const;
    CCanvasView* view() const;

    void viewChanged();

    TCanvasSource m_canvas;
    TUpdateSink m_changed;
    CNavigator m_navigator;
    int m_dragButton = 0;
};

class WidgetNavi : public QWidget {
public:
    WidgetNavi(WidgetNaviMain::TCanvasSource canvas, WidgetNaviMain::TUpdateSink changed,
               QWidget* parent = nullptr);

    WidgetNaviMain* overview() const { return m_main; }
    void updateControls() { m_main->redraw(false); }
    QSize sizeHint() const override;

    bool hidden = false;
    bool closing = true;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    WidgetNaviMain* m_main = nullptr;
};

} // namespace vemo
