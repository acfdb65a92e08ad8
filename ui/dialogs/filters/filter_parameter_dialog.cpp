/*
 * Builds a dialog from a filter entry's parameter table and turns the control positions into the
 * values that the entry's preview and apply functions receive. A change refreshes the labels, may
 * store the position, and then either previews at once or goes to the frame through valueChanged.
 * Positions and window places live in a static map keyed by the entry's address, so they outlast
 * each dialog. The HSV and HLS dialogs reuse all of this with entries built here in static
 * storage.
 */
#include "ui/dialogs/filters/filter_parameter_dialog.h"

#include "commands/color_filter_commands.h"
#include "core/ui_utils.h"
#include "ui/texts/filter_texts.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>

#include <map>
#include <type_traits>

namespace vemo {

namespace parameter_dialog {

// What outlasts a dialog. The positions are raw control positions, not mapped values, indexed like
// the entry's parameters.
struct TEntryMemory {
    TDialogPlace place;
    std::array<int, kMaxFilterParams> positions{};
};

TEntryMemory& memoryOf(const TFilterEntry& entry)
{
    // Keyed by address, so an entry has to stay where it is for its memory to be found again. Map
    // nodes do not move on insertion, which keeps the references handed out by place and
    // lastPosition valid.
    static std::map<const TFilterEntry*, TEntryMemory> memories;
    const auto [it, added] = memories.try_emplace(&entry);
    // Only the first request seeds the table's start positions; seeding again would overwrite the
    // kept ones.
    if (added)
        for (int i = 0; i < entry.paramCount && i < int(kMaxFilterParams); ++i)
            it->second.positions[std::size_t(i)] = entry.param(i).start;
    return it->second;
}

TFilterFrameTiming timingOf(const TFilterEntry& entry)
{
    return TFilterFrameTiming{entry.look.periodMs, entry.look.quietMs};
}

QString formatted(const TFilterParam& p, int position, double value)
{
    switch (p.number) {
    case TFilterNumber::plain:
        return QString::number(position);
    case TFilterNumber::signedValue:
        return formatSigned(position);
    case TFilterNumber::signedFrom100:
        // Position 130 reads +30, 100 reads 0 and 70 reads -30.
        return formatSigned(position - 100);
    case TFilterNumber::radius:
        // Below 10 two decimals show; from 10 on the fraction is cut, not rounded: 2.5 gives 2.50
        // and 12.7 gives 12.
        return value < 10.0 ? QString::number(value, 'f', 2) : QString::number(int(value));
    case TFilterNumber::percent:
        return QString::number(position) + QStringLiteral(" %");
    case TFilterNumber::none:
        break;
    }
    return QString();
}

// A slider or spin box over the parameter's range at start; changed runs
// on every change of its value.
template <class Control, class Signal, class Changed>
QWidget* rangeControl(QWidget* owner, const TFilterParam& p, int start, Signal signal,
                      Changed changed)
{
    auto* control = new Control(owner);
    if constexpr (std::is_same_v<Control, QSlider>)
        control->setOrientation(Qt::Horizontal);
    // The range goes before the value: a new slider or spin box runs from 0 to 99 and would clamp
    // a start outside that. Connecting last keeps the start value from calling changed while the
    // rows are still being built.
    control->setRange(p.low, p.high);
    control->setValue(start);
    QObject::connect(control, signal, owner, [changed](int) { changed(); });
    return control;
}

} // namespace parameter_dialog

QString formatSigned(int value)
{
    return value > 0 ? QStringLiteral("+") + QString::number(value) : QString::number(value);
}

TDialogPlace& FilterParameterDialog::place(const TFilterEntry& entry)
{
    return parameter_dialog::memoryOf(entry).place;
}

// Returns a reference into the kept memory, so callers write through it too. The index is not
// checked and must lie from 0 to below kMaxFilterParams.
int& FilterParameterDialog::lastPosition(const TFilterEntry& entry, int i)
{
    return parameter_dialog::memoryOf(entry).positions[std::size_t(i)];
}

FilterParameterDialog::FilterParameterDialog(const TFilterEntry& entry, TFilterDialogHost host,
                                             QWidget* centreOver, QWidget* parent)
    : FilterDialogFrame(place(entry), parameter_dialog::timingOf(entry), centreOver, parent),
      m_entry(entry), m_host(std::move(host))
{
    auto* box = new QVBoxLayout(this);
    for (int i = 0; i < entry.paramCount && i < int(kMaxFilterParams); ++i) {
        const TFilterParam& p = entry.param(i);
        TRow& r = m_rows[std::size_t(i)];
        // A mapped position is kept once the dialog was closed; until then
        // each opening starts from the map's first value.
        if (p.map.count && !place(entry).stored)
            lastPosition(entry, i) = filterParamPosition(p, p.map.start);
        // A parameter that is never kept opens at its table start, even if its remembered position
        // was just written above.
        const int start = p.keep == TFilterKeep::never ? p.start : lastPosition(entry, i);
        const auto changed = [this, i] { onChange(i); };
        auto* row = new QHBoxLayout;
        const QString caption = p.caption ? QString::fromUtf8(p.caption) : filterTexts(p.textId);
        // A check box carries its caption itself, so its row gets no separate label.
        if (p.kind != TFilterParamKind::check)
            row->addWidget(new QLabel(caption, this), p.stretch[0]);
        switch (p.kind) {
        case TFilterParamKind::slider:
            r.control = parameter_dialog::rangeControl<QSlider>(this, p, start,
                                                                &QSlider::valueChanged, changed);
            break;
        case TFilterParamKind::spin:
            r.control = parameter_dialog::rangeControl<QSpinBox>(
                this, p, start, qOverload<int>(&QSpinBox::valueChanged), changed);
            break;
        case TFilterParamKind::combo: {
            auto* c = new QComboBox(this);
            // Zero text ids are skipped, so an index counts only the items added: ids 7, 0, 9 put
            // 9 at index 1.
            for (int item : p.items)
                if (item)
                    c->addItem(filterTexts(item));
            // Adding the first item already moves the index from -1 to 0, so the signal is
            // connected only after the list is filled and the start is set.
            c->setCurrentIndex(start);
            connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this,
                    [changed](int) { changed(); });
            r.control = c;
            break;
        }
        case TFilterParamKind::check: {
            auto* c = new QCheckBox(caption, this);
            c->setChecked(start != 0);
            connect(c, &QCheckBox::toggled, this, [changed](bool) { changed(); });
            r.control = c;
            break;
        }
        }
        row->addWidget(r.control, p.stretch[1]);
        if (p.number != TFilterNumber::none) {
            r.value = new QLabel(this);
            row->addWidget(r.value, p.stretch[2]);
        }
        box->addLayout(row);
        if (r.value && entry.look.labelsBeforeShow)
            r.value->setText(QString::fromLatin1(entry.look.labelsBeforeShow));
        else
            updateLabel(i);
    }
    if (entry.look.previewBoxText) {
        m_preview = new QCheckBox(filterTexts(entry.look.previewBoxText), this);
        m_preview->setChecked(true);
        box->addWidget(m_preview);
        // clicked fires for clicks and not for setChecked, so setting the box from code does not
        // ask for a preview through this connection.
        connect(m_preview, &QCheckBox::clicked, this, [this](bool) { previewNow(); });
    }
    addOkCancel(box);
    if (entry.look.minimumWidthPolicy)
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    setWindowTitle(filterTexts(entry.look.titleText));
    finishConstruction();
}

