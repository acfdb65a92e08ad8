// The embedded pages against a hostile server on 127.0.0.1: answers of a
// gigabyte (with or without a length, chunked, behind a 401 or 407), a
// compressed bomb, a redirect to another place, a script that never ends
// and a view deleted while its page loads. The view refuses or stops the
// page, the memory stays within 64 MB of the limit, and nothing crashes.
#include "support/unity_id.h"
#include "support/call_watchdog.h"
#include "support/flood_http_server.h"
#include "support/offscreen_application.h"
#include "support/process_memory.h"
#include "support/scripted_http_server.h"
#include "web/dialog_staff.h"
#include "web/page_network.h"
#include "web/page_view.h"
#include "web/webview/webkit_page_view.h"

#include <gtest/gtest.h>

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWebKit/QWebElement>
#include <QtWebKitWidgets/QWebFrame>
#include <QtWebKitWidgets/QWebView>

#include <zlib.h>

#include <chrono>
#include <memory>

namespace MARROWLARK_UNITY_ID {
namespace {

using vemo::test::ScriptedServer;
using vemo::test::TAnswer;
using vemo::test::TSeenRequest;

constexpr int kWaitMs = 60000;
// A case's own limit: every wait in it is bounded, but a page that holds
// the event loop (a script that never ends, a read that never returns) would
// hang the case in the engine until the test runner's limit, saying nothing.
constexpr std::chrono::seconds kCaseLimit{120};
constexpr qint64 kMiB = 1024 * 1024;

// The bytes of a gzip stream of size zero bytes.
QByteArray gzipOfZeros(qint64 size)
{
    z_stream z = {};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_RLE), Z_OK);
    const QByteArray zeros(int(kMiB), '\0');
    QByteArray out;
    char buffer[64 * 1024];
    for (qint64 left = size; left > 0 || z.avail_in > 0;) {
        if (z.avail_in == 0) {
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
            z.avail_in = uInt(std::min<qint64>(left, zeros.size()));
            left -= z.avail_in;
        }
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        (void)deflate(&z, Z_NO_FLUSH);
        out.append(buffer, int(sizeof buffer - z.avail_out));
    }
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = deflate(&z, Z_FINISH);
        out.append(buffer, int(sizeof buffer - z.avail_out));
    }
    deflateEnd(&z);
    return out;
}

class HostilePages : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_watchdog = std::make_unique<vemo::test::CCallWatchdog>(kCaseLimit, "the case");
        vemo::test::offscreenApplication();
        m_limits = vemo::pageLimits();
        // Small: the engine lays out what came of a refused page, and one
        // line of a megabyte takes it seconds.
        vemo::pageLimits().answerBytes = kMiB / 4;
        vemo::pageLimits().viewBytes = kMiB;
        vemo::pageLimits().answerTimeoutMs = 3000;
        // The engine's own start (fonts, script engine) is not the page's.
        std::unique_ptr<vemo::PageView> warm(vemo::createPageView(QUrl()));
        warm->setContent("<p>warm</p>", QStringLiteral("text/html"), QUrl());
        QTest::qWait(50);
    }
    void TearDown() override
    {
        vemo::pageLimits() = m_limits;
        m_watchdog.reset();
    }

    // Whether the page loaded, once its load ended; false too when it did
    // not end in time (then ended is false).
    bool load(vemo::PageView& view, const QUrl& url, bool* ended = nullptr)
    {
        bool done = false;
        bool ok = false;
        view.setLoadFinishedHandler([&done, &ok](bool loaded) {
            done = true;
            ok = loaded;
        });
        view.load(url);
        const bool finished = QTest::qWaitFor([&done] { return done; }, kWaitMs);
        view.setLoadFinishedHandler(nullptr);
        if (ended)
            *ended = finished;
        return finished && ok;
    }

    vemo::TPageLimits m_limits;
    std::unique_ptr<vemo::test::CCallWatchdog> m_watchdog;
};

TEST_F(HostilePages, AGigabyteAnswerIsStoppedNearTheLimit)
{
    struct TCase {
        const char* what;
        vemo::test::FloodServer::Kind kind;
        QByteArray head;
        bool refused;
    };
    std::vector<TCase> cases;
    for (const vemo::test::TFlood& f : vemo::test::floods())
        cases.push_back({f.what, f.kind, f.head, QByteArray(f.head).startsWith("HTTP/1.1 200")});
    cases.push_back({"announced length", vemo::test::FloodServer::Plain,
                     "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 1073741824\r\n\r\n", true});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        vemo::test::FloodServer server(c.kind, c.head, vemo::test::kFloodBytes);
        std::unique_ptr<vemo::PageView> view(vemo::createPageView(QUrl()));
        ASSERT_TRUE(vemo::test::resetPeakMemory());
        const qint64 before = vemo::test::processStatusBytes("VmRSS");
        bool ended = false;
        // A 401 or 407 page may show what came of it; the others fail.
        EXPECT_FALSE(load(*view, QUrl(server.base() + QStringLiteral("page")), &ended) && c.refused);
        EXPECT_TRUE(ended);
        const qint64 peak = vemo::test::processStatusBytes("VmHWM") - before;
        EXPECT_LE(peak, vemo::pageLimits().answerBytes + 64 * kMiB) << "sent " << server.sentBytes();
        EXPECT_LT(server.sentBytes(), 256 * kMiB);
    }
}

