/*
 * Ties a column of controls to the brush that m_paint gives as current, with no copy of its own in
 * between. User input is written into that brush at once, except for moved option sliders, which
 * wait for a release or a timer. updateControl goes the other way and fills the controls from the
 * brush; refused edits of the size, opacity and options call it to put the old values back. After
 * a change the panel emits signals, so that other views can follow. The two bars know only plain
 * functions, which reach the panel through one static pointer.
 */
#include "ui/panels/brushes/widget_brush_control.h"

#include "brush/paint_state.h"
#include "controls/brush_control.h"
#include "controls/brush_editor.h"
#include "core/core_texts.h"
#include "core/ui_utils.h"
#include "core/wait_cursor.h"
#include "ui/app/program_title.h"
#include "ui/widgets/brush_option_labels.h"
#include "ui/widgets/trackbar_widgets.h"
#include "ui/texts/dialog_texts.h"
#include "ui/texts/general_texts.h"

#include <QtCore/QTimer>
#include <QtGui/QDoubleValidator>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The count is 1 for the global entry, 41 for 0 to 40 and 6 for 50 to 100: 48 items, with 47 as
// the last index.
constexpr int kStabilizerItems = 48; // global, 0..40, 50..100 by tens
constexpr int kStabilizerTextId = 21;
constexpr int kBaseHintTextId = 32;
constexpr int kOptionStoreDelayMs = 500;

// Set by the constructor and cleared by the destructor; the callbacks below do nothing while it is
// null.
WidgetBrushControl* g_instance = nullptr;
// One wheel sum for the process, as there is one panel.
vemo::CWheelSteps g_wheel;

// The bars call back through plain functions; the panel is reached through
// its instance.
void sizeBarDragCallback()
{
    if (g_instance)
        g_instance->sizeBarDrag();
}
void sizeBarReleaseCallback()
{
    if (g_instance)
        g_instance->sizeBarRelease();
}
void opacityBarDragCallback()
{
    if (g_instance)
        g_instance->opacityBarDrag();
}
void opacityBarReleaseCallback()
{
    if (g_instance)
        g_instance->opacityBarRelease();
}

QString qText(const std::string& text)
{
    return QString::fromStdString(text);
}

// The text is built only while tracing is on, so a drag or wheel turn costs nothing extra
// otherwise.
void traceSize(double size)
{
    if (startupTraceEnabled())
        startupTrace(QStringLiteral("brush size ") + qText(vemo::sizeNumberText(size)));
}

} // namespace

WidgetBrushControl* WidgetBrushControl::instance()
{
    return g_instance;
}

