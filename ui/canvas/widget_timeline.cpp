/*
 * Keeps the strip's picture in an image that is rebuilt on each resize, so that a paint only has
 * to copy it.
 */
#include "ui/canvas/widget_timeline.h"
#include "ui/widgets/paint_memory_edge.h"

#include "core/ui_utils.h"

#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QScrollBar>

WidgetTimeline::WidgetTimeline(QWidget* parent) : QWidget(parent), m_scrollBar(new QScrollBar(Qt::Horizontal, this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    m_scrollBar->setEnabled(false);
}

QSize WidgetTimeline::sizeHint() const
{
    // The zero width leaves the width to the layout, while the Fixed vertical policy holds this
    // height.
    return QSize(0, vemo::scaleUi(200));
}

void WidgetTimeline::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize size = event->size();
    // In an 800 by 200 strip the bar starts at y 180 and covers the foot of the white square.
    m_scrollBar->setGeometry(0, size.height() - 20, size.width(), 20);
    m_view = QImage(size, QImage::Format_ARGB32);
    m_view.fill(QColor(64, 64, 64));
    QPainter painter(&m_view);
    painter.fillRect(0, 0, size.height(), size.height(), Qt::white);
}

void WidgetTimeline::paintEvent(QPaintEvent*)
{
    // What a paint meets running out of memory ends here, not in Qt.
    vemo::paintAtMemoryEdge(this, [&] {
        QPainter painter(this);
        painter.drawImage(0, 0, m_view);
    });
}
