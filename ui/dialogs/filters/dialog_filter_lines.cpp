/*
 * Turns one table of slider rows per kind into a dialog, and turns the slider positions back into
 * a TComicLineSettings. The row order is shared by the table, m_sliders, m_labels and the kept
 * values, so one index means the same row in all four. The constructor fills the controls from the
 * kept record of the kind, and the handlers write back to it. Preview and OK both go through
 * settings(), so both read the same sliders, seed and picker.
 */
#include "ui/dialogs/filters/dialog_filter_lines.h"

#include "core/timer.h"
#include "core/ui_utils.h"
#include "ui/dialogs/filters/widget_line_picker.h"
#include "ui/texts/filter_texts.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

namespace vemo {

namespace {

// A preview 150 ms after the sliders rest, looked for every 50 ms.
constexpr TFilterFrameTiming kLinesTiming{50, 150};

// Decides how updateLabels() writes the value; kAspect also gives its row a wider value label.
enum TUnit { kPercent, kPixels, kAspect };

// One slider row: its text (after the kind's block), range, unit and
// default, and the setting it feeds.
struct TLineRow {
    // An offset into the text block of the kind: 3 in the concentrated table reads text 1103.
    int text;
    int min, max;
    TUnit unit;
    int value;
    // A plain function pointer, which a lambda without captures converts to, so a row can reuse
    // the setter of another: the urchin table takes length.set but has its own default.
    void (*set)(TComicLineSettings& s, int v);
};

// The tables are static, so the returned reference stays valid. A kind that is neither
// concentrated nor parallel gets the urchin rows. Reordering rows also changes which slider a kept
// value belongs to.
const std::vector<TLineRow>& rowsOf(int kind)
{
    static const TLineRow length{1, 1, 100, kPercent, 70, [](TComicLineSettings& s, int v) { s.length = v / 100.0; }};
    static const TLineRow lengthRandom{2, 0, 100, kPercent, 20,
                                       [](TComicLineSettings& s, int v) { s.lengthRandom = v / 100.0; }};
    static const TLineRow width{3, 1, 100, kPixels, 10, [](TComicLineSettings& s, int v) { s.lineWidth = v; }};
    static const TLineRow density{4, 3, 100, kPercent, 50,
                                  [](TComicLineSettings& s, int v) { s.density = v / 100.0; }};
    static const TLineRow densityRandom{5, 0, 100, kPercent, 0,
                                        [](TComicLineSettings& s, int v) { s.densityRandom = v / 100.0; }};
    // The last row maps -100..100 to -0.75..0.75, so a slider at 40 sets an aspect of 0.3.
    static const std::vector<TLineRow> concent{
        length, lengthRandom, width, density, densityRandom,
        {6, -100, 100, kAspect, 0, [](TComicLineSettings& s, int v) { s.aspect = v / 100.0 * 0.75; }}};
    static const std::vector<TLineRow> speed{length, lengthRandom, width, density, densityRandom};
    static const std::vector<TLineRow> urchin{
        {1, 1, 100, kPercent, 50, length.set},
        lengthRandom,
        {3, 1, 100, kPixels, 5, width.set},
        {4, 3, 100, kPercent, 30, density.set},
        densityRandom,
        {6, 0, 100, kPercent, 0, [](TComicLineSettings& s, int v) { s.offsetRandom = v / 100.0; }},
        {7, 0, 100, kPercent, 50, [](TComicLineSettings& s, int v) { s.fadePosition = v / 100.0; }}};
    return kind == kComicLinesConcentrated ? concent : (kind == kComicLinesParallel ? speed : urchin);
}

int blockOf(int kind)
{
    return kind == kComicLinesConcentrated ? 1100 : (kind == kComicLinesParallel ? 1200 : 1300);
}

// The buttons' and the picker's texts after the rows.
int afterRows(int kind) { return int(rowsOf(kind).size()) + (kind == kComicLinesConcentrated ? 4 : 1); }

// Index 0 is the title and the row texts follow. Concentrated lines have six rows and use 7 to 9
// for the aspect words, so their buttons are 10 and 11 and the picker text 12. With five rows, the
// parallel kind has them at 6, 7 and 8.
QString linesText(int kind, int i) { return filterTexts(blockOf(kind) + i); }

} // namespace

std::vector<int> DialogFilterLines::defaults(int kind)
{
    std::vector<int> out;
    for (const TLineRow& r : rowsOf(kind))
        out.push_back(r.value);
    return out;
}

// The records are built from the defaults on the first call and then live as long as the process.
// Callers write through the reference, which is how values outlast a dialog.
DialogFilterLines::TKept& DialogFilterLines::kept(int kind)
{
    static TKept kinds[3] = {{defaults(0), 0, 0.5, 0.5, {}}, {defaults(1), 0, 0.5, 0.5, {}},
                             {defaults(2), 0, 0.5, 0.5, {}}};
    return kinds[kind < 0 || kind > 2 ? 0 : kind];
}

// The base is constructed before m_kind is set, so the place has to be chosen with the parameter.
DialogFilterLines::DialogFilterLines(int kind, TFilterDialogHost host, QWidget* centreOver, QWidget* parent)
    : FilterDialogFrame(kept(kind).place, kLinesTiming, centreOver, parent), m_kind(kind), m_host(std::move(host))
{
    auto* outer = new QHBoxLayout(this);
    // The urchin kind has no picker: m_picker stays null, and settings() and onPushReset() test
    // for that.
    if (kind != kComicLinesUrchin) {
        auto* left = new QVBoxLayout;
        m_picker = new WidgetLinePicker(
            kind == kComicLinesConcentrated ? WidgetLinePicker::centre : WidgetLinePicker::direction, this);
        // The kept point is set before the callbacks are assigned, so restoring it neither writes
        // back nor previews.
        m_picker->setPoint(kept(kind).fx, kept(kind).fy);
        m_picker->onChanged = [this] {
            kept(m_kind).fx = m_picker->fx();
            kept(m_kind).fy = m_picker->fy();
        };
        m_picker->onReleased = [this] { previewNow(); };
        left->addWidget(m_picker);
        left->addWidget(new QLabel(linesText(kind, afterRows(kind) + 2), this));
        left->addStretch(1);
        outer->addLayout(left);
    }
    auto* column = new QVBoxLayout;
    for (const TLineRow& r : rowsOf(kind)) {
        auto* row = new QHBoxLayout;
        auto* slider = new QSlider(Qt::Horizontal, this);
        auto* label = new QLabel(QStringLiteral("---"), this);
        slider->setRange(r.min, r.max);
        // Both splits add up to 12 (3 + 6 + 3 and 3 + 8 + 1), so the row texts keep the same share
        // while the aspect words get more room.
        const bool wide = r.unit == kAspect;
        row->addWidget(new QLabel(linesText(kind, r.text), this), 3);
        row->addWidget(slider, wide ? 6 : 8);
        row->addWidget(label, wide ? 3 : 1);
        column->addLayout(row);
        m_sliders.push_back(slider);
        m_labels.push_back(label);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_reset = new QPushButton(linesText(kind, afterRows(kind)), this);
    m_seed = new QPushButton(linesText(kind, afterRows(kind) + 1), this);
    buttons->addWidget(m_reset);
    buttons->addWidget(m_seed);
    column->addLayout(buttons);
    addOkCancel(column);
    outer->addLayout(column);

    // Runs after the ranges are set, so kept values are not clamped to the default range of a
    // slider, and before the connections, so filling the sliders starts no preview.
    loadValues();
    for (QSlider* s : m_sliders) {
        connect(s, &QSlider::valueChanged, this, &DialogFilterLines::onSliderMove);
        connect(s, &QSlider::sliderReleased, this, &DialogFilterLines::onSliderRelease);
    }
    connect(m_reset, &QPushButton::pressed, this, &DialogFilterLines::onPushReset);
    connect(m_seed, &QPushButton::pressed, this, &DialogFilterLines::onPushSeed);
    setWindowTitle(linesText(kind, 0));
    finishConstruction();
}

QSize DialogFilterLines::sizeHint() const
{
    return QSize(scaleUi(m_kind == kComicLinesConcentrated ? 600 : 500), 1);
}

void DialogFilterLines::loadValues()
{
    const std::vector<int>& values = kept(m_kind).values;
    for (size_t i = 0; i < m_sliders.size() && i < values.size(); ++i) {
        // Without the blocker a reset would run onSliderMove() once for each slider that changes.
        // The labels are refreshed once, after the loop.
        const QSignalBlocker quiet(m_sliders[i]);
        m_sliders[i]->setValue(values[i]);
    }
    updateLabels();
}

// An aspect of 0 shows text 7 alone; -30 shows text 9 followed by "30 %", the sign being carried
// by the word.
void DialogFilterLines::updateLabels()
{
    const std::vector<TLineRow>& rows = rowsOf(m_kind);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int v = m_sliders[i]->value();
        QString s;
        if (rows[i].unit == kPercent)
            s = QString::number(v) + QStringLiteral(" %");
        else if (rows[i].unit == kPixels)
            s = QString::number(v) + QStringLiteral(" px");
        else if (v == 0)
            s = linesText(m_kind, 7);
        else
            s = linesText(m_kind, v > 0 ? 8 : 9) + QStringLiteral("  ") + QString::number(v > 0 ? v : -v)
                + QStringLiteral(" %");
        m_labels[i]->setText(s);
    }
}

// Only the rows of this kind write their fields; the others keep the defaults of
// TComicLineSettings.
TComicLineSettings DialogFilterLines::settings() const
{
    TComicLineSettings s;
    s.kind = m_kind;
    const std::vector<TLineRow>& rows = rowsOf(m_kind);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].set(s, m_sliders[i]->value());
    // The seed comes from the kept record and is not drawn here, so repeated previews and OK use
    // the same one.
    s.seed = kept(m_kind).seed;
    if (m_picker) {
        s.fx = m_picker->fx();
        s.fy = m_picker->fy();
        s.direction = m_picker->angle();
    }
    return s;
}

