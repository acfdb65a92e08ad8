// The store page in its host process against a hostile server on
// 127.0.0.1: a script that never ends (at the top level, in a timer, in an
// interval, in an event handler) stops the page, never the program, whose
// event loop answers all along; the dialog says the page stopped and the
// host is gone. A host that writes anything but its messages, that falls
// silent or ends is stopped the same way, and one whose input ends goes
// even while its page loops.
#include "support/unity_id.h"
#include "web/dialog_store.h"
#include "support/flood_http_server.h"
#include "support/scripted_http_server.h"
#include "support/store_dialog_fixture.h"
#include "web/page_host.h"
#include "web/page_host_message.h"
#include "web/page_view.h"
#include "web/page_window.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtGui/QDesktopServices>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

// moc reaches no namespace named by a macro.
namespace {

// The system's URL opener, stubbed: every address the program opens is
// kept, and each one starts a process, as a real opener does.
class CountingBrowser : public QObject {
    Q_OBJECT
public:
    CountingBrowser()
    {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    ~CountingBrowser() override
    {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    // Every address opened, in order.
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url)
    {
        opened << url;
        (void)QProcess::startDetached(QStringLiteral("/bin/true"), QStringList());
    }
};

} // namespace

namespace MARROWLARK_UNITY_ID {
namespace {

using vemo::test::ScriptedServer;
using vemo::test::TSeenRequest;

constexpr int kWaitMs = 60000;

bool processGone(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == -1 && errno == ESRCH; }

// Waits until done, while the program's own event loop keeps answering: a
// call queued on it comes back within a second, every time it is asked.
// False when done did not come in time or a round trip did not.
bool waitResponsive(const std::function<bool()>& done, int* roundTrips)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > kWaitMs)
            return false;
        bool back = false;
        QTimer::singleShot(0, [&back] { back = true; });
        if (!QTest::qWaitFor([&back] { return back; }, 1000)) {
            ADD_FAILURE() << "the event loop did not answer within a second";
            return false;
        }
        ++*roundTrips;
        QTest::qWait(20);
    }
    return true;
}

// The interface thread's longest time between two turns of a 10 ms timer,
// from its making on, as the thread spent it: waiting in a call counts
// whole, its own work on a core counts half (a core whose sibling is busy
// runs it up to twice as slowly), and the time it stood ready to run while
// other work had the processor (the scheduler's own count) not at all. So a
// busy machine does not count as the interface held, while a blocking call
// or a long run of work still does.
class LoopWatch {
public:
    LoopWatch()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const TSample now = sample();
            const qint64 held = heldBetween(m_last, now);
            m_holds.push_back({now.wallNs, held});
            if (held > m_longest) {
                m_longest = held;
                m_split = QStringLiteral("at %1 ms: %2 ms in all, %3 ms running, %4 ms ready")
                              .arg(now.wallNs / 1000000)
                              .arg((now.wallNs - m_last.wallNs) / 1000000)
                              .arg((now.ranNs - m_last.ranNs) / 1000000)
                              .arg((now.readyNs - m_last.readyNs) / 1000000);
            }
            m_last = now;
        });
        m_clock.start();
        m_last = sample();
        m_timer.start();
    }
    // On the interface thread, as the timer's turns are.
    qint64 longestMs() const { return std::max(m_longest, heldBetween(m_last, sample())) / 1000000; }
    // Where the longest hold was and how the thread spent it, for a failure.
    QString split() const { return m_split; }
    // The watch's clock, for longestMsAfter.
    qint64 nowNs() const { return m_clock.nsecsElapsed(); }
    // The longest hold among those that ended after atNs: a test that asks
    // of one moment is not failed by a stall of the machine's long before.
    qint64 longestMsAfter(qint64 atNs) const
    {
        qint64 longest = heldBetween(m_last, sample());
        for (const THold& hold : m_holds) {
            if (hold.endNs > atNs)
                longest = std::max(longest, hold.heldNs);
        }
        return longest / 1000000;
    }

