#include "ui/widgets/color_picker_widget.h"
#include "ui/widgets/paint_memory_edge.h"

#include "brush/paint_state.h"
#include "core/ui_utils.h"
#include "ui/widgets/canvas_colors.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

namespace vemo {

ColorPickerWidget::ColorPickerWidget(int mode, QWidget* parent) : QWidget(parent)
{
    m_picker.reset();
    m_picker.setMode(mode);
}

QSize ColorPickerWidget::sizeHint() const
{
    return QSize(scaleUi(128), scaleUi(100));
}

void ColorPickerWidget::setColor(uint32_t colour)
{
    m_picker.setColor(colour);
    update();
}

void ColorPickerWidget::setMode(int mode)
{
    m_picker.setMode(mode);
    // A widget that has not had its first resize event yet gets it when it
    // is shown, and that lays the picker out at the size it shows: laid out
    // now it would draw and search a square of a size never shown (a
    // hidden widget's default size, the larger part of a first start).
    if (!testAttribute(Qt::WA_PendingResizeEvent))
        m_picker.layout(width(), height(), uiScale());
    update();
}

void ColorPickerWidget::resizeEvent(QResizeEvent*)
{
    m_picker.layout(width(), height(), uiScale());
}

void ColorPickerWidget::paintEvent(QPaintEvent*)
{
    // What a paint meets running out of memory ends here, not in Qt.
    vemo::paintAtMemoryEdge(this, [&] {
        m_picker.render(palette().color(QPalette::Window).rgb());
        // Shown as the canvas shows colours; the square picked from stays as
        // it is, so the colour delivered is the one painted with.
        applyCanvasColorManagement(m_picker.view());
        QPainter painter(this);
        m_picker.view().drawAt(painter, 0, 0);
    });
}

void ColorPickerWidget::picked(uint32_t colour)
{
    update();
    if ((m_picker.draggingSv() || m_picker.draggingHue()) && colorPicked)
        colorPicked(colour);
}

void ColorPickerWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->localPos().toPoint();
    picked(m_picker.press(p.x(), p.y()));
}

void ColorPickerWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_picker.draggingSv() && !m_picker.draggingHue())
        return;
    const QPoint p = event->localPos().toPoint();
    picked(m_picker.drag(p.x(), p.y()));
}

void ColorPickerWidget::mouseReleaseEvent(QMouseEvent*)
{
    const bool dragging = m_picker.draggingSv() || m_picker.draggingHue();
    m_picker.endDrag();
    update();
    if (dragging && dragEnded)
        dragEnded(m_picker.color());
}

WidgetColorPicker::WidgetColorPicker(CPaintState& paint, QWidget* parent) : ColorPickerWidget(1, parent), m_paint(paint)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    setMouseTracking(true);
}

void WidgetColorPicker::syncColor() { setColor(m_paint.foreColor()); }

WidgetColorLayer::WidgetColorLayer(QWidget* parent) : ColorPickerWidget(0, parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMouseTracking(true);
}

void WidgetColorLayer::setChangeCallback(std::function<void()> callback)
{
    colorPicked = [callback = std::move(callback)](uint32_t) {
        if (callback)
            callback();
    };
}

} // namespace vemo
