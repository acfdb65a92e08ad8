#include "ui/panels/brushes/widget_brush_control.h"

#include "brush/paint_state.h"
#include "core/ui_utils.h"
#include "ui/texts/dialog_texts.h"
#include "ui/texts/general_texts.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QSpinBox>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kStabilizerItems = 48; // global, 0..40, 50..100 by tens
constexpr int kStabilizerTextId = 21;

} // namespace

WidgetBrushControl::WidgetBrushControl(vemo::CPaintState* paint, QWidget* parent)
    : QWidget(parent), m_paint(paint), m_size(new QDoubleSpinBox(this)), m_opacity(new QSpinBox(this)),
      m_stabilizer(new QComboBox(this)), m_aa(new QComboBox(this))
{
    m_stabilizer->setMaxVisibleItems(50);
    m_stabilizer->addItem(vemo::dialogTexts(vemo::kDialogTextUseGlobal));
    for (int i = 1; i < kStabilizerItems; ++i)
        m_stabilizer->addItem(QString::number(vemo::stepIndexToValueOffset(i)));
    m_aa->setMaxVisibleItems(3);
    for (int id : {vemo::kDialogTextUseGlobal, vemo::kDialogTextEnable, vemo::kDialogTextDisable})
        m_aa->addItem(vemo::dialogTexts(id));
    m_size->setRange(vemo::CBrushInfo::kMinRadius, vemo::CBrushInfo::kMaxRadius);
    m_size->setDecimals(1);
    m_size->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_opacity->setRange(1, 100);
    auto* layout = new QFormLayout(this);
    layout->addRow(m_size);
    layout->addRow(m_opacity);
    layout->addRow(vemo::generalTexts(kStabilizerTextId), m_stabilizer);
    layout->addRow(vemo::dialogTexts(vemo::kDialogTextAntiAliasing), m_aa);
    connect(m_size, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [this](double v) {
                if (!m_showing)
                    setSize(v);
            });
    connect(m_opacity, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int v) {
        if (!m_showing)
            setOpacityPercent(v);
    });
    // Shown values go back into the brush too: a level between two items
    // becomes the item's level.
    connect(m_stabilizer, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WidgetBrushControl::onStabilizer);
    connect(m_aa, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &WidgetBrushControl::onAA);
    updateControl();
}

void WidgetBrushControl::updateControl()
{
    const vemo::CBrushInfo& b = m_paint->currentBrush();
    m_showing = true;
    m_size->setValue(b.curR);
    m_opacity->setValue(int(std::lround(b.alpha * 100.0)));
    m_showing = false;
    m_stabilizer->setCurrentIndex(
        std::clamp(vemo::valueToStepIndexOffset(b.correction), 0, kStabilizerItems - 1));
    m_aa->setCurrentIndex(std::clamp(b.unified.stroke[0].uAA, 0, 2));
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

void WidgetBrushControl::onStabilizer(int index)
{
    if (index < 0 || (m_busy && m_busy()))
        return;
    m_paint->currentBrush().correction = std::clamp(vemo::stepIndexToValueOffset(index), -1, 100);
}

void WidgetBrushControl::onAA(int index)
{
    if (index < 0 || (m_busy && m_busy()))
        return;
    m_paint->currentBrush().unified.stroke[0].uAA = index;
}
