/*
 * Offers two sliders that shift X and Y by -64 to 64, previews the effect and applies it on OK.
 * The sliders hold the current shifts: a move runs onValueChange, which refreshes both labels,
 * stores both shifts behind lastX and lastY and then calls valueChanged. Preview and apply read
 * the sliders again when they run. The stored shifts are function statics, so the next dialog
 * built in this process starts from them.
 */
#include "ui/dialogs/filters/dialog_filter_chromatic_abe.h"

#include "commands/color_filter_commands.h"
#include "core/ui_utils.h"
#include "ui/texts/filter_texts.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>

namespace vemo {

namespace {

constexpr TFilterFrameTiming kShiftTiming{100, 50};

// Hands the slider back as the result and its value label through the reference parameter. The
// label reads 100 only until updateLabels runs in showEvent.
QSlider* shiftRow(QWidget* owner, QVBoxLayout* box, const QString& caption, int start, QLabel*& value)
{
    auto* row = new QHBoxLayout;
    auto* slider = new QSlider(Qt::Horizontal, owner);
    slider->setRange(-64, 64);
    slider->setValue(start);
    value = new QLabel(QStringLiteral("100"), owner);
    row->addWidget(new QLabel(caption, owner), 1);
    row->addWidget(slider, 5);
    row->addWidget(value, 1);
    box->addLayout(row);
    return slider;
}

} // namespace

TDialogPlace& DialogFilterChromaticAbe::place()
{
    static TDialogPlace p;
    return p;
}

// Returns a reference to a function static, so updateLabels can assign through it and the
// constructor of the next dialog reads the same variable.
int& DialogFilterChromaticAbe::lastX()
{
    static int x = 5;
    return x;
}

int& DialogFilterChromaticAbe::lastY()
{
    static int y = 0;
    return y;
}

DialogFilterChromaticAbe::DialogFilterChromaticAbe(TFilterDialogHost host, QWidget* centreOver,
                                                   QWidget* parent)
    : FilterDialogFrame(place(), kShiftTiming, centreOver, parent), m_host(std::move(host))
{
    auto* box = new QVBoxLayout(this);
    // The axis names are letters, the same in every language.
    m_x = shiftRow(this, box, QStringLiteral("X"), lastX(), m_xLabel);
    m_y = shiftRow(this, box, QStringLiteral("Y"), lastY(), m_yLabel);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
    // Connected only once both rows exist and hold their start values, because onValueChange reads
    // both sliders and writes both labels whichever slider moved.
    connect(m_x, &QSlider::valueChanged, this, &DialogFilterChromaticAbe::onValueChange);
    connect(m_y, &QSlider::valueChanged, this, &DialogFilterChromaticAbe::onValueChange);
    setWindowTitle(filterTexts(kFilterTextsChromaticAbe));
    finishConstruction();
}

int DialogFilterChromaticAbe::shiftX() const { return m_x->value(); }

int DialogFilterChromaticAbe::shiftY() const { return m_y->value(); }

QSize DialogFilterChromaticAbe::sizeHint() const { return QSize(scaleUi(250), 1); }

void DialogFilterChromaticAbe::updateLabels()
{
    m_xLabel->setText(QString::number(m_x->value()));
    m_yLabel->setText(QString::number(m_y->value()));
    lastX() = m_x->value();
    lastY() = m_y->value();
}

void DialogFilterChromaticAbe::onValueChange(int)
{
    updateLabels();
    valueChanged();
}

void DialogFilterChromaticAbe::showEvent(QShowEvent* event)
{
    FilterDialogFrame::showEvent(event);
    // The start shifts need not be 0, so there can be an effect to show before any slider moves.
    previewNow();
    updateLabels();
}

void DialogFilterChromaticAbe::runPreview()
{
    runHostPreview(m_host, [this](TFilterCore& core) {
        previewChromaticAberrationFilter(core, shiftX(), shiftY());
    });
}

void DialogFilterChromaticAbe::runApply()
{
    // Only two zero shifts skip the apply; X 0 with Y 3 still runs it.
    if (shiftX() == 0 && shiftY() == 0)
        return;
    runHostApply(m_host, QStringLiteral("ChromaticAbe: "), TApplyRepaint::None,
                 [this](TFilterCore& core, TProgressFunc) {
                     (void)applyChromaticAberrationFilter(core, shiftX(), shiftY(), nullptr);
                 });
}

} // namespace vemo