TEST_F(HostilePages, ACompressedBombIsNeitherAskedForNorInflated)
{
    const QByteArray bomb = gzipOfZeros(1024 * kMiB);
    ASSERT_LT(bomb.size(), 2 * kMiB);
    ScriptedServer server([&bomb](const TSeenRequest&) {
        return vemo::test::answer("200 OK", bomb, "Content-Encoding: gzip\r\n", "text/html");
    });
    std::unique_ptr<vemo::PageView> view(vemo::createPageView(QUrl()));
    ASSERT_TRUE(vemo::test::resetPeakMemory());
    const qint64 before = vemo::test::processStatusBytes("VmRSS");
    bool ended = false;
    (void)load(*view, QUrl(server.base() + QStringLiteral("bomb")), &ended);
    EXPECT_TRUE(ended);
    EXPECT_LE(vemo::test::processStatusBytes("VmHWM") - before, vemo::pageLimits().answerBytes + 64 * kMiB);
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].header("Accept-Encoding"), QByteArray("identity"));
}

TEST_F(HostilePages, ARedirectIsFollowedOnlyWithinThePagesPlace)
{
    ScriptedServer elsewhere([](const TSeenRequest&) {
        return vemo::test::answer("200 OK", "<p id=\"x\">elsewhere</p>", QByteArray(), "text/html");
    });
    const QByteArray away = "Location: " + elsewhere.base().toLatin1() + "page\r\n";
    ScriptedServer server([&away](const TSeenRequest& seen) {
        if (seen.target == "/away")
            return vemo::test::answer("307 Temporary Redirect", QByteArray(), away, "text/html");
        if (seen.target == "/near")
            return vemo::test::answer("302 Found", QByteArray(), "Location: /page\r\n", "text/html");
        return vemo::test::answer("200 OK", "<p id=\"x\">here</p>", QByteArray(), "text/html");
    });
    std::unique_ptr<vemo::PageView> view(vemo::createPageView(QUrl()));
    EXPECT_FALSE(load(*view, QUrl(server.base() + QStringLiteral("away"))));
    EXPECT_TRUE(elsewhere.requests.isEmpty());
    ASSERT_TRUE(load(*view, QUrl(server.base() + QStringLiteral("near"))));
    QWebView* web = vemo::webKitViewOf(view.get());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->page()->mainFrame()->findFirstElement(QStringLiteral("#x")).toPlainText(), QStringLiteral("here"));
}

TEST_F(HostilePages, TheStaffPagesScriptThatNeverEndsDoesNotRun)
{
    ScriptedServer server([](const TSeenRequest&) {
        return vemo::test::answer("200 OK",
                                  "<p id=\"x\">staff</p><script>document.getElementById('x').textContent = 'ran';"
                                  " while (true) {}</script>",
                                  QByteArray(), "text/html");
    });
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("Config.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("web/serviceBaseUrl"), server.base());
    DialogStaff dialog;
    bool done = false;
    dialog.setup(&settings, QStringLiteral("Staff"));
    dialog.view()->setLoadFinishedHandler([&done](bool) { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, kWaitMs));
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(server.requests[0].target.startsWith("/ml_page?kind=staff_pc"));
    QWebView* web = vemo::webKitViewOf(dialog.view());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->page()->mainFrame()->findFirstElement(QStringLiteral("#x")).toPlainText(), QStringLiteral("staff"));
}

TEST_F(HostilePages, AViewDeletedWhileItsPageLoadsCallsNothingOfItsOwner)
{
    ScriptedServer server([](const TSeenRequest&) { return TAnswer{TAnswer::Silent, QByteArray()}; });
    int calls = 0;
    std::unique_ptr<vemo::PageView> view(vemo::createPageView(QUrl()));
    view->setLoadFinishedHandler([&calls](bool) { ++calls; });
    view->load(QUrl(server.base() + QStringLiteral("slow")));
    ASSERT_TRUE(QTest::qWaitFor([&server] { return !server.requests.isEmpty(); }, kWaitMs));
    view.reset();
    QTest::qWait(100);
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
