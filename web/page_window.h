// The window a page host names for the program to place in a dialog. The
// host runs outside code, and under X any client may name any window: a
// host naming the program's own main window would have it taken into the
// dialog and destroyed with it. So the named window is taken only when the
// host's own connection to the display created it (the X server tells
// which process holds that connection), when its _NET_WM_PID, where set,
// is the host's, and never when it is one of the program's own.
//
// The host maps its window only once the program has placed it (the line
// of pageHostShowLine): a window it mapped first would be taken by the
// window manager as a top-level window of its own, and be left unmapped
// in the dialog once placed there, an empty grey page. The program maps
// it never itself, looks that the placed window shows, and says so in the
// page's place when not, or when the host unmaps or destroys it later.
#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>

namespace vemo {

// What the display says of a named window.
struct TNamedWindow {
    bool exists = false;
    // Created by the program's own connection, or one of its windows.
    bool programs = false;
    // The process holding the connection that created it; 0 unknown (a
    // server without the resource extension, or a client not local to it).
    qint64 creatorPid = 0;
    // Its _NET_WM_PID; 0 where unset.
    qint64 netWmPid = 0;
};

// Empty when a host of process hostPid may have window shown, else why
// not. With the creator unknown, the window's _NET_WM_PID must be set and
// be the host's.
QString namedWindowRefusal(const TNamedWindow& window, qint64 hostPid);

// What the program's display says of window (nothing exists off X11).
TNamedWindow x11NamedWindow(quint64 window);

// True when window lies in parent on the program's display; viewable (when
// given) says whether it is mapped and viewable there, mapped (when given)
// whether it is mapped at all (a window in an unmapped parent is mapped,
// not viewable).
bool x11WindowIn(quint64 window, quint64 parent, bool* viewable = nullptr, bool* mapped = nullptr);

// Unmaps window on the program's display.
void x11Unmap(quint64 window);

// Waits until the display has done what the program asked of it so far.
void x11Sync();

// The window a window manager asks to close, when the native event (of
// the display's own type, xcb_generic_event_t) is such a request
// (WM_DELETE_WINDOW); else 0.
quint64 x11CloseRequest(const QByteArray& eventType, void* event);

} // namespace vemo