private:
    struct TSample {
        qint64 wallNs = 0;
        qint64 ranNs = 0;
        qint64 readyNs = 0;
    };

    TSample sample() const
    {
        TSample s;
        s.wallNs = m_clock.nsecsElapsed();
        QFile stats(QStringLiteral("/proc/thread-self/schedstat"));
        if (stats.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> fields = stats.readAll().simplified().split(' ');
            if (fields.size() >= 2) {
                s.ranNs = fields.at(0).toLongLong();
                s.readyNs = fields.at(1).toLongLong();
            }
        }
        return s;
    }

    static qint64 heldBetween(const TSample& from, const TSample& to)
    {
        const qint64 ran = to.ranNs - from.ranNs;
        const qint64 waitedInCalls = to.wallNs - from.wallNs - ran - (to.readyNs - from.readyNs);
        return std::max<qint64>(0, waitedInCalls) + ran / 2;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    struct THold {
        qint64 endNs = 0;
        qint64 heldNs = 0;
    };

    TSample m_last;
    std::vector<THold> m_holds;
    qint64 m_longest = 0;
    QString m_split;
};

// The resident bytes of process pid; 0 once it is gone.
qint64 residentBytes(qint64 pid)
{
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

QByteArray procFile(qint64 pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class StorePageHost : public vemo::test::StoreDialogFixture {
protected:
    // A shell script standing in for the host.
    QString fakeHost(const char* name, const QByteArray& body)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
};

TEST_F(StorePageHost, AScriptThatNeverEndsStopsThePageNotTheProgram)
{
    const struct {
        const char* what;
        const char* script;
    } cases[] = {
        {"top level", "while (true) {}"},
        {"a timer", "setTimeout(function () { while (true) {} }, 0);"},
        {"an interval", "var n = 0; setInterval(function () { if (++n > 3) while (true) {} }, 50);"},
        {"an event handler",
         "document.getElementById('b').addEventListener('click', function () { while (true) {} });"
         "window.addEventListener('load', function () { document.getElementById('b').click(); });"},
    };
    // All at once, each in a dialog and host of its own: the program
    // answers while every one of them hangs.
    struct TRun {
        QByteArray page;
        std::unique_ptr<ScriptedServer> server;
        std::unique_ptr<DialogStore> dialog;
        qint64 pid = 0;
    };
    std::vector<TRun> runs(std::size(cases));
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        TRun& run = runs[i];
        run.page = QByteArray("<html><body><button id='b'>Go</button><script>") + cases[i].script +
                   "</script></body></html>";
        run.server = std::make_unique<ScriptedServer>([&run](const TSeenRequest&) {
            return vemo::test::answer("200 OK", run.page, QByteArray(), "text/html");
        });
        settings->setValue(QStringLiteral("web/serviceBaseUrl"), run.server->base());
        run.dialog = std::make_unique<DialogStore>();
        run.dialog->setup(settings.get(), vemo::TStoreClient(), QStringLiteral("Brush Store"), [](int) {});
        ASSERT_NE(run.dialog->host(), nullptr);
        // Shorter than the program's own: the host is watched the same way.
        run.dialog->host()->beatLimitMs = 1500;
        run.pid = run.dialog->host()->processId();
        ASSERT_GT(run.pid, 0);
        run.dialog->show();
    }
    int roundTrips = 0;
    ASSERT_TRUE(waitResponsive(
        [&runs] {
            return std::all_of(runs.begin(), runs.end(),
                               [](const TRun& run) { return !run.dialog->pageMessage().isEmpty(); });
        },
        &roundTrips))
        << "no message in a page's place";
    // The pages were served and hung for the beats' limit at least.
    EXPECT_GE(roundTrips, 10);
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        TRun& run = runs[i];
        EXPECT_EQ(run.dialog->pageMessage(), QStringLiteral("The store's page stopped responding and was closed."));
        EXPECT_FALSE(run.server->requests.isEmpty());
        EXPECT_TRUE(processGone(run.pid));
        EXPECT_FALSE(run.dialog->host()->running());
        // The dialog still closes.
        run.dialog->reject();
        EXPECT_FALSE(run.dialog->isVisible());
    }
}

