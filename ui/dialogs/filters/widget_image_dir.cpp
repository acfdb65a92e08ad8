#include "ui/dialogs/filters/widget_image_dir.h"

#include "core/numeric.h"
#include "core/ui_utils.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

#include <cmath>

namespace vemo {

WidgetImageDir::WidgetImageDir(QWidget* parent) : QWidget(parent), m_side(scaleUi(150))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMouseTracking(true);
    setFixedSize(m_side, m_side);
    // Tab reaches it, and the arrow keys turn the needle.
    setFocusPolicy(Qt::StrongFocus);
}

void WidgetImageDir::setAngle(double radians)
{
    m_angle = radians;
    update();
}

double WidgetImageDir::angleAt(const QPoint& pos) const
{
    return safeAtan2(double(pos.y() - height() / 2), double(pos.x() - width() / 2));
}

QSize WidgetImageDir::sizeHint() const { return QSize(m_side, m_side); }

void WidgetImageDir::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const double w = width();
    const QPointF centre(width() / 2, height() / 2);
    p.fillRect(rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    p.drawEllipse(centre, 0.45 * w, 0.45 * w);
    // The needle: a thin diamond along the angle, its point on the right.
    const double c = std::cos(m_angle), s = std::sin(m_angle);
    QPolygonF needle;
    for (const QPointF& q : {QPointF(0, -0.05 * w), QPointF(0.35 * w, 0), QPointF(0, 0.05 * w), QPointF(-0.35 * w, 0)})
        needle << centre + QPointF(q.x() * c - q.y() * s, q.x() * s + q.y() * c);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::white);
    p.drawPolygon(needle);
    if (hasFocus()) {
        p.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void WidgetImageDir::keyPressEvent(QKeyEvent* event)
{
    // Right and Down turn clockwise, Left and Up back, by 15 degrees (1
    // with Shift); each step counts as a release of the mouse.
    int turn = 0;
    switch (event->key()) {
    case Qt::Key_Right: case Qt::Key_Down: turn = 1; break;
    case Qt::Key_Left: case Qt::Key_Up: turn = -1; break;
    default: QWidget::keyPressEvent(event); return;
    }
    const double step = (event->modifiers() & Qt::ShiftModifier ? 1.0 : kKeyStepDegrees) * M_PI / 180.0;
    double a = std::fmod(m_angle + turn * step, 2.0 * M_PI);
    if (a < 0.0)
        a += 2.0 * M_PI;
    setAngle(a);
    if (onReleased)
        onReleased();
}

void WidgetImageDir::mousePressEvent(QMouseEvent* event)
{
    setAngle(angleAt(event->pos()));
    m_dragging = true;
}

void WidgetImageDir::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        setAngle(angleAt(event->pos()));
}

void WidgetImageDir::mouseReleaseEvent(QMouseEvent*)
{
    // The angle stays where the last press or move put it.
    m_dragging = false;
    if (onReleased)
        onReleased();
}

} // namespace vemo
