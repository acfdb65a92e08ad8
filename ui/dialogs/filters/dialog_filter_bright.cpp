/*
 * Turns two sliders into a live brightness and contrast preview and one final apply. A slider move
 * updates its signed label and goes through the base class's valueChanged, so the preview waits
 * for the sliders to rest, while a click on the "Preview" box previews at once. Both runPreview
 * and runApply read the sliders at the moment they run, so no copy of the values is kept.
 */
#include "ui/dialogs/filters/dialog_filter_bright.h"

#include "core/ui_utils.h"
#include "ui/texts/filter_texts.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>

namespace vemo {

namespace {

constexpr TFilterFrameTiming kTiming{100, 50};

QString text(int i) { return filterTexts(kFilterTextsBright + i); }

// One row: caption, slider of -100 .. 100 at 0, its value.
QSlider* addSliderRow(QWidget* owner, QVBoxLayout* box, int caption, QLabel*& value)
{
    auto* row = new QHBoxLayout;
    auto* slider = new QSlider(Qt::Horizontal, owner);
    slider->setRange(-100, 100);
    slider->setValue(0);
    // Handed back through the reference parameter so that the change slots can rewrite the text
    // later.
    value = new QLabel(formatSigned(0), owner);
    row->addWidget(new QLabel(text(caption), owner), 2);
    row->addWidget(slider, 6);
    row->addWidget(value, 1);
    box->addLayout(row);
    return slider;
}

} // namespace

// Only positive numbers get a sign added: 5 gives "+5", 0 gives "0" and -5 gives "-5".
QString formatSigned(int value)
{
    return value > 0 ? QStringLiteral("+") + QString::number(value) : QString::number(value);
}

TDialogPlace& DialogFilterBright::place()
{
    static TDialogPlace p;
    return p;
}

DialogFilterBright::DialogFilterBright(TFilterDialogHost host, QWidget* centreOver, QWidget* parent)
    : FilterDialogFrame(place(), kTiming, centreOver, parent), m_host(std::move(host))
{
    auto* box = new QVBoxLayout(this);
    m_bright = addSliderRow(this, box, 1, m_brightLabel);
    m_contrast = addSliderRow(this, box, 2, m_contrastLabel);
    m_preview = new QCheckBox(text(3), this);
    m_preview->setChecked(true);
    box->addWidget(m_preview);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
    // Connected after the starting values are set, so building the dialog triggers neither a label
    // update nor a preview.
    connect(m_bright, &QSlider::valueChanged, this, &DialogFilterBright::onBrightChange);
    connect(m_contrast, &QSlider::valueChanged, this, &DialogFilterBright::onContrastChange);
    // clicked fires for the user's clicks but not for setChecked, so setting the box from code
    // starts no preview.
    connect(m_preview, &QCheckBox::clicked, this, &DialogFilterBright::onPreviewChecked);

    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    setWindowTitle(text(0));
    finishConstruction();
}

int DialogFilterBright::brightness() const { return m_bright->value(); }

int DialogFilterBright::contrast() const { return m_contrast->value(); }

QSize DialogFilterBright::sizeHint() const { return QSize(scaleUi(500), 1); }

void DialogFilterBright::onBrightChange(int value)
{
    m_brightLabel->setText(formatSigned(value));
    valueChanged();
}

void DialogFilterBright::onContrastChange(int value)
{
    m_contrastLabel->setText(formatSigned(value));
    valueChanged();
}

void DialogFilterBright::onPreviewChecked(bool) { previewNow(); }

void DialogFilterBright::timerEvent(QTimerEvent* event)
{
    // Unchecked, moved sliders wait until the box is checked again.
    if (m_preview->isChecked())
        FilterDialogFrame::timerEvent(event);
}

void DialogFilterBright::runPreview()
{
    runHostPreview(m_host, [this](TFilterCore& core) {
        // The box is read here because a click previews in both states; unchecked,
        // beginFilterPreview runs with no filter call after it.
        if (m_preview->isChecked())
            previewBrightnessContrastFilter(core, brightness(), contrast());
        else
            beginFilterPreview(core);
    });
}

void DialogFilterBright::runApply()
{
    // The "Preview" box plays no part here: OK applies the slider values even when it is
    // unchecked.
    runHostApply(m_host, QStringLiteral("Bright: "), TApplyRepaint::BeforeLog,
                 [this](TFilterCore& core, TProgressFunc progress) {
                     (void)applyBrightnessContrastFilter(core, brightness(), contrast(), progress);
                 });
}

} // namespace vemo