TEST_F(StorePageHost, TheHostHoldsThePageToTheProgramsLimits)
{
    const struct {
        const char* what;
        vemo::test::FloodServer::Kind kind;
        qint64 bodyBytes;
        qint64 answerBytes;
        int answerMs;
    } cases[] = {
        // A gigabyte answer, stopped at the program's size limit.
        {"a flood", vemo::test::FloodServer::Plain, vemo::test::kFloodBytes, 256 * 1024, 60000},
        // A silent answer, given up at the program's time limit (well
        // before the default of a minute).
        {"a stall", vemo::test::FloodServer::Stalled, 16, 4 * 1024 * 1024, 500},
    };
    const vemo::TPageLimits before = vemo::pageLimits();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vemo::pageLimits().answerBytes = c.answerBytes;
        vemo::pageLimits().answerTimeoutMs = c.answerMs;
        vemo::test::FloodServer server(c.kind,
                                       "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n",
                                       c.bodyBytes);
        settings->setValue(QStringLiteral("web/serviceBaseUrl"), server.base());
        auto dialog = std::make_unique<DialogStore>();
        dialog->setup(settings.get(), vemo::TStoreClient(), QStringLiteral("Brush Store"), [](int) {});
        vemo::pageLimits() = before;
        ASSERT_NE(dialog->host(), nullptr);
        QSignalSpy loaded(dialog->host(), &vemo::PageHost::loadFinished);
        ASSERT_TRUE(loaded.wait(kWaitMs / 2));
        EXPECT_FALSE(loaded.first().at(0).toBool());
        EXPECT_LT(server.sentBytes(), 256 * 1024 * 1024) << "the host took the flood";
    }
}

TEST_F(StorePageHost, ClosingTheDialogEndsTheHost)
{
    ScriptedServer server([](const TSeenRequest&) {
        return vemo::test::answer("200 OK", "<p>store</p>", QByteArray(), "text/html");
    });
    settings->setValue(QStringLiteral("web/serviceBaseUrl"), server.base());
    auto dialog = std::make_unique<DialogStore>();
    dialog->setup(settings.get(), vemo::TStoreClient(), QStringLiteral("Brush Store"), [](int) {});
    ASSERT_NE(dialog->host(), nullptr);
    QSignalSpy loaded(dialog->host(), &vemo::PageHost::loadFinished);
    ASSERT_TRUE(loaded.wait(kWaitMs));
    EXPECT_TRUE(loaded.first().at(0).toBool());
    EXPECT_TRUE(dialog->pageMessage().isEmpty());
    const qint64 pid = dialog->host()->processId();
    ASSERT_GT(pid, 0);
    dialog.reset();
    EXPECT_TRUE(processGone(pid));
}

TEST_F(StorePageHost, TheHostEndsWithItsInputWhileItsPageLoops)
{
    ScriptedServer server([](const TSeenRequest&) {
        return vemo::test::answer("200 OK", "<script>setTimeout(function () { while (true) {} }, 0);</script>",
                                  QByteArray(), "text/html");
    });
    QProcess host;
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.start(QStringLiteral(MARROWLARK_PAGE_HOST), QStringList());
    ASSERT_TRUE(host.waitForStarted(kWaitMs));
    host.write(vemo::pageHostPageLine(QUrl(server.base() + QStringLiteral("page"))));
    ASSERT_TRUE(QTest::qWaitFor([&server] { return !server.requests.isEmpty(); }, kWaitMs));
    // Its beats stop: the page's script runs.
    QTest::qWait(200);
    (void)host.readAllStandardOutput();
    QTest::qWait(2 * vemo::kPageHostBeatMs);
    EXPECT_FALSE(host.readAllStandardOutput().contains("beat")) << "the page's script did not run";
    host.closeWriteChannel();
    EXPECT_TRUE(host.waitForFinished(kWaitMs));
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
}

TEST_F(StorePageHost, TheHostEndsWithTheProgramWhileItsPageLoops)
{
    ScriptedServer server([](const TSeenRequest&) {
        return vemo::test::answer("200 OK", "<script>while (true) {}</script>", QByteArray(), "text/html");
    });
    // A shell stands in for the program: it starts the host, says its pid
    // and is killed. The host's input is a pipe this test holds open, so
    // that only the death of its parent can end it.
    const QByteArray fifo = QFile::encodeName(m_dir.filePath(QStringLiteral("input")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const int input = ::open(fifo.constData(), O_RDWR);
    ASSERT_GE(input, 0);
    const QByteArray pageLine = vemo::pageHostPageLine(QUrl(server.base() + QStringLiteral("page")));
    ASSERT_EQ(::write(input, pageLine.constData(), size_t(pageLine.size())), pageLine.size());
    QProcess program;
    program.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("\"$0\" <\"$1\" & echo pid $!; wait"),
                   QStringLiteral(MARROWLARK_PAGE_HOST), QFile::decodeName(fifo)});
    ASSERT_TRUE(program.waitForStarted(kWaitMs));
    qint64 pid = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&program, &pid] {
            while (program.canReadLine()) {
                const QByteArray line = program.readLine().trimmed();
                if (line.startsWith("pid "))
                    pid = line.mid(4).toLongLong();
            }
            return pid > 0;
        },
        kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&server] { return !server.requests.isEmpty(); }, kWaitMs));
    program.kill();
    ASSERT_TRUE(program.waitForFinished(kWaitMs));
    // Gone, or a zombie waiting for a reaper that is not this test.
    const auto ended = [pid] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
    };
    EXPECT_TRUE(QTest::qWaitFor(ended, kWaitMs));
    ::close(input);
}

