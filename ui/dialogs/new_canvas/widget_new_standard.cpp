/*
 * Runs the standard page: fills size, unit and resolution from a paper template or a clicked
 * history line, shows the background choice, and keeps a list of earlier sizes. The texts, the
 * unit boxes and m_pair describe the same size, so the paths here that write the texts also write
 * m_pair. An edit by the user sets the template box back to its blank entry. View rows stand for
 * positions in m_history, so a change to it needs updateHistoryList(); loading and adding leave
 * that call to the caller.
 */
#include "ui/dialogs/new_canvas/widget_new_standard.h"

#include "core/numeric.h"
#include "ui/app/ini_settings.h"
#include "ui/dialogs/new_canvas/widget_bg.h"
#include "ui/texts/document_dialog_texts.h"

#include <QtCore/QSettings>
#include <QtCore/QStringListModel>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

// The page constructed last; the static setBackgroundIndex() works on it and does nothing while it
// is null.
WidgetNewStandard* WidgetNewStandard::s_instance = nullptr;

namespace {

// One paper or print size: the entry's text (a new-image text id, or -1,
// followed by the literal), the texts written into the fields and their unit.
struct TTemplate {
    int textId;
    const char* text;
    const char* width;
    const char* height;
    int unit;
};

// The row number is the index in the template box. Row 0, the blank entry, stands for a free size
// and has null texts; onTemplateSelect() returns before reading it.
constexpr TTemplate kTemplates[] = {
    {-1, "", nullptr, nullptr, kUnitPixel},
    {-1, "A2 (420 * 594 mm)", "42.0", "59.4", kUnitCm},
    {-1, "A3 (297 * 420 mm)", "29.7", "42.0", kUnitCm},
    {-1, "A4 (210 * 297 mm)", "21.0", "29.7", kUnitCm},
    {-1, "A5 (148 * 210 mm)", "14.8", "21.0", kUnitCm},
    {-1, "A6 (105 * 148 mm)", "10.5", "14.8", kUnitCm},
    {-1, "B2 (515 * 728 mm)", "51.5", "72.8", kUnitCm},
    {-1, "B3 (364 * 515 mm)", "36.4", "51.5", kUnitCm},
    {-1, "B4 (257 * 364 mm)", "25.7", "36.4", kUnitCm},
    {-1, "B5 (182 * 257 mm)", "18.2", "25.7", kUnitCm},
    {-1, "B6 (128 * 182 mm)", "12.8", "18.2", kUnitCm},
    {vemo::kNewImagePostcard, " (100mm * 148mm)", "10.0", "14.8", kUnitCm},
    {vemo::kNewImageLineStickers, " (x1)", "370", "320", kUnitPixel},
    {vemo::kNewImageLineStickers, " (x2)", "740", "640", kUnitPixel},
    {vemo::kNewImageLineStickers, " (x4)", "1480", "1280", kUnitPixel},
    {-1, "L (127 * 89 mm)", "12.7", "8.9", kUnitCm},
    {-1, "2L (178 * 127 mm)", "17.8", "12.7", kUnitCm},
    {-1, "KG (152 * 102 mm)", "15.2", "10.2", kUnitCm},
    {vemo::kNewImageBusinessCard, " (91mm * 55mm)", "9.1", "5.5", kUnitCm},
    {vemo::kNewImageTradingCard, " (63mm * 88mm)", "6.3", "8.8", kUnitCm},
    {vemo::kNewImageTradingCardSmall, " (59mm * 86mm)", "5.9", "8.6", kUnitCm},
};
static_assert(sizeof(kTemplates) / sizeof(kTemplates[0]) == WidgetNewStandard::kTemplateCount,
              "one row per template entry");

// Indexed by the unit number. The history file stores these words, so changing one makes files
// already written with it read back as pixels.
const char* const kUnitKeys[] = {"px", "cm", "inch"};

int unitFromKey(const QString& text)
{
    for (int unit = 0; unit < 3; ++unit)
        if (text == QLatin1String(kUnitKeys[unit]))
            return unit;
    return kUnitPixel;
}

const char* unitKey(int unit)
{
    return (unit == kUnitCm || unit == kUnitInch) ? kUnitKeys[unit] : kUnitKeys[0];
}

QString entryNumber(double value, int unit)
{
    // Pixels lose their fraction, 1920.7 becoming "1920"; the other units keep up to 6 significant
    // digits without trailing zeros, so 21.0 is "21" and 14.8 is "14.8".
    return unit == kUnitPixel ? QString::number(static_cast<long long>(std::trunc(value)))
                              : QString::number(value, 'g', 6);
}

const char* unitWord(int unit)
{
    return unit == kUnitCm ? " cm" : (unit == kUnitInch ? " inch" : " px");
}

int entryPixels(double value, int unit, int dpi)
{
    // A pixel value is clamped before the cast, because converting a double outside the integer's
    // range is undefined. The last clamp turns 0 or a negative size into 1 pixel and caps large
    // ones at kMaxTypedPixels.
    long long pixels = 0;
    if (unit == kUnitCm)
        pixels = vemo::cmToPixel(value, dpi);
    else if (unit == kUnitInch)
        pixels = vemo::inchToPixel(value, dpi);
    else
        pixels = static_cast<long long>(std::clamp(value, -1e9, 1e9));
    return static_cast<int>(std::clamp<long long>(pixels, 1, kMaxTypedPixels));
}

double numberOrZero(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0.0;
}

} // namespace