// Nothing is stored here: the kept values change on a release or a reset only.
void DialogFilterLines::onSliderMove(int)
{
    updateLabels();
    valueChanged();
}

void DialogFilterLines::onSliderRelease()
{
    updateLabels();
    previewNow();
    std::vector<int>& values = kept(m_kind).values;
    for (size_t i = 0; i < m_sliders.size() && i < values.size(); ++i)
        values[i] = m_sliders[i]->value();
}

// The record is reset first because loadValues() reads the sliders' values from it. The dialog's
// place is left alone.
void DialogFilterLines::onPushReset()
{
    TKept& k = kept(m_kind);
    k.values = defaults(m_kind);
    k.seed = 0;
    k.fx = k.fy = 0.5;
    if (m_picker)
        m_picker->setPoint(0.5, 0.5);
    loadValues();
    previewNow();
}

void DialogFilterLines::onPushSeed()
{
    // Gives 0 to 9999: at 123456 ms the seed is 3456.
    kept(m_kind).seed = unsigned(elapsedMs() % 10000);
    previewNow();
}

void DialogFilterLines::showEvent(QShowEvent* event)
{
    FilterDialogFrame::showEvent(event);
    previewNow();
}

void DialogFilterLines::runPreview()
{
    runHostPreview(m_host, [this](TFilterCore& core) { previewComicLines(core, settings()); });
}

void DialogFilterLines::runApply()
{
    // The concentration lines write no benchmark line.
    const QString label = m_kind == kComicLinesConcentrated ? QString()
                          : m_kind == kComicLinesParallel  ? QStringLiteral("LineRyusen: ")
                                                           : QStringLiteral("LineUrchin: ");
    const char* id = m_kind == kComicLinesConcentrated ? "action_FilterLineConcent"
                     : m_kind == kComicLinesParallel   ? "action_FilterLineRyusen"
                                                       : "action_FilterLineUrchin";
    // The values carry only a pointer to this local, so it has to live until runEntryApply()
    // returns.
    const TComicLineSettings lines = settings();
    TFilterValues v;
    v.own.lines = &lines;
    runEntryApply(m_host, id, label, TApplyRepaint::AfterLog, v);
}

} // namespace vemo
