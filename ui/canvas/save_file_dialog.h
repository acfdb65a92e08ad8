// The file dialog of every save and export of a canvas window: Qt's own
// dialog (the same on every desktop, and one a script can type a name
// into), opened in the proposal's folder with its file name proposed.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class QWidget;

// The chosen path, or empty. A typed name without a suffix takes the
// chosen filter's first one.
QString runSaveFileDialog(QWidget* parent, const QString& caption, const QString& proposal,
                          const QStringList& filters);

// What a test puts in place of the dialog: it gets the caption, the
// proposal and the filters and answers the path (empty: cancelled). The
// hook that was set before comes back; an empty hook restores the dialog.
using TSaveFileDialogHook =
    std::function<QString(const QString& caption, const QString& proposal, const QStringList& filters)>;
TSaveFileDialogHook setSaveFileDialogHook(TSaveFileDialogHook hook);
