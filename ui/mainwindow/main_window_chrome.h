// The one call with which the main window gets its chrome: the menus, the
// main tool bar, the undo bar and the option bars, all placing the
// registry's actions. The main window then has every row run its handler
// (ActionRegistry::connectRows), connects the menus' refreshes
// (connectMenuRefreshes) and gives the keys (ActionRegistry::applyShortcuts).
#pragma once

#include <vector>

class QMainWindow;
class QToolBar;

namespace vemo {

class ActionRegistry;

// Builds the menus into the window's menu bar, then "ToolBar", "UndoBar"
// and the fifteen option bars in this order, and sets the first states with
// no document open.
std::vector<QToolBar*> installMainWindowChrome(QMainWindow& window, ActionRegistry& registry);

// Sets every text of that chrome again from the text tables in the current
// interface language: the menus' titles, the rows' texts, the bar buttons'
// tips and the bars' labels. The recent rows keep their paths.
void retranslateMainWindowChrome(QMainWindow& window, const ActionRegistry& registry);

} // namespace vemo
