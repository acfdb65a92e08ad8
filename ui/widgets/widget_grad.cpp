/*
 * Builds the button's picture anew at each paint: the gradient goes into a buffer of the widget's
 * size, and the gear is laid over it. setSources stores a pointer and a function rather than a
 * finished picture, so a later update() is enough to show changed colours or choices. A press only
 * runs the owner's callback.
 */
#include "ui/widgets/widget_grad.h"
#include "ui/widgets/paint_memory_edge.h"

#include "canvas/image_view.h"
#include "controls/gradient_button.h"
#include "core/ui_utils.h"
#include "ui/widgets/icon_manager.h"

#include <QtGui/QIcon>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

namespace vemo {

WidgetGrad::WidgetGrad(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("gradButton"));
    setContentsMargins(4, 4, 4, 4);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Maximum);
    const int side = scaleUi(12);
    // Rendered once, at the interface scale in force during construction.
    m_gear = QIcon(QStringLiteral(":/images/gear_12.svg")).pixmap(side, side).toImage();
    tintIconImage(m_gear);
}

void WidgetGrad::setSources(const CPaintState* paint, std::function<const CGradient*()> customGradient)
{
    m_paint = paint;
    m_custom = std::move(customGradient);
    update();
}

QSize WidgetGrad::sizeHint() const { return QSize(scaleUi(120), scaleUi(24)); }

QImage WidgetGrad::picture() const
{
    CImageView view;
    // Without a buffer the picture is null, and painting a null image draws nothing.
    if (!view.resize(std::max(1, width()), std::max(1, height())))
        return QImage();
    if (m_paint)
        drawGradientButton(view, *m_paint, m_custom ? m_custom() : nullptr);
    else
        view.fill(0xFFFFFFFFu);
    // The deep copy has pixels of its own, so the result stays valid once the local view is gone.
    QImage out = view.qimage().copy();
    // On a 120 by 24 button a 12-pixel gear lands at x 108, y 6.
    QPainter painter(&out);
    // At the right edge, centred from top to bottom.
    painter.drawImage(out.width() - m_gear.width(), out.height() / 2 - m_gear.height() / 2, m_gear);
    return out;
}

void WidgetGrad::paintEvent(QPaintEvent*)
{
    // What a paint meets running out of memory ends here, not in Qt.
    vemo::paintAtMemoryEdge(this, [&] {
        QPainter painter(this);
        painter.drawImage(0, 0, picture());
    });
}

void WidgetGrad::mousePressEvent(QMouseEvent* event)
{
    // An accepted press is not passed on to the parent widget.
    event->accept();
    if (pressed)
        pressed();
}

} // namespace vemo
