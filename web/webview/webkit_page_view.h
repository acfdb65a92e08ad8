// The WebKit view behind a page view of the web view library. Only the
// library itself and the tests (which link it) include this: the program
// reaches WebKit through web/page_view.h alone.
#pragma once

#include "web/page_view.h"

#include <QtCore/QtGlobal>

class QWebView;

namespace vemo {

// The QWebView of view, or null for the stand-in shown without the library.
Q_DECL_EXPORT QWebView* webKitViewOf(PageView* view);

} // namespace vemo
