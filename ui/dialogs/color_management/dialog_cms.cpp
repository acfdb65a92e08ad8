/*
 * Shows the colour manager's settings and writes each change straight into it, without waiting for
 * OK; no earlier values are kept here to go back to. A control's slot sets the manager first and
 * then goes through changed, which drops built state where needed and calls the refresh handler.
 * The two profile boxes share chooseProfile, which loads a file from the lists given to the
 * constructor. updateControls is the way back, from the manager to the controls.
 */
#include "ui/dialogs/color_management/dialog_cms.h"

#include "brush/paint_state.h"
#include "color/color_manager.h"
#include "core/ui_utils.h"
#include "core/wait_cursor.h"
#include "ui/texts/dialog_texts.h"
#include "ui/texts/message_box.h"
#include "ui/widgets/dialog_glue.h"

#include <QtCore/QFile>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace vemo;

namespace {

enum : int {
    kTextTitle = 800,
    kTextEnable,
    kTextProof,
    kTextRgbGroup,
    kTextCmykGroup,
    kTextSelectRgb,
    kTextSelectCmyk,
    kTextDisplayGroup,
    kTextIntent,
    kTextFirstIntent,
    // The captions of the intents take 809 to 812, counted from kTextFirstIntent, so numbering
    // resumes at 813. kIntentCount has to agree with that gap.
    kTextBlackPoint = 813,
    kTextFolder,
    kTextNoDisplay,
    kTextMonitor,
};
constexpr int kIntentCount = 4;
constexpr int kLabelWidth = 370;
constexpr int kMargin = 8;
const QString kNoProfile = QStringLiteral("-----");

QString profileText(const std::string& description)
{
    return description.empty() ? kNoProfile : QString::fromStdString(description);
}

QGroupBox* group(int title, QWidget* a, QWidget* b, QWidget* parent)
{
    auto* box = new QGroupBox(dialogTexts(title), parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->addWidget(a);
    layout->addWidget(b);
    return box;
}

QLabel* profileLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // The cap keeps a long profile description from widening the dialog.
    label->setMaximumWidth(kLabelWidth);
    QFont bold = label->font();
    bold.setWeight(QFont::Bold);
    label->setFont(bold);
    return label;
}

// Entry 0 is a heading, entry 1 stands for no profile, and description i follows at i + 2;
// chooseProfile counts on this order. paths must run parallel to descriptions, since an entry's
// text comes from one and the file loaded for it from the other.
QComboBox* profileBox(int title, const std::vector<std::string>& descriptions,
                      const std::vector<std::wstring>& paths, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setMaximumWidth(kLabelWidth);
    box->setMaxVisibleItems(30);
    box->addItem(QStringLiteral("[ ") + dialogTexts(title) + QStringLiteral(" ]"));
    box->addItem(kNoProfile);
    // Two profiles of one name are told apart by their files.
    const std::vector<std::string> files =
        TColorProfileSettings::sameNameFiles(descriptions, paths);
    for (std::size_t i = 0; i < descriptions.size(); ++i) {
        QString text = QString::fromStdString(descriptions[i]);
        if (!files[i].empty())
            text += QStringLiteral(" (") + QString::fromStdString(files[i]) + QLatin1Char(')');
        box->addItem(text);
    }
    return box;
}

} // namespace

DialogCMS::DialogCMS(CColorManager& manager, const TColorProfileSettings& lists, std::function<void()> refresh,
                     QString folder, QWidget* parent)
    : PlacedDialog(parent), m_manager(manager), m_lists(lists), m_refresh(std::move(refresh)),
      m_folder(std::move(folder)), m_enable(new QCheckBox(dialogTexts(kTextEnable), this)),
      m_proof(new QCheckBox(dialogTexts(kTextProof), this)), m_rgbLabel(profileLabel(this)),
      m_cmykLabel(profileLabel(this)), m_displayLabel(profileLabel(this)),
      m_rgbCombo(profileBox(kTextSelectRgb, lists.rgbDescriptions, lists.rgbPaths, this)),
      m_cmykCombo(profileBox(kTextSelectCmyk, lists.cmykDescriptions, lists.cmykPaths, this)),
      m_monitor(new QCheckBox(dialogTexts(kTextMonitor), this)), m_intent(new QComboBox(this)),
      m_blackPoint(new QCheckBox(dialogTexts(kTextBlackPoint), this))
{
    setWindowTitle(dialogTexts(kTextTitle));
    vemo::removeContextHelpButton(this);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->addWidget(m_enable);
    layout->addWidget(m_proof);
    m_rgbLabel->setText(kNoProfile);
    layout->addWidget(group(kTextRgbGroup, m_rgbLabel, m_rgbCombo, this));
    layout->addWidget(group(kTextCmykGroup, m_cmykLabel, m_cmykCombo, this));
    layout->addWidget(group(kTextDisplayGroup, m_displayLabel, m_monitor, this));
    auto* folderButton = new QPushButton(dialogTexts(kTextFolder), this);
    folderButton->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(folderButton);
    auto* intentRow = new QHBoxLayout;
    intentRow->addWidget(new QLabel(dialogTexts(kTextIntent), this));
    // The entries must follow the manager's intent numbers, because the index is passed to
    // setIntent and set from intent() unchanged.
    for (int i = 0; i < kIntentCount; ++i)
        m_intent->addItem(dialogTexts(kTextFirstIntent + i));
    intentRow->addWidget(m_intent);
    layout->addLayout(intentRow);
    layout->addWidget(m_blackPoint);
    layout->addWidget(vemo::okCancelButtons(this));
    // clicked and activated report the user's actions alone, so updateControls can set the
    // controls without writing back to the manager or starting a refresh.
    connect(m_enable, &QCheckBox::clicked, this, &DialogCMS::onEnabled);
    connect(m_proof, &QCheckBox::clicked, this, &DialogCMS::onProof);
    connect(m_monitor, &QCheckBox::clicked, this, &DialogCMS::onCheckMonitor);
    connect(m_blackPoint, &QCheckBox::clicked, this, &DialogCMS::onBlackPoint);
    connect(folderButton, &QPushButton::clicked, this, &DialogCMS::onICCFolder);
    connect(m_rgbCombo, qOverload<int>(&QComboBox::activated), this, &DialogCMS::onComboRGB);
    connect(m_cmykCombo, qOverload<int>(&QComboBox::activated), this, &DialogCMS::onComboCMYK);
    connect(m_intent, qOverload<int>(&QComboBox::activated), this, &DialogCMS::onComboIntent);
}

