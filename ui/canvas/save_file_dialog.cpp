#include "ui/canvas/save_file_dialog.h"

#include "ui/texts/general_texts.h"

#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QFileDialog>

#include <algorithm>

namespace {

constexpr int kGeneralTextImages = 56;

TSaveFileDialogHook& hook()
{
    static TSaveFileDialogHook installed;
    return installed;
}

} // namespace

TSaveFileDialogHook setSaveFileDialogHook(TSaveFileDialogHook next)
{
    TSaveFileDialogHook previous = std::move(hook());
    hook() = std::move(next);
    return previous;
}

QString runSaveFileDialog(QWidget* parent, const QString& caption, const QString& proposal,
                          const QStringList& filters)
{
    if (hook())
        return hook()(caption, proposal, filters);
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilters(filters);
    const QFileInfo info(proposal);
    if (info.isDir()) {
        dialog.setDirectory(proposal);
    } else {
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    QString chosen = dialog.selectedFiles().first();
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += vemo::firstFilterSuffix(dialog.selectedNameFilter());
    return chosen;
}

namespace vemo {

QString firstFilterSuffix(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*(\\.[A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString cutFileSuffix(const QString& path)
{
    const int nameStart = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before the name belongs to a folder; one that starts the name
    // makes a hidden file, not a suffix.
    if (dot <= nameStart)
        return path;
    return path.left(dot);
}

QString proposedSaveName(const QString& documentName, const QString& saveFolder)
{
    if (documentName.isEmpty() || documentName == QLatin1String("Untitled"))
        return saveFolder;
    return cutFileSuffix(documentName);
}

QString formatDialogFilters(TFormatList list)
{
    const QString lines = QString::fromStdString(formatFilters(list));
    if (list == kListSave)
        return lines;
    return generalTexts(kGeneralTextImages) + QStringLiteral(" (")
           + QString::fromStdString(formatSuffixPattern(list)) + QStringLiteral(");;") + lines;
}

} // namespace vemo