TEST_F(StorePageHost, AHostThatBreaksTheChannelIsStopped)
{
    const struct {
        const char* what;
        const char* script;
        vemo::PageHost::Stop why;
        int windows; // windowReady signals before the stop
        // Broken instead of hung: it may write faster than the program reads.
        bool mayFlood = false;
    } cases[] = {
        {"silent after its window", "echo beat; echo window 5; exec sleep 60", vemo::PageHost::Stop::Hung, 1},
        {"silent from its start", "exec sleep 60", vemo::PageHost::Stop::Hung, 0},
        {"a line that is no message", "echo window 5; echo 'brush 7 http://a.test/ x'; exec sleep 60",
         vemo::PageHost::Stop::Broken, 1},
        {"a second window", "echo window 5; echo beat; echo window 6; exec sleep 60", vemo::PageHost::Stop::Broken, 1},
        {"a line without end", "head -c 5000 /dev/zero | tr '\\0' a; exec sleep 60", vemo::PageHost::Stop::Broken, 0},
        {"a beat flood of the bridge", "echo window 5; while :; do echo 'brush 7 http://a.test/'; done",
         vemo::PageHost::Stop::Hung, 1, true},
        {"ends", "echo window 5; exit 3", vemo::PageHost::Stop::Ended, 1},
    };
    // All at once, each host its own: none waits for another's limit.
    struct TRun {
        std::unique_ptr<vemo::PageHost> host;
        std::unique_ptr<QSignalSpy> windows;
        std::unique_ptr<QSignalSpy> stopped;
        qint64 pid = 0;
    };
    std::vector<TRun> runs(std::size(cases));
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        TRun& run = runs[i];
        run.host = std::make_unique<vemo::PageHost>();
        run.host->beatLimitMs = 1500;
        run.host->startLimitMs = 1500;
        run.windows = std::make_unique<QSignalSpy>(run.host.get(), &vemo::PageHost::windowReady);
        run.stopped = std::make_unique<QSignalSpy>(run.host.get(), &vemo::PageHost::stopped);
        vemo::TPageHostStart start;
        start.page = QUrl(QStringLiteral("http://127.0.0.1:1/"));
        const QByteArray name = "host" + QByteArray::number(qulonglong(i)) + ".sh";
        ASSERT_TRUE(run.host->start(fakeHost(name.constData(), cases[i].script), start));
        run.pid = run.host->processId();
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const auto& c = cases[i];
        TRun& run = runs[i];
        ASSERT_TRUE(QTest::qWaitFor([&run] { return !run.stopped->isEmpty(); }, kWaitMs));
        const auto why = run.stopped->first().at(0).value<vemo::PageHost::Stop>();
        if (!c.mayFlood || why != vemo::PageHost::Stop::Broken) {
            EXPECT_EQ(why, c.why) << qPrintable(run.stopped->first().at(1).toString());
        }
        EXPECT_EQ(run.windows->size(), c.windows);
        EXPECT_TRUE(processGone(run.pid));
        EXPECT_EQ(run.stopped->size(), 1);
    }
}

TEST_F(StorePageHost, TheHostIsToldOnceToShowTheWindowItNamed)
{
    // A stand-in host that keeps what the program writes it after the
    // page's line: the word to map its window comes once, after the
    // window's line (on a screen where nothing is placed, at once). A host
    // never told would never map its window.
    const QString input = m_dir.filePath(QStringLiteral("input.txt"));
    const QByteArray script = "read -r page; echo beat; echo window 5; "
                              "(while :; do echo beat; sleep 0.2; done) & exec cat >'" +
                              input.toLocal8Bit() + "'";
    vemo::setPageHostProgram(fakeHost("stand-in.sh", script));
    ScriptedServer server([](const TSeenRequest&) {
        return vemo::test::answer("200 OK", "<p>store</p>", QByteArray(), "text/html");
    });
    settings->setValue(QStringLiteral("web/serviceBaseUrl"), server.base());
    auto dialog = std::make_unique<DialogStore>();
    dialog->setup(settings.get(), vemo::TStoreClient(), QStringLiteral("Brush Store"), [](int) {});
    ASSERT_NE(dialog->host(), nullptr);
    QSignalSpy windows(dialog->host(), &vemo::PageHost::windowReady);
    dialog->show();
    ASSERT_TRUE(windows.wait(kWaitMs));
    const auto readInput = [&input] {
        QFile file(input);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !readInput().isEmpty(); }, kWaitMs)) << "no word to show the window";
    QTest::qWait(300);
    EXPECT_EQ(readInput(), vemo::pageHostShowLine());
    EXPECT_TRUE(dialog->host()->running());
}

