/*
 * Keeps the RGB and CMYK profile choices as two file paths and shows each by the description read
 * from its file. A pick in a box goes through pathOfEntry, which turns the row number into a path,
 * and updateLabels then reads the files again for the labels. Box rows and path lists share one
 * order, shifted by the two leading rows, so they must change together. On the way out, applyPaths
 * repeats the labels' colour space check before it hands the files' bytes to a manager.
 */
#include "ui/dialogs/new_canvas/widget_select_color_profile.h"

#include "brush/paint_state.h"
#include "color/color_manager.h"
#include "core/mem_buffer.h"
#include "ui/texts/document_dialog_texts.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <string>
#include <vector>

namespace {

// Names up to this length stay whole. A longer one keeps its first 30 characters and gains three
// dots, so a name of 40 characters shows as 33.
constexpr int kShortLength = 29;

// The description of the file when it is a profile of the wanted space.
bool profileOfSpace(const QString& path, bool cmyk, QString& description)
{
    if (path.isEmpty())
        return false;
    bool isCmyk = false;
    std::string text;
    if (!vemo::TColorProfileSettings::readProfile(path.toStdWString(), isCmyk, text) ||
        isCmyk != cmyk)
        return false;
    // Written only on success; on failure the caller's string stays as it was.
    description = QString::fromStdString(text);
    return true;
}

void showProfile(QLabel* label, const QString& path, bool cmyk)
{
    QString description;
    if (profileOfSpace(path, cmyk, description)) {
        label->setText(WidgetSelectColorProfile::shortenProfileName(description));
        label->setToolTip(description);
    } else {
        label->setText(WidgetSelectColorProfile::noProfileText());
        label->setToolTip(WidgetSelectColorProfile::noProfileText());
    }
}

// Row 0 is the bracketed caption and row 1 stands for no profile, so profile i lands in row i + 2.
// pathOfEntry relies on these two rows. With null lists the box still offers both.
void fillBox(QComboBox* box, int captionId, const std::vector<std::string>* descriptions,
             const std::vector<std::wstring>* paths)
{
    box->addItem(QStringLiteral("[ ") + vemo::newImageTexts(captionId) + QStringLiteral(" ]"),
                 QString());
    box->addItem(WidgetSelectColorProfile::noProfileText(), QString());
    box->setMaxVisibleItems(30);
    box->view()->setFixedWidth(480);
    if (!descriptions || !paths)
        return;
    // Two profiles of one name are told apart by their files.
    const std::vector<std::string> files =
        vemo::TColorProfileSettings::sameNameFiles(*descriptions, *paths);
    for (size_t i = 0; i < descriptions->size(); ++i) {
        const QString whole = QString::fromStdString((*descriptions)[i]);
        QString text = WidgetSelectColorProfile::shortenProfileName(whole);
        // The file name is added after the shortening, so a long description can't cut it off.
        if (!files[i].empty())
            text += QStringLiteral(" (") + QString::fromStdString(files[i]) + QLatin1Char(')');
        // The item data holds the full description, not the path; the path is found by the row
        // number alone.
        box->addItem(text, whole);
    }
}

// The path the entry stands for; false for the caption entry.
bool pathOfEntry(int index, const std::vector<std::wstring>* paths, QString& path)
{
    // Row 1 is a real choice: it empties the path and reports success.
    if (index == 1) {
        path.clear();
        return true;
    }
    // Row 2 gives n = 0, the first profile, and row 5 gives n = 3. The caption's row 0 gives -2
    // and is refused, so picking it leaves the path untouched.
    const int n = index - 2;
    if (!paths || n < 0 || n >= static_cast<int>(paths->size()))
        return false;
    path = QString::fromStdWString((*paths)[static_cast<size_t>(n)]);
    return true;
}

// An empty path, an unreadable file or a profile of the other colour space returns early and
// leaves the manager's slot as it is. Choosing no profile therefore doesn't clear one that was set
// before.
void loadInto(vemo::CColorManager* manager, const QString& path, bool cmyk)
{
    QString description;
    if (!profileOfSpace(path, cmyk, description))
        return;
    vemo::CMemBuffer bytes;
    if (!bytes.loadFile(path.toStdWString()) || bytes.size() == 0)
        return;
    if (cmyk)
        (void)manager->setCmykProfileData(bytes.data(), bytes.size());
    else
        (void)manager->setRgbProfileData(bytes.data(), bytes.size());
}

} // namespace

