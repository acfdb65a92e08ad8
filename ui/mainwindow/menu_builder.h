// Builds the main window's menus from the menu layout, placing the actions
// the registry made; the menus hold no command bodies.
#pragma once

class QMenuBar;
class QObject;

#include <QtCore/QStringList>

#include <functional>

namespace vemo {

class ActionRegistry;

// Creates every menu of the layout (parented to the bar or to its parent
// menu, named after it, titled in the interface language), appends the
// top-level ones to the bar in layout order and fills each with its entries.
// A submenu's own action joins the registry under the submenu's name with
// its enabled rule. An entry whose action the registry lacks is left out.
void buildMenus(QMenuBar& bar, ActionRegistry& registry);

// Sets the title of every menu of the layout that the bar holds again in the
// current interface language.
void retranslateMenuTitles(QMenuBar& bar);

// Connects each top-level menu's aboutToShow() to the refresh that
// refreshFor gives for the layout's refresh id (run in receiver's thread
// and gone with it), and a menu without one to rulesRefresh when it is
// given; returns the refresh ids refreshFor does not know.
using MenuRefreshLookup = std::function<std::function<void()>(const char* id)>;
QStringList connectMenuRefreshes(QMenuBar& bar, QObject& receiver, const MenuRefreshLookup& refreshFor,
                                 const std::function<void()>& rulesRefresh = {});

} // namespace vemo
