// Brush > Add a Brush from the Brush Store... and the Help menu's hidden
// rows: a brush the store sends joins the brush list after the current one
// under the name the server gives, a damaged file is reported and adds
// nothing, a carried script waits for the user's yes; a store page that asks
// for brushes without end gets one download at a time, a few a minute, one
// brush without a question and nothing after it is gone; the debug dialog
// and the free-edition switch are wired but never shown.
#include "brush_dock_fixture.h"

#include "support/canned_http_server.h"
#include "support/unity_id.h"
#include "ui/commands/brush_store_commands.h"
#include "ui/commands/help_commands.h"
#include "ui/dialogs/debug/dialog_debug2.h"
#include "web/dialog_store.h"
#include "web/page_host.h"
#include "web/store_download.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtCore/QSettings>
#include <QtGui/QDesktopServices>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <memory>

#include <time.h>

// Outside the namespace below, which moc does not see, and so named apart.
namespace {

// Takes the folders handed to the file browser.
class StoreBrowserCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

namespace {

class BrushStoreRows : public mwtest::BrushDockFixture {
protected:
    // The bytes of a brush file of a plain brush, or of a script brush
    // carrying its script.
    QByteArray brushFile(bool script)
    {
        QFile in(writeBrushFile("made.kvb", L"From the file", script ? "store.bs" : nullptr));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return in.readAll();
    }

    // The store at server sends its brush for id 3; true when a file was kept.
    bool fetch(const vemo::test::CannedServer& server)
    {
        window->settings()->setValue(QStringLiteral("web/serviceBaseUrl"), server.base());
        vemo::StoreDownloads& downloads = vemo::storeDownloads(*window);
        QSignalSpy finished(&downloads, &vemo::StoreDownloads::downloadFinished);
        const QUrl url = vemo::storeDownloadUrl(window->settings(), vemo::storeClient(*window), 3);
        if (downloads.start(url) != vemo::TStoreAsk::Started)
            return false;
        return finished.wait(20000) && finished.last().at(0).toBool();
    }

    static QByteArray named(const char* file)
    {
        return QByteArray("Content-Disposition: attachment; filename=\"") + file + "\"\r\n";
    }
};


// A store on 127.0.0.1: its page at /ml_material/, and downloads at
// /ml_request answered after holdMs, with the brush or a refusal. It counts
// the downloads asked for and the most it held at once.
class HoldingStore {
public:
    HoldingStore(QByteArray page, QByteArray download, int holdMs)
        : m_page(std::move(page)), m_download(std::move(download)), m_holdMs(holdMs)
    {
        clock.start();
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
        (void)m_server.listen(QHostAddress::LocalHost);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()); }

    QElapsedTimer clock; // from the store's start
    int downloads = 0;
    int held = 0;
    int mostHeld = 0;

private:
    void serve(QTcpSocket* socket)
    {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto* seen = new QByteArray;
        QObject::connect(socket, &QObject::destroyed, [seen] { delete seen; });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, seen] {
            *seen += socket->readAll();
            if (!seen->contains("\r\n\r\n"))
                return;
            const bool download = seen->startsWith("GET /ml_request");
            seen->clear();
            if (!download) {
                socket->write(m_page);
                socket->disconnectFromHost();
                return;
            }
            ++downloads;
            mostHeld = std::max(mostHeld, ++held);
            QTimer::singleShot(m_holdMs, socket, [this, socket] {
                --held;
                socket->write(m_download);
                socket->disconnectFromHost();
            });
        });
    }

    QTcpServer m_server;
    QByteArray m_page;
    QByteArray m_download;
    int m_holdMs;
};

// The longest the interface thread worked between two turns of its event
// loop, in ms of its own processor time (a busy machine that keeps it
// waiting is not the thread held).
class HoldWatch {
public:
    HoldWatch()
    {
        m_last = threadMs();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double now = threadMs();
            longest = std::max(longest, now - m_last);
            m_last = now;
        });
        m_timer.start(10);
    }
    double longest = 0;

private:
    static double threadMs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
    }
    QTimer m_timer;
    double m_last = 0;
};

} // namespace

TEST_F(BrushStoreRows, TheStoreRowOpensTheMenu)
{
    const QList<QAction*> rows = window->findChild<QMenu*>(QStringLiteral("menu_Brush"))->actions();
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows.at(0), action("action_BrushStore"));
    EXPECT_TRUE(rows.at(1)->isSeparator());
    EXPECT_EQ(action("action_BrushStore")->text(), QStringLiteral("Add a Brush from the Brush Store..."));
}