WidgetBrushControl::WidgetBrushControl(vemo::CPaintState* paint, QWidget* parent)
    : QWidget(parent), m_paint(paint), m_sizeBar(new vemo::WidgetTrackbarSimple2(this)),
      m_sizeEdit(new QLineEdit(QStringLiteral("xxx"), this)), m_opacityBar(new vemo::WidgetTrackbarSimple(this)),
      m_opacityLabel(new QLabel(QStringLiteral("100%"), this)), m_stabilizer(new QComboBox(this)),
      m_aa(new QComboBox(this))
{
    g_instance = this;
    auto* layout = new QVBoxLayout(this);

    m_sizeBar->setObjectName(QStringLiteral("BrushSizeBar"));
    vemo::setupBrushSizeBar(m_sizeBar->bar);
    m_sizeBar->pressCallback = m_sizeBar->moveCallback = &sizeBarDragCallback;
    m_sizeBar->releaseCallback = &sizeBarReleaseCallback;
    m_sizeEdit->setObjectName(QStringLiteral("BrushSizeEdit"));
    m_sizeEdit->setMaximumWidth(vemo::scaleUi(35));
    // The validator only limits what can be typed. An unfinished text such as an empty field still
    // raises textEdited, so onEditChange has to cope with it.
    auto* validator = new QDoubleValidator(1, 1000, 1, m_sizeEdit);
    validator->setNotation(QDoubleValidator::StandardNotation);
    m_sizeEdit->setValidator(validator);
    // Without an input method the keys reach the field directly instead of being composed first.
    m_sizeEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_sizeBar, 100);
    sizeRow->addWidget(m_sizeEdit);
    layout->addLayout(sizeRow);

    m_opacityBar->setObjectName(QStringLiteral("BrushOpacityBar"));
    m_opacityBar->bar.setRange(1, 100, 100);
    m_opacityBar->bar.setValue(0, 100);
    m_opacityBar->pressCallback = m_opacityBar->moveCallback = &opacityBarDragCallback;
    m_opacityBar->releaseCallback = &opacityBarReleaseCallback;
    auto* opacityRow = new QHBoxLayout;
    opacityRow->addWidget(m_opacityBar);
    opacityRow->addWidget(m_opacityLabel);
    layout->addLayout(opacityRow);

    const auto comboRow = [this, layout](const QString& text, QComboBox* combo) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(text, this);
        label->setMinimumWidth(vemo::scaleUi(10));
        // An explicit minimum overrides the combo's own size hint, so long item texts don't keep
        // the panel from being made narrow.
        combo->setMinimumWidth(vemo::scaleUi(10));
        row->addWidget(label, 1);
        row->addWidget(combo, 2);
        layout->addLayout(row);
    };
    m_stabilizer->setMaxVisibleItems(50);
    m_stabilizer->addItem(vemo::dialogTexts(vemo::kDialogTextUseGlobal));
    // Starts at 1 because item 0 is the global text added above. Item i must stay step index i:
    // onStabilizer turns the index back into a level with the same function.
    for (int i = 1; i < kStabilizerItems; ++i)
        m_stabilizer->addItem(QString::number(vemo::stepIndexToValueOffset(i)));
    comboRow(vemo::generalTexts(kStabilizerTextId), m_stabilizer);
    m_aa->setMaxVisibleItems(3);
    // The order is the stored value: onAA writes the index itself into uAA, so 0, 1 and 2 must
    // stay global, enable and disable.
    for (int id : {vemo::kDialogTextUseGlobal, vemo::kDialogTextEnable, vemo::kDialogTextDisable})
        m_aa->addItem(vemo::dialogTexts(id));
    comboRow(vemo::dialogTexts(vemo::kDialogTextAntiAliasing), m_aa);
    // Must come before updateControl below, which fills the option rows and stops their timer.
    buildOptionRows();
    layout->addWidget(m_optionArea);
    layout->addStretch(1);

    setMinimumHeight(vemo::scaleUi(130));
    // With the vertical hint ignored the panel takes whatever height it is given, down to the
    // minimum above; the height of 1 in sizeHint therefore carries no meaning.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);

    // textEdited comes only from the user's typing, so the setText calls in this class don't lead
    // back into onEditChange. The combos are connected only now because adding their first item
    // already changes the index, which would have written the global value into the brush.
    connect(m_sizeEdit, &QLineEdit::textEdited, this, &WidgetBrushControl::onEditChange);
    // Shown values go back into the brush too: a level between two items
    // becomes the item's level.
    connect(m_stabilizer, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WidgetBrushControl::onStabilizer);
    connect(m_aa, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &WidgetBrushControl::onAA);
    updateControl();
}

WidgetBrushControl::~WidgetBrushControl()
{
    // If a newer panel has taken the pointer over, destroying the older one must leave it alone.
    if (g_instance == this)
        g_instance = nullptr;
}

QSize WidgetBrushControl::sizeHint() const
{
    return QSize(vemo::scaleUi(240), 1);
}

// Setting a combo to another index runs onStabilizer or onAA from inside this refresh. Slider
// moves not yet stored are dropped, as updateOptions fills the rows from the brush again.
void WidgetBrushControl::updateControl()
{
    const vemo::CBrushInfo& b = m_paint->currentBrush();
    m_sizeBar->bar.setValue(b.curR);
    // The brush holds opacity as a fraction and the bar as a percentage: an alpha of 0.35 puts the
    // knob at 35.
    m_opacityBar->bar.setValue(0, b.alpha * 100.0);
    update();
    m_sizeBar->update();
    m_opacityBar->update();
    m_sizeEdit->setText(qText(vemo::brushSizeText(b.curR)));
    m_opacityLabel->setText(qText(vemo::opacityPercentText(b.alpha)));
    m_stabilizer->setCurrentIndex(
        std::clamp(vemo::valueToStepIndexOffset(b.correction), 0, kStabilizerItems - 1));
    m_aa->setCurrentIndex(std::clamp(b.unified.stroke[0].uAA, 0, 2));
    updateOptions();
}

// Moves the bar only. The size field is left alone, so that typing isn't disturbed by a
// reformatted text.
void WidgetBrushControl::showSize(double size)
{
    m_sizeBar->bar.setValue(size);
    m_sizeBar->update();
}

