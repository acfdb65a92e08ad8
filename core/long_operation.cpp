#include "core/long_operation.h"

#include "core/wait_cursor.h"

#include <vector>

namespace vemo {

namespace {

TBeginHook g_beginHook = nullptr;
TPlainHook g_endHook = nullptr;
TPlainHook g_idleHook = nullptr;
TProgressFunc g_progressHook = nullptr;
// One saved cursor per open begin: a single slot, overwritten by a nested
// begin, would leave the first wait cursor up for good.
std::vector<TCursorHandle> g_savedCursors;

} // namespace

void setBeginHook(TBeginHook hook)
{
    g_beginHook = hook;
}

void setEndHook(TPlainHook hook)
{
    g_endHook = hook;
}

void setIdleHook(TPlainHook hook)
{
    g_idleHook = hook;
}

void setProgressHook(TProgressFunc hook)
{
    g_progressHook = hook;
}

void beginLongOperation(int flag)
{
    g_savedCursors.push_back(beginWaitCursor());
    if (g_beginHook)
        g_beginHook(uint8_t(flag & 0xFF));
}

void endLongOperation()
{
    if (g_endHook)
        g_endHook();
    if (g_savedCursors.empty())
        return;
    const TCursorHandle saved = g_savedCursors.back();
    g_savedCursors.pop_back();
    restoreCursor(saved);
}

void idleHook()
{
    if (g_idleHook)
        g_idleHook();
}

TProgressFunc progressHook()
{
    return g_progressHook;
}

} // namespace vemo
