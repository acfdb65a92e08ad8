// The file dialog of every save and export of a canvas window: Qt's own
// dialog (the same on every desktop, and one a script can type a name
// into), opened in the proposal's folder with its file name proposed.
#pragma once

#include "commands/file_formats.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class QWidget;

// The chosen path, or empty. A typed name without a suffix takes the
// chosen filter's first one. A file of the final name that exists is
// replaced only after a Yes to confirmReplace; No goes back to the dialog.
// Where asksItself answers true for the path, the caller asks its own
// question instead, so none is asked twice.
QString runSaveFileDialog(QWidget* parent, const QString& caption, const QString& proposal,
                          const QStringList& filters,
                          const std::function<bool(const QString& path)>& asksItself = {});

// What a test puts in place of the dialog: it gets the caption, the
// proposal and the filters and answers the path (empty: cancelled). The
// hook that was set before comes back; an empty hook restores the dialog.
using TSaveFileDialogHook =
    std::function<QString(const QString& caption, const QString& proposal, const QStringList& filters)>;
TSaveFileDialogHook setSaveFileDialogHook(TSaveFileDialogHook hook);

namespace vemo {

// Whether the file at path, which exists, is to be replaced: the file
// dialog's own question (Yes, No; No by default) with the file's name.
bool confirmReplace(QWidget* parent, const QString& path);

// The first suffix of a filter such as "PNG (*.png)", with its dot; empty
// when the filter names none.
QString firstFilterSuffix(const QString& filter);

// The path without the suffix of its file name: the last "." of the last
// path element, never one of a folder ("/home/jane.doe/Desktop" stays as it
// is) nor the leading dot of a hidden file's name. Either separator counts.
QString cutFileSuffix(const QString& path);

// What the Save As dialog proposes: an untitled document the save folder,
// any other its name without the suffix.
QString proposedSaveName(const QString& documentName, const QString& saveFolder);

// A file dialog's type list from the format table, joined by ";;": the
// Open and Open as Layer lists begin with every kind they take together
// under "Images", the Save list has the writers' lines alone.
QString formatDialogFilters(TFormatList list);

} // namespace vemo
