/*
 * Maps each output channel to one of twelve formulas by combo index and feeds the four indices to
 * the preview and the apply. Hand changes, presets and resets call previewNow directly, so the
 * base class's debounce timer is not used. The chosen formulas are written to lastFormulas, a
 * static array from which the next dialog fills its combos.
 */
#include "ui/dialogs/filters/dialog_filter_channel_op.h"

#include "commands/color_filter_commands.h"
#include "core/ui_utils.h"
#include "ui/texts/filter_texts.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace vemo {

namespace {

QString channelOpText(int i) { return filterTexts(kFilterTextsChannelOp + i); }

constexpr std::array<int, 4> kIdentityFormulas{0, 1, 2, 3};

// The formula items in source order (TChannelSource); the averages have
// texts of their own, the rest are formulas that read alike everywhere.
QStringList formulaItems()
{
    // The position in this list is the formula number that is stored, previewed and applied, so
    // items cannot be reordered without changing the presets and the filter's own numbering.
    return {QStringLiteral("A"),       QStringLiteral("R"),       QStringLiteral("G"),
            QStringLiteral("B"),       QStringLiteral("255 - A"), QStringLiteral("255 - R"),
            QStringLiteral("255 - G"), QStringLiteral("255 - B"), QStringLiteral("0"),
            QStringLiteral("255"),     channelOpText(1),                   channelOpText(2)};
}

} // namespace

std::array<int, 4>& DialogFilterChannelOp::lastFormulas()
{
    static std::array<int, 4> f = kIdentityFormulas;
    return f;
}

// The numbers are positions in formulaItems. Preset 1, {9, 1, 8, 8}, reads as A = 255, R = R, G =
// 0, B = 0, so only red is left, at full alpha. A number outside 1 to 5 gives back a copy of the
// current formulas.
std::array<int, 4> DialogFilterChannelOp::presetFormulas(int preset)
{
    switch (preset) {
    case 1: return {9, 1, 8, 8};     // R component
    case 2: return {9, 8, 2, 8};     // G component
    case 3: return {9, 8, 8, 3};     // B component
    case 4: return {11, 8, 8, 8};    // line extraction
    case 5: return {0, 10, 10, 10};  // monochromatization
    default: return lastFormulas();
    }
}

DialogFilterChannelOp::DialogFilterChannelOp(TFilterDialogHost host, QWidget* centreOver,
                                             QWidget* parent)
    : FilterDialogFrame(place(), TFilterFrameTiming{}, centreOver, parent), m_host(std::move(host))
{
    auto* box = new QVBoxLayout(this);
    const char* captions[] = {"A =", "R =", "G =", "B ="};
    for (size_t c = 0; c < 4; ++c) {
        auto* row = new QHBoxLayout;
        auto* combo = new QComboBox(this);
        combo->addItems(formulaItems());
        combo->setMaxVisibleItems(20);
        // Set before the signals are connected below; otherwise onComboChanged would run while
        // later entries of m_channels are still null.
        combo->setCurrentIndex(lastFormulas()[c]);
        row->addWidget(new QLabel(QString::fromLatin1(captions[c]), this), 1);
        row->addWidget(combo, 2);
        box->addLayout(row);
        m_channels[c] = combo;
    }
    auto* resetRow = new QHBoxLayout;
    auto* reset = new QPushButton(channelOpText(3), this);
    resetRow->addStretch(1);
    resetRow->addWidget(reset, 2);
    box->addLayout(resetRow);
    auto* presetRow = new QHBoxLayout;
    m_preset = new QComboBox(this);
    // Takes index 0, so the five texts that follow get 1 to 5, the numbers presetFormulas expects.
    m_preset->addItem(QStringLiteral("---"));
    for (int i = 10; i <= 14; ++i)
        m_preset->addItem(channelOpText(i));
    presetRow->addWidget(new QLabel(channelOpText(4), this), 1);
    presetRow->addWidget(m_preset, 2);
    box->addLayout(presetRow);
    addOkCancel(box);
    for (QComboBox* combo : m_channels)
        connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &DialogFilterChannelOp::onComboChanged);
    connect(m_preset, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DialogFilterChannelOp::onComboPreset);
    connect(reset, &QPushButton::clicked, this, &DialogFilterChannelOp::onReset);
    setWindowTitle(channelOpText(0));
    finishConstruction();
}

std::array<int, 4> DialogFilterChannelOp::formulas() const
{
    std::array<int, 4> f{};
    for (size_t c = 0; c < 4; ++c)
        f[c] = m_channels[c]->currentIndex();
    return f;
}

QSize DialogFilterChannelOp::sizeHint() const { return QSize(scaleUi(250), 1); }

void DialogFilterChannelOp::setFormulas(const std::array<int, 4>& f)
{
    // Only the final state is previewed, not each combo on the way.
    for (size_t c = 0; c < 4; ++c) {
        const QSignalBlocker quiet(m_channels[c]);
        m_channels[c]->setCurrentIndex(f[c]);
    }
    // The blocked signals skip onComboChanged, so the new formulas are stored here by hand.
    lastFormulas() = formulas();
}

void DialogFilterChannelOp::onComboChanged(int)
{
    lastFormulas() = formulas();
    previewNow();
}

void DialogFilterChannelOp::onComboPreset(int preset)
{
    // Index 0 is "---" and leaves the formulas as they are.
    if (preset >= 1 && preset <= 5)
        setFormulas(presetFormulas(preset));
    previewNow();
}

void DialogFilterChannelOp::onReset(bool)
{
    setFormulas(kIdentityFormulas);
    {
        // Without the blocker, going back to "---" would run onComboPreset and preview a second
        // time.
        const QSignalBlocker quiet(m_preset);
        m_preset->setCurrentIndex(0);
    }
    previewNow();
}

void DialogFilterChannelOp::showEvent(QShowEvent* event)
{
    FilterDialogFrame::showEvent(event);
    // The carried-over formulas may already change the picture, so they are previewed before any
    // control is touched.
    previewNow();
}

void DialogFilterChannelOp::runPreview()
{
    runHostPreview(m_host, [this](TFilterCore& core) {
        const std::array<int, 4> f = formulas();
        previewChannelOpFilter(core, f[0], f[1], f[2], f[3]);
    });
}

void DialogFilterChannelOp::runApply()
{
    // Alpha, red, green and blue go into the first four values, in the same order as for the
    // preview.
    const std::array<int, 4> f = formulas();
    TFilterValues v;
    for (std::size_t i = 0; i < f.size(); ++i)
        v[i] = f[i];
    runEntryApply(m_host, "action_FilterChannelOp", QStringLiteral("ChannelOp: "),
                  TApplyRepaint::None, v, false);
}

} // namespace vemo
