/*
 * Previews a slow blur in short steps and applies it in full on OK. runPreview starts the blur in
 * m_state, and each timer tick calls stepPreview as long as m_renderPending is set. The flag falls
 * when the blur is done or the box is unchecked, while m_state keeps the progress so that checking
 * the box can resume it. Hiding the dialog discards that state, and applying cancels it first.
 */
#include "ui/dialogs/filters/dialog_filter_lens_blur.h"

#include "commands/blur_filters.h"
#include "core/parallel_for.h"
#include "core/ui_utils.h"
#include "ui/texts/filter_texts.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>

#include <cmath>

namespace vemo {

namespace {

// A step every 50 ms; a changed value restarts the blur after 300 ms of
// rest.
constexpr TFilterFrameTiming kLensBlurTiming{50, 300};
constexpr int kStepBudgetMs = 100;
constexpr double kLensBlurStartRadius = 4.0;

QString lensBlurText(int i) { return filterTexts(kFilterTextsLensBlur + i); }

} // namespace

DialogFilterLensBlur::DialogFilterLensBlur(TFilterDialogHost host, QWidget* centreOver, QWidget* parent)
    : FilterDialogFrame(place(), kLensBlurTiming, centreOver, parent), m_host(std::move(host))
{
    const double points[][2] = {{0.0, 1.0}, {0.4, 10.0}, {0.6, 50.0}, {0.85, 100.0}, {1.0, 300.0}};
    for (const auto& p : points)
        m_map.addPoint(p[0], p[1]);

    auto* box = new QVBoxLayout(this);
    // Takes the member pointers by reference and fills them, so both rows must be added before
    // anything below uses the sliders or labels.
    const auto addRow = [&](int textId, QSlider*& slider, QLabel*& label) {
        auto* row = new QHBoxLayout;
        slider = new QSlider(Qt::Horizontal, this);
        label = new QLabel(this);
        row->addWidget(new QLabel(lensBlurText(textId), this), 2);
        row->addWidget(slider, 5);
        row->addWidget(label, 1);
        box->addLayout(row);
    };
    addRow(1, m_radius, m_radiusLabel);
    addRow(3, m_brightness, m_brightnessLabel);
    m_preview = new QCheckBox(lensBlurText(2), this);
    m_preview->setChecked(true);
    box->addWidget(m_preview);
    addOkCancel(box);

    // The range is set first because QSlider clamps a value to the range it has at that moment; a
    // kept position above 99 would be cut to a new slider's default maximum.
    m_radius->setRange(0, kRadiusMax);
    m_brightness->setRange(200, 400);
    m_brightness->setValue(200);
    // As long as no place is stored, the kept position is reset to the one for 4 pixels. The
    // brightness is not kept and starts at 200, shown as 2.00, in every new dialog.
    if (!place().stored)
        lastRadius() = int(m_map.positionOf(kLensBlurStartRadius, kRadiusMax));
    m_radius->setValue(lastRadius());
    connect(m_radius, &QSlider::valueChanged, this, &DialogFilterLensBlur::onValueChange);
    connect(m_brightness, &QSlider::valueChanged, this, &DialogFilterLensBlur::onValueChange);
    connect(m_preview, &QCheckBox::clicked, this, &DialogFilterLensBlur::onPreviewChecked);

    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    setWindowTitle(lensBlurText(0));
    updateLabels();
    finishConstruction();
}

double DialogFilterLensBlur::radius() const { return m_map.valueAt(m_radius->value(), kRadiusMax); }

double DialogFilterLensBlur::brightness() const { return m_brightness->value() / 100.0; }

QSize DialogFilterLensBlur::sizeHint() const { return QSize(scaleUi(350), 1); }

void DialogFilterLensBlur::updateLabels()
{
    const double r = radius();
    m_radiusLabel->setText(r < 10.0 ? QString::number(r, 'f', 2) : QString::number(int(r)));
    m_brightnessLabel->setText(QString::number(brightness(), 'f', 2));
}

void DialogFilterLensBlur::onValueChange(int)
{
    updateLabels();
    valueChanged();
    lastRadius() = m_radius->value();
}

// Sets the flag without restarting the blur, so a checked box goes on from m_state. The first step
// is taken here and the timer takes the rest; if the blur was already done, stepPreview clears the
// flag again.
void DialogFilterLensBlur::onPreviewChecked(bool)
{
    m_renderPending = true;
    stepPreview();
    keepTicking();
}

// Only sets the blur up with the current values; the rows are computed by stepPreview. Without a
// current core the earlier state and flag stay as they are.
void DialogFilterLensBlur::runPreview()
{
    TFilterCore core;
    if (!m_host.currentCore || !m_host.currentCore(core))
        return;
    m_renderPending = beginLensBlurPreview(core, m_state, radius(), brightness());
    keepTicking();
}

void DialogFilterLensBlur::stepPreview()
{
    // A call that arrives while a step is still running returns at once, so two steps cannot work
    // on m_state together. The flag is raised only after the core check, since a return in between
    // would leave it set and block every later step.
    if (m_stepping || !m_renderPending)
        return;
    TFilterCore core;
    if (!m_host.currentCore || !m_host.currentCore(core))
        return;
    m_stepping = true;
    if (m_preview->isChecked()) {
        (void)stepLensBlurPreview(core, m_state, kStepBudgetMs, isMultiThreadEnabled());
        if (m_state.done)
            m_renderPending = false;
    } else {
        // The layer as it is; the blur keeps its place for a later check.
        beginFilterPreview(core);
        m_renderPending = false;
    }
    if (m_host.requestRepaint)
        m_host.requestRepaint();
    m_stepping = false;
}

void DialogFilterLensBlur::showEvent(QShowEvent* event)
{
    FilterDialogFrame::showEvent(event);
    previewNow();
    // Takes the first step now rather than on the next tick.
    stepPreview();
}

void DialogFilterLensBlur::hideEvent(QHideEvent* event)
{
    FilterDialogFrame::hideEvent(event);
    m_state.cancel();
    // A fresh state releases the work images; the cancel comes first so that no blur is under way
    // when its state is replaced.
    m_state = TLensBlur();
    m_renderPending = false;
}

void DialogFilterLensBlur::runApply()
{
    // The preview is stopped before the apply, and with the flag down no further tick has a step
    // to take.
    m_state.cancel();
    m_renderPending = false;
    // The entry takes the brightness exponent in hundredths.
    TFilterValues v;
    // The radius goes over in whole pixels, rounded to the nearest: 4.4 becomes 4 and 4.6 becomes
    // 5.
    v[0] = int(std::lround(radius()));
    v[1] = m_brightness->value();
    runEntryApply(m_host, "action_FilterLensBlur", QStringLiteral("LensBlur: "),
                  TApplyRepaint::None, v);
}

} // namespace vemo