TEST_F(BrushStoreRows, AStoreBrushJoinsTheListUnderTheServersName)
{
    vemo::test::CannedServer server(vemo::test::httpResponse("200 OK", named("Soft Pencil.kvb"), brushFile(false)));
    const int before = list->count();
    ASSERT_TRUE(fetch(server));
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(server.requests.first().startsWith("GET /ml_request?lang="));
    EXPECT_TRUE(server.requests.first().contains("&kind=brush&id=3&"));
    ASSERT_EQ(list->count(), before + 1);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(list->current()->name, L"Soft Pencil");
    EXPECT_TRUE(messages.empty());
}

TEST_F(BrushStoreRows, ADamagedStoreFileIsReportedAndAddsNothing)
{
    vemo::test::CannedServer server(
        vemo::test::httpResponse("200 OK", named("Broken.kvb"), QByteArray("this is no brush file at all")));
    const int before = list->count();
    EXPECT_TRUE(fetch(server));
    EXPECT_EQ(list->count(), before);
    EXPECT_EQ(list->currentIndex(), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front().icon, QMessageBox::Warning);
    EXPECT_TRUE(messages.front().text.contains(QStringLiteral("Broken")));
}

TEST_F(BrushStoreRows, ACarriedScriptWaitsForTheUsersYes)
{
    const QDir scripts(QString::fromStdWString(vemo::brushScriptFolder()));
    const QByteArray file = brushFile(true);
    for (const QMessageBox::StandardButton choice : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(choice == QMessageBox::Yes ? "yes" : "no");
        reply = choice;
        messages.clear();
        const QStringList before = scripts.entryList(QDir::Files);
        vemo::test::CannedServer server(vemo::test::httpResponse("200 OK", named("Dots.kvb"), file));
        ASSERT_TRUE(fetch(server));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages.front().icon, QMessageBox::Question);
        EXPECT_TRUE(messages.front().text.contains(QStringLiteral("Dots")));
        EXPECT_EQ(scripts.entryList(QDir::Files).size(), before.size() + (choice == QMessageBox::Yes ? 1 : 0));
    }
}