WidgetNewStandard::WidgetNewStandard(QWidget* parent, bool proMode) : WidgetNewSizePage(parent)
{
    using namespace vemo;
    m_template = new QComboBox(this);
    m_template->setMaxVisibleItems(25);
    for (const TTemplate& t : kTemplates)
        m_template->addItem((t.textId >= 0 ? newImageTexts(t.textId) : QString()) +
                            QString::fromUtf8(t.text));
    m_background = new QComboBox(this);
    m_background->addItem(newImageTexts(kNewImageTransparent));
    m_background->addItem(newImageTexts(kNewImageColor));
    m_swatch = new WidgetBG(this);
    // Runs after a press on the swatch chose a colour; entry 1 is Color. Setting the index from
    // code does not emit activated, so onComboBG() stays out of it, and the swatch has already
    // taken mode 1 itself.
    m_swatch->onColorChosen = [] { setBackgroundIndex(1); };
    // Without pro mode there is no layer box; layerIndex() then gives 0 and setLayerIndex() does
    // nothing.
    if (proMode) {
        m_layer = new QComboBox(this);
        m_layer->addItem(newImageTexts(kNewImageColorLayer));
        m_layer->addItem(newImageTexts(kNewImage8BitLayer));
    }
    m_historyView = new QListView(this);
    m_historyView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_historyModel = new QStringListModel(this);
    m_delete = new QPushButton(newImageTexts(kNewImageDeleteHistory), this);

    auto* layout = new QVBoxLayout(this);
    addSizeRows(layout);
    addRow(layout, kNewImagePaperSize, 1, m_template, 2, nullptr, 0);
    addResolutionRow(layout);
    addRow(layout, kNewImageBackground, 4, m_background, 5, m_swatch, 3);
    if (m_layer)
        addRow(layout, kNewImageInitialLayer, 1, m_layer, 2, nullptr, 0);
    auto* historyRow = new QHBoxLayout;
    historyRow->addWidget(new QLabel(newImageTexts(kNewImageHistory), this), 1, Qt::AlignTop);
    historyRow->addWidget(m_historyView, 2);
    layout->addLayout(historyRow);
    auto* deleteRow = new QHBoxLayout;
    deleteRow->addStretch(1);
    deleteRow->addWidget(m_delete, 2);
    layout->addLayout(deleteRow);
    layout->addStretch(0);

    s_instance = this;
    updateHistoryList();

    connect(m_template, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WidgetNewStandard::onTemplateSelect);
    connect(m_historyView, &QListView::clicked, this, &WidgetNewStandard::onHistoryClick);
    connect(m_background, QOverload<int>::of(&QComboBox::activated), this,
            &WidgetNewStandard::onComboBG);
    connect(m_delete, &QPushButton::pressed, this, &WidgetNewStandard::onHistoryDelete);
}

int WidgetNewStandard::layerIndex() const
{
    return m_layer ? m_layer->currentIndex() : 0;
}

int WidgetNewStandard::backgroundIndex() const
{
    return m_background->currentIndex();
}