TEST_F(StorePageHost, LinksStartTheBrowserRarelyAndNeverHoldTheInterface)
{
    // A host of the program's writes a link only after a click of the
    // user's, and a script clicks none: the browser never starts. A broken
    // host may write any number, and the program hears one a second at
    // most. A page or a host that writes no beat among its links is
    // stopped at the beat limit, as any other. The cases run at once, each
    // with a link of its own (LINK in its script) for the browser's count.
    const struct {
        const char* what;
        const char* host;   // a fake host's shell script, or
        const char* script; // a script of the page shown by the real host
        bool hangs;
    } cases[] = {
        {"a host writing links among its beats",
         "echo beat; echo window 5; while :; do echo beat; echo link LINK; done", nullptr, false},
        {"a host writing links alone", "echo beat; echo window 5; while :; do echo link LINK; done", nullptr, true},
        {"a page clicking a link on a timer", nullptr, "setInterval(function () { link.click(); }, 5);", false},
        {"a page clicking a link in a loop", nullptr, "setTimeout(function () { while (true) link.click(); }, 300);",
         true},
    };
    struct TRun {
        QByteArray link;
        QByteArray page;
        std::unique_ptr<ScriptedServer> server;
        std::unique_ptr<DialogStore> dialog;
        std::unique_ptr<vemo::PageHost> fake;
        vemo::PageHost* host = nullptr;
        std::unique_ptr<QSignalSpy> stopped;
        // From the clock's start (the first fake host's) to the host's
        // stop; -1 while it runs.
        qint64 ranMs = -1;
    };
    CountingBrowser browser;
    std::vector<TRun> runs(std::size(cases));
    // The pages first, each to its load; then the fake hosts, whose links
    // count from their start, with the clock.
    std::vector<size_t> order;
    for (const bool fake : {false, true}) {
        for (size_t i = 0; i < runs.size(); ++i) {
            if (bool(cases[i].host) == fake)
                order.push_back(i);
        }
    }
    QElapsedTimer clock;
    for (const size_t i : order) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        TRun& run = runs[i];
        run.link = "https://store.test/brush/" + QByteArray::number(qulonglong(i));
        run.page = "<html><body><a id='a' href='" + run.link + "'>brush</a><script>"
                   "var link = document.getElementById('a');" +
                   QByteArray(c.script ? c.script : "") + "</script></body></html>";
        run.server = std::make_unique<ScriptedServer>([&run](const TSeenRequest&) {
            return vemo::test::answer("200 OK", run.page, QByteArray(), "text/html");
        });
        if (c.host) {
            if (!clock.isValid())
                clock.start();
            run.fake = std::make_unique<vemo::PageHost>();
            run.fake->beatLimitMs = 1500;
            QObject::connect(run.fake.get(), &vemo::PageHost::linkClicked, [](const QUrl& url) {
                (void)vemo::openLinkOutside(url);
            });
            vemo::TPageHostStart start;
            start.page = QUrl(run.server->base());
            const QByteArray name = "host" + QByteArray::number(qulonglong(i)) + ".sh";
            ASSERT_TRUE(run.fake->start(fakeHost(name.constData(), QByteArray(c.host).replace("LINK", run.link)), start));
            run.host = run.fake.get();
        } else {
            settings->setValue(QStringLiteral("web/serviceBaseUrl"), run.server->base());
            run.dialog = std::make_unique<DialogStore>();
            run.dialog->setup(settings.get(), vemo::TStoreClient(), QStringLiteral("Brush Store"), [](int) {});
            run.host = run.dialog->host();
            ASSERT_NE(run.host, nullptr);
            if (c.hangs)
                run.host->beatLimitMs = 1500;
            QSignalSpy loaded(run.host, &vemo::PageHost::loadFinished);
            ASSERT_TRUE(loaded.wait(kWaitMs));
        }
        run.stopped = std::make_unique<QSignalSpy>(run.host, &vemo::PageHost::stopped);
        QObject::connect(run.host, &vemo::PageHost::stopped, run.host, [&run, &clock] {
            if (run.ranMs < 0)
                run.ranMs = clock.isValid() ? clock.elapsed() : 0;
        });
    }
    if (!clock.isValid())
        clock.start();
    const LoopWatch watch;
    // The hung ones until they stop, the others for three seconds.
    const auto done = [&] {
        for (size_t i = 0; i < runs.size(); ++i) {
            if (runs[i].stopped->isEmpty() && (cases[i].hangs || clock.elapsed() < 3000))
                return false;
        }
        return true;
    };
    (void)QTest::qWaitFor(done, kWaitMs);
    const qint64 longest = watch.longestMs();
    EXPECT_LE(longest, 100) << "the interface waited that long (ms), " << qPrintable(watch.split());
    for (size_t i = 0; i < runs.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        TRun& run = runs[i];
        const qint64 ranMs = run.ranMs >= 0 ? run.ranMs : clock.elapsed();
        const int starts = int(browser.opened.count(QUrl(QString::fromLatin1(run.link))));
        EXPECT_LE(starts, c.host ? 1 + ranMs / 1000 : 0) << "in " << ranMs << " ms";
        if (c.hangs) {
            ASSERT_EQ(run.stopped->size(), 1);
            // Hung, or broken when it wrote faster than the program reads.
            EXPECT_NE(run.stopped->first().at(0).value<vemo::PageHost::Stop>(), vemo::PageHost::Stop::Ended)
                << qPrintable(run.stopped->first().at(1).toString());
            EXPECT_LE(ranMs, run.host->beatLimitMs + 5000) << "the hung host was stopped late";
        }
    }
}

