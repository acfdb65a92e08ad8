// The File menu's commands that need no document window yet, and the File
// and Edit menus' refresh before they open.
#pragma once

#include <QtCore/QString>

namespace vemo {

class ActionRegistry;

// Shows the folder in the system's file browser, under the wait cursor.
void showFolderInFileBrowser(const QString& folder);

// The menu rows' enabled, visible and checked states from the program's
// state; the File menu's recent rows show the recent lists first.
void refreshFileMenu(ActionRegistry& registry);
void refreshEditMenu(ActionRegistry& registry);

} // namespace vemo