WidgetSelectColorProfile::WidgetSelectColorProfile(QWidget* parent,
                                                   const vemo::TColorProfileSettings* lists)
    : QWidget(parent), m_lists(lists)
{
    using namespace vemo;
    m_rgbLabel = new QLabel(this);
    m_cmykLabel = new QLabel(this);
    for (QLabel* label : {m_rgbLabel, m_cmykLabel}) {
        QFont font = label->font();
        font.setWeight(75);
        label->setFont(font);
    }
    m_rgbBox = new QComboBox(this);
    m_cmykBox = new QComboBox(this);

    auto* layout = new QVBoxLayout(this);
    const auto row = [this, layout](QWidget* left, QWidget* right) {
        auto* strip = new QWidget(this);
        auto* h = new QHBoxLayout(strip);
        h->setContentsMargins(0, 0, 0, 0);
        left->setParent(strip);
        right->setParent(strip);
        // The same 1 to 2 stretch in each strip lines the rows up, although each has a layout of
        // its own.
        h->addWidget(left, 1);
        h->addWidget(right, 2);
        layout->addWidget(strip);
    };
    row(new QLabel(newImageTexts(kNewImageRgbProfile)), m_rgbLabel);
    row(new QLabel, m_rgbBox);
    row(new QLabel(newImageTexts(kNewImageCmykProfile)), m_cmykLabel);
    row(new QLabel, m_cmykBox);

    fillBox(m_rgbBox, kNewImageSelectRgbProfile, lists ? &lists->rgbDescriptions : nullptr,
            lists ? &lists->rgbPaths : nullptr);
    fillBox(m_cmykBox, kNewImageSelectCmykProfile, lists ? &lists->cmykDescriptions : nullptr,
            lists ? &lists->cmykPaths : nullptr);
    // Both paths are still empty here, so the labels start as dashes. Code that sets rgbPath or
    // cmykPath directly must call updateLabels itself.
    updateLabels();

    // activated comes only from a choice by the user, so filling a box or setting its index in
    // code changes no path.
    const auto activated = QOverload<int>::of(&QComboBox::activated);
    connect(m_rgbBox, activated, this, &WidgetSelectColorProfile::onComboProfileRGB);
    connect(m_cmykBox, activated, this, &WidgetSelectColorProfile::onComboProfileCMYK);
    // Connected after the slots above, and Qt calls receivers in the order of connection, so
    // listeners already find the new path. The signal also goes out for the caption row, where the
    // path hasn't changed.
    connect(m_rgbBox, activated, this, &WidgetSelectColorProfile::selectionChangedRGB);
    connect(m_cmykBox, activated, this, &WidgetSelectColorProfile::selectionChangedCMYK);
}

QString WidgetSelectColorProfile::shortenProfileName(const QString& name)
{
    if (name.size() > kShortLength)
        return name.left(kShortLength + 1) + QStringLiteral("...");
    return name;
}

void WidgetSelectColorProfile::updateLabels()
{
    showProfile(m_rgbLabel, rgbPath, false);
    showProfile(m_cmykLabel, cmykPath, true);
}

void WidgetSelectColorProfile::applyPaths(vemo::CColorManager* manager, const QString& rgb,
                                          const QString& cmyk)
{
    if (!manager)
        return;
    loadInto(manager, rgb, false);
    loadInto(manager, cmyk, true);
}

void WidgetSelectColorProfile::onComboProfileRGB(int index)
{
    if (pathOfEntry(index, m_lists ? &m_lists->rgbPaths : nullptr, rgbPath))
        updateLabels();
}

void WidgetSelectColorProfile::onComboProfileCMYK(int index)
{
    if (pathOfEntry(index, m_lists ? &m_lists->cmykPaths : nullptr, cmykPath))
        updateLabels();
}
