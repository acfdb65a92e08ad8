/*
 * Feeds mouse positions and widget sizes to a trackbar logic object, redraws it and then calls the
 * owner. In a press or a reported move the logic changes first, afterPointer adjusts it, the
 * repaint follows and the callback comes last, so the owner reads final values. The subclasses set
 * up the logic and alter the flow through the virtual hooks.
 */
#include "ui/widgets/trackbar_widgets.h"
#include "ui/widgets/paint_memory_edge.h"

#include "core/ui_utils.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

namespace vemo {

namespace {

// Overload resolution prefers this plain function for CTrackbar, whose paint also takes the
// interface scale; the other kinds fall to the template below.
void paintLogic(CTrackbar& bar, QPainter& painter)
{
    bar.paint(painter, uiScale());
}

template <class Logic>
void paintLogic(Logic& bar, QPainter& painter)
{
    bar.paint(painter);
}

void call(const std::function<void()>& callback)
{
    // Calling an empty std::function would throw, so an owner may leave callbacks unset.
    if (callback)
        callback();
}

} // namespace

template <class Logic>
TrackbarWidget<Logic>::TrackbarWidget(QWidget* parent) : QWidget(parent)
{
    // The width grows from the small hint to whatever the layout offers; the height stays at the
    // hint.
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
}

template <class Logic>
void TrackbarWidget<Logic>::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->localPos().toPoint(); // rounds as qRound does
    bar.press(p.x(), p.y());
    afterPointer();
    repaint();
    call(pressCallback);
}

template <class Logic>
void TrackbarWidget<Logic>::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->localPos().toPoint();
    bar.release(p.x(), p.y());
    repaint();
    call(releaseCallback);
}

template <class Logic>
void TrackbarWidget<Logic>::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->localPos().toPoint();
    bar.drag(p.x(), p.y());
    // Asked after the drag and kept, so that afterPointer and the callback go by the same answer.
    const bool report = reportsMove();
    if (report)
        afterPointer();
    repaint();
    if (report)
        call(moveCallback);
}

template <class Logic>
void TrackbarWidget<Logic>::paintEvent(QPaintEvent*)
{
    // What a paint meets running out of memory ends here, not in Qt.
    vemo::paintAtMemoryEdge(this, [&] {
        QPainter painter(this);
        paintLogic(bar, painter);
    });
}

template <class Logic>
void TrackbarWidget<Logic>::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!followsSize())
        return;
    // The geometry must be set before afterResize, where the fill kind works out its position
    // again from its value.
    bar.setGeometry(0, 0, width(), height());
    afterResize();
}

// The template's bodies are in this source file, so a new logic kind needs its own line here to
// link.
template class TrackbarWidget<CTrackbar>;
template class TrackbarWidget<CTrackbarFill>;
template class TrackbarWidget<CTrackbarStep>;

WidgetLevelTrackbar::WidgetLevelTrackbar(int kind, QWidget* parent)
    : TrackbarWidget<CTrackbar>(parent), m_kind(kind)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // followsSize is false for this class, so resizes leave this geometry alone.
    bar.setGeometry(0, 0, scaleUi(200), scaleUi(20));
    bar.setRange(0, 255, 255);
    if (kind == 2) {
        bar.addKnob(0);
        bar.addKnob(255);
    } else if (kind == 3) {
        bar.addKnob(0);
        bar.addKnob(128);
        bar.addKnob(255);
    }
}

QSize WidgetLevelTrackbar::sizeHint() const
{
    return QSize(scaleUi(200), scaleUi(20));
}

void WidgetLevelTrackbar::afterPointer()
{
    // Outer knobs at 40 and 200 put the middle one at 120. Dragging the middle knob itself leaves
    // it where the user puts it, and the kind is tested first because two knobs have no index 2.
    if (m_kind == 3 && bar.isDragging() && bar.draggedKnob() != 1)
        bar.setValue(1, (bar.value(0) + bar.value(2)) * 0.5);
}

WidgetTrackbarSimple::WidgetTrackbarSimple(QWidget* parent) : TrackbarWidget<CTrackbar>(parent)
{
    bar.setRange(0, 255, 255);
    bar.addKnob(255);
}

QSize WidgetTrackbarSimple::sizeHint() const
{
    return QSize(1, scaleUi(16));
}

WidgetTrackbarSimple2::WidgetTrackbarSimple2(QWidget* parent) : TrackbarWidget<CTrackbarFill>(parent)
{
}

QSize WidgetTrackbarSimple2::sizeHint() const
{
    return QSize(1, scaleUi(16));
}

WidgetTrackbarStep::WidgetTrackbarStep(QWidget* parent) : TrackbarWidget<CTrackbarStep>(parent)
{
}

QSize WidgetTrackbarStep::sizeHint() const
{
    return QSize(1, scaleUi(16));
}

} // namespace vemo
