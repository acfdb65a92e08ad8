/*
 * Feeds one number, the step count, to the posterize filter. Each change of the spin box goes
 * through onSpin(), which stores the count and previews straight away, and OK applies the count
 * the box then holds.
 */
#include "ui/dialogs/filters/dialog_filter_poster.h"

#include "ui/texts/filter_texts.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>

namespace vemo {

namespace {

// Every change previews at once, so the frame's timer never finds a
// pending preview.
constexpr TFilterFrameTiming kPosterTiming{100, 50};

QString posterText(int i) { return filterTexts(kFilterTextsPoster + i); }

} // namespace

TDialogPlace& DialogFilterPoster::place()
{
    static TDialogPlace p;
    return p;
}

// Starts at 4 and is shared by all openings in a run; the reference lets onSpin() write to it.
int& DialogFilterPoster::lastSteps()
{
    static int steps = 4;
    return steps;
}

DialogFilterPoster::DialogFilterPoster(TFilterDialogHost host, QWidget* centreOver, QWidget* parent)
    : FilterDialogFrame(place(), kPosterTiming, centreOver, parent), m_host(std::move(host))
{
    auto* box = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_steps = new QSpinBox(this);
    m_steps->setRange(2, 128);
    // Restored after the range, which would otherwise limit it to 99, and before the connection,
    // so opening does not pass through onSpin().
    m_steps->setValue(lastSteps());
    row->addWidget(new QLabel(posterText(1), this));
    row->addWidget(m_steps);
    box->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
    connect(m_steps, qOverload<int>(&QSpinBox::valueChanged), this, &DialogFilterPoster::onSpin);
    setWindowTitle(posterText(0));
    finishConstruction();
}

int DialogFilterPoster::steps() const { return m_steps->value(); }

// A spin box reports typed digits as they come by default: typing 64 over the old value previews 6
// and then 64. Typing 12 previews once, since 1 is below the range.
void DialogFilterPoster::onSpin(int value)
{
    lastSteps() = value;
    previewNow();
}

void DialogFilterPoster::showEvent(QShowEvent* event)
{
    FilterDialogFrame::showEvent(event);
    previewNow();
}

void DialogFilterPoster::runPreview()
{
    runHostPreview(m_host, [this](TFilterCore& core) { previewPosterizeFilter(core, steps()); });
}

// The steps are read inside the callback, straight from the box.
void DialogFilterPoster::runApply()
{
    runHostApply(m_host, QStringLiteral("Poster: "), TApplyRepaint::None,
                 [this](TFilterCore& core, TProgressFunc progress) {
                     (void)applyPosterizeFilter(core, steps(), progress);
                 });
}

} // namespace vemo
