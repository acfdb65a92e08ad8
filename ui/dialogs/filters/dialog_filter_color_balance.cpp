/*
 * Turns three sliders of -255 to 255 into six colour amounts and passes them to the balance filter
 * for preview and apply. A slider move goes through its own slot to showValue, which updates the
 * label with the same index and calls valueChanged. No value is kept outside the sliders:
 * runPreview and runApply each derive the amounts afresh through amounts().
 */
#include "ui/dialogs/filters/dialog_filter_color_balance.h"

#include "core/ui_utils.h"
#include "ui/texts/transform_texts.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

namespace vemo {

namespace {

// The balance is slow on many layers: the preview waits longer than most.
constexpr TFilterFrameTiming kBalanceTiming{100, 400};

constexpr int kTitle = 200, kReset = 207;
// Left and right colour of each slider.
constexpr int kEnds[3][2] = {{204, 201}, {205, 202}, {206, 203}};

} // namespace

DialogFilterColorBalance::DialogFilterColorBalance(TFilterDialogHost host, QWidget* centreOver,
                                                   QWidget* parent)
    : FilterDialogFrame(place(), kBalanceTiming, centreOver, parent), m_host(std::move(host))
{
    auto* box = new QVBoxLayout(this);
    // The index i ties a row together: kEnds[i] names its two ends, and m_sliders[i] and
    // m_labels[i] must stay paired because showValue finds the label by the slider's number.
    for (int i = 0; i < 3; ++i) {
        auto* row = new QHBoxLayout;
        m_sliders[i] = new QSlider(Qt::Horizontal, this);
        m_sliders[i]->setRange(-255, 255);
        m_sliders[i]->setValue(0);
        m_labels[i] = new QLabel(QStringLiteral("0"), this);
        row->addWidget(new QLabel(colorBalanceTexts(kEnds[i][0]), this), 2);
        row->addWidget(m_sliders[i], 6);
        row->addWidget(new QLabel(colorBalanceTexts(kEnds[i][1]), this), 2);
        row->addWidget(m_labels[i], 1);
        box->addLayout(row);
    }
    auto* resetRow = new QHBoxLayout;
    m_reset = new QPushButton(colorBalanceTexts(kReset), this);
    // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter could
    // press Reset instead of OK.
    m_reset->setAutoDefault(false);
    resetRow->addStretch(1);
    resetRow->addWidget(m_reset);
    box->addLayout(resetRow);
    addOkCancel(box);
    connect(m_sliders[0], &QSlider::valueChanged, this, &DialogFilterColorBalance::onSlider1Change);
    connect(m_sliders[1], &QSlider::valueChanged, this, &DialogFilterColorBalance::onSlider2Change);
    connect(m_sliders[2], &QSlider::valueChanged, this, &DialogFilterColorBalance::onSlider3Change);
    connect(m_reset, &QPushButton::clicked, this, &DialogFilterColorBalance::onReset);
    setWindowTitle(colorBalanceTexts(kTitle));
    finishConstruction();
}

// Splits each signed value by its sign, so at most one colour of a pair is above 0 and no amount
// is negative. For example, -40, 25, 0 gives cyan 40 and green 25, with the other four at 0.
TBalanceAmounts DialogFilterColorBalance::amounts(int cyanRed, int magentaGreen, int yellowBlue)
{
    TBalanceAmounts a;
    a.red = cyanRed > 0 ? cyanRed : 0;
    a.yellow = yellowBlue < 0 ? -yellowBlue : 0;
    a.green = magentaGreen > 0 ? magentaGreen : 0;
    a.cyan = cyanRed < 0 ? -cyanRed : 0;
    a.blue = yellowBlue > 0 ? yellowBlue : 0;
    a.magenta = magentaGreen < 0 ? -magentaGreen : 0;
    return a;
}

TBalanceAmounts DialogFilterColorBalance::amounts() const
{
    return amounts(m_sliders[0]->value(), m_sliders[1]->value(), m_sliders[2]->value());
}

QSize DialogFilterColorBalance::sizeHint() const { return QSize(scaleUi(500), 1); }

void DialogFilterColorBalance::showValue(int i, int value)
{
    m_labels[i]->setText(QString::number(value));
    valueChanged();
}

void DialogFilterColorBalance::onSlider1Change(int value) { showValue(0, value); }

void DialogFilterColorBalance::onSlider2Change(int value) { showValue(1, value); }

void DialogFilterColorBalance::onSlider3Change(int value) { showValue(2, value); }

// Each slider that was not at 0 emits valueChanged and so resets its label through showValue; one
// already at 0 emits nothing and its label is already right. The preview is then asked for
// directly, after all three are back at 0.
void DialogFilterColorBalance::onReset(bool)
{
    for (QSlider* s : m_sliders)
        s->setValue(0);
    previewNow(false);
}

void DialogFilterColorBalance::runPreview()
{
    const TBalanceAmounts a = amounts();
    runHostPreview(m_host, [&a](TFilterCore& core) { previewBalanceFilter(core, a); });
}

void DialogFilterColorBalance::runApply()
{
    const TBalanceAmounts a = amounts();
    TFilterValues v;
    // The values carry only a pointer to the local amounts, so a must stay alive until
    // runEntryApply returns.
    v.own.balance = &a;
    runEntryApply(m_host, "action_FilterColorBalance", QStringLiteral("ColorBalance: "),
                  TApplyRepaint::None, v);
}

} // namespace vemo
