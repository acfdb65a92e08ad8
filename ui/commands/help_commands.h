// The Help menu's commands that reach outside the program: the website in
// the system's browser. The address comes from Config.ini ("help/officialUrl")
// so a build can name its own; without one it is a neutral placeholder.
#pragma once

#include <QtCore/QUrl>

class QSettings;
class QWidget;

namespace vemo {

class ActionRegistry;

// The website's address: the settings' value when it is an http or https
// address, else the placeholder.
QUrl officialWebsiteUrl(const QSettings* settings);

// Opens it with the system's handler; false when none took it.
bool openOfficialWebsite(const QSettings* settings);

// A language choice other than the current one: the notice that the program
// closes to change it, then true. The same choice: nothing, false.
bool confirmLanguageChange(QWidget* parent, int current, int chosen);

// Every row's state from its rules, then the Language submenu: enabled only
// while no canvas window is open, the current choice's row the only one
// checked.
void refreshHelpMenu(ActionRegistry& registry, int languageChoice, bool canvasOpen);

} // namespace vemo
