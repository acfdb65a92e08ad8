// The Help menu's commands that reach outside the program: the website in
// the system's browser. The address comes from Config.ini ("help/officialUrl")
// so a build can name its own; without one it is a neutral placeholder.
#pragma once

#include <QtCore/QUrl>

class QSettings;

namespace vemo {

// The website's address: the settings' value when it is an http or https
// address, else the placeholder.
QUrl officialWebsiteUrl(const QSettings* settings);

// Opens it with the system's handler; false when none took it.
bool openOfficialWebsite(const QSettings* settings);

} // namespace vemo
