/*
 * Places the pressure curve widget at the top of a page, with a stretch below taking the spare
 * height; the curve itself is handled by WidgetBrushGamma, which callers reach through
 * gammaWidget.
 */
#include "ui/dialogs/brush_edit/widget_brush_edit_pressure.h"

#include "core/ui_utils.h"
#include "ui/dialogs/brush_edit/widget_brush_gamma.h"

#include <QtWidgets/QVBoxLayout>

WidgetBrushEditPressure::WidgetBrushEditPressure(QWidget* parent)
    : QWidget(parent), m_gamma(new WidgetBrushGamma(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    setContentsMargins(4, 4, 4, 4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_gamma);
    layout->addStretch(1);
}

QSize WidgetBrushEditPressure::sizeHint() const
{
    return {vemo::scaleUi(350), vemo::scaleUi(50)};
}
