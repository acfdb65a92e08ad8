/*
 * Two fixed-size widgets that show a picture held as a QImage. One takes its picture from the
 * caller and draws it pixel for pixel; the other loads a path and stretches the picture over its
 * whole area. Both derive m_hint from the picture and paint nothing while it is null.
 */
#include "ui/widgets/picture_widgets.h"
#include "ui/widgets/paint_memory_edge.h"

#include "canvas/image_view.h"
#include "core/ui_utils.h"
#include "formats/qimage_convert.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>

WidgetImage32::WidgetImage32(const vemo::CImage32* image, QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setImage(image);
}

WidgetImage32::WidgetImage32(const QImage& image, QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setImage(image);
}

void WidgetImage32::setImage(const QImage& image)
{
    // A null image leaves the earlier picture in place; the hint below then still describes that
    // one.
    if (!image.isNull())
        m_image = image.convertToFormat(QImage::Format_ARGB32);
    m_hint = m_image.isNull() ? QSize(0, 0) : m_image.size();
}

void WidgetImage32::setImage(const vemo::CImage32* image)
{
    if (image && image->width > 0 && image->height > 0) {
        QImage copy(image->width, image->height, QImage::Format_ARGB32);
        // QImage comes out null when its pixels cannot be allocated, so the old picture is
        // replaced only once a full copy exists. The widget keeps no pointer to the source.
        if (!copy.isNull()) {
            vemo::copyImageToQImage(*image, copy, 0.0);
            m_image = copy;
        }
    }
    m_hint = m_image.isNull() ? QSize(0, 0) : m_image.size();
}

void WidgetImage32::paintEvent(QPaintEvent*)
{
    // What a paint meets running out of memory ends here, not in Qt.
    vemo::paintAtMemoryEdge(this, [&] {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawImage(0, 0, m_image);
    });
}

WidgetResource::WidgetResource(const QString& path, QWidget* parent)
    : QWidget(parent), m_image(QPixmap(path).toImage())
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The hint is in interface-scaled pixels while m_image keeps its own size; a path that fails
    // to load gives 0 by 0.
    m_hint = m_image.isNull() ? QSize(0, 0)
                              : QSize(vemo::scaleUi(m_image.width()), vemo::scaleUi(m_image.height()));
}

void WidgetResource::paintEvent(QPaintEvent*)
{
    // What a paint meets running out of memory ends here, not in Qt.
    vemo::paintAtMemoryEdge(this, [&] {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Smooths the stretching that arises whenever the widget's size differs from the
        // picture's.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, width(), height()), m_image);
    });
}
