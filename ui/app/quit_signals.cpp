#include "ui/app/quit_signals.h"

#include <QtCore/QSocketNotifier>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Async-signal-safe; a full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}

// A dialog closed above returns from its own event loop, and goes with
// what it owns (the store's page host), only once the loop it runs in has
// ended: the main window waits for that, so its questions show alone. A
// loop that does not end (a box waiting for its answer) holds the close
// back for at most kOuterLoopTries of 20 ms.
constexpr int kOuterLoopTries = 100;

void closeFromOutermostLoop(QWidget* window, int triesLeft)
{
    QTimer::singleShot(triesLeft == kOuterLoopTries ? 0 : 20, window, [window, triesLeft] {
        if (QThread::currentThread()->loopLevel() > 1 && triesLeft > 0)
            closeFromOutermostLoop(window, triesLeft - 1);
        else
            window->close();
    });
}

} // namespace

void closeProgramWindows(QWidget* window)
{
    // A window without a parent (the brush store's dialog, with its page
    // host) would keep the program running after the main window closed,
    // and a dialog's own event loop holds the main window's close question
    // back: they close first. A question already shown stays to be
    // answered; floating panels and bars belong to the main window's
    // layout, which its close saves as it stands.
    for (QWidget* other : QApplication::topLevelWidgets()) {
        const bool closes = other->parentWidget() == nullptr || qobject_cast<QDialog*>(other);
        if (other != window && closes && other->isVisible() && !qobject_cast<QMessageBox*>(other))
            other->close();
    }
    closeFromOutermostLoop(window, kOuterLoopTries);
}

void closeOnQuitSignals(QWidget* window)
{
    if (g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0)
        return;
    for (int fd : g_pipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char buffer[16];
        while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
        }
        closeProgramWindows(window);
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}
