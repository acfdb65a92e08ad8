/*
 * Builds the panel's controls once, then carries values both ways between them and a brush.
 * setFromBrush fills the rows and shows those in use, and applyToBrush reads them back. Of the two
 * slots, one only refreshes the number labels, while the other also calls the stored handler.
 */
#include "ui/dialogs/brush_script/widget_bs_param.h"

#include "brush/brush_info.h"
#include "core/ui_language.h"
#include "ui/texts/dialog_texts.h"
#include "ui/texts/log_window_texts.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDialogTextWidth = 2022;

QSpacerItem* spacer() { return new QSpacerItem(1, 10, QSizePolicy::Minimum, QSizePolicy::Minimum); }

// The two ends of a drag reach the full slot and its moves the light one, so the handler runs on
// press and release, not at each step between. valueChanged stays unconnected: setFromBrush calls
// setValue, which must not come back as a user's change.
void connectSlider(QSlider* slider, WidgetBSParam* panel)
{
    QObject::connect(slider, &QSlider::sliderPressed, panel, &WidgetBSParam::onControlChanged);
    QObject::connect(slider, &QSlider::sliderReleased, panel, &WidgetBSParam::onControlChanged);
    QObject::connect(slider, &QSlider::sliderMoved, panel, &WidgetBSParam::onControlChanging);
}

} // namespace

WidgetBSParam::WidgetBSParam(QWidget* parent)
    : QWidget(parent), m_title(new QLabel(logWindowTexts(kLogTextStatusEmpty))),
      m_width(new QSlider(Qt::Horizontal)), m_widthValue(new QLabel(QStringLiteral("10"))),
      m_debugLog(new QPlainTextEdit)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addItem(spacer());
    m_width->setRange(1, 200);
    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(new QLabel(vemo::dialogTexts(kDialogTextWidth)), 3);
    widthRow->addWidget(m_width, 6);
    widthRow->addWidget(m_widthValue, 1);
    layout->addLayout(widthRow);
    layout->addItem(spacer());
    connectSlider(m_width, this);
    // A row's kind is known only when a brush arrives, so each row gets both a slider and a check
    // box of equal stretch, and the hidden one leaves its place to the other. The widgets are made
    // without a parent; addLayout hands them to the panel, which then owns them.
    for (Row& row : m_rows) {
        row.name = new QLabel(QStringLiteral("AAA"));
        row.slider = new QSlider(Qt::Horizontal);
        row.check = new QCheckBox;
        row.check->hide();
        row.value = new QLabel(QStringLiteral("100"));
        auto* line = new QHBoxLayout;
        line->addWidget(row.name, 50);
        line->addWidget(row.slider, 45);
        line->addWidget(row.check, 45);
        line->addWidget(row.value, 5);
        layout->addLayout(line);
        connectSlider(row.slider, this);
        connect(row.check, &QCheckBox::clicked, this, &WidgetBSParam::onControlChanged);
    }
    layout->addItem(spacer());
    layout->addWidget(new QLabel(logWindowTexts(kLogTextScriptDebug)));
    layout->addWidget(m_debugLog);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    setContentsMargins(0, 0, 0, 0);
}

WidgetBSParam::~WidgetBSParam() = default;

void WidgetBSParam::setFromBrush(const vemo::CBrushInfo& brush)
{
    m_title->setText(QStringLiteral("bs_lang() == \"") + vemo::UiLanguage::instance()->code() + QLatin1Char('"'));
    // A radius that is not finite counts as 1, and the clamp comes before the cast so that int can
    // hold the result: 12.7 gives 12, 0.4 gives 1, 1e12 gives 200.
    const double base = std::isfinite(brush.R) ? std::trunc(brush.R) : 1.0;
    m_width->setValue(int(std::clamp(base, 1.0, 200.0)));
    const vemo::CBrushOptions& options = brush.options;
    for (int i = 0; i < kRowCount; ++i) {
        Row& row = m_rows[i];
        if (i >= options.count) {
            row.name->hide();
            row.slider->hide();
            row.check->hide();
            row.value->hide();
            continue;
        }
        row.checkMode = options.isCheckboxOption(i);
        row.name->setText(QString::fromStdWString(options.label[i]));
        row.name->show();
        row.slider->setVisible(!row.checkMode);
        row.check->setVisible(row.checkMode);
        row.value->show();
        if (row.checkMode) {
            row.check->setChecked(options.value[i] == 1);
        } else {
            // Range before value, since a slider cuts a value to the range it has: with 0..100
            // still set, 150 would end as 100.
            row.slider->setRange(options.min[i], options.max[i]);
            row.slider->setValue(options.value[i]);
        }
    }
    refreshValueLabels();
}

// Whether a row is read from its check box or its slider is asked of this brush, not of
// row.checkMode, so the brush should declare the same options as the one setFromBrush last showed.
void WidgetBSParam::applyToBrush(vemo::CBrushInfo& brush) const
{
    brush.setRadius(m_width->value(), false);
    vemo::CBrushOptions& options = brush.options;
    for (int i = 0; i < kRowCount; ++i) {
        if (options.isCheckboxOption(i))
            options.value[i] = m_rows[i].check->isChecked() ? 1 : 0;
        else
            options.value[i] = m_rows[i].slider->value();
    }
}

void WidgetBSParam::refreshValueLabels()
{
    m_widthValue->setText(QString::number(m_width->value()));
    for (Row& row : m_rows) {
        if (row.slider->isVisible())
            row.value->setText(QString::number(row.slider->value()));
        else if (row.check->isVisible())
            row.value->setText(row.check->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

void WidgetBSParam::setControlsEnabled(bool enabled)
{
    m_width->setEnabled(enabled);
    for (Row& row : m_rows)
        for (QWidget* w : {static_cast<QWidget*>(row.name), static_cast<QWidget*>(row.slider),
                           static_cast<QWidget*>(row.check), static_cast<QWidget*>(row.value)})
            w->setEnabled(enabled);
}

void WidgetBSParam::onControlChanging() { refreshValueLabels(); }

void WidgetBSParam::onControlChanged()
{
    // Labels first, then the handler, which may be unset: calling an empty std::function would
    // throw.
    refreshValueLabels();
    if (m_changed)
        m_changed();
}