TEST_F(StorePageHost, AFloodOfLinesNeverHoldsTheInterface)
{
    // Each line costs its receiver a little (as a download started for a
    // brush does): the program reads a few a turn, and one that writes no
    // beat among them is stopped at the beat limit all the same.
    const struct {
        const char* what;
        const char* host;
        bool hangs;
    } cases[] = {
        {"brushes among beats", "echo beat; echo window 5; while :; do echo beat; echo 'brush 7 http://a.test/'; done",
         false},
        {"brushes alone", "echo beat; echo window 5; while :; do echo 'brush 7 http://a.test/'; done", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vemo::PageHost host;
        host.beatLimitMs = 500;
        QObject::connect(&host, &vemo::PageHost::brushAsked, [] { QThread::msleep(2); });
        QSignalSpy stopped(&host, &vemo::PageHost::stopped);
        vemo::TPageHostStart start;
        start.page = QUrl(QStringLiteral("http://127.0.0.1:1/"));
        ASSERT_TRUE(host.start(fakeHost("host.sh", c.host), start));
        QElapsedTimer clock;
        clock.start();
        const LoopWatch watch;
        (void)QTest::qWaitFor([&stopped] { return !stopped.isEmpty(); }, c.hangs ? kWaitMs : 3000);
        EXPECT_LE(watch.longestMs(), 100) << "the interface waited that long (ms), " << qPrintable(watch.split());
        if (c.hangs) {
            ASSERT_EQ(stopped.size(), 1);
            EXPECT_LE(clock.elapsed(), host.beatLimitMs + 5000) << "the hung host was stopped late";
        }
    }
}

TEST_F(StorePageHost, APageKeepingMemoryEndsItsHostWithinItsLimit)
{
    ScriptedServer server([](const TSeenRequest&) {
        return vemo::test::answer("200 OK",
                                  "<script>var kept = []; setInterval(function () {"
                                  " var a = new Uint8Array(20 << 20);"
                                  " for (var i = 0; i < a.length; i += 4096) a[i] = 1;"
                                  " kept.push(a); }, 50);</script>",
                                  QByteArray(), "text/html");
    });
    settings->setValue(QStringLiteral("web/serviceBaseUrl"), server.base());
    auto dialog = std::make_unique<DialogStore>();
    dialog->setup(settings.get(), vemo::TStoreClient(), QStringLiteral("Brush Store"), [](int) {});
    ASSERT_NE(dialog->host(), nullptr);
    // A limit of the test's own, well above an idle host's resident set:
    // the program's gigabyte would take the page seconds to reach.
    const qint64 limit = qint64(384) << 20;
    ASSERT_LT(limit, vemo::kPageHostResidentBytes);
    dialog->host()->residentLimitBytes = limit;
    const qint64 pid = dialog->host()->processId();
    ASSERT_GT(pid, 0);
    qint64 largest = 0;
    const LoopWatch watch;
    // The last turn that saw the host running: the hold that ends it is
    // the one the host's end may make.
    qint64 lastRunningNs = 0;
    const bool done = QTest::qWaitFor(
        [&] {
            if (dialog->host()->running())
                lastRunningNs = watch.nowNs();
            largest = std::max(largest, residentBytes(pid));
            // Far past the limit the test ends the host itself, and fails.
            if (largest > 2 * limit && dialog->host()->running())
                ::kill(pid_t(pid), SIGKILL);
            return !dialog->pageMessage().isEmpty();
        },
        kWaitMs);
    ASSERT_TRUE(done) << "the page was not stopped; the host held " << (largest >> 20) << " MB";
    EXPECT_EQ(dialog->pageMessage(), QStringLiteral("The store's page stopped responding and was closed."));
    // Its sampled resident set: the program's watch looks four times a
    // second, so the page adds up to 100 MB past the limit before it.
    EXPECT_LE(largest, limit + (256 << 20)) << "the host held " << (largest >> 20) << " MB";
    EXPECT_GT(largest, limit / 2) << "the page did not keep its memory";
    // Ending a host of hundreds of megabytes holds the interface no longer
    // than any. Only the turns from the host's end on count: while the page
    // fills its memory the machine may page, and that is no hold of ours.
    EXPECT_LE(watch.longestMsAfter(lastRunningNs), 100)
        << "the interface waited that long (ms) from the host's end on; the longest hold of all was "
        << qPrintable(watch.split());
    EXPECT_TRUE(processGone(pid));
}

TEST_F(StorePageHost, TheHostRunsBoundAndWithoutTheInstallationIdInSight)
{
    ScriptedServer server([](const TSeenRequest&) {
        return vemo::test::answer("200 OK", "<p>store</p>", QByteArray(), "text/html");
    });
    settings->setValue(QStringLiteral("web/serviceBaseUrl"), server.base());
    vemo::TStoreClient client;
    client.installationId = QStringLiteral("{0e3c5a3e-1111-2222-3333-444455556666}");
    auto dialog = std::make_unique<DialogStore>();
    dialog->setup(settings.get(), client, QStringLiteral("Brush Store"), [](int) {});
    ASSERT_NE(dialog->host(), nullptr);
    QSignalSpy loaded(dialog->host(), &vemo::PageHost::loadFinished);
    ASSERT_TRUE(loaded.wait(kWaitMs));
    EXPECT_TRUE(loaded.first().at(0).toBool());
    // The page the host asked for carries the id, ...
    ASSERT_FALSE(server.requests.isEmpty());
    EXPECT_TRUE(server.requests.first().target.contains("0e3c5a3e-1111-2222-3333-444455556666"));
    // ... which no other user's ps shows.
    const qint64 pid = dialog->host()->processId();
    const QByteArray commandLine = procFile(pid, "cmdline");
    ASSERT_FALSE(commandLine.isEmpty());
    EXPECT_FALSE(commandLine.contains("0e3c5a3e")) << QByteArray(commandLine).replace('\0', ' ').constData();
    EXPECT_FALSE(commandLine.contains("uuid")) << commandLine.constData();
    EXPECT_TRUE(procFile(pid, "status").contains("NoNewPrivs:\t1"));
    const QByteArray address = QByteArray::number(vemo::kPageHostAddressBytes);
    bool limited = false;
    for (const QByteArray& line : procFile(pid, "limits").split('\n')) {
        if (line.startsWith("Max address space"))
            limited = line.simplified() == "Max address space " + address + ' ' + address + " bytes";
    }
    EXPECT_TRUE(limited) << procFile(pid, "limits").constData();
}

TEST(PageHostLine, ThePageGoesToTheHostAsOneWholeAddress)
{
    const QUrl store(QStringLiteral("https://store.test/ml_material/?mode=brush&country=United%20States&uuid=%7Bab%7D"));
    const QByteArray line = vemo::pageHostPageLine(store);
    ASSERT_TRUE(line.endsWith('\n'));
    QUrl read;
    ASSERT_TRUE(vemo::parsePageHostPageLine(line.chopped(1), &read));
    EXPECT_EQ(read, store);
    for (const QByteArray& other : {QByteArray("page relative/page"), QByteArray("page https://a.test/ x"),
                                    QByteArray("link https://a.test/"), QByteArray("page "), QByteArray("page")}) {
        EXPECT_FALSE(vemo::parsePageHostPageLine(other, &read)) << other.constData();
    }
    EXPECT_TRUE(vemo::pageHostPageLine(QUrl(QStringLiteral("https://a.test/") + QString(vemo::kMaxPageHostLine, QLatin1Char('a'))))
                    .isEmpty());
}

TEST(PageHostLine, OnlyWholeCheckedMessagesAreRead)
{
    const struct {
        QByteArray line;
        bool ok;
        vemo::TPageHostMessage::Kind kind;
    } cases[] = {
        {"beat", true, vemo::TPageHostMessage::Beat},
        {"window 4194305", true, vemo::TPageHostMessage::Window},
        {"loaded 1", true, vemo::TPageHostMessage::Loaded},
        {"brush 7 http://127.0.0.1:8080/ml_material/?mode=brush", true, vemo::TPageHostMessage::Brush},
        {"link https://example.test/a%20b", true, vemo::TPageHostMessage::Link},
        {"close", true, vemo::TPageHostMessage::Close},
        {"close now", false, {}},
        {"", false, {}},
        {"beat ", false, {}},
        {"Beat", false, {}},
        {"hello", false, {}},
        {"window 0", false, {}},
        {"window -5", false, {}},
        {"window 4294967296", false, {}},
        {"window 0x10", false, {}},
        // One way to write a number: read back, it is the same line.
        {"window 01", false, {}},
        {"brush 007 http://a.test/", false, {}},
        {"loaded 2", false, {}},
        {"brush 7", false, {}},
        {"brush -7 http://a.test/", false, {}},
        {"brush 2147483648 http://a.test/", false, {}},
        {"brush 7  http://a.test/", false, {}},
        {"brush 7 relative/page", false, {}},
        {"link http://a.test/ b", false, {}},
        {"link http://a.test/\x01", false, {}},
        {"link http://a.test/\xc3\xa9", false, {}},
        {"link http://a.test/a b", false, {}},
        {"link " + QByteArray(vemo::kMaxPageHostLine, 'a'), false, {}},
    };
    for (const auto& c : cases) {
        vemo::TPageHostMessage message;
        EXPECT_EQ(vemo::parsePageHostLine(c.line, &message), c.ok) << c.line.constData();
        if (c.ok) {
            EXPECT_EQ(message.kind, c.kind) << c.line.constData();
            // What the host writes is what the program reads.
            EXPECT_EQ(vemo::pageHostLine(message), c.line + '\n');
        }
    }
}

TEST(PageHostWindow, OnlyAWindowOfTheHostsOwnIsTaken)
{
    constexpr qint64 host = 4242;
    const auto named = [](bool exists, bool programs, qint64 creator, qint64 netWmPid) {
        vemo::TNamedWindow window;
        window.exists = exists;
        window.programs = programs;
        window.creatorPid = creator;
        window.netWmPid = netWmPid;
        return window;
    };
    const struct {
        const char* what;
        vemo::TNamedWindow window;
        bool taken;
    } cases[] = {
        {"the host's own", named(true, false, host, host), true},
        {"the host's own, no _NET_WM_PID", named(true, false, host, 0), true},
        // A display that cannot tell the maker: the window says it is the
        // host's.
        {"maker unknown, the host's _NET_WM_PID", named(true, false, 0, host), true},
        {"no such window", named(false, false, 0, 0), false},
        // The program's main window: made by the program, which the host
        // may even have given its own _NET_WM_PID.
        {"the program's own", named(true, true, host + 1, host + 1), false},
        {"the program's own, the host's _NET_WM_PID", named(true, true, host + 1, host), false},
        {"the program's own, maker unknown", named(true, true, 0, 0), false},
        // Another program's window (the window manager's, say).
        {"another connection's", named(true, false, 777, 0), false},
        {"another connection's, the host's _NET_WM_PID", named(true, false, 777, host), false},
        {"the host's connection, another _NET_WM_PID", named(true, false, host, 777), false},
        {"maker unknown, another _NET_WM_PID", named(true, false, 0, 777), false},
        {"maker unknown, no _NET_WM_PID", named(true, false, 0, 0), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vemo::namedWindowRefusal(c.window, host).isEmpty(), c.taken) << c.what;
    }
    // A host that has ended names nothing.
    EXPECT_FALSE(vemo::namedWindowRefusal(named(true, false, host, host), 0).isEmpty());
}

} // namespace
} // namespace MARROWLARK_UNITY_ID

#include "store_page_host_test.moc"
