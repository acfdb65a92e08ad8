// The page host: one page in a process of its own, so that a script of it
// that never ends freezes this process and not the program (web/page_host.h
// is the program's side). It writes its messages to its standard output
// (web/page_host_message.h): a beat every half second from the thread the
// page's scripts run on, the page's window, its load state, the brushes it
// asks for and the links the user clicks. Its standard input brings the
// page, one line (web/page_host_message.h), then the program's word that
// the window is placed in its dialog (the host maps it only then), and
// ends when the program closed the channel or died: the host ends then,
// or on the parent's death signal, even while a script of the page still
// runs.
//
// A page is outside code: before it loads, the host takes no new
// privileges (a program it might start gains none) and limits its own
// address space, so that a page keeping ever more memory ends the host,
// never the program or another of the user's. A link is written only
// after a click or key of the user's in the page, one for each, so a
// script clicking links on a timer opens nothing.
//
//   marrowlark_page_host [--zoom Z] [--answer-bytes N] [--view-bytes N]
//                        [--answer-ms N] [--address-bytes N]
//                        [--bridge-origin URL] [--own-window TITLE]
#include "web/page_host_message.h"
#include "web/page_network.h"
#include "web/page_view.h"
#include "web/web_service.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QShortcut>
#include <QtWidgets/QWidget>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include <malloc.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

extern "C" vemo::PageView* marrowlark_create_page_view(int abi, const vemo::TPageViewSetup* setup);

namespace {

// One whole line to the program; an address too long for a line is not
// sent at all. A program gone ends the host.
void say(const vemo::TPageHostMessage& message)
{
    const QByteArray line = vemo::pageHostLine(message);
    if (line.size() > vemo::kMaxPageHostLine)
        return;
    const char* at = line.constData();
    size_t left = size_t(line.size());
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, at, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ::_exit(0);
        at += n;
        left -= size_t(n);
    }
}

// What the page sees as "dialogStore": the one call, handed to the program
// with the address of the page that made it. The program decides.
class HostBridge : public QObject {
    Q_OBJECT
public:
    explicit HostBridge(vemo::PageView* view) : m_view(view) {}
    Q_INVOKABLE void brush_dl(int id)
    {
        if (id < 1)
            return;
        vemo::TPageHostMessage message;
        message.kind = vemo::TPageHostMessage::Brush;
        message.id = id;
        message.url = m_view->pageUrl();
        say(message);
    }

private:
    vemo::PageView* m_view;
};

// The user's own clicks and keys, as the window system brings them: a
// page's script makes none. Each one lets one link through, for a moment.
class UserGesture : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->spontaneous()) {
            const QEvent::Type type = event->type();
            if (type == QEvent::MouseButtonRelease || type == QEvent::KeyPress || type == QEvent::TouchEnd)
                m_since.start();
        }
        return QObject::eventFilter(watched, event);
    }
    // True once after each gesture, within a second of it.
    bool take()
    {
        if (!m_since.isValid() || m_since.elapsed() > 1000)
            return false;
        m_since.invalidate();
        return true;
    }

private:
    QElapsedTimer m_since;
};

// The page's line, first on the input; read byte by byte, so that nothing
// after it is taken from the input's watcher.
bool readPage(QUrl* page)
{
    QByteArray line;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        if (c == '\n')
            return vemo::parsePageHostPageLine(line, page);
        if (line.size() >= vemo::kMaxPageHostLine)
            return false;
        line += c;
    }
}

// Ends the process at the end of its input, whatever its main thread does.
// The program's "show" line on it (pageHostShowLine) calls show on the
// main thread; nothing else of the input counts.
void endWithInput(std::function<void()> show)
{
    std::thread([show = std::move(show)] {
        char buffer[256];
        QByteArray line;
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EINTR))
                ::_exit(0);
            for (ssize_t i = 0; i < n; ++i) {
                if (buffer[i] != '\n') {
                    if (line.size() < vemo::kMaxPageHostLine)
                        line += buffer[i];
                    continue;
                }
                if (line + '\n' == vemo::pageHostShowLine())
                    QMetaObject::invokeMethod(qApp, show, Qt::QueuedConnection);
                line.clear();
            }
        }
    }).detach();
}

struct TArguments {
    double zoom = 1.0;
    vemo::TPageLimits limits;
    QUrl bridgeOrigin;
    QString ownWindowTitle;
    qint64 addressBytes = 0;
};

