#include "ui/canvas/save_file_dialog.h"

#include "ui/texts/general_texts.h"
#include "ui/texts/message_box.h"

#include <QtCore/QCoreApplication>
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
                          const QStringList& filters, const std::function<bool(const QString&)>& asksItself)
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
    // The dialog's own question before replacing a file sees the name as
    // typed, and the proposed name has no suffix: the question is asked
    // here, of the name with its suffix, the one that is written.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        QString chosen = dialog.selectedFiles().first();
        if (QFileInfo(chosen).suffix().isEmpty())
            chosen += vemo::firstFilterSuffix(dialog.selectedNameFilter());
        if (!QFileInfo::exists(chosen) || (asksItself && asksItself(chosen)) || vemo::confirmReplace(&dialog, chosen))
            return chosen;
        // No: back to the dialog, the name still in it; the file is untouched.
    }
}

namespace vemo {

bool confirmReplace(QWidget* parent, const QString& path)
{
    // The file dialog's own words, in its own translation, so that the
    // question reads the same whether the suffix was typed or added.
    const QString text = QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                             .arg(QFileInfo(path).fileName());
    return execMessageBox(parent, QMessageBox::Warning, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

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
