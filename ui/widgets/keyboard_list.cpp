/*
 * Marks a widget through a dynamic property, so that code holding just a QWidget pointer can
 * recognise it without knowing its class, and draws its focus frame.
 */
#include "ui/widgets/keyboard_list.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

namespace vemo {

namespace {

constexpr char kKeyboardListProperty[] = "marrowlarkKeyboardList";

} // namespace

void markKeyboardList(QWidget& widget)
{
    widget.setFocusPolicy(Qt::ClickFocus);
    widget.setProperty(kKeyboardListProperty, true);
}

bool isKeyboardList(const QWidget* widget)
{
    return widget && widget->property(kKeyboardListProperty).toBool();
}

void drawKeyboardFocusMark(QPainter& painter, const QWidget& widget, int rightMargin)
{
    if (!widget.hasFocus())
        return;
    QColor colour = widget.palette().color(QPalette::Highlight);
    colour.setAlpha(150);
    painter.save();
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle's size:
    // width 100 less margin 10 needs 89 to end at x = 89.
    painter.drawRect(QRect(0, 0, widget.width() - rightMargin, widget.height()).adjusted(0, 0, -1, -1));
    painter.restore();
}

} // namespace vemo
