// Builds the main window's menus from the menu layout, placing the actions
// the registry made; the menus hold no command bodies.
#pragma once

class QMenuBar;
class QObject;

namespace vemo {

class ActionRegistry;
struct TMenuSpec;

// Creates every menu of the layout (parented to the bar or to its parent
// menu, named after it, titled in the interface language), appends the
// top-level ones to the bar in layout order and fills each with its entries.
// A submenu's own action joins the registry under the submenu's name with
// its enabled rule. An entry whose action the registry lacks is left out.
void buildMenus(QMenuBar& bar, ActionRegistry& registry);

// Sets the title of every menu of the layout that the bar holds again in the
// current interface language.
void retranslateMenuTitles(QMenuBar& bar);

// Before a top-level menu opens: the menu's own refresh, or the rules'
// refresh over the program when it has none.
void refreshMenu(const TMenuSpec& spec, ActionRegistry& registry);
// Connects each top-level menu's aboutToShow() to refreshMenu (run in
// receiver's thread and gone with it).
void connectMenuRefreshes(QMenuBar& bar, QObject& receiver, ActionRegistry& registry);

} // namespace vemo