bool readArguments(const QStringList& list, TArguments* a)
{
    for (int i = 1; i < list.size(); ++i) {
        const QString& name = list[i];
        if (i + 1 >= list.size())
            return false;
        const QString value = list[++i];
        bool ok = false;
        if (name == QLatin1String("--zoom"))
            a->zoom = value.toDouble(&ok);
        else if (name == QLatin1String("--answer-bytes"))
            a->limits.answerBytes = value.toLongLong(&ok);
        else if (name == QLatin1String("--view-bytes"))
            a->limits.viewBytes = value.toLongLong(&ok);
        else if (name == QLatin1String("--answer-ms"))
            a->limits.answerTimeoutMs = value.toInt(&ok);
        else if (name == QLatin1String("--address-bytes"))
            ok = (a->addressBytes = value.toLongLong(&ok)) >= 0 && ok;
        else if (name == QLatin1String("--own-window"))
            ok = !(a->ownWindowTitle = value).isEmpty();
        else if (name == QLatin1String("--bridge-origin"))
            ok = (a->bridgeOrigin = QUrl::fromEncoded(value.toLatin1(), QUrl::StrictMode)).isValid();
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Gone with the program, even if the program is killed.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1)
        return 0;
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        std::perror("marrowlark_page_host: no new privileges");
        return 4;
    }
    // Two heaps, not eight a core: each reserves 64 MB of address space,
    // which the limit below would count as the page's.
    ::mallopt(M_ARENA_MAX, 2);
    QUrl pageUrl;
    if (!readPage(&pageUrl)) {
        std::fprintf(stderr, "marrowlark_page_host: no page line on the input\n");
        return 2;
    }
    QApplication app(argc, argv);
    // Until its window is placed, nothing of the page shows.
    QWidget* shown = nullptr;
    endWithInput([&shown] {
        if (shown)
            shown->show();
    });
    TArguments arguments;
    if (!readArguments(QCoreApplication::arguments(), &arguments)) {
        std::fprintf(stderr, "marrowlark_page_host: usage: [--zoom Z] [--answer-bytes N] [--view-bytes N] "
                             "[--answer-ms N] [--address-bytes N] [--bridge-origin URL] [--own-window TITLE]\n");
        return 2;
    }
    // Before the page: what it allocates past this fails in the host.
    if (arguments.addressBytes > 0) {
        const rlimit limit{rlim_t(arguments.addressBytes), rlim_t(arguments.addressBytes)};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) {
            std::perror("marrowlark_page_host: memory limit");
            return 4;
        }
    }
    UserGesture gesture;
    app.installEventFilter(&gesture);
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [] { say(vemo::TPageHostMessage()); });
    beat.start(vemo::kPageHostBeatMs);
    say(vemo::TPageHostMessage());

    vemo::TPageViewSetup setup;
    setup.zoom = arguments.zoom;
    setup.network = new vemo::PageNetworkManager(arguments.limits);
    // No engine watchdog: it misses scripts of timers, and a stopped script
    // would leave a page half alive. The program's watch of the beats ends
    // every script that runs too long, wherever it runs.
    setup.scriptLimitMs = 0;
    std::unique_ptr<vemo::PageView> view(marrowlark_create_page_view(vemo::kPageViewAbi, &setup));
    if (!view)
        return 3;
    HostBridge bridge(view.get());
    vemo::PageView* page = view.get();
    const QUrl origin = arguments.bridgeOrigin;
    view->setWindowObjectClearedHandler([page, &bridge, origin] {
        if (!origin.isEmpty() && vemo::isSameOrigin(page->pageUrl(), origin))
            page->addToJavaScriptWindowObject(QStringLiteral("dialogStore"), &bridge);
    });
    view->setLinkHandler([&gesture](const QUrl& url) {
        if (!gesture.take())
            return;
        vemo::TPageHostMessage message;
        message.kind = vemo::TPageHostMessage::Link;
        message.url = url;
        say(message);
    });
    view->setLoadFinishedHandler([](bool ok) {
        vemo::TPageHostMessage message;
        message.kind = vemo::TPageHostMessage::Loaded;
        message.ok = ok;
        say(message);
    });
    QWidget* window = view->widget();
    // The program places the window in its dialog: no frame of its own,
    // unless the display cannot do that.
    if (arguments.ownWindowTitle.isEmpty())
        window->setWindowFlags(Qt::FramelessWindowHint);
    else
        window->setWindowTitle(arguments.ownWindowTitle);
    window->resize(int(720 * arguments.zoom), int(500 * arguments.zoom));
    // The key that closes the dialog reaches this window while the page
    // has the keyboard.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(escape, &QShortcut::activated, [] {
        vemo::TPageHostMessage message;
        message.kind = vemo::TPageHostMessage::Close;
        say(message);
    });
    vemo::TPageHostMessage named;
    named.kind = vemo::TPageHostMessage::Window;
    named.window = quint64(window->winId());
    say(named);
    // A window of its own shows at once. One the program places in its
    // dialog is mapped only once it is there: mapped first, a window
    // manager would take it as a top-level window, frame it and leave it
    // unmapped once the program moved it away.
    if (!arguments.ownWindowTitle.isEmpty())
        window->show();
    else
        shown = window;
    view->load(pageUrl);
    const int status = app.exec();
    // Quickly: the page's objects need no orderly end.
    std::fflush(stdout);
    ::_exit(status);
}

#include "page_host_main.moc"
