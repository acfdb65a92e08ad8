#include "ui/dialogs/filters/dialog_filter_level.h"

#include "commands/color_filter_commands.h"
#include "ui/dialogs/filters/widget_histogram.h"
#include "ui/texts/filter_texts.h"
#include "ui/widgets/trackbar_widgets.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

namespace vemo {

namespace {

// The knobs preview at once, so the frame's timer never finds a pending
// preview.
constexpr TFilterFrameTiming kLevelTiming{100, 50};

QString levelText(int i) { return filterTexts(kFilterTextsLevel + i); }

// The caption and the bar; the row enters the layout only when asked, so a
// row left out is built but never shown and keeps its knobs.
WidgetLevelTrackbar* addBarRow(QWidget* owner, QVBoxLayout* box, int caption, int knobs, bool shown)
{
    auto* row = new QHBoxLayout;
    auto* bar = new WidgetLevelTrackbar(knobs, owner);
    row->addWidget(new QLabel(levelText(caption), owner), 1);
    row->addWidget(bar, 3);
    if (shown) {
        box->addLayout(row);
    } else {
        for (int i = 0; i < row->count(); ++i)
            row->itemAt(i)->widget()->hide();
        delete row;
    }
    return bar;
}

} // namespace

double levelGamma(double black, double mid, double white)
{
    const double t = (mid - black) / (white + 1.0 - black);
    const long off = long((black + white + 1.0) / 2.0) - long(mid);
    if (off >= -1 && off <= 1)
        return 1.0;
    return t < 0.5 ? 2.0 * t : 1.0 + 8.0 * (t - 0.5);
}

DialogFilterLevel::DialogFilterLevel(TFilterDialogHost host, QWidget* centreOver, QWidget* parent,
                                     TMode mode)
    : FilterDialogFrame(place(), kLevelTiming, centreOver, parent), m_host(std::move(host)), m_mode(mode)
{
    auto* box = new QVBoxLayout(this);
    // The histogram sits over the input bar, counted once as the dialog opens.
    m_histogram = new WidgetHistogram(this);
    TFilterCore core;
    if (m_host.currentCore && m_host.currentCore(core))
        m_histogram->computeHistogram(core.document);
    box->addWidget(m_histogram);
    m_input = addBarRow(this, box, 0, 3, true);
    // Line extraction takes the output knobs at their ends.
    m_output = addBarRow(this, box, 1, 2, m_mode == kLevels);
    for (WidgetLevelTrackbar* bar : {m_input, m_output}) {
        const auto changed = [this] { onTrackbarChanged(); };
        bar->pressCallback = changed;
        bar->moveCallback = changed;
        bar->releaseCallback = changed;
    }
    setWindowTitle(levelText(m_mode == kLineExtraction ? 3 : 2));
    addOkCancel(box);
    finishConstruction();
}

TLevelParams DialogFilterLevel::levelParams() const
{
    const CTrackbar& in = m_input->bar;
    const CTrackbar& out = m_output->bar;
    TLevelParams p;
    p.inputBlack = in.value(0) / 255.0;
    p.inputMiddle = in.value(1) / 255.0;
    p.inputWhite = in.value(2) / 255.0;
    p.outputBlack = out.value(0) / 255.0;
    p.outputWhite = out.value(1) / 255.0;
    p.gamma = levelGamma(in.value(0), in.value(1), in.value(2));
    return p;
}

void DialogFilterLevel::onTrackbarChanged()
{
    renderHistogram();
    previewNow();
}

void DialogFilterLevel::renderHistogram()
{
    m_histogram->renderHistogram(int(m_input->bar.value(0)), int(m_input->bar.value(2)));
}

void DialogFilterLevel::showEvent(QShowEvent* event)
{
    FilterDialogFrame::showEvent(event);
    renderHistogram();
    previewNow();
}

void DialogFilterLevel::resizeEvent(QResizeEvent* event)
{
    FilterDialogFrame::resizeEvent(event);
    renderHistogram();
}

void DialogFilterLevel::runPreview()
{
    runHostPreview(m_host, [this](TFilterCore& core) {
        if (m_mode == kLineExtraction)
            previewLineExtractFilter(core, levelParams());
        else
            previewLevelFilter(core, levelParams());
    });
}

void DialogFilterLevel::runApply()
{
    const bool lines = m_mode == kLineExtraction;
    const TLevelParams levels = levelParams();
    TFilterValues v;
    v.own.levels = &levels;
    // One log label for both modes, so the benchmark lines compare.
    runEntryApply(m_host, lines ? "action_FilterExtract" : "action_FilterLevel",
                  QStringLiteral("Level: "), TApplyRepaint::AfterLog, v);
}

} // namespace vemo
