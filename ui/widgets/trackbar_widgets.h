// The slider widgets over the trackbar logic of controls/: each paints its
// logic object, forwards mouse positions to it and tells its owner through
// plain callbacks after every press, move and release. The owner configures
// the public logic object and reads the values from it.
#pragma once

#include "controls/trackbar.h"

#include <QtWidgets/QWidget>

#include <functional>

namespace vemo {

// The shared event handling; Logic is one of the three trackbar kinds.
template <class Logic>
class TrackbarWidget : public QWidget {
public:
    Logic bar;
    // Each runs after its event whether or not a drag started.
    std::function<void()> pressCallback;
    std::function<void()> releaseCallback;
    std::function<void()> moveCallback;

protected:
    explicit TrackbarWidget(QWidget* parent);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // After the logic's press and drag, before the repaint.
    virtual void afterPointer() {}
    // Whether the move callback runs after a move.
    virtual bool reportsMove() const { return true; }
    virtual void afterResize() {}
    virtual bool followsSize() const { return true; }
};

// Two knobs (kind 2) or three (kind 3) over 0..255 at a fixed size; in the
// three-knob kind, dragging an outer knob keeps the middle one centred.
class WidgetLevelTrackbar : public TrackbarWidget<CTrackbar> {
public:
    WidgetLevelTrackbar(int kind, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    int kind() const { return m_kind; }

protected:
    void afterPointer() override;
    bool reportsMove() const override { return bar.isDragging(); }
    bool followsSize() const override { return false; }

private:
    int m_kind;
};

// One knob over 0..255 drawn as a filled gauge.
class WidgetTrackbarSimple : public TrackbarWidget<CTrackbar> {
public:
    explicit WidgetTrackbarSimple(QWidget* parent = nullptr);
    QSize sizeHint() const override;
};

// A gauge whose value follows the owner's piecewise map of the position.
class WidgetTrackbarSimple2 : public TrackbarWidget<CTrackbarFill> {
public:
    explicit WidgetTrackbarSimple2(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    // The value, not the fill length, survives a resize.
    void afterResize() override { bar.updatePosition(); }
};

// Equal cells, one per integer step.
class WidgetTrackbarStep : public TrackbarWidget<CTrackbarStep> {
public:
    explicit WidgetTrackbarStep(QWidget* parent = nullptr);
    QSize sizeHint() const override;
};

} // namespace vemo