TEST_F(BrushStoreRows, AStorePageThatAsksWithoutEndGetsOneBrushAndNothingAfterItIsGone)
{
#ifndef MARROWLARK_PAGE_HOST
    GTEST_SKIP() << "no page host in this build";
#else
    vemo::setPageHostProgram(QStringLiteral(MARROWLARK_PAGE_HOST));
    const QByteArray brush = vemo::test::httpResponse("200 OK", named("Flood.kvb"), brushFile(false));
    const QByteArray refused = vemo::test::httpResponse("403 Forbidden", QByteArray(), QByteArray("no"));
    const char* timer = "setInterval(function () { for (var i = 0; i < 5; ++i) dialogStore.brush_dl(7); }, 100);";
    enum TEnd { FirstBrush, FirstQuestion, RateReached, PageHangs };
    const struct {
        const char* what;
        const char* script;
        const QByteArray& download;
        int holdMs;
        QMessageBox::StandardButton reply; // to the question before another brush
        TEnd end;                          // when the dialog is closed, or the page hangs
    } cases[] = {
        {"a timer installing", timer, brush, 300, QMessageBox::Yes, FirstBrush},
        {"a timer installing, told no", timer, brush, 300, QMessageBox::No, FirstQuestion},
        {"a store refusing", timer, refused, 300, QMessageBox::Yes, RateReached},
        {"a loop after its asks", "for (var i = 0; i < 3000; ++i) dialogStore.brush_dl(7); while (true) {}", brush,
         3000, QMessageBox::Yes, PageHangs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rate is the window's: each case has downloads of its own.
        delete &vemo::storeDownloads(*window);
        HoldingStore store(vemo::test::httpResponse("200 OK", QByteArray(),
                                                    QByteArray("<script>") + c.script + "</script>", "text/html"),
                           c.download, c.holdMs);
        window->settings()->setValue(QStringLiteral("web/serviceBaseUrl"), store.base());
        messages.clear();
        reply = c.reply;
        const int before = list->count();
        std::unique_ptr<DialogStore> dialog = vemo::makeStoreDialog(*window);
        ASSERT_NE(dialog->host(), nullptr);
        dialog->host()->beatLimitMs = 2000;
        bool stopped = false;
        QObject::connect(dialog.get(), &DialogStore::pageStopped, [&stopped] { stopped = true; });
        HoldWatch watch;
        dialog->show();
        const auto ended = [&] {
            switch (c.end) {
            case FirstBrush:
                return list->count() > before;
            case FirstQuestion:
                return !messages.empty();
            case RateReached:
                return store.downloads >= vemo::kStoreRequestsPerMinute;
            case PageHangs:
                return stopped;
            }
            return false;
        };
        ASSERT_TRUE(QTest::qWaitFor(ended, 60000)) << store.downloads << " downloads";
        // More time for a page that keeps asking to show what it gets.
        if (c.end == RateReached || c.end == FirstQuestion)
            QTest::qWait(1000);
        if (c.end != PageHangs)
            dialog.reset();
        const int seenAtGone = store.downloads;
        // What was running when the page went ends, and then nothing comes
        // (a queue that goes on shows in the count below).
        (void)QTest::qWaitFor([this] { return vemo::storeDownloads(*window).pendingCount() == 0; }, 20000);
        QTest::qWait(1000);
        dialog.reset();

        EXPECT_GE(store.downloads, 1);
        const int minutes = 1 + int(store.clock.elapsed() / vemo::kStoreRequestWindowMs);
        EXPECT_LE(store.downloads, minutes * vemo::kStoreRequestsPerMinute);
        EXPECT_EQ(store.mostHeld, 1) << "downloads at once";
        const int questions = int(std::count_if(messages.begin(), messages.end(), [](const mwtest::TMessage& m) {
            return m.icon == QMessageBox::Question;
        }));
        // A no ends what the page may ask for.
        if (c.reply == QMessageBox::No) {
            EXPECT_EQ(questions, 1) << "questions, the first answered no";
        }
        const int added = list->count() - before;
        if (&c.download == &refused) {
            EXPECT_EQ(added, 0);
        }
        EXPECT_LE(added - questions, 1) << added << " brushes, " << questions << " questions";
        EXPECT_LE(watch.longest, 100.0) << "ms the interface thread was held";
        // The one download sent before the page went may reach the
        // server after it (its event loop is this thread's).
        EXPECT_LE(store.downloads - seenAtGone, 1) << "downloads asked after the page went";
    }
    vemo::setPageHostProgram(QString());
#endif
}

TEST_F(BrushStoreRows, TheHiddenHelpRowsAreWiredAndStayHidden)
{
    window->refreshMenu(vemo::kMenuHelp);
    EXPECT_FALSE(action("action_HelpDebugDialog")->isVisible());
    EXPECT_FALSE(action("action_HelpUseMlConfig")->isVisible());

    StoreBrowserCatcher browser;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
    action("action_HelpDebugDialog")->trigger();
    DialogDebug2* dialog = window->findChild<DialogDebug2*>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->button(0)->text(), QStringLiteral("Show Img/Copy"));
    // Without a document the dump button does nothing.
    dialog->button(0)->click();
    EXPECT_TRUE(browser.opened.isEmpty());
    addCanvas();
    dialog->button(0)->click();
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.first(), QUrl::fromLocalFile(paths.dataFolder + QStringLiteral("debug")));
    EXPECT_TRUE(QDir(paths.dataFolder + QStringLiteral("debug")).exists());
    dialog->hide();
    action("action_HelpDebugDialog")->trigger();
    EXPECT_EQ(window->findChildren<DialogDebug2*>().size(), 1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

TEST_F(BrushStoreRows, TheFreeEditionSwitchAsksThenFlipsItsMarker)
{
    EXPECT_FALSE(vemo::hasStandardConfigMarker(paths));
    reply = QMessageBox::Cancel;
    EXPECT_FALSE(vemo::switchFreeEditionConfig(nullptr, paths));
    EXPECT_FALSE(vemo::hasStandardConfigMarker(paths));
    reply = QMessageBox::Ok;
    EXPECT_TRUE(vemo::switchFreeEditionConfig(nullptr, paths));
    EXPECT_TRUE(vemo::hasStandardConfigMarker(paths));
    EXPECT_TRUE(vemo::switchFreeEditionConfig(nullptr, paths));
    EXPECT_FALSE(vemo::hasStandardConfigMarker(paths));
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_TRUE(messages[1].text.startsWith(QStringLiteral("Do you want to use the configuration file")));
    EXPECT_TRUE(messages[2].text.startsWith(QStringLiteral("Do you want to revert")));
}

} // namespace
} // namespace MARROWLARK_UNITY_ID

#include "brush_store_rows_test.moc"
