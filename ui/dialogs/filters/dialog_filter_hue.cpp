/*
 * Adjusts hue, saturation and brightness with three sliders and hands them to the HLS2 filter.
 * Each slider has its own slot, which writes its signed label and calls valueChanged; preview and
 * apply later read the sliders through hue(), saturation() and brightness(). The slider row and
 * the degree conversion have external linkage, so other dialogs can share them.
 */
#include "ui/dialogs/filters/dialog_filter_hue.h"

#include "commands/color_filter_commands.h"
#include "core/ui_utils.h"
#include "ui/dialogs/filters/dialog_filter_bright.h"
#include "ui/texts/filter_texts.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>

namespace vemo {

namespace {

constexpr TFilterFrameTiming kHueTiming{100, 50};

QString hueText(int i) { return filterTexts(kFilterTextsHue + i); }

QSlider* hueRow(QWidget* owner, QVBoxLayout* box, int caption, int low, int high, int start,
                QLabel*& value)
{
    return addHueSliderRow(owner, box, hueText(caption), low, high, start, value);
}

} // namespace

// The label starts at 0 whatever start is. That suits a hue at 0 and a percentage at 100, which is
// shown as an offset; a caller with another start must set the text itself.
QSlider* addHueSliderRow(QWidget* owner, QVBoxLayout* box, const QString& caption, int low, int high,
                         int start, QLabel*& value)
{
    auto* row = new QHBoxLayout;
    auto* slider = new QSlider(Qt::Horizontal, owner);
    slider->setRange(low, high);
    slider->setValue(start);
    value = new QLabel(QStringLiteral("0"), owner);
    row->addWidget(new QLabel(caption, owner), 2);
    row->addWidget(slider, 8);
    row->addWidget(value, 1);
    box->addLayout(row);
    return slider;
}

// Maps the slider's -180 to 180 onto 0 to 359 degrees: -30 becomes 330 and 90 stays 90. Both ends
// of the slider give 180, the same hue. Adding 360 once is enough only for values from -360 up.
int hueDegrees(int sliderValue) { return sliderValue < 0 ? sliderValue + 360 : sliderValue; }

TDialogPlace& DialogFilterHue::place()
{
    static TDialogPlace p;
    return p;
}

DialogFilterHue::DialogFilterHue(TFilterDialogHost host, QWidget* centreOver, QWidget* parent)
    : FilterDialogFrame(place(), kHueTiming, centreOver, parent), m_host(std::move(host))
{
    auto* box = new QVBoxLayout(this);
    // Hue 0 and twice 100 percent are the neutral values, and nothing is carried over from an
    // earlier dialog.
    m_hue = hueRow(this, box, 0, -180, 180, 0, m_hueLabel);
    m_s = hueRow(this, box, 1, 0, 200, 100, m_sLabel);
    m_v = hueRow(this, box, 2, 0, 200, 100, m_vLabel);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
    connect(m_hue, &QSlider::valueChanged, this, &DialogFilterHue::onHueChange);
    connect(m_s, &QSlider::valueChanged, this, &DialogFilterHue::onSChange);
    connect(m_v, &QSlider::valueChanged, this, &DialogFilterHue::onVChange);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    // This dialog's title is its text 3.
    setWindowTitle(hueText(3));
    finishConstruction();
}

// The filter calls get degrees from here, while the label keeps the signed slider value, so -30 on
// screen is 330 for the filter.
int DialogFilterHue::hue() const { return hueDegrees(m_hue->value()); }

int DialogFilterHue::saturation() const { return m_s->value(); }

int DialogFilterHue::brightness() const { return m_v->value(); }

QSize DialogFilterHue::sizeHint() const { return QSize(scaleUi(500), 1); }

void DialogFilterHue::onHueChange(int value)
{
    m_hueLabel->setText(formatSigned(value));
    valueChanged();
}

// The slider holds a percentage but the label shows the change from 100: 130 is formatted as 30
// and 80 as -20. The filter still gets the percentage.
void DialogFilterHue::onSChange(int value)
{
    m_sLabel->setText(formatSigned(value - 100));
    valueChanged();
}

void DialogFilterHue::onVChange(int value)
{
    m_vLabel->setText(formatSigned(value - 100));
    valueChanged();
}

void DialogFilterHue::runPreview()
{
    // The values are read inside the callback, so the preview uses the sliders as they stand when
    // it runs.
    runHostPreview(m_host, [this](TFilterCore& core) {
        previewHls2Filter(core, hue(), saturation(), brightness());
    });
}

void DialogFilterHue::runApply()
{
    runHostApply(m_host, QStringLiteral("Hue: "), TApplyRepaint::AfterLog,
                 [this](TFilterCore& core, TProgressFunc progress) {
                     (void)applyHls2Filter(core, hue(), saturation(), brightness(), progress);
                 });
}

} // namespace vemo
