// The page host: one page in a process of its own, so that a script of it
// that never ends freezes this process and not the program (web/page_host.h
// is the program's side). It writes its messages to its standard output
// (web/page_host_message.h): a beat every half second from the thread the
// page's scripts run on, the page's window, its load state, the brushes it
// asks for and the links the user clicks. It ends when its standard input
// ends (the program closed the channel or died), or on the parent's death
// signal, even while a script of the page still runs.
//
//   marrowlark_page_host [--zoom Z] [--answer-bytes N] [--view-bytes N]
//                        [--answer-ms N] [--bridge-origin URL]
//                        [--own-window TITLE] -- PAGE
#include "web/page_host_message.h"
#include "web/page_network.h"
#include "web/page_view.h"
#include "web/web_service.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QShortcut>
#include <QtWidgets/QWidget>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <thread>

#include <signal.h>
#include <sys/prctl.h>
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

// Ends the process at the end of its input, whatever its main thread does.
void endWithInput()
{
    std::thread([] {
        char buffer[256];
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EINTR))
                ::_exit(0);
        }
    }).detach();
}

struct TArguments {
    double zoom = 1.0;
    vemo::TPageLimits limits;
    QUrl bridgeOrigin;
    QString ownWindowTitle;
    QUrl page;
};

bool readArguments(const QStringList& list, TArguments* a)
{
    for (int i = 1; i < list.size(); ++i) {
        const QString& name = list[i];
        if (name == QLatin1String("--")) {
            if (i + 2 != list.size())
                return false;
            a->page = QUrl::fromEncoded(list[i + 1].toLatin1(), QUrl::StrictMode);
            return a->page.isValid();
        }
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
        else if (name == QLatin1String("--own-window"))
            ok = !(a->ownWindowTitle = value).isEmpty();
        else if (name == QLatin1String("--bridge-origin"))
            ok = (a->bridgeOrigin = QUrl::fromEncoded(value.toLatin1(), QUrl::StrictMode)).isValid();
        if (!ok)
            return false;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Gone with the program, even if the program is killed.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1)
        return 0;
    endWithInput();
    QApplication app(argc, argv);
    TArguments arguments;
    if (!readArguments(QCoreApplication::arguments(), &arguments)) {
        std::fprintf(stderr, "marrowlark_page_host: usage: [--zoom Z] [--answer-bytes N] [--view-bytes N] "
                             "[--answer-ms N] [--bridge-origin URL] [--own-window TITLE] -- PAGE\n");
        return 2;
    }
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
    view->setLinkHandler([](const QUrl& url) {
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
    window->show();
    view->load(arguments.page);
    const int status = app.exec();
    // Quickly: the page's objects need no orderly end.
    std::fflush(stdout);
    ::_exit(status);
}

#include "page_host_main.moc"