QSize DialogCMS::sizeHint() const { return QSize(scaleUi(400), 1); }

bool DialogCMS::useMonitorProfile() const { return m_monitor->isChecked(); }

// Makes the controls match the manager. The constructor does not call it, so a new dialog shows
// the manager's state only after the first call.
void DialogCMS::updateControls()
{
    m_enable->setChecked(m_manager.isEnabled());
    m_enable->setEnabled(m_manager.canDisplay());
    m_proof->setChecked(m_manager.isProofing());
    m_proof->setEnabled(m_manager.canProof() && m_manager.isEnabled());
    m_rgbLabel->setText(profileText(m_manager.rgbProfileName()));
    m_cmykLabel->setText(profileText(m_manager.cmykProfileName()));
    m_displayLabel->setText(profileText(m_manager.displayProfileName()));
    m_monitor->setEnabled(!m_manager.monitorProfileData().empty());
    m_monitor->setChecked(m_manager.useMonitorProfile());
    m_intent->setCurrentIndex(m_manager.intent());
    m_blackPoint->setChecked(m_manager.blackPointCompensation());
}

// Invalidates before the refresh, so that what the refresh draws meets the new settings. A change
// of profile, intent or black point passes true, the enable and proof switches false. An unset
// handler is skipped.
void DialogCMS::changed(bool rebuild)
{
    if (rebuild)
        m_manager.invalidate();
    if (m_refresh)
        m_refresh();
}

void DialogCMS::onEnabled(bool on)
{
    m_manager.setEnabled(on);
    changed(false);
    // Asked after setEnabled, because the answer depends on the new state; the tick in the proof
    // box is left alone.
    m_proof->setEnabled(m_manager.canProof() && m_manager.isEnabled());
}

void DialogCMS::onProof(bool on)
{
    m_manager.setProofing(on);
    changed(false);
}

// Takes the box's index: 0, the heading, does nothing, 1 empties the slot, and 5 loads paths[3].
// Each early return leaves the manager and the labels as they were.
void DialogCMS::chooseProfile(bool cmyk, int index)
{
    if (index <= 0)
        return;
    if (index == 1) {
        if (cmyk)
            m_manager.clearCmykProfile();
        else
            m_manager.clearRgbProfile();
    } else {
        const std::vector<std::wstring>& paths = cmyk ? m_lists.cmykPaths : m_lists.rgbPaths;
        if (std::size_t(index - 2) >= paths.size())
            return;
        QFile file(QString::fromStdWString(paths[index - 2]));
        // A profile folder may hold anything: only a file of a profile's
        // size is read, and a file that is gone leaves the profile in use.
        if (!file.exists() || file.size() > TColorProfileSettings::kMaxProfileBytes || !file.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = file.readAll();
        const bool loaded = cmyk ? m_manager.setCmykProfileData(bytes.constData(), std::size_t(bytes.size()))
                                 : m_manager.setRgbProfileData(bytes.constData(), std::size_t(bytes.size()));
        (void)loaded; // a profile that does not open leaves the slot empty, which the label shows
    }
    // Reached after clearing and after a load, failed or not, since in each case the slot may have
    // changed. updateControls then reads the new names back from the manager.
    changed(true);
    updateControls();
}

void DialogCMS::onComboRGB(int index) { chooseProfile(false, index); }
void DialogCMS::onComboCMYK(int index) { chooseProfile(true, index); }

void DialogCMS::onCheckMonitor(bool on)
{
    m_manager.setUseMonitorProfile(on);
    // The name is asked for again after the switch, as it can now be another profile's.
    m_displayLabel->setText(profileText(m_manager.displayProfileName()));
    changed(true);
}

void DialogCMS::onComboIntent(int index)
{
    m_manager.setIntent(index);
    changed(true);
}

void DialogCMS::onBlackPoint(bool on)
{
    m_manager.setBlackPointCompensation(on);
    changed(true);
}

void DialogCMS::onICCFolder()
{
    // The wait cursor covers the call to the desktop and is put back whether or not the folder
    // opened.
    const TCursorHandle cursor = beginWaitCursor();
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_folder));
    restoreCursor(cursor);
}

void DialogCMS::showEvent(QShowEvent* event)
{
    // The base class handles the show first; the warning then comes at each showing while the
    // manager has no display profile.
    PlacedDialog::showEvent(event);
    if (!m_manager.hasDisplayProfile())
        showMessageBox(this, QMessageBox::Warning, dialogTexts(kTextNoDisplay));
}
