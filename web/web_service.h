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

// Whether a page or a reply at url comes from the same place as base: the
// same scheme, host and port (the port a scheme implies counts as given).
// A longer host name, another port or http where base is https is another
// place.
bool isSameOrigin(const QUrl& url, const QUrl& base);

// A query or form value as the server reads it back: every byte but
// letters, digits and "-._~" percent-encoded from UTF-8.
QString encodedValue(const QString& value);
// One "name=value" item of a form body, the value encoded so.
QByteArray formItem(const char* name, const QString& value);

// The image service the sketch posts go to (Config.ini "web/pixivSketchUrl",
// an http or https address ending in "/"); its own web site by default.
QUrl pixivSketchUrl(const QSettings* settings);
// Its upload endpoint: the service's address + "api/temporary_media/?".
QUrl pixivSketchPostUrl(const QSettings* settings);
// The maker's server's token service (base + "pixiv_sketch_token.php");
// invalid while no server is set, so nothing is asked.
QUrl pixivSketchTokenUrl(const QSettings* settings);

// The maker's image-sharing post (base + "p/?") and the announcement page
// (base + "a2/?"); both invalid while no server is set.
QUrl larkGetPostUrl(const QSettings* settings);
QUrl announcementUrl(const QSettings* settings);
// The image-sharing service's download page: "get/" for a Japanese
// interface, "en/get/" otherwise, on the maker's web site (Config.ini
// "web/siteUrl").
QUrl larkGetSiteUrl(const QSettings* settings, bool japanese);

// The host name the "not ready" message names: the server's.
QString serviceHostName(const QSettings* settings);

// How long one request of the program may take in all, in milliseconds
// (Config.ini "web/timeoutSeconds", 1 to 3600; 120 by default).
int webTimeoutMs(const QSettings* settings);

} // namespace vemo
