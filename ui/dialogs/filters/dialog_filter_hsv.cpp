#include "ui/dialogs/filters/dialog_filter_hsv.h"

#include "commands/color_filter_commands.h"
#include "core/ui_utils.h"
#include "ui/dialogs/filters/dialog_filter_bright.h"
#include "ui/dialogs/filters/dialog_filter_hue.h"
#include "ui/texts/filter_texts.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>

namespace vemo {

namespace {

constexpr TFilterFrameTiming kHsvTiming{100, 50};

} // namespace

TDialogPlace& DialogFilterHsv::place(TModel model)
{
    static TDialogPlace places[2];
    return places[model == kHls ? 1 : 0];
}

DialogFilterHsv::DialogFilterHsv(TModel model, TFilterDialogHost host, QWidget* centreOver,
                                 QWidget* parent)
    : FilterDialogFrame(place(model), kHsvTiming, centreOver, parent), m_model(model),
      m_host(std::move(host))
{
    const int block = model == kHls ? kFilterTextsHls : kFilterTextsHsv;
    auto* box = new QVBoxLayout(this);
    m_sliders[0] = addHueSliderRow(this, box, filterTexts(block + 1), -180, 180, 0, m_labels[0]);
    for (int i = 1; i < 3; ++i)
        m_sliders[i] = addHueSliderRow(this, box, filterTexts(block + 1 + i), 0, 200, 100, m_labels[i]);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
    for (int i = 0; i < 3; ++i)
        connect(m_sliders[i], &QSlider::valueChanged, this, [this, i](int v) { onChange(i, v); });
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    setWindowTitle(filterTexts(block));
    finishConstruction();
}

int DialogFilterHsv::hue() const { return hueDegrees(m_sliders[0]->value()); }

int DialogFilterHsv::first() const { return m_sliders[1]->value(); }

int DialogFilterHsv::second() const { return m_sliders[2]->value(); }

QSize DialogFilterHsv::sizeHint() const { return QSize(scaleUi(500), 1); }

void DialogFilterHsv::onChange(int i, int value)
{
    // The factors read as offsets from their neutral 100.
    m_labels[i]->setText(formatSigned(i == 0 ? value : value - 100));
    valueChanged();
}

void DialogFilterHsv::runPreview()
{
    const double h = hue(), a = first() / 100.0, b = second() / 100.0;
    runHostPreview(m_host, [&](TFilterCore& core) {
        if (m_model == kHls)
            previewHlsFilter(core, h, a, b);
        else
            previewHsvFilter(core, h, a, b);
    });
}

void DialogFilterHsv::runApply()
{
    const double h = hue(), a = first() / 100.0, b = second() / 100.0;
    runHostApply(m_host, m_model == kHls ? QStringLiteral("HLS: ") : QStringLiteral("HSV: "),
                 TApplyRepaint::AfterLog, [&](TFilterCore& core, TProgressFunc progress) {
                     if (m_model == kHls)
                         (void)applyHlsFilter(core, h, a, b, progress);
                     else
                         (void)applyHsvFilter(core, h, a, b, progress);
                 });
}

} // namespace vemo
