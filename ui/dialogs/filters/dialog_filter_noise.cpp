/*
 * Lets the user set a noise strength and type and passes them to the noise filter as a fraction
 * and an index. Changes of either control only call valueChanged(), which leaves the preview to
 * the frame's timer, while showing the dialog previews directly. Preview and OK read the controls
 * through amount() and type() when they run, so no second copy of the values has to be kept in
 * step.
 */
#include "ui/dialogs/filters/dialog_filter_noise.h"

#include "commands/color_filter_commands.h"
#include "core/ui_utils.h"
#include "ui/texts/filter_texts.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>

namespace vemo {

namespace {

// Looked for every 100 ms, drawn after 500 ms of rest.
constexpr TFilterFrameTiming kNoiseTiming{100, 500};

QString noiseText(int i) { return filterTexts(kFilterTextsNoise + i); }

} // namespace

TDialogPlace& DialogFilterNoise::place()
{
    static TDialogPlace p;
    return p;
}

// Returned by reference so that onValueChange() can store through it; 50 holds until the first
// change.
int& DialogFilterNoise::lastStrength()
{
    static int strength = 50;
    return strength;
}

DialogFilterNoise::DialogFilterNoise(TFilterDialogHost host, QWidget* centreOver, QWidget* parent)
    : FilterDialogFrame(place(), kNoiseTiming, centreOver, parent), m_host(std::move(host))
{
    auto* box = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_strength = new QSlider(Qt::Horizontal, this);
    m_strength->setRange(1, 255);
    // Set before the label is made from it and before the signal is connected, so the two agree
    // and no preview is requested.
    m_strength->setValue(lastStrength());
    m_label = new QLabel(QString::number(m_strength->value()), this);
    row->addWidget(new QLabel(noiseText(1), this), 1);
    row->addWidget(m_strength, 1);
    row->addWidget(m_label, 1);
    box->addLayout(row);
    auto* typeRow = new QHBoxLayout;
    m_type = new QComboBox(this);
    // The item order is the type number given to the filter: text 3 is 0, text 4 is 1. Filling an
    // empty box selects item 0, and as the signal is connected later this goes unnoticed by
    // onCombo().
    m_type->addItems({noiseText(3), noiseText(4)});
    typeRow->addWidget(new QLabel(noiseText(2), this), 1);
    typeRow->addWidget(m_type, 2);
    box->addLayout(typeRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
    connect(m_strength, &QSlider::valueChanged, this, &DialogFilterNoise::onValueChange);
    connect(m_type, qOverload<int>(&QComboBox::currentIndexChanged), this, &DialogFilterNoise::onCombo);
    setWindowTitle(noiseText(0));
    finishConstruction();
}

// 51 gives 0.2 and 255 gives 1; the slider starts at 1, so the amount is never 0.
double DialogFilterNoise::amount() const { return m_strength->value() / 255.0; }

int DialogFilterNoise::type() const { return m_type->currentIndex(); }

QSize DialogFilterNoise::sizeHint() const { return QSize(scaleUi(350), 1); }

// Stored on each change and not on OK, so a cancelled dialog also leaves its strength behind.
void DialogFilterNoise::onValueChange(int value)
{
    m_label->setText(QString::number(value));
    lastStrength() = value;
    valueChanged();
}

void DialogFilterNoise::onCombo(int) { valueChanged(); }

void DialogFilterNoise::showEvent(QShowEvent* event)
{
    FilterDialogFrame::showEvent(event);
    previewNow();
}

void DialogFilterNoise::runPreview()
{
    runHostPreview(m_host, [this](TFilterCore& core) { previewNoiseFilter(core, amount(), type()); });
}

void DialogFilterNoise::runApply()
{
    runHostApply(m_host, QStringLiteral("Noise: "), TApplyRepaint::BeforeLog,
                 [this](TFilterCore& core, TProgressFunc progress) {
                     (void)applyNoiseFilter(core, amount(), type(), progress);
                 });
}

} // namespace vemo
