/*
 * Paints a colour swatch and edits the colour behind the pointer given to setColor(). A picked
 * colour is written straight through that pointer, and then the open text dialog is told to
 * preview. The swatch is redrawn at each paint, so a colour changed elsewhere shows at the next
 * repaint.
 */
#include "ui/dialogs/text/widget_text_color.h"

#include "controls/font_picker_view.h"
#include "core/ui_utils.h"
#include "ui/dialogs/text/dialog_text.h"

#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QColorDialog>

#include <algorithm>

WidgetTextColor::WidgetTextColor(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

QSize WidgetTextColor::sizeHint() const { return QSize(vemo::scaleUi(24), vemo::scaleUi(24)); }

void WidgetTextColor::mousePressEvent(QMouseEvent*)
{
    // Without a colour there is nothing to edit, so the click is ignored.
    if (!m_color)
        return;
    QColorDialog dialog(QColor::fromRgba(*m_color));
    dialog.setOption(QColorDialog::ShowAlphaChannel, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    *m_color = dialog.selectedColor().rgba();
    // The new colour is already stored here, so the preview this asks for reads it.
    if (DialogText* text = DialogText::instance()) {
        text->markChangedNow();
        text->update();
    }
    update();
}

void WidgetTextColor::paintEvent(QPaintEvent*)
{
    vemo::drawTextColorSwatch(m_image, m_color);
    QPainter painter(this);
    m_image.drawAt(painter, 0, 0);
}

// The image is a square of the widget's height, whatever the width, and at least 1 pixel.
void WidgetTextColor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    (void)m_image.resize(std::max(1, height()), std::max(1, height()));
}