// Finds the control's type at run time and brings every kind down to one int: a list gives its
// index, -1 with nothing selected, and a check box 0 or 1.
int FilterParameterDialog::position(int i) const
{
    const QWidget* control = m_rows[std::size_t(i)].control;
    if (const auto* s = qobject_cast<const QSlider*>(control))
        return s->value();
    if (const auto* s = qobject_cast<const QSpinBox*>(control))
        return s->value();
    if (const auto* c = qobject_cast<const QComboBox*>(control))
        return c->currentIndex();
    if (const auto* c = qobject_cast<const QCheckBox*>(control))
        return c->isChecked() ? 1 : 0;
    return 0;
}

double FilterParameterDialog::value(int i) const
{
    return filterParamValue(m_entry.param(i), position(i));
}

TFilterValues FilterParameterDialog::values() const
{
    // Slots past paramCount stay zero.
    TFilterValues v{};
    for (int i = 0; i < m_entry.paramCount && i < int(kMaxFilterParams); ++i)
        v[std::size_t(i)] = value(i);
    return v;
}

QSlider* FilterParameterDialog::slider(int i) const
{
    return qobject_cast<QSlider*>(m_rows[std::size_t(i)].control);
}

QSpinBox* FilterParameterDialog::spinBox(int i) const
{
    return qobject_cast<QSpinBox*>(m_rows[std::size_t(i)].control);
}

