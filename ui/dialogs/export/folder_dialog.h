// The folder choice of the exports that write several files: Qt's own
// folder dialog, folders only.
#pragma once

#include <QtCore/QString>

#include <functional>

class QWidget;

// The chosen folder, or empty when the dialog was cancelled.
QString runFolderDialog(QWidget* parent);

// What a test puts in place of the dialog: it answers the folder (empty:
// cancelled). The hook set before comes back; an empty hook restores the
// dialog.
using TFolderDialogHook = std::function<QString()>;
TFolderDialogHook setFolderDialogHook(TFolderDialogHook hook);
