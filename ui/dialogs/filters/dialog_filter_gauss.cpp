/*
 * Blurs with a radius that a piecewise map derives from the position of one slider. The position
 * is the state that is kept: lastValue holds it between dialogs, while radius() works out the
 * pixels anew for the label, the preview and the apply. A slider move leaves the preview to the
 * frame's timer, whereas showing the dialog or clicking the box asks for it directly. The box
 * governs the preview alone; OK applies the blur whether it is checked or not.
 */
#include "ui/dialogs/filters/dialog_filter_gauss.h"

#include "core/ui_utils.h"
#include "ui/texts/filter_texts.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>

namespace vemo {

namespace {

constexpr TFilterFrameTiming kGaussTiming{100, 500};
constexpr double kGaussStartRadius = 4.0;

QString gaussText(int i) { return filterTexts(kFilterTextsGauss + i); }

} // namespace

TDialogPlace& DialogFilterGauss::place()
{
    static TDialogPlace p;
    return p;
}

// The initial 0 is not what the first dialog shows: the constructor overwrites it as long as no
// place is stored.
int& DialogFilterGauss::lastValue()
{
    static int value = 0;
    return value;
}

DialogFilterGauss::DialogFilterGauss(TFilterDialogHost host, QWidget* centreOver, QWidget* parent)
    : FilterDialogFrame(place(), kGaussTiming, centreOver, parent), m_host(std::move(host))
{
    // Fractions of the slider's range to radii in pixels.
    const double points[][2] = {{0.0, 0.5}, {0.4, 10.0}, {0.6, 50.0}, {0.85, 150.0}, {1.0, 500.0}};
    // With 200 as the top position, 80 stands for 10 pixels, 120 for 50 and 170 for 150, which
    // leaves the finer steps to the small radii.
    for (const auto& p : points)
        m_map.addPoint(p[0], p[1]);

    auto* box = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_slider = new QSlider(Qt::Horizontal, this);
    m_label = new QLabel(this);
    row->addWidget(new QLabel(gaussText(1), this), 1);
    row->addWidget(m_slider, 5);
    row->addWidget(m_label, 1);
    box->addLayout(row);
    m_preview = new QCheckBox(gaussText(2), this);
    m_preview->setChecked(true);
    box->addWidget(m_preview);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);

    // The range must come before the value. QSlider clamps setValue to its current range, 0 to 99
    // for a new slider, so a kept position of 150 would otherwise come back as 99.
    m_slider->setRange(0, kSliderMax);
    if (!place().stored)
        lastValue() = int(m_map.positionOf(kGaussStartRadius, kSliderMax));
    m_slider->setValue(lastValue());
    connect(m_slider, &QSlider::valueChanged, this, &DialogFilterGauss::onValueChange);
    connect(m_preview, &QCheckBox::clicked, this, &DialogFilterGauss::onPreviewChecked);

    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    setWindowTitle(gaussText(0));
    // The slider got its value before its signal was connected, so the label has to be filled by
    // hand.
    updateLabel();
    finishConstruction();
}

double DialogFilterGauss::radius() const
{
    return m_map.valueAt(m_slider->value(), kSliderMax);
}

QSize DialogFilterGauss::sizeHint() const { return QSize(scaleUi(350), 1); }

void DialogFilterGauss::updateLabel()
{
    const double r = radius();
    m_label->setText(r < 10.0 ? QString::number(r, 'f', 2) : QString::number(int(r)));
}

void DialogFilterGauss::onValueChange(int value)
{
    updateLabel();
    valueChanged();
    lastValue() = value;
}

// Runs for checking and unchecking alike; runPreview looks at the box and either blurs or only
// begins the preview without a filter.
void DialogFilterGauss::onPreviewChecked(bool) { previewNow(); }

void DialogFilterGauss::showEvent(QShowEvent* event)
{
    FilterDialogFrame::showEvent(event);
    previewNow();
}

void DialogFilterGauss::timerEvent(QTimerEvent* event)
{
    // Unchecked, a moved slider waits until the box is checked again.
    if (m_preview->isChecked())
        FilterDialogFrame::timerEvent(event);
}

void DialogFilterGauss::runPreview()
{
    runHostPreview(m_host, [this](TFilterCore& core) {
        if (m_preview->isChecked())
            previewGaussFilter(core, radius());
        else
            beginFilterPreview(core);
    });
}

void DialogFilterGauss::runApply()
{
    // The benchmark log's label, as every filter writes it.
    runHostApply(m_host, QStringLiteral("Gaussian Blur: "), TApplyRepaint::AfterLog,
                 [this](TFilterCore& core, TProgressFunc progress) {
                     (void)applyGaussFilter(core, radius(), progress);
                 });
}

} // namespace vemo
