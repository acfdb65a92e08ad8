/*
 * Draws a framed colour swatch and, on a press, runs a replaceable chooser before telling the
 * owner. The enabled flag is a plain member apart from QWidget's own state, so a disabled swatch
 * still gets mouse events and can show the forbidden cursor. Setting the public members repaints
 * nothing by itself.
 */
#include "ui/widgets/widget_color_selector.h"
#include "ui/widgets/paint_memory_edge.h"

#include "core/ui_utils.h"

#include <QtGui/QPainter>
#include <QtWidgets/QColorDialog>

namespace {

constexpr QRgb kFrame = 0xFF808080u;

bool systemColorDialog(quint32& color)
{
    QColorDialog dialog;
    dialog.setCurrentColor(QColor::fromRgba(color));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    color = dialog.selectedColor().rgba();
    return true;
}

} // namespace

WidgetColorSelector::WidgetColorSelector(QWidget* parent)
    : QWidget(parent), m_chooser(systemColorDialog)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMouseTracking(true);
}

QSize WidgetColorSelector::sizeHint() const
{
    return QSize(vemo::scaleUi(24), vemo::scaleUi(24));
}

QImage WidgetColorSelector::render() const
{
    // At least 1 by 1, because a QImage without area is null and cannot be painted on.
    QImage image(std::max(width(), 1), std::max(height(), 1), QImage::Format_ARGB32);
    if (!enabled) {
        image.fill(kFrame);
        return image;
    }
    image.fill(color);
    QPainter painter(&image);
    painter.setPen(QColor::fromRgba(kFrame));
    // A one-pixel outline reaches one pixel past the given size: at 24 wide, 23 spans columns
    // 0..23, and the inner 21 spans 1..22.
    painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
    painter.drawRect(1, 1, image.width() - 3, image.height() - 3);
    return image;
}

void WidgetColorSelector::mousePressEvent(QMouseEvent*)
{
    if (!enabled)
        return;
    // The chooser works on a copy, so whatever it leaves there after a cancel is dropped.
    quint32 chosen = color;
    if (m_chooser && m_chooser(chosen))
        color = chosen;
    repaint();
    if (changeCallback)
        changeCallback(int(color), tag);
}

void WidgetColorSelector::enterEvent(QEvent*)
{
    // Chosen on entry, so a change of enabled under the pointer shows at the next entry.
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
}

void WidgetColorSelector::leaveEvent(QEvent*)
{
    setCursor(Qt::ArrowCursor);
}

void WidgetColorSelector::paintEvent(QPaintEvent*)
{
    // What a paint meets running out of memory ends here, not in Qt.
    vemo::paintAtMemoryEdge(this, [&] {
        QPainter painter(this);
        painter.drawImage(0, 0, render());
    });
}