QComboBox* FilterParameterDialog::combo(int i) const
{
    return qobject_cast<QComboBox*>(m_rows[std::size_t(i)].control);
}

QCheckBox* FilterParameterDialog::checkBox(int i) const
{
    return qobject_cast<QCheckBox*>(m_rows[std::size_t(i)].control);
}

QSize FilterParameterDialog::sizeHint() const
{
    // With a width in the look, the height hint of 1 leaves the real height to the layout's
    // minimum.
    return m_entry.look.width ? QSize(scaleUi(m_entry.look.width), 1)
                              : FilterDialogFrame::sizeHint();
}

void FilterParameterDialog::updateLabel(int i)
{
    if (QLabel* label = m_rows[std::size_t(i)].value)
        label->setText(parameter_dialog::formatted(m_entry.param(i), position(i), value(i)));
}

// Stores the position rather than the mapped value, because the next constructor hands it straight
// back to the control.
void FilterParameterDialog::keep(int i)
{
    if (m_entry.param(i).keep != TFilterKeep::never)
        lastPosition(m_entry, i) = position(i);
}

void FilterParameterDialog::onChange(int i)
{
    // Every label reads its value from the first change on, also one that
    // read the look's text until the dialog shows.
    for (int j = 0; j < m_entry.paramCount; ++j)
        updateLabel(j);
    if (m_entry.param(i).keep == TFilterKeep::onChange)
        keep(i);
    if (m_entry.look.previewOnChange)
        previewNow();
    else
        valueChanged();
}

void FilterParameterDialog::showEvent(QShowEvent* event)
{
    FilterDialogFrame::showEvent(event);
    if (m_entry.look.previewAtShow)
        previewNow();
    // The real values now replace the look's text that the constructor put into the labels.
    if (m_entry.look.labelsBeforeShow)
        for (int i = 0; i < m_entry.paramCount; ++i)
            updateLabel(i);
}

// The dialog hides on OK as well as on Cancel, so onHide positions are kept either way, and before
// runFilterParameterDialog applies the filter.
void FilterParameterDialog::hideEvent(QHideEvent* event)
{
    for (int i = 0; i < m_entry.paramCount; ++i)
        if (m_entry.param(i).keep == TFilterKeep::onHide)
            keep(i);
    FilterDialogFrame::hideEvent(event);
}

bool FilterParameterDialog::previewAllowed() const
{
    // Unchecked, moved values wait until the box is checked again.
    return !m_preview || m_preview->isChecked();
}

void FilterParameterDialog::runPreview()
{
    if (!m_entry.preview)
        return;
    const TFilterValues v = values();
    runHostPreview(m_host, [&](TFilterCore& core) {
        // With the box unchecked the preview is only begun, without calling the entry's filter.
        if (m_preview && !m_preview->isChecked())
            beginFilterPreview(core);
        else
            m_entry.preview(core, v);
    });
}

