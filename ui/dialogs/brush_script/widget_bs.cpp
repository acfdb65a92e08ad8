/*
 * Keeps an image of the widget's size, which the owner fills through previewImage and which each
 * paint event draws from the top left corner.
 */
#include "ui/dialogs/brush_script/widget_bs.h"

#include "core/ui_utils.h"

#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>

WidgetBS::WidgetBS(QWidget* parent) : QWidget(parent)
{
    (void)m_image.resize(8, 8);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    setContentsMargins(0, 0, 0, 0);
}

QSize WidgetBS::sizeHint() const { return QSize(vemo::scaleUi(400), vemo::scaleUi(120)); }

void WidgetBS::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_image.drawAt(painter, 0, 0);
}

void WidgetBS::resizeEvent(QResizeEvent* event)
{
    // The image follows the widget's size, but at least 1 by 1 is asked for, so a width of 0 gives
    // 1.
    QWidget::resizeEvent(event);
    (void)m_image.resize(std::max(1, width()), std::max(1, height()));
    repaint();
}
