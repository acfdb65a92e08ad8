#include "ui/panels/brushes/widget_brush_control.h"

#include "brush/paint_state.h"

#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QSpinBox>

#include <cmath>

WidgetBrushControl::WidgetBrushControl(vemo::CPaintState* paint, QWidget* parent)
    : QWidget(parent), m_paint(paint), m_size(new QDoubleSpinBox(this)), m_opacity(new QSpinBox(this))
{
    m_size->setRange(vemo::CBrushInfo::kMinRadius, vemo::CBrushInfo::kMaxRadius);
    m_size->setDecimals(1);
    m_size->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_opacity->setRange(1, 100);
    auto* layout = new QFormLayout(this);
    layout->addRow(m_size);
    layout->addRow(m_opacity);
    connect(m_size, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [this](double v) {
                if (!m_showing)
                    setSize(v);
            });
    connect(m_opacity, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int v) {
        if (!m_showing)
            setOpacityPercent(v);
    });
    updateControl();
}

void WidgetBrushControl::updateControl()
{
    const vemo::CBrushInfo& b = m_paint->currentBrush();
    m_showing = true;
    m_size->setValue(b.curR);
    m_opacity->setValue(int(std::lround(b.alpha * 100.0)));
    m_showing = false;
}

void WidgetBrushControl::setSize(double radius)
{
    if (m_busy && m_busy()) {
        updateControl();
        return;
    }
    m_paint->currentBrush().setCurrentRadius(radius);
    updateControl();
}

void WidgetBrushControl::setOpacityPercent(int percent)
{
    if (m_busy && m_busy()) {
        updateControl();
        return;
    }
    const int p = std::max(1, std::min(100, percent));
    m_paint->currentBrush().alpha = p / 100.0;
    updateControl();
}
