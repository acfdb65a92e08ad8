/*
 * Turns two slider positions into the radius and amount that the unsharp mask calls take. A moved
 * slider goes through onValueChange, which refreshes the labels, notifies the frame through
 * valueChanged and writes both positions to function statics, from which a later dialog can start.
 * Showing the dialog or clicking the box asks for a preview at once. Preview and apply read the
 * sliders when they run and reach the canvas through the host.
 */
#include "ui/dialogs/filters/dialog_filter_unsharp_mask.h"

#include "commands/blur_filters.h"
#include "core/ui_utils.h"
#include "ui/texts/filter_texts.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>

namespace vemo {

namespace {

constexpr TFilterFrameTiming kUnsharpMaskTiming{100, 500};
constexpr double kUnsharpMaskStartRadius = 1.0;

QString unsharpMaskText(int i) { return filterTexts(kFilterTextsUnsharpMask + i); }

} // namespace

TDialogPlace& DialogFilterUnsharpMask::place()
{
    static TDialogPlace p;
    return p;
}

// Holds a slider position from 0 to kRadiusMax, not a radius in pixels.
int& DialogFilterUnsharpMask::lastRadius()
{
    static int value = 0;
    return value;
}

int& DialogFilterUnsharpMask::lastAmount()
{
    static int value = 100;
    return value;
}

DialogFilterUnsharpMask::DialogFilterUnsharpMask(TFilterDialogHost host, QWidget* centreOver, QWidget* parent)
    : FilterDialogFrame(place(), kUnsharpMaskTiming, centreOver, parent), m_host(std::move(host))
{
    // Fractions of the slider's range to radii in pixels: small radii get
    // most of the travel.
    const double points[][2] = {{0.0, 0.5}, {0.4, 10.0}, {0.6, 50.0}, {0.85, 100.0}, {1.0, 300.0}};
    // With kRadiusMax at 200, position 80 is the fraction 0.4 and stands for 10 pixels; position
    // 200 stands for 300.
    for (const auto& p : points)
        m_map.addPoint(p[0], p[1]);

    auto* box = new QVBoxLayout(this);
    const auto addRow = [&](int textId, QSlider*& slider, QLabel*& label) {
        auto* row = new QHBoxLayout;
        slider = new QSlider(Qt::Horizontal, this);
        label = new QLabel(this);
        row->addWidget(new QLabel(unsharpMaskText(textId), this), 1);
        row->addWidget(slider, 5);
        row->addWidget(label, 1);
        box->addLayout(row);
    };
    addRow(1, m_radius, m_radiusLabel);
    addRow(2, m_amount, m_amountLabel);
    m_preview = new QCheckBox(unsharpMaskText(3), this);
    m_preview->setChecked(true);
    box->addWidget(m_preview);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);

    // The ranges must precede the values: a QSlider starts with 0 to 99 and would cut the default
    // amount of 100 to 99.
    m_radius->setRange(0, kRadiusMax);
    m_amount->setRange(1, 300);
    // Until a place is stored, the kept position is replaced by the one for the start radius;
    // int() drops its fraction, so the radius shown can differ slightly from 1.0.
    if (!place().stored)
        lastRadius() = int(m_map.positionOf(kUnsharpMaskStartRadius, kRadiusMax));
    m_radius->setValue(lastRadius());
    m_amount->setValue(lastAmount());
    // Connected after the values are set, so filling the sliders does not reach onValueChange; the
    // labels therefore need their own updateLabels call below.
    connect(m_radius, &QSlider::valueChanged, this, &DialogFilterUnsharpMask::onValueChange);
    connect(m_amount, &QSlider::valueChanged, this, &DialogFilterUnsharpMask::onValueChange);
    connect(m_preview, &QCheckBox::clicked, this, &DialogFilterUnsharpMask::onPreviewChecked);

    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    setWindowTitle(unsharpMaskText(0));
    updateLabels();
    finishConstruction();
}

double DialogFilterUnsharpMask::radius() const { return m_map.valueAt(m_radius->value(), kRadiusMax); }

int DialogFilterUnsharpMask::amount() const { return m_amount->value(); }

QSize DialogFilterUnsharpMask::sizeHint() const { return QSize(scaleUi(350), 1); }

void DialogFilterUnsharpMask::updateLabels()
{
    const double r = radius();
    // Two decimals below 10, whole pixels from there on with the fraction cut: 2.5 shows as 2.50,
    // 12.9 as 12.
    m_radiusLabel->setText(r < 10.0 ? QString::number(r, 'f', 2) : QString::number(int(r)));
    m_amountLabel->setText(QString::number(amount()) + QStringLiteral(" %"));
}

// Both positions are kept on each move, not on OK, so cancelling does not bring the earlier ones
// back.
void DialogFilterUnsharpMask::onValueChange(int)
{
    updateLabels();
    valueChanged();
    lastRadius() = m_radius->value();
    lastAmount() = m_amount->value();
}

void DialogFilterUnsharpMask::onPreviewChecked(bool) { previewNow(); }

void DialogFilterUnsharpMask::showEvent(QShowEvent* event)
{
    FilterDialogFrame::showEvent(event);
    previewNow();
}

void DialogFilterUnsharpMask::timerEvent(QTimerEvent* event)
{
    // Unchecked, moved sliders wait until the box is checked again.
    if (m_preview->isChecked())
        FilterDialogFrame::timerEvent(event);
}

// With the box unchecked, beginFilterPreview runs without the filter after it.
void DialogFilterUnsharpMask::runPreview()
{
    runHostPreview(m_host, [this](TFilterCore& core) {
        if (m_preview->isChecked())
            previewUnsharpMaskFilter(core, radius(), amount());
        else
            beginFilterPreview(core);
    });
}

void DialogFilterUnsharpMask::runApply()
{
    runHostApply(m_host, QStringLiteral("UnsharpMask: "), TApplyRepaint::AfterLog,
                 [this](TFilterCore& core, TProgressFunc progress) {
                     (void)applyUnsharpMaskFilter(core, radius(), amount(), progress);
                 });
}

} // namespace vemo