void FilterParameterDialog::runApply()
{
    if (!m_entry.apply)
        return;
    const TFilterValues v = values();
    // Values are tested, not positions, so a mapped parameter is neutral only where its value is
    // exactly 0. Values 5 and 0 run the filter; 0 and 0 return before the host is called, though
    // runFilterParameterDialog still reports true.
    if (m_entry.look.skipWhenNeutral) {
        bool neutral = true;
        for (int i = 0; i < m_entry.paramCount; ++i)
            neutral = neutral && v[std::size_t(i)] == 0.0;
        if (neutral)
            return;
    }
    const TApplyRepaint repaint = m_entry.look.repaint == TFilterRepaint::beforeLog
        ? TApplyRepaint::BeforeLog
        : m_entry.look.repaint == TFilterRepaint::afterLog ? TApplyRepaint::AfterLog
                                                           : TApplyRepaint::None;
    // The filter's own result is dropped, and an entry marked noProgress gets a null progress
    // function.
    runHostApply(m_host, QString::fromLatin1(m_entry.look.benchLabel), repaint,
                 [&](TFilterCore& core, TProgressFunc progress) {
                     (void)m_entry.apply(core, v, m_entry.look.noProgress ? nullptr : progress);
                 });
}

bool runFilterParameterDialog(const TFilterEntry& entry, const TFilterDialogHost& host,
                              QWidget* centreOver)
{
    FilterParameterDialog dialog(entry, host, centreOver);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog is closed but still alive here, so apply can read its controls.
    dialog.apply();
    return true;
}

// ---- The HSV and HLS dialogs

namespace hsv_dialog {

// The filter of the model, with the hue and the two factors as it takes
// them.
template <bool hls>
void preview(TFilterCore& core, const TFilterValues& v)
{
    // The factors arrive in percent: values 0, 150 and 100 give factors 1.5 and 1.0.
    const double hue = hueDegrees(int(v[0])), first = v[1] / 100.0, second = v[2] / 100.0;
    hls ? previewHlsFilter(core, hue, first, second) : previewHsvFilter(core, hue, first, second);
}

template <bool hls>
bool apply(TFilterCore& core, const TFilterValues& v, TProgressFunc progress)
{
    const double hue = hueDegrees(int(v[0])), first = v[1] / 100.0, second = v[2] / 100.0;
    return hls ? applyHlsFilter(core, hue, first, second, progress)
               : applyHsvFilter(core, hue, first, second, progress);
}

template <bool hls>
TFilterEntry modelEntry()
{
    const int texts = hls ? kFilterTextsHls : kFilterTextsHsv;
    // Each instantiation has its own array, so HSV and HLS do not share rows. It is static because
    // the returned entry holds only a pointer to it.
    static TFilterParam params[3];
    for (int i = 0; i < 3; ++i) {
        TFilterParam& p = params[i];
        // Text ids run on from the title: the title is at texts and the three captions at texts +
        // 1 to texts + 3.
        p.textId = texts + 1 + i;
        // Row 0 is the hue turn, starting at 0; rows 1 and 2 are percentages starting at 100,
        // which their labels show as 0.
        p.low = i == 0 ? -180 : 0;
        p.high = i == 0 ? 180 : 200;
        p.start = i == 0 ? 0 : 100;
        p.number = i == 0 ? TFilterNumber::signedValue : TFilterNumber::signedFrom100;
        p.stretch = {2, 8, 1};
    }
    TFilterEntry e;
    e.params = params;
    e.paramCount = 3;
    e.look.titleText = texts;
    e.look.width = 500;
    e.look.benchLabel = hls ? "HLS: " : "HSV: ";
    e.look.repaint = TFilterRepaint::afterLog;
    e.look.minimumWidthPolicy = true;
    e.preview = preview<hls>;
    e.apply = apply<hls>;
    return e;
}

} // namespace hsv_dialog

const TFilterEntry& DialogFilterHsv::filterEntry(TModel model)
{
    // Built on first use and never moved, since the dialog keeps a reference and the kept memory
    // is keyed by address. Two entries give each model a place of its own.
    static const TFilterEntry hsv = hsv_dialog::modelEntry<false>();
    static const TFilterEntry hls = hsv_dialog::modelEntry<true>();
    return model == kHls ? hls : hsv;
}

// The entry is chosen from the argument, since m_model is not set until the base has been built.
DialogFilterHsv::DialogFilterHsv(TModel model, TFilterDialogHost host, QWidget* centreOver,
                                 QWidget* parent)
    : FilterParameterDialog(filterEntry(model), std::move(host), centreOver, parent), m_model(model)
{
}

} // namespace vemo
