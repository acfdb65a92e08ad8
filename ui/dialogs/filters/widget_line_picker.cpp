#include "ui/dialogs/filters/widget_line_picker.h"

#include "core/numeric.h"
#include "core/ui_utils.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

#include <algorithm>
#include <cmath>

namespace vemo {

WidgetLinePicker::WidgetLinePicker(TMode mode, QWidget* parent)
    : QWidget(parent), m_mode(mode), m_side(scaleUi(150))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMouseTracking(true);
    setFixedSize(m_side, m_side);
}

void WidgetLinePicker::setPoint(double fx, double fy)
{
    m_fx = std::clamp(fx, 0.0, 1.0);
    m_fy = std::clamp(fy, 0.0, 1.0);
    update();
}

double WidgetLinePicker::angle() const { return safeAtan2(m_fy - 0.5, m_fx - 0.5); }

QSize WidgetLinePicker::sizeHint() const { return QSize(m_side, m_side); }

void WidgetLinePicker::setFromMouse(const QPoint& pos)
{
    setPoint(double(pos.x()) / std::max(1, width()), double(pos.y()) / std::max(1, height()));
    if (onChanged)
        onChanged();
}

void WidgetLinePicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (m_mode == centre) {
        p.setPen(QColor(0xA0, 0xA0, 0xA0));
        p.drawLine(w / 2, 0, w / 2, h);
        p.drawLine(0, h / 2, w, h / 2);
        const QPointF at(int(w * m_fx), int(h * m_fy));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(at, scaleUiF(5), scaleUiF(5));
        p.setBrush(QColor(0x80, 0xC4, 0xF7));
        p.drawEllipse(at, scaleUiF(3), scaleUiF(3));
        return;
    }
    const QPointF middle(w / 2, h / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    p.drawEllipse(middle, 0.45 * w, 0.45 * w);
    const double a = angle(), c = std::cos(a), s = std::sin(a);
    QPolygonF arrow;
    for (const QPointF& q : {QPointF(-0.175 * w, -0.05 * w), QPointF(0.35 * w, 0), QPointF(-0.175 * w, 0.05 * w)})
        arrow << middle + QPointF(q.x() * c - q.y() * s, q.x() * s + q.y() * c);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
}

void WidgetLinePicker::mousePressEvent(QMouseEvent* event)
{
    m_dragging = true;
    setFromMouse(event->pos());
}

void WidgetLinePicker::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        setFromMouse(event->pos());
}

void WidgetLinePicker::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    setFromMouse(event->pos());
    if (onReleased)
        onReleased();
}

} // namespace vemo
