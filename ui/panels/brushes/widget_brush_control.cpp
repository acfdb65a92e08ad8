#include "ui/panels/brushes/widget_brush_control.h"

#include "brush/paint_state.h"
#include "core/core_texts.h"
#include "core/ui_utils.h"
#include "ui/widgets/brush_option_labels.h"
#include "ui/texts/dialog_texts.h"
#include "ui/texts/general_texts.h"

#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kStabilizerItems = 48; // global, 0..40, 50..100 by tens
constexpr int kStabilizerTextId = 21;
constexpr int kBaseHintTextId = 32;
constexpr int kOptionStoreDelayMs = 500;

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
    buildOptionRows();
    layout->addRow(m_optionArea);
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
    updateOptions();
}

QSlider* WidgetBrushControl::optionSlider(int i) const { return i >= 0 && i < kOptionRows ? m_rows[i].slider : nullptr; }
QCheckBox* WidgetBrushControl::optionCheck(int i) const { return i >= 0 && i < kOptionRows ? m_rows[i].check : nullptr; }
QLabel* WidgetBrushControl::optionName(int i) const { return i >= 0 && i < kOptionRows ? m_rows[i].name : nullptr; }
QLabel* WidgetBrushControl::optionValue(int i) const { return i >= 0 && i < kOptionRows ? m_rows[i].value : nullptr; }

void WidgetBrushControl::buildOptionRows()
{
    m_optionArea = new QScrollArea(this);
    m_optionArea->setFrameShape(QFrame::NoFrame);
    m_optionArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_optionArea->setWidgetResizable(true);
    auto* content = new QWidget(m_optionArea);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(2, 2, 2, 2);
    m_baseHint = new QLabel(QString::fromStdWString(vemo::coreTexts(kBaseHintTextId)), content);
    m_baseHint->setWordWrap(true);
    m_baseHint->setAlignment(Qt::AlignCenter);
    column->addWidget(m_baseHint);
    for (TOptionRow& row : m_rows) {
        auto* line = new QHBoxLayout;
        row.name = new QLabel(content);
        row.slider = new QSlider(Qt::Horizontal, content);
        row.slider->setMinimumHeight(vemo::scaleUi(16));
        row.check = new QCheckBox(content);
        row.check->hide();
        row.value = new QLabel(content);
        line->addWidget(row.name, 3);
        line->addWidget(row.slider, 6);
        line->addWidget(row.check, 6);
        line->addWidget(row.value, 2);
        column->addLayout(line);
        connect(row.slider, &QSlider::valueChanged, this, [this] {
            if (!m_showing)
                onOptionSlider();
        });
        connect(row.slider, &QSlider::sliderReleased, this, &WidgetBrushControl::storeOptions);
        connect(row.check, &QCheckBox::clicked, this, &WidgetBrushControl::storeOptions);
    }
    column->addStretch(1);
    m_optionArea->setWidget(content);
    m_optionTimer = new QTimer(this);
    m_optionTimer->setSingleShot(true);
    m_optionTimer->setInterval(kOptionStoreDelayMs);
    connect(m_optionTimer, &QTimer::timeout, this, [this] {
        if (m_optionsPending)
            storeOptions();
    });
}

void WidgetBrushControl::updateOptions()
{
    const vemo::CBrushInfo& b = m_paint->currentBrush();
    const vemo::CBrushOptions& o = b.options;
    const int count = std::clamp(int(o.count), 0, kOptionRows);
    // Options that pick among several tips mean something only with them.
    const bool severalTips = b.unified.stroke[0].cachedTipCount() > 1;
    m_showing = true;
    for (int i = 0; i < kOptionRows; ++i) {
        TOptionRow& row = m_rows[i];
        const bool shown = i < count;
        const bool check = shown && o.isCheckboxOption(i);
        row.name->setVisible(shown);
        row.value->setVisible(shown && !check);
        row.slider->setVisible(shown && !check);
        row.check->setVisible(check);
        if (!shown)
            continue;
        row.slider->setMaximum(o.max[i]);
        row.slider->setMinimum(o.min[i]);
        row.slider->setValue(o.value[i]);
        row.check->setChecked(o.value[i] == 1);
        row.name->setText(QString::fromStdWString(o.label[i]));
        row.name->setToolTip(QString());
        row.value->setText(QString::number(o.value[i] + o.displayOffset[i]));
        const bool enabled = !o.needsSeveralTips[i] || severalTips;
        row.name->setEnabled(enabled);
        row.slider->setEnabled(enabled);
        row.check->setEnabled(enabled);
    }
    m_showing = false;
    QLabel* names[kOptionLabelSlots];
    for (int i = 0; i < kOptionLabelSlots; ++i)
        names[i] = m_rows[i].name;
    applyOptionLabels(b, names);
    m_baseHint->setVisible(b.scriptUsesBase());
    m_optionArea->setVisible(count > 0);
    m_optionsPending = false;
    m_optionTimer->stop();
}

void WidgetBrushControl::onOptionSlider()
{
    const vemo::CBrushOptions& o = m_paint->currentBrush().options;
    for (int i = 0; i < std::min(int(o.count), kOptionRows); ++i)
        m_rows[i].value->setText(QString::number(m_rows[i].slider->value() + o.displayOffset[i]));
    m_optionsPending = true;
    m_optionTimer->start();
}

void WidgetBrushControl::storeOptions()
{
    if (m_busy && m_busy()) {
        updateControl();
        return;
    }
    vemo::CBrushOptions& o = m_paint->currentBrush().options;
    for (int i = 0; i < std::min(int(o.count), kOptionRows); ++i) {
        if (!m_rows[i].slider->isHidden())
            o.value[i] = m_rows[i].slider->value();
        else if (!m_rows[i].check->isHidden())
            o.value[i] = m_rows[i].check->isChecked() ? 1 : 0;
    }
    updateOptions();
    Q_EMIT optionsStored();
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
