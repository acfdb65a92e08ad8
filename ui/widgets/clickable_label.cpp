/*
 * Turns a press of any mouse button into clicked(), accepting the event before the connected slots
 * run.
 */
#include "ui/widgets/clickable_label.h"

#include <QtGui/QMouseEvent>

namespace vemo {

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void ClickableLabel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    Q_EMIT clicked();
}

} // namespace vemo
