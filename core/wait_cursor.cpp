#include "core/wait_cursor.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <atomic>
#include <vector>

namespace vemo {

namespace {

std::atomic<int> g_waitCount{0};

// Touched only on the GUI thread.
uint32_t g_nextToken = 1;
std::vector<uint32_t> g_pushed; // tokens whose override cursor is still on the stack

// A tool with a plain core application (no windows) has no cursor to set;
// qGuiApp would hand it back as a window application all the same.
bool onGuiThread()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

} // namespace

TCursorHandle beginWaitCursor()
{
    g_waitCount.fetch_add(1, std::memory_order_relaxed);
    TCursorHandle handle;
    if (!onGuiThread())
        return handle;
    // Room for the token first: a push that runs out of memory after Qt
    // took the cursor would leave the wait cursor up for good.
    g_pushed.reserve(g_pushed.size() + 1);
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    handle.token = g_nextToken++;
    if (g_nextToken == 0)
        g_nextToken = 1;
    g_pushed.push_back(handle.token);
    return handle;
}

void restoreCursor(TCursorHandle handle)
{
    if (handle.token == 0 || !onGuiThread())
        return;
    auto it = std::find(g_pushed.begin(), g_pushed.end(), handle.token);
    if (it == g_pushed.end())
        return;
    g_pushed.erase(it);
    // Qt pops the top of its stack. Our pushes are all the same wait cursor,
    // so a handle restored out of order still leaves the right cursors, as
    // long as nobody pushed another cursor in between.
    QGuiApplication::restoreOverrideCursor();
}

int waitCursorCount()
{
    return g_waitCount.load(std::memory_order_relaxed);
}

} // namespace vemo