quint32 WidgetNewStandard::backgroundColor() const
{
    return m_swatch->color();
}

void WidgetNewStandard::setLayerIndex(int index)
{
    if (m_layer)
        m_layer->setCurrentIndex(index);
}

void WidgetNewStandard::setBackgroundIndex(int index)
{
    if (s_instance)
        s_instance->m_background->setCurrentIndex(index);
}

void WidgetNewStandard::sizeEdited()
{
    // Entry 0 makes onTemplateSelect() return at once, so what the user typed stays.
    m_template->setCurrentIndex(0);
}

void WidgetNewStandard::onTemplateSelect(int index)
{
    if (index <= 0 || index >= kTemplateCount)
        return;
    const TTemplate& t = kTemplates[index];
    widthField()->setText(QString::fromLatin1(t.width));
    heightField()->setText(QString::fromLatin1(t.height));
    widthUnitBox()->setCurrentIndex(t.unit);
    heightUnitBox()->setCurrentIndex(t.unit);
    // The remembered units and the counts are set to match the texts and boxes just written. For
    // A4 the counts are 21.0 and 29.7 cm converted at the current resolution, for the x2 stickers
    // simply 740 and 640.
    m_pair.width.unit = m_pair.height.unit = t.unit;
    const double w = QString::fromLatin1(t.width).toDouble();
    const double h = QString::fromLatin1(t.height).toDouble();
    if (t.unit == kUnitCm) {
        // Not limited here: the opener caps the document at 20000.
        m_pair.width.count = vemo::cmToPixel(w, dpi());
        m_pair.height.count = vemo::cmToPixel(h, dpi());
    } else {
        m_pair.width.count = static_cast<int>(w);
        m_pair.height.count = static_cast<int>(h);
    }
}

void WidgetNewStandard::onComboBG(int)
{
    // Only the mode changes; the swatch keeps its colour, so going to transparent and back to
    // Color shows the same colour again.
    m_swatch->setMode(m_background->currentIndex());
    m_swatch->render();
    m_swatch->repaint();
}

QString WidgetNewStandard::historyLine(const SizeHistoryEntry& e)
{
    // A size of 21 by 29.7 cm at 350 dpi reads "21 cm * 29.7 cm (350 dpi)".
    return entryNumber(e.width, e.widthUnit) + QString::fromLatin1(unitWord(e.widthUnit)) +
           QStringLiteral(" * ") + entryNumber(e.height, e.heightUnit) +
           QString::fromLatin1(unitWord(e.heightUnit)) + QStringLiteral(" (") +
           QString::number(e.dpi) + QStringLiteral(" dpi)");
}

void WidgetNewStandard::updateHistoryList()
{
    // Line n is made from m_history[n], because clicks and deletions use the row as the index.
    m_historyLines.clear();
    for (const SizeHistoryEntry& entry : m_history)
        m_historyLines << historyLine(entry);
    m_historyModel->setStringList(m_historyLines);
    // Setting the model anew gives the view a new selection model, so no row is current
    // afterwards.
    m_historyView->setModel(nullptr);
    m_historyView->setModel(m_historyModel);
}

void WidgetNewStandard::updateDeleteButton()
{
    // After a deletion no row is current, so the button stays off until the next click on a line.
    const QModelIndex current = m_historyView->currentIndex();
    m_delete->setEnabled(current.isValid() && !m_history.empty());
}

void WidgetNewStandard::loadHistory(const QString& path)
{
    m_history.clear();
    auto settings = newIniSettings(path);
    // Groups are numbered from 0 and the first one without a width ends the list: with 0, 1 and 3
    // in the file, only 0 and 1 are read.
    for (int n = 0;; ++n) {
        const QString group = QString::number(n) + QLatin1Char('/');
        const QVariant width = settings->value(group + QStringLiteral("width"));
        if (!width.isValid())
            break;
        // A missing key leaves the entry's default; a size that is not a number becomes 0, and an
        // unknown unit word becomes pixels.
        SizeHistoryEntry entry;
        entry.width = numberOrZero(width.toString());
        const QVariant height = settings->value(group + QStringLiteral("height"));
        if (height.isValid())
            entry.height = numberOrZero(height.toString());
        const QVariant widthUnit = settings->value(group + QStringLiteral("widthUnit"));
        if (widthUnit.isValid())
            entry.widthUnit = unitFromKey(widthUnit.toString());
        const QVariant heightUnit = settings->value(group + QStringLiteral("heightUnit"));
        if (heightUnit.isValid())
            entry.heightUnit = unitFromKey(heightUnit.toString());
        const QVariant dpi = settings->value(group + QStringLiteral("dpi"));
        if (dpi.isValid())
            entry.dpi = dpi.toString().toInt();
        m_history.push_back(entry);
    }
}

