// What the program's web dialogs share: a view that only shows its page
// (no plug-ins, no script opens windows, every clicked link handed to the
// caller), and the road a clicked link takes out of the program.
#pragma once

#include <QtCore/QUrl>

class QWebView;

namespace vemo {

// A view at the interface scale loading url (nothing for an empty one);
// the caller owns it and gets its linkClicked signal for every link.
QWebView* createPageView(const QUrl& url);

// Opens a clicked link in the system's browser under the wait cursor; a
// served page may link anything, so only web addresses leave, never a
// local file or program. False for any other address.
bool openLinkOutside(const QUrl& url);

} // namespace vemo
