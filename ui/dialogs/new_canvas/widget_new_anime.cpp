/*
 * Builds the animation page and turns its boxes into plain numbers for whoever opened the dialog.
 * The size and resolution rows come from the base class. The getters read the widgets at the time
 * of the call, so there is no stored copy to keep in step. The rates are two parallel tables
 * joined by the box's index.
 */
#include "ui/dialogs/new_canvas/widget_new_anime.h"

#include "ui/texts/document_dialog_texts.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// The position in this table is the index in the rate box, so both tables must keep the same
// order; the assertion below compares only their lengths.
constexpr int kRates[] = {60, 30, 24, 12, 10, 8, 6, 5, 4, 3, 2, 1};
// Index 5 is 8 fps.
constexpr int kDefaultRateIndex = 5;

// The frame length as the timeline shows it beside each rate.
constexpr const char* kRateEntries[] = {
    "60 fps (16 ms)",  "30 fps (33 ms)",  "24 fps (42 ms)",  "12 fps (83 ms)",
    "10 fps (100 ms)", " 8 fps (125 ms)", " 6 fps (167 ms)", " 5 fps (200 ms)",
    " 4 fps (250 ms)", " 3 fps (333 ms)", " 2 fps (500 ms)", " 1 fps (1000 ms)",
};
static_assert(std::size(kRateEntries) == std::size(kRates), "one entry per rate");

} // namespace

WidgetNewAnime::WidgetNewAnime(QWidget* parent) : WidgetNewSizePage(parent)
{
    using namespace vemo;
    m_background = new QComboBox(this);
    m_background->addItem(newImageTexts(kNewImageTransparent));
    m_background->addItem(newImageTexts(kNewImageWhite));
    m_frames = new QComboBox(this);
    m_frames->setEditable(true);
    // What is typed is the count: a "3" is not completed to the "30" below.
    m_frames->setCompleter(nullptr);
    for (const char* count : {"8", "12", "24", "30", "36", "48", "60"})
        m_frames->addItem(QString::fromLatin1(count));
    m_frames->setCurrentIndex(0);
    m_folder = new QCheckBox(newImageTexts(kNewImageFolderPerFrame), this);
    m_folder->setChecked(true);
    m_rate = new QComboBox(this);
    m_rate->setMaxVisibleItems(20);
    for (const char* entry : kRateEntries)
        m_rate->addItem(QString::fromLatin1(entry));
    m_rate->setCurrentIndex(kDefaultRateIndex);

    auto* layout = new QVBoxLayout(this);
    addSizeRows(layout);
    addResolutionRow(layout);
    addRow(layout, kNewImageBackground, 4, m_background, 5, nullptr, 3);
    addRow(layout, kNewImageFrameCount, 4, m_frames, 5, nullptr, 3);
    auto* folderRow = new QHBoxLayout;
    folderRow->addStretch(1);
    folderRow->addWidget(m_folder, 2);
    layout->addLayout(folderRow);
    addRow(layout, kNewImageFrameRate, 4, m_rate, 5, new QLabel(QStringLiteral("fps"), this), 3);
    layout->addStretch(0);

    connect(m_background, QOverload<int>::of(&QComboBox::activated), this,
            &WidgetNewAnime::onComboBG);
}

int WidgetNewAnime::frameCount() const
{
    // Texts such as "abc", "0" or "-3" give 1, and "500" gives 180.
    bool ok = false;
    const int frames = m_frames->currentText().toInt(&ok, 10);
    if (!ok || frames < 1)
        return 1;
    return std::min(frames, kMaxFrames);
}

bool WidgetNewAnime::folderPerFrame() const
{
    return m_folder->isChecked();
}

int WidgetNewAnime::fps() const
{
    // A box with no selection has index -1, which falls back to the default rate instead of
    // reading outside the table.
    const int index = m_rate->currentIndex();
    if (index < 0 || index >= static_cast<int>(std::size(kRates)))
        return kRates[kDefaultRateIndex];
    return kRates[index];
}

int WidgetNewAnime::backgroundIndex() const
{
    return m_background->currentIndex();
}

void WidgetNewAnime::setFrameCount(int frames)
{
    // Writes the text and does not pick an entry, so a count missing from the list, such as 25, is
    // possible; the limit is applied on reading, in frameCount().
    m_frames->setEditText(QString::number(frames));
}

void WidgetNewAnime::setFps(int fps)
{
    // A rate of 24 is found at position 2, which is then selected in the box.
    const auto* found = std::find(std::begin(kRates), std::end(kRates), fps);
    if (found != std::end(kRates))
        m_rate->setCurrentIndex(static_cast<int>(found - std::begin(kRates)));
}

void WidgetNewAnime::setBackgroundIndex(int index)
{
    m_background->setCurrentIndex(index);
}
