// The lines between the program and the page host, the process of its own
// that shows a page whose scripts may never end (web/page_host.h). The host
// runs outside code, so every line it writes is read as hostile: one ASCII
// message per line, of a bounded length, each field checked; anything else
// is a broken host.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QUrl>

namespace vemo {

// The longest line either side writes, the newline included.
constexpr int kMaxPageHostLine = 4096;

struct TPageHostMessage {
    enum Kind {
        // The host is alive: it writes one every kPageHostBeatMs.
        Beat,
        // The page's native window, for the program to show (window).
        Window,
        // The page's load ended (ok).
        Loaded,
        // The page at url asked for the store item id.
        Brush,
        // The user clicked a link to url.
        Link,
        // The user pressed Escape in the page: the dialog closes, as it
        // would with the key in its own window.
        Close,
    };
    Kind kind = Beat;
    quint64 window = 0;
    bool ok = false;
    int id = 0;
    QUrl url;
};

constexpr int kPageHostBeatMs = 500;

// The message of one line (without its newline); false for a line that is
// none: an unknown word, a missing or extra field, a number out of range or
// with a leading zero, an address that is not a whole encoded URL, or a
// byte outside printable ASCII.
bool parsePageHostLine(const QByteArray& line, TPageHostMessage* message);

// The line for message, newline included, as the host writes it.
QByteArray pageHostLine(const TPageHostMessage& message);

// The one line the program writes to the host, first thing on its input:
// the page to show. The page's address carries the installation's id, so
// it never goes on the host's command line, which every local user sees.
// Empty for an address too long for a line.
QByteArray pageHostPageLine(const QUrl& page);
// The page of that line (without its newline); false for anything else.
bool parsePageHostPageLine(const QByteArray& line, QUrl* page);

// The line the program writes once it has placed the host's window in its
// dialog (web/page_window.h): the host maps the window only then, so that
// no window manager takes it for a top-level window first.
QByteArray pageHostShowLine();

} // namespace vemo
