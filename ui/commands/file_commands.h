// The File menu's commands that need no document window yet, the rules of
// opening and saving by suffix, and the File and Edit menus' refresh before
// they open.
#pragma once

#include "commands/file_formats.h"
#include "ui/canvas/save_file_dialog.h"

#include <QtCore/QString>

namespace vemo {

class ActionRegistry;

// Shows the folder in the system's file browser, under the wait cursor.
void showFolderInFileBrowser(const QString& folder);


// The name of the open step of a file's format row, by its suffix.
TOpenRoad openRoadForPath(const QString& path);

// The Open dialog's filter list.
QString openFileFilters();

// The suffixes saved as one flattened image: png, jpg, jpeg, jpe, bmp
// (given in lower case).
bool isFlatSaveSuffix(const QString& suffix);

} // namespace vemo