void WidgetNewStandard::saveHistory(const QString& path) const
{
    if (m_history.empty())
        return;
    auto settings = newIniSettings(path);
    // Old groups are removed first. With five in the file and three to write, groups 3 and 4 would
    // otherwise remain and loadHistory() would read them as well.
    settings->clear();
    for (size_t n = 0; n < m_history.size(); ++n) {
        const SizeHistoryEntry& e = m_history[n];
        const QString group = QString::number(n) + QLatin1Char('/');
        settings->setValue(group + QStringLiteral("width"), e.width);
        settings->setValue(group + QStringLiteral("height"), e.height);
        settings->setValue(group + QStringLiteral("widthUnit"), QString::fromLatin1(unitKey(e.widthUnit)));
        settings->setValue(group + QStringLiteral("heightUnit"), QString::fromLatin1(unitKey(e.heightUnit)));
        settings->setValue(group + QStringLiteral("dpi"), e.dpi);
    }
}

void WidgetNewStandard::addHistoryEntry()
{
    SizeHistoryEntry entry;
    // The numbers are kept in the unit they were typed in, not as pixels.
    entry.width = numberOrZero(widthField()->text());
    entry.height = numberOrZero(heightField()->text());
    entry.widthUnit = widthUnit();
    entry.heightUnit = heightUnit();
    entry.dpi = resolutionBox()->currentText().toInt();
    // An equal entry moves to the front instead of being listed twice: A, B, C becomes C, A, B
    // when C is used again.
    const auto same = std::find(m_history.begin(), m_history.end(), entry);
    if (same != m_history.end())
        m_history.erase(same);
    m_history.insert(m_history.begin(), entry);
    // One entry was added at most, so dropping the last one is enough to keep a list within
    // kHistoryLimit.
    if (m_history.size() > static_cast<size_t>(kHistoryLimit))
        m_history.pop_back();
}

void WidgetNewStandard::onHistoryClick(const QModelIndex& index)
{
    // The view can be behind m_history, as addHistoryEntry() does not refresh it, so the row is
    // checked before use.
    if (m_history.empty() || index.row() < 0 || index.row() >= static_cast<int>(m_history.size()))
        return;
    applyHistoryEntry(m_history[static_cast<size_t>(index.row())]);
    updateDeleteButton();
}

void WidgetNewStandard::applyHistoryEntry(const SizeHistoryEntry& e)
{
    widthUnitBox()->setCurrentIndex(e.widthUnit);
    heightUnitBox()->setCurrentIndex(e.heightUnit);
    widthField()->setText(entryNumber(e.width, e.widthUnit));
    heightField()->setText(entryNumber(e.height, e.heightUnit));
    // A changed resolution text makes the page read both fields again, so the units and counts are
    // stored after it; set earlier, they could be overwritten.
    resolutionBox()->setEditText(QString::number(e.dpi));
    m_pair.width.unit = e.widthUnit;
    m_pair.height.unit = e.heightUnit;
    // Converted with the entry's own resolution: 2.54 cm at 300 dpi is 300 pixels.
    m_pair.width.count = entryPixels(e.width, e.widthUnit, e.dpi);
    m_pair.height.count = entryPixels(e.height, e.heightUnit, e.dpi);
}

void WidgetNewStandard::onHistoryDelete()
{
    const QModelIndex current = m_historyView->currentIndex();
    if (m_history.empty() || !current.isValid() ||
        current.row() >= static_cast<int>(m_history.size()))
        return;
    // The order matters: the lines are rebuilt from the shortened list, and the button is updated
    // last, once the view has lost its current row.
    m_history.erase(m_history.begin() + current.row());
    updateHistoryList();
    updateDeleteButton();
}