void WidgetBrushControl::setSize(double size)
{
    if (busy()) {
        updateControl();
        return;
    }
    size = std::clamp(size, vemo::CBrushInfo::kMinRadius, vemo::CBrushInfo::kMaxRadius);
    m_sizeEdit->setText(qText(vemo::sizeNumberText(size)));
    m_paint->currentBrush().setCurrentRadius(size);
    showSize(size);
    traceSize(size);
    Q_EMIT sizeSet();
}

void WidgetBrushControl::onEditChange()
{
    if (busy()) {
        updateControl();
        return;
    }
    const vemo::TTypedSize typed = vemo::readTypedSize(m_sizeEdit->text().toStdString());
    // The text is replaced only when the reader asks for it, since setText moves the cursor to the
    // end while the user is still typing.
    if (typed.rewrite)
        m_sizeEdit->setText(qText(vemo::sizeNumberText(typed.size)));
    m_paint->currentBrush().setCurrentRadius(typed.size);
    showSize(typed.size);
    traceSize(typed.size);
    Q_EMIT sizeSet();
}

double WidgetBrushControl::editValue() const
{
    double v = 0.0;
    return vemo::readDecimal(m_sizeEdit->text().toStdString(), v) ? v : -1.0;
}

void WidgetBrushControl::stepBrushSize(bool down)
{
    if (busy())
        return;
    double d = 0.0;
    // A field without a readable number counts as 0, and the step starts from there.
    if (!vemo::readDecimal(m_sizeEdit->text().toStdString(), d))
        d = 0.0;
    const double size = vemo::stepBrushSize(d, down);
    m_paint->currentBrush().setCurrentRadius(size);
    updateControl();
    traceSize(size);
    // Directly connected slots run inside the emit, so the wait cursor covers their work and must
    // be restored after it.
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    Q_EMIT sizeSet();
    vemo::restoreCursor(cursor);
}

void WidgetBrushControl::wheelEvent(QWheelEvent* event)
{
    // An event without any movement is passed on to the parent; others are consumed, even when
    // they don't complete a step.
    if (event->angleDelta().isNull() && event->pixelDelta().isNull()) {
        event->ignore();
        return;
    }
    event->accept();
    // Only the sign of the sum is used: one event changes the size by one step at most, up for
    // larger and down for smaller.
    if (const int step = g_wheel.add(event->angleDelta().y()))
        stepBrushSize(step < 0);
}

void WidgetBrushControl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!closing)
        hidden = false;
}

void WidgetBrushControl::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!closing)
        hidden = true;
}

double WidgetBrushControl::opacityPercent() const
{
    return m_opacityBar->bar.value(0);
}

void WidgetBrushControl::setOpacityPercent(double percent)
{
    if (busy()) {
        updateControl();
        return;
    }
    percent = std::clamp(percent, 0.0, 100.0);
    m_paint->currentBrush().alpha = percent / 100.0;
    m_opacityBar->bar.setValue(0, percent);
    m_opacityBar->update();
    // Reads the percentage back from the bar, so the brush ends up with the value the bar holds,
    // and refreshes the controls.
    opacityBarDrag();
    Q_EMIT opacityReleased();
}

void WidgetBrushControl::sizeBarDrag()
{
    if (busy()) {
        updateControl();
        return;
    }
    m_paint->currentBrush().setCurrentRadius(m_sizeBar->bar.value());
    updateControl();
    // Sends the radius as the brush holds it after the change, not the bar's raw value.
    Q_EMIT sizeDragged(m_paint->currentBrush().curR);
}

// Has no busy test: the end of a drag is announced even if its moves were refused, so listeners
// can drop what they showed for it.
void WidgetBrushControl::sizeBarRelease()
{
    traceSize(m_paint->currentBrush().curR);
    Q_EMIT sizeDragEnded();
}

void WidgetBrushControl::opacityBarDrag()
{
    if (busy()) {
        updateControl();
        return;
    }
    m_paint->currentBrush().alpha = m_opacityBar->bar.value(0) / 100.0;
    updateControl();
}

void WidgetBrushControl::opacityBarRelease()
{
    Q_EMIT opacityReleased();
}

QSlider* WidgetBrushControl::optionSlider(int i) const { return i >= 0 && i < kOptionRows ? m_rows[i].slider : nullptr; }
QCheckBox* WidgetBrushControl::optionCheck(int i) const { return i >= 0 && i < kOptionRows ? m_rows[i].check : nullptr; }
QLabel* WidgetBrushControl::optionName(int i) const { return i >= 0 && i < kOptionRows ? m_rows[i].name : nullptr; }
QLabel* WidgetBrushControl::optionValue(int i) const { return i >= 0 && i < kOptionRows ? m_rows[i].value : nullptr; }

