// Where the web pages the program shows come from. The maker's web server is
// a setting (Config.ini "web/serviceBaseUrl"); a build that names none shows
// the pages it ships itself, and the base address is a neutral placeholder.
#pragma once

#include <QtCore/QUrl>

class QSettings;

namespace vemo {

// Whether the address is a valid http or https one with a host.
bool isWebAddress(const QUrl& url);

// The server's base address, ending in "/": the settings' value when it is
// an http or https address with a host, else the placeholder.
QUrl serviceBaseUrl(const QSettings* settings);

// True when the settings name a server of their own.
bool hasServiceBaseUrl(const QSettings* settings);

// The development staff page: the server's "ml_page?kind=staff_pc" when a
// server is set, else the shipped page.
QUrl staffPageUrl(const QSettings* settings);

// The address of a page shipped in web/pages/ ("store.html").
QUrl shippedPageUrl(const QString& fileName);

} // namespace vemo
