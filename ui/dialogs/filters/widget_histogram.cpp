/*
 * Draws a document's histograms from a cached picture. computeHistogram only gathers the data and
 * renderHistogram turns it into the picture, so a new document shows after both have run in that
 * order.
 */
#include "ui/dialogs/filters/widget_histogram.h"

#include "core/ui_utils.h"
#include "core/wait_cursor.h"

#include <QtGui/QPainter>

namespace vemo {

WidgetHistogram::WidgetHistogram(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
}

QSize WidgetHistogram::sizeHint() const { return QSize(1, scaleUi(120)); }

void WidgetHistogram::computeHistogram(CMangaDoc* document)
{
    // Clearing first leaves empty histograms for a null document.
    m_histograms = TLayerHistograms();
    if (document) {
        const TCursorHandle cursor = beginWaitCursor();
        (void)updateHistogramWidget(*document, m_histograms);
        restoreCursor(cursor);
    }
}

void WidgetHistogram::renderHistogram(int low, int high)
{
    // The range is stored so that resizeEvent can render again at the new size.
    m_low = low;
    m_high = high;
    const QImage picture = renderHistogramImage(m_histograms, width(), height(), low, high, isDarkTheme());
    // A null image keeps the last picture.
    if (!picture.isNull())
        m_picture = picture;
    update();
}

void WidgetHistogram::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    renderHistogram(m_low, m_high);
}

void WidgetHistogram::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

} // namespace vemo
