// The navigator dock's content: the overview of the current document with
// the frame of what its canvas window shows. A left drag moves the view, a
// right or middle drag (or a left one with Ctrl and Space held) zooms, the
// wheel steps the zoom. The logic (thumbnail, frame, mapping) is
// vemo::CNavigator; this is the Qt side around it.
#pragma once

#include "controls/navigator.h"
#include "core/curve.h"
#include "core/timer.h"

#include <QtWidgets/QWidget>

#include <cstdint>
#include <functional>
#include <utility>

class QAction;
class QLabel;
class QSlider;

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
    // The thumbnail brought up to the edits once the drawing rested: not
    // while the document is busy or a transform floats, nor when the view
    // cache reports no change. A refresh slower than this is logged.
    static constexpr int64_t kSlowOverviewMs = 100;
    void refreshMipmap();
    CNavigator& navigator() { return m_navigator; }
    QSize sizeHint() const override;
    // Told after every pointer move over the overview with a canvas, so the
    // status line follows the view; none by default.
    void setStatusSink(std::function<void()> sink) { m_statusSink = std::move(sink); }
    // Whether the wheel turns the other way, as for the canvas windows
    // ("env/wheel"); read at each wheel event. Unset: not inverted.
    std::function<bool()> wheelInverted;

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
    std::function<void()> m_statusSink;
    CNavigator m_navigator;
    int m_dragButton = 0;
};

// The canvas window's view commands the tool bar runs.
enum class TNaviCommand { ZoomIn, ZoomOut, Fit, RotateLeft, ResetRotation, RotateRight, Flip };

// The tool bar: zoom in and out, fit, rotate left, reset, rotate right and
// the horizontal flip, enabled by the current view.
class WidgetNaviPanel : public QWidget {
public:
    using TCommand = std::function<void(TNaviCommand)>;
    WidgetNaviPanel(WidgetNaviMain::TCanvasSource canvas, TCommand command, QWidget* parent = nullptr);
    void updatePanel();
    QAction* action(TNaviCommand c) const { return m_actions[int(c)]; }

private:
    WidgetNaviMain::TCanvasSource m_canvas;
    QAction* m_actions[7] = {};
};

// The zoom and rotation sliders. Zoom: positions 0..100 over 0.1 to 8
// (1 at the middle); rotation: -180..180 degrees, turned round unless the
// view is mirrored. Both apply as they move and follow the view in refresh.
class WidgetNaviSliders : public QWidget {
public:
    WidgetNaviSliders(WidgetNaviMain::TCanvasSource canvas, WidgetNaviMain::TUpdateSink changed,
                      QWidget* parent = nullptr);
    void refresh();
    QSlider* zoomSlider() const { return m_zoom; }
    QSlider* rotationSlider() const { return m_rotation; }
    QLabel* zoomLabel() const { return m_zoomLabel; }
    QLabel* rotationLabel() const { return m_rotationLabel; }
    // The zoom at a slider position and back.
    double zoomAt(int position) const;
    int positionOf(double zoom) const;
    // The zoom bar and the rotation bar shown or hidden each.
    void showBars(bool zoom, bool rotation);
    bool zoomBarShown() const;
    bool rotationBarShown() const;
    // A slider value that did not reach the view (the canvas was busy)
    // reaches it here, once 300 ms have passed since the last apply; the
    // timer runs it every 100 ms with the elapsed milliseconds.
    void catchUp(int64_t nowMs);
    // The milliseconds clock the applies are stamped with and the timer
    // reads (elapsedMs unless a test gives its own).
    void setClock(int64_t (*clock)()) { m_clock = clock; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // False when the view could not take the value now.
    bool applyZoom(int value);
    bool applyRotation(int value);
    CCanvasView* idleView() const;

    WidgetNaviMain::TCanvasSource m_canvas;
    WidgetNaviMain::TUpdateSink m_changed;
    CPiecewiseMap m_map;
    QSlider* m_zoom = nullptr;
    QSlider* m_rotation = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QLabel* m_rotationLabel = nullptr;
    bool m_refreshing = false;
    int m_lastZoom = 0;     // the slider values last applied or shown
    int m_lastRotation = 0;
    int64_t m_lastApplyMs = 0;
    int64_t (*m_clock)() = &elapsedMs;
    int m_timer = 0;
};

class WidgetNavi : public QWidget {
public:
    WidgetNavi(WidgetNaviMain::TCanvasSource canvas, WidgetNaviMain::TUpdateSink changed,
               WidgetNaviPanel::TCommand command = nullptr, QWidget* parent = nullptr);

    WidgetNaviMain* overview() const { return m_main; }
    WidgetNaviPanel* panel() const { return m_panel; }
    WidgetNaviSliders* sliders() const { return m_sliders; }
    // The tool bar, the sliders and the overview from the current view.
    void updateControls();
    // The option that keeps the rotation bar shown, also away from the
    // pointer (off: both bars show only under the pointer).
    void setShowRotation(bool on);
    bool showsRotation() const { return m_showRotation; }
    QSize sizeHint() const override;

    bool hidden = false;
    bool closing = true;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // The sliders show while the pointer is over the navigator.
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    WidgetNaviPanel* m_panel = nullptr;
    WidgetNaviSliders* m_sliders = nullptr;
    WidgetNaviMain* m_main = nullptr;
    bool m_showRotation = false;
};

} // namespace vemo
