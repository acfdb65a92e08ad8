/*
 * Shows a brush's options as rows, each with a slider or a check box, and writes them back on
 * request. createControls makes the rows and must run before the methods that use them.
 * getBrushInfo then picks each row's control by hiding the other, and storeOptions reads whichever
 * is not hidden, so it must be given the brush shown last.
 */
#include "ui/dialogs/brush_edit/widget_brush_edit_option.h"

#include "brush/brush_info.h"
#include "core/ui_utils.h"
#include "ui/dialogs/brush_edit/dialog_brush_edit.h"
#include "ui/texts/brush_preset_texts.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kNoOptionsText = 51;

int optionCount(const vemo::CBrushInfo& brush)
{
    // The control arrays hold kRows entries, so a count of -1 gives 0 rows and one above kRows
    // gives kRows.
    return std::clamp(int(brush.options.count), 0, WidgetBrushEditOption::kRows);
}

} // namespace

WidgetBrushEditOption::WidgetBrushEditOption(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
}

QSize WidgetBrushEditOption::sizeHint() const
{
    return {vemo::scaleUi(400), vemo::scaleUi(50)};
}

void WidgetBrushEditOption::createControls()
{
    auto* column = new QVBoxLayout(this);
    m_noOptions = new QLabel(vemo::brushEditTexts(kNoOptionsText), this);
    column->addWidget(m_noOptions);
    for (int i = 0; i < kRows; ++i) {
        auto* row = new QHBoxLayout;
        m_name[i] = new QLabel(QStringLiteral("Test"), this);
        m_slider[i] = new QSlider(Qt::Horizontal, this);
        m_check[i] = new QCheckBox(this);
        m_value[i] = new QLabel(QStringLiteral("100"), this);
        row->addWidget(m_name[i], 3);
        row->addWidget(m_slider[i], 6);
        row->addWidget(m_check[i], 6);
        row->addWidget(m_value[i], 1);
        column->addLayout(row);
    }
    column->addStretch(0);
}

void WidgetBrushEditOption::getBrushInfo(const vemo::CBrushInfo& brush)
{
    const vemo::CBrushOptions& o = brush.options;
    const int count = optionCount(brush);
    m_noOptions->setVisible(count == 0);
    // Options that pick among several tip images mean something only with them.
    const bool severalTips = brush.unified.stroke[0].cachedTipCount() > 1;
    for (int i = 0; i < kRows; ++i) {
        const bool shown = i < count;
        // A maximum of 1 gets the check box, 2 or more the slider; a shown row has exactly one of
        // them.
        const bool slider = shown && o.max[i] > 1;
        m_name[i]->setVisible(shown);
        m_slider[i]->setVisible(slider);
        m_check[i]->setVisible(shown && !slider);
        m_value[i]->setVisible(slider);
        if (!shown)
            continue;
        m_name[i]->setText(QString::fromStdWString(o.label[i]));
        m_name[i]->setToolTip(QString());
        m_value[i]->setText(QString::number(o.value[i]));
        {
            // Showing a brush is no edit.
            const QSignalBlocker blockSlider(m_slider[i]);
            // Range first: a slider clamps its value to the current range, so 8 set under an old
            // maximum of 5 would become 5.
            m_slider[i]->setRange(o.min[i], o.max[i]);
            m_slider[i]->setValue(o.value[i]);
        }
        m_check[i]->setChecked(o.value[i] == 1);
        const bool enabled = !o.needsSeveralTips[i] || severalTips;
        m_name[i]->setEnabled(enabled);
        m_slider[i]->setEnabled(enabled);
        m_check[i]->setEnabled(enabled);
    }
    // Must follow the loop, which would otherwise overwrite these labels with the brush's own.
    DialogBrushEdit::applyOptionLabels(brush, m_name);
    adjustSize();
}

void WidgetBrushEditOption::storeOptions(vemo::CBrushInfo& brush) const
{
    vemo::CBrushOptions& o = brush.options;
    for (int i = 0; i < optionCount(brush); ++i) {
        // isHidden asks about the control's own hiding; isVisible would also be false while the
        // page or dialog is hidden, and the edits would not be stored.
        if (!m_check[i]->isHidden())
            o.value[i] = m_check[i]->isChecked() ? 1 : 0;
        else if (!m_slider[i]->isHidden())
            o.value[i] = m_slider[i]->value();
    }
}

// Reads the sliders, so the text can follow a drag before anything is stored. The offset is for
// display only: slider 3 with offset 1 reads 4, while storeOptions writes 3.
void WidgetBrushEditOption::showSliderValues(const vemo::CBrushInfo& brush)
{
    for (int i = 0; i < optionCount(brush); ++i)
        m_value[i]->setText(QString::number(m_slider[i]->value() + brush.options.displayOffset[i]));
}

// Takes the numbers from the brush, whatever the sliders show.
void WidgetBrushEditOption::showStoredValues(const vemo::CBrushInfo& brush)
{
    for (int i = 0; i < optionCount(brush); ++i)
        m_value[i]->setText(QString::number(brush.options.value[i] + brush.options.displayOffset[i]));
}
