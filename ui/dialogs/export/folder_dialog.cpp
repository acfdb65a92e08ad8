/*
 * Asks for one folder through Qt's dialog, or through a replaceable process-wide function that
 * answers instead whenever one is set.
 */
#include "ui/dialogs/export/folder_dialog.h"

#include <QtWidgets/QFileDialog>

#include <utility>

namespace {

TFolderDialogHook& hook()
{
    static TFolderDialogHook installed;
    return installed;
}

} // namespace

TFolderDialogHook setFolderDialogHook(TFolderDialogHook next)
{
    TFolderDialogHook previous = std::move(hook());
    hook() = std::move(next);
    return previous;
}

QString runFolderDialog(QWidget* parent)
{
    if (hook())
        return hook()();
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // An accepted dialog with nothing selected counts as cancelled, which keeps first() off an
    // empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}
