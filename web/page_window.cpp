/*
 * Asks the X server about windows named by number, decides whether a page host may have one shown,
 * and recognises close requests among native events. x11NamedWindow gathers the facts and
 * namedWindowRefusal judges them without touching the display, so the rules can be exercised with
 * made-up values. The display functions borrow Qt's own connection through programDisplay and give
 * an empty or false answer, or do nothing, when it is missing or broken. Most queries wait for the
 * server's reply.
 */
#include "web/page_window.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtX11Extras/QX11Info>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace vemo {

namespace {

// xcb hands out replies allocated with malloc, so they go back through free, not delete.
struct TFreeXcbReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using TXcbReply = std::unique_ptr<T, TFreeXcbReply>;

// The connection belongs to Qt: callers must not disconnect it. Null covers both another platform
// and a connection that has failed.
xcb_connection_t* programDisplay()
{
    if (!QX11Info::isPlatformX11())
        return nullptr;
    xcb_connection_t* connection = QX11Info::connection();
    return connection && !xcb_connection_has_error(connection) ? connection : nullptr;
}

xcb_atom_t namedAtom(xcb_connection_t* connection, const char* name)
{
    // The argument 1 asks for an existing atom only, so a name no client has used yet comes back
    // as XCB_ATOM_NONE instead of being created.
    TXcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name), nullptr));
    return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
}

qint64 localClientPid(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_res_id);
    // This test has to come before the query: xcb shuts the connection down when a request is sent
    // for an extension the server lacks, and the connection is the one all of Qt draws through.
    if (!extension || !extension->present)
        return 0;
    xcb_res_client_id_spec_t spec;
    // Any resource id stands for the client that owns it, so the window's own id is enough to ask
    // for the process behind it.
    spec.client = window;
    spec.mask = XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID;
    TXcbReply<xcb_res_query_client_ids_reply_t> reply(
        xcb_res_query_client_ids_reply(connection, xcb_res_query_client_ids(connection, 1, &spec), nullptr));
    if (!reply)
        return 0;
    for (xcb_res_client_id_value_iterator_t ids = xcb_res_query_client_ids_ids_iterator(reply.get()); ids.rem;
         xcb_res_client_id_value_next(&ids)) {
        // The length counts bytes: 4 means exactly one 32-bit process id, and a value of another
        // size is passed over.
        if ((ids.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && ids.data->length == 4)
            return qint64(*xcb_res_client_id_value_value(ids.data));
    }
    return 0;
}

} // namespace

QString namedWindowRefusal(const TNamedWindow& window, qint64 hostPid)
{
    if (!window.exists)
        return QStringLiteral("the page host named no window");
    if (window.programs)
        return QStringLiteral("the page host named one of the program's own windows");
    // Must precede the comparisons, where 0 means unknown: a host that is not running has no
    // process id to match.
    if (hostPid <= 0)
        return QStringLiteral("the page host is not running");
    // Each known id has to match by itself. For host 400, creator 400 with no _NET_WM_PID passes,
    // creator 0 with _NET_WM_PID 400 passes, and creator 400 with _NET_WM_PID 500 is refused.
    if (window.creatorPid != 0 && window.creatorPid != hostPid)
        return QStringLiteral("the page host named a window of another program (process %1)").arg(window.creatorPid);
    if (window.netWmPid != 0 && window.netWmPid != hostPid)
        return QStringLiteral("the page host named a window of process %1").arg(window.netWmPid);
    // The display cannot tell who made it: the window must say it is the
    // host's at least.
    if (window.creatorPid == 0 && window.netWmPid == 0)
        return QStringLiteral("the page host named a window the display cannot tell the maker of");
    return QString();
}

TNamedWindow x11NamedWindow(quint64 window)
{
    TNamedWindow named;
    xcb_connection_t* connection = programDisplay();
    // X ids have 32 bits. Without the upper limit the cast below would drop the high bits, and
    // 0x100000005 would be taken for window 5.
    if (!connection || window == 0 || window > 0xffffffffu)
        return named;
    const auto id = xcb_window_t(window);
    TXcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr));
    named.exists = attributes != nullptr;
    if (!named.exists)
        return named;
    // Ids of the program's own connection share its base.
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // With base 0x4000000 and mask 0x1fffff, id 0x4000007 leaves 0x4000000 and is the program's;
    // 0x4200007 leaves 0x4200000 and is another client's.
    named.programs = (id & ~setup->resource_id_mask) == setup->resource_id_base;
    for (QWindow* own : QGuiApplication::allWindows()) {
        // handle() is tested first because winId() would create the native window of a QWindow
        // that has none yet.
        if (own->handle() && quint64(own->winId()) == window)
            named.programs = true;
    }
    named.creatorPid = localClientPid(connection, id);
    const xcb_atom_t pidAtom = namedAtom(connection, "_NET_WM_PID");
    if (pidAtom != XCB_ATOM_NONE) {
        TXcbReply<xcb_get_property_reply_t> pid(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, id, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        // The request reads one 32-bit unit at most. A property that is unset or of another type
        // yields no value bytes, so netWmPid stays 0.
        if (pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) == 4)
            named.netWmPid = qint64(*static_cast<const uint32_t*>(xcb_get_property_value(pid.get())));
    }
    return named;
}

bool x11WindowIn(quint64 window, quint64 parent, bool* viewable, bool* mapped)
{
    // Cleared before any return, so a caller never reads an old value after a false result.
    if (viewable)
        *viewable = false;
    if (mapped)
        *mapped = false;
    xcb_connection_t* connection = programDisplay();
    if (!connection || window == 0 || window > 0xffffffffu)
        return false;
    const auto id = xcb_window_t(window);
    TXcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr));
    // Only the direct parent counts: a window nested one level deeper in parent gives false.
    if (!tree || tree->parent != xcb_window_t(parent))
        return false;
    if (viewable || mapped) {
        // A second round trip, made only when asked for. Should the window vanish between the two
        // queries, the function still returns true, with both flags false.
        TXcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr));
        if (viewable)
            *viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        if (mapped)
            *mapped = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    }
    return true;
}

void x11Unmap(quint64 window)
{
    xcb_connection_t* connection = programDisplay();
    if (!connection || window == 0 || window > 0xffffffffu)
        return;
    xcb_unmap_window(connection, xcb_window_t(window));
    // The unmap has no reply to wait for, and xcb buffers requests, so without the flush it could
    // stay unsent.
    xcb_flush(connection);
}

void x11Sync()
{
    // The focus itself is of no interest. The server handles a connection's requests in order, so
    // this reply arrives only after the earlier ones were processed.
    if (xcb_connection_t* connection = programDisplay())
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

quint64 x11CloseRequest(const QByteArray& eventType, void* event)
{
    if (eventType != "xcb_generic_event_t" || !event)
        return 0;
    const auto* generic = static_cast<const xcb_generic_event_t*>(event);
    // The top bit marks events sent by another client, as a window manager's requests are; it is
    // masked off to compare the bare type.
    if ((generic->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return 0;
    xcb_connection_t* connection = programDisplay();
    if (!connection)
        return 0;
    // Both atoms are static, so the round trips to the server happen once and not for every client
    // message.
    static const xcb_atom_t protocols = namedAtom(connection, "WM_PROTOCOLS");
    static const xcb_atom_t deleteWindow = namedAtom(connection, "WM_DELETE_WINDOW");
    const auto* message = static_cast<const xcb_client_message_event_t*>(event);
    if (message->format != 32 || message->type != protocols || message->data.data32[0] != deleteWindow)
        return 0;
    return message->window;
}

} // namespace vemo
