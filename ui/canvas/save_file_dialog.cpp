#include "ui/canvas/save_file_dialog.h"

#include "ui/commands/file_commands.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QFileDialog>

namespace {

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