// All ten rows are made once and live as long as the panel; updateOptions only shows, hides and
// refills them.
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
        row.name = new QLabel(QStringLiteral("Option"), content);
        row.slider = new QSlider(Qt::Horizontal, content);
        row.slider->setMinimumHeight(vemo::scaleUi(16));
        row.check = new QCheckBox(content);
        row.check->hide();
        row.value = new QLabel(QStringLiteral("100"), content);
        line->addWidget(row.name, 3);
        line->addWidget(row.slider, 6);
        // The check box has the slider's stretch, and only one of the two is shown, so either
        // fills the same place in the row.
        line->addWidget(row.check, 6);
        line->addWidget(row.value, 2);
        column->addLayout(line);
        // Changing a slider's range or value in updateOptions also emits valueChanged; m_showing
        // keeps that from counting as a user's move.
        connect(row.slider, &QSlider::valueChanged, this, [this] {
            if (!m_showing)
                onOptionSlider();
        });
        // Keys and the wheel move a slider without a release, so for them the timer does the
        // storing.
        connect(row.slider, &QSlider::sliderReleased, this, &WidgetBrushControl::storeOptions);
        // clicked, unlike toggled, isn't emitted by setChecked, so showing a brush doesn't store
        // its options.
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
        // The range has to be set before the value, or the slider would cut it to the old range:
        // with 0..10 left from the last brush, a value of 50 would become 10.
        row.slider->setMaximum(o.max[i]);
        row.slider->setMinimum(o.min[i]);
        row.slider->setValue(o.value[i]);
        row.check->setChecked(o.value[i] == 1);
        row.name->setText(QString::fromStdWString(o.label[i]));
        row.name->setToolTip(QString());
        // The offset changes only the shown number: a value of 3 with an offset of 1 reads 4, and
        // 3 stays in the brush.
        row.value->setText(QString::number(o.value[i] + o.displayOffset[i]));
        const bool enabled = !o.needsSeveralTips[i] || severalTips;
        row.name->setEnabled(enabled);
        row.slider->setEnabled(enabled);
        row.check->setEnabled(enabled);
    }
    m_showing = false;
    QLabel* names[kOptionLabelSlots];
    // kOptionLabelSlots must not exceed kOptionRows, or this would read past m_rows. The call
    // below comes after the loop, which would otherwise overwrite the names and clear the tool
    // tips.
    for (int i = 0; i < kOptionLabelSlots; ++i)
        names[i] = m_rows[i].name;
    applyOptionLabels(b, names);
    m_baseHint->setVisible(b.scriptUsesBase());
    m_optionArea->setVisible(count > 0);
    // The rows now equal the brush, so nothing is left to store and a running timer would have no
    // work.
    m_optionsPending = false;
    m_optionTimer->stop();
}

void WidgetBrushControl::onOptionSlider()
{
    const vemo::CBrushOptions& o = m_paint->currentBrush().options;
    for (int i = 0; i < std::min(int(o.count), kOptionRows); ++i)
        m_rows[i].value->setText(QString::number(m_rows[i].slider->value() + o.displayOffset[i]));
    m_optionsPending = true;
    // Starting a running timer restarts it, so the delay counts from the last move. Until it ends
    // only the shown numbers have changed, not the brush.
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
        // isHidden tells whether this control itself was hidden, while isVisible would also be
        // false under a hidden parent. The values are thus stored even if the panel was hidden
        // before the timer ran out.
        if (!m_rows[i].slider->isHidden())
            o.value[i] = m_rows[i].slider->value();
        else if (!m_rows[i].check->isHidden())
            o.value[i] = m_rows[i].check->isChecked() ? 1 : 0;
    }
    // Also clears the pending mark and stops the timer, so a release isn't followed by a second
    // store.
    updateOptions();
    Q_EMIT optionsStored();
}

void WidgetBrushControl::onStabilizer(int index)
{
    // A combo without a current item reports -1. The busy test also holds when updateControl set
    // the index, so a mere refresh can't alter the brush then.
    if (index < 0 || (m_busy && m_busy()))
        return;
    m_paint->currentBrush().correction = std::clamp(vemo::stepIndexToValueOffset(index), -1, 100);
}

void WidgetBrushControl::onAA(int index)
{
    if (index < 0 || (m_busy && m_busy()))
        return;
    // Only stroke 0 is written, the one updateControl reads the combo's index from.
    m_paint->currentBrush().unified.stroke[0].uAA = index;
}
