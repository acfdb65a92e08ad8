// The brush store: its addresses, the names its downloads give, which
// downloads are kept, and which pages see the page bridge.
#include "support/unity_id.h"
#include "web/dialog_store.h"
#include "support/canned_http_server.h"
#include "support/flood_http_server.h"
#include "support/offscreen_application.h"
#include "support/process_memory.h"
#include "support/scripted_http_server.h"
#include "support/store_dialog_fixture.h"
#include "web/http_client.h"
#include "web/store_download.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrlQuery>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using vemo::test::CannedServer;
using vemo::test::httpResponse;
using vemo::test::ScriptedServer;
using vemo::test::TSeenRequest;

namespace {

// Turns an ask's result into a word, so that a whole burst can be compared as one list of strings
// and a mismatch prints words instead of numbers. The switch has no default label, which lets a
// compiler that warns about unhandled enum values point at a newly added one.
const char* askName(vemo::TStoreAsk ask)
{
    switch (ask) {
    case vemo::TStoreAsk::Started:
        return "started";
    case vemo::TStoreAsk::Waiting:
        return "waiting";
    case vemo::TStoreAsk::Dropped:
        return "dropped";
    case vemo::TStoreAsk::Closed:
        return "closed";
    case vemo::TStoreAsk::NotWeb:
        return "not web";
    }
    // Reached only by a value outside the five cases. No expected list holds "?", so such a value
    // fails the comparison that meets it.
    return "?";
}

// A client with fixed values that the address tests can look for in a query. It leaves darkStyle
// alone; the test that depends on the style sets it itself, both ways.
vemo::TStoreClient client()
{
    vemo::TStoreClient c;
    c.languageCode = QStringLiteral("ja");
    c.country = QStringLiteral("Japan");
    c.installationId = QStringLiteral("{00000000-0000-0000-0000-000000000001}");
    return c;
}

// Adds nothing to the fixture but the suite's name. The settings object that the tests write the
// server's address into comes from the fixture.
class BrushStore : public vemo::test::StoreDialogFixture {};

// What a delivery callback saw. The count tells one delivery from none or two, and the bytes are
// read inside the callback, so later checks do not need the file to be at its path still.
struct Installed {
    int calls = 0;
    QByteArray bytes;
    QString name;
};

// Runs one download from the server to its end.
bool downloadOnce(vemo::StoreDownloads& downloads, const QUrl& url)
{
    // The spy has to exist before start(). Its wait() returns true only for a signal that arrives
    // after wait() was called, so this helper relies on the end being signalled from the event
    // loop and not from within start().
    QSignalSpy finished(&downloads, &vemo::StoreDownloads::downloadFinished);
    // Anything but Started counts as a failure, a queued ask included, so the helper suits only a
    // StoreDownloads with nothing running.
    if (downloads.start(url) != vemo::TStoreAsk::Started)
        return false;
    // False means either that the download failed or that no end came within 20 seconds. Callers
    // that care which it was check pendingCount() afterwards. The order matters: last() must not
    // be called on an empty spy.
    return finished.wait(20000) && finished.last().at(0).toBool();
}

} // namespace

// The name is the text between the quotes without its .kvb ending, and the end of the header may
// stand in for the closing quote. Only the last ending goes, so "a.b.kvb" gives "a.b". No quotes
// at all gives NONAME, while empty quotes give an empty name. Control characters are dropped: a
// tab and a byte 1 vanish from the last case, leaving "tabhere".
TEST(StoreBrushName, ComesFromTheQuotedFileName)
{
    const struct {
        const char* header;
        const char* name;
    } cases[] = {
        {"attachment; filename=\"Soft Pencil.kvb\"", "Soft Pencil"},
        {"attachment; filename=\"a.b.kvb\"", "a.b"},
        {"attachment; filename=plain.kvb", "NONAME"},
        {"", "NONAME"},
        {"attachment; filename=\"\"", ""},
        {"attachment; filename=\"open.kvb", "open"},
        {"attachment; filename=\"tab\there\x01.kvb\"", "tabhere"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vemo::storeBrushName(QByteArray(c.header)), QString::fromUtf8(c.name)) << c.header;
    // A name of 500 characters is cut to the limit, so this check needs a limit of at most 500.
    // The bare f= shows that the quotes are what is looked for, not the word filename.
    EXPECT_EQ(vemo::storeBrushName("f=\"" + QByteArray(500, 'x') + "\"").size(), vemo::kMaxStoreBrushNameLength);
}

// Both addresses are built from the same settings and client but carry different items: the page's
// has the interface colour and product kind, the download's has the brush id and leaves those two
// out.
TEST_F(BrushStore, PageAndDownloadAddressesNameTheInstallation)
{
    // The base ends in a slash, and the paths checked below must still begin with exactly one.
    settings->setValue(QStringLiteral("web/serviceBaseUrl"), QStringLiteral("https://store.example.test/"));
    vemo::TStoreClient c = client();
    c.darkStyle = true;
    const QUrl page = vemo::storePageUrl(settings.get(), c);
    EXPECT_EQ(page.host(), QStringLiteral("store.example.test"));
    EXPECT_EQ(page.path(), QStringLiteral("/ml_material/"));
    const QUrlQuery pageQuery(page);
    EXPECT_EQ(pageQuery.queryItemValue(QStringLiteral("mode")), QStringLiteral("brush"));
    EXPECT_EQ(pageQuery.queryItemValue(QStringLiteral("lang")), QStringLiteral("ja"));
    EXPECT_EQ(pageQuery.queryItemValue(QStringLiteral("country")), QStringLiteral("Japan"));
    EXPECT_EQ(pageQuery.queryItemValue(QStringLiteral("ui_color")), QStringLiteral("dark"));
    EXPECT_EQ(pageQuery.queryItemValue(QStringLiteral("product_kind")), QStringLiteral("ml"));

    const QUrl download = vemo::storeDownloadUrl(settings.get(), c, 42);
    EXPECT_EQ(download.path(), QStringLiteral("/ml_request"));
    const QUrlQuery query(download);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("kind")), QStringLiteral("brush"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("id")), QStringLiteral("42"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("uuid")), c.installationId);
    EXPECT_FALSE(query.hasQueryItem(QStringLiteral("product_kind")));
    EXPECT_FALSE(query.hasQueryItem(QStringLiteral("ui_color")));
    // An id of 0 names no brush: the result is an invalid QUrl, not an address with id=0.
    EXPECT_FALSE(vemo::storeDownloadUrl(settings.get(), c, 0).isValid());

    c.darkStyle = false;
    EXPECT_EQ(QUrlQuery(vemo::storePageUrl(settings.get(), c)).queryItemValue(QStringLiteral("ui_color")),
              QStringLiteral("light"));
}

// Puts characters that mean something in a query into every client value and reads them back the
// way a server would.
TEST_F(BrushStore, QueryValuesArriveAsTheyWere)
{
    settings->setValue(QStringLiteral("web/serviceBaseUrl"), QStringLiteral("https://store.example.test/"));
    // Each row holds characters that would change the address if left unescaped: & starts a new
    // item, # starts a fragment, and % starts an escape. The id "a%20b" has to come back as those
    // five characters and not as "a b", so its percent sign must itself be escaped.
    const struct {
        const char* country;
        const char* id;
        const char* language;
    } cases[] = {
        {"Bosnia & Herzegovina", "{a&b=c}", "en"},
        {"Trinidad #2 & Tobago", "id#frag", "ja"},
        {"United States", "with spaces here", "zh Hans"},
        {"Côte d’Ivoire", "{ünïcödé-日本}", "pt+br"},
        {"100% Land", "a%20b", "a=b"},
    };
    for (const auto& c : cases) {
        // This variable hides the client() helper until the end of the loop body. Fields not set
        // here keep their defaults.
        vemo::TStoreClient client;
        client.country = QString::fromUtf8(c.country);
        client.installationId = QString::fromUtf8(c.id);
        client.languageCode = QString::fromUtf8(c.language);
        for (const QUrl& url : {vemo::storePageUrl(settings.get(), client),
                                vemo::storeDownloadUrl(settings.get(), client, 7)}) {
            SCOPED_TRACE(url.toString().toStdString());
            ASSERT_TRUE(url.isValid());
            // What the server reads back is what was meant, and no value
            // made an item or a fragment of its own.
            EXPECT_TRUE(url.fragment().isEmpty());
            const QUrlQuery query(url);
            // FullyDecoded is needed for the comparison. The default form may leave some escapes
            // in place, such as %25 for a percent sign, and would then differ from the plain text.
            EXPECT_EQ(query.queryItemValue(QStringLiteral("country"), QUrl::FullyDecoded), client.country);
            EXPECT_EQ(query.queryItemValue(QStringLiteral("uuid"), QUrl::FullyDecoded), client.installationId);
            EXPECT_EQ(query.queryItemValue(QStringLiteral("lang"), QUrl::FullyDecoded), client.languageCode);
            // The page's address has one item more than the download's. An & that got through
            // unescaped would raise the count: "{a&b=c}" as the id would make 10 items of a
            // download's 9. A parameter added to either address on purpose changes these numbers.
            const int items = url.path() == QStringLiteral("/ml_request") ? 9 : 10;
            EXPECT_EQ(query.queryItems().size(), items);
        }
    }
}

// A file is handed over only for a 200 answer with a body that is neither empty nor over the
// limit. A redirect is not followed to a file; it counts as a failure.
TEST_F(BrushStore, KeepsOnlyWholeSuccessfulDownloads)
{
    const QByteArray brush("a brush file's bytes");
    const QByteArray named = "Content-Disposition: attachment; filename=\"Soft Pencil.kvb\"\r\n";
    // Every answer carries the naming header, so the name alone never decides. The sizes sit on
    // both sides of the 1024 byte limit set below: the brush has 20 bytes, the too large body
    // 4096.
    const struct {
        const char* what;
        QByteArray response;
        bool kept;
    } cases[] = {
        {"success", httpResponse("200 OK", named, brush), true},
        {"not found", httpResponse("404 Not Found", named, brush), false},
        {"redirect", httpResponse("302 Found", "Location: http://elsewhere.test/x.kvb\r\n" + named, brush), false},
        {"too large", httpResponse("200 OK", named, QByteArray(4096, 'x')), false},
        {"empty", httpResponse("200 OK", named, QByteArray()), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CannedServer server(c.response);
        // Declared before the downloads object whose callback refers to it, so that it is
        // destroyed after it.
        Installed installed;
        vemo::StoreDownloads downloads([&installed](const vemo::TStoreDelivery& delivery) {
            ++installed.calls;
            QFile file(delivery.path);
            if (file.open(QIODevice::ReadOnly))
                installed.bytes = file.readAll();
            installed.name = delivery.name;
        });
        downloads.setMaxBytes(1024);
        QStringList logged;
        // The hook is reached through LarkNet::hooks() and not through the downloads object, and
        // it refers to this round's list. It must be cleared before the list goes out of scope, so
        // a check that returns early must not be put between setting and clearing it.
        LarkNet::hooks().log = [&logged](const QString& line) { logged << line; };
        const QString address = server.base() + QStringLiteral("ml_request?id=1");
        EXPECT_EQ(downloadOnce(downloads, QUrl(address)), c.kept);
        LarkNet::hooks().log = nullptr;
        EXPECT_EQ(installed.calls, c.kept ? 1 : 0);
        EXPECT_EQ(downloads.pendingCount(), 0);
        // The Debug Log follows the download: its address, and for a kept
        // file the header that names it and where it was put.
        ASSERT_GE(logged.size(), 3);
        // These three lines come whether or not the file is kept. The size check above is fatal
        // because indexing follows.
        EXPECT_EQ(logged.mid(0, 3), (QStringList{address, QStringLiteral("LarkNet::brushDownload"), address}));
        if (c.kept) {
            EXPECT_EQ(installed.bytes, brush);
            EXPECT_EQ(installed.name, QStringLiteral("Soft Pencil"));
            // The three common lines plus four for a kept file. Only the start of logged[5] is
            // compared, because the rest of that line varies.
            ASSERT_EQ(logged.size(), 7);
            EXPECT_EQ(logged[3], QStringLiteral("Content-Disposition: attachment; filename=\"Soft Pencil.kvb\""));
            EXPECT_EQ(logged[4], QStringLiteral("attachment; filename=\"Soft Pencil.kvb\""));
            EXPECT_TRUE(logged[5].startsWith(QLatin1String("LarkNet::onBrushStoreReply "))) << logged[5].toStdString();
            EXPECT_EQ(logged[6], QStringLiteral("fileName: Soft Pencil"));
        }
    }
}

// Follows two visits through one StoreDownloads. The first gets four files, the second has two
// asks accepted and loses the waiting one when it ends, so the server sees five requests in all.
TEST_F(BrushStore, DownloadsRunOneAtATimeWithinARateAndEndWithTheirPage)
{
    ScriptedServer server([](const TSeenRequest&) {
        return vemo::test::answer("200 OK", "brush", "Content-Disposition: attachment; filename=\"F.kvb\"\r\n");
    });
    const QUrl url(server.base() + QStringLiteral("ml_request?id=7"));
    QList<vemo::TStoreDelivery> handed;
    vemo::StoreDownloads downloads([&handed](const vemo::TStoreDelivery& delivery) { handed << delivery; });
    // Asks back to back without running the event loop in between, so the later asks of a burst
    // meet a first download that is still running.
    const auto asks = [&downloads, &url](quint64 visit, int count) {
        std::vector<std::string> result;
        for (int i = 0; i < count; ++i)
            result.push_back(askName(downloads.start(url, visit)));
        return result;
    };
    // The pending count covers waiting downloads as well as the running one, so zero means the
    // whole queue has been worked off.
    const auto drained = [&downloads] {
        return QTest::qWaitFor([&downloads] { return downloads.pendingCount() == 0; }, 20000);
    };
    using S = std::vector<std::string>;
    const quint64 page = downloads.beginVisit();
    // One runs, a few wait, the rest of a burst is dropped.
    EXPECT_EQ(asks(page, 6), (S{"started", "waiting", "waiting", "waiting", "dropped", "dropped"}));
    ASSERT_TRUE(drained());
    // One started and three waiting make four; the two dropped asks never reach the server.
    ASSERT_EQ(server.requests.size(), 4);
    ASSERT_EQ(handed.size(), 4);
    for (int i = 0; i < handed.size(); ++i) {
        // Each delivery carries the visit it was asked under and how many files that visit had
        // received before it, here 0 to 3.
        EXPECT_EQ(handed[i].visit, page);
        EXPECT_EQ(handed[i].earlier, i) << "the visit's earlier files";
    }
    // Another page's first file is its first; the minute's rate is shared.
    const quint64 next = downloads.beginVisit();
    // The third ask is dropped by the rate and not by the queue, which held three in the first
    // burst and holds one here. Four accepted before and two now make six; the two dropped earlier
    // did not use up any of it. The expectation needs both bursts to fall within the same minute.
    // The inner parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(asks(next, 3), (S{"started", "waiting", "dropped"}));
    // The page's end drops what waits; what runs finishes; it asks no more.
    EXPECT_EQ(downloads.endVisit(next), 1);
    // Closed, and not Dropped: an ended visit is told apart from a full queue or a used up rate.
    EXPECT_EQ(asks(next, 1), S{"closed"});
    ASSERT_TRUE(drained());
    // Four from the first visit and the one that was already running; the one that waited was
    // never requested.
    EXPECT_EQ(server.requests.size(), 5);
    ASSERT_EQ(handed.size(), 5);
    EXPECT_EQ(handed.last().visit, next);
    EXPECT_EQ(handed.last().earlier, 0);
}

TEST_F(BrushStore, AFloodWhileTheInterfaceIsBusyStaysNearTheCap)
{
    // A cap of the test's own: the bounded read takes a body at a few MB a
    // second, so the shipped cap would cost seconds a case to reach. The
    // flood is four times the cap and its allowance below: downloads that
    // held the body whole would pass the bound as plainly as with a
    // gigabyte.
    constexpr qint64 kCap = 1024 * 1024;
    // Room for what the process uses besides the body. With the 1 MiB cap, the bound checked at
    // the end is 17 MiB.
    constexpr qint64 kAllowance = 16 * 1024 * 1024;
    // Comes to 68 MiB, far enough above the 17 MiB bound that holding the whole body cannot pass
    // for ordinary variation.
    constexpr qint64 kFlood = 4 * (kCap + kAllowance);
    for (const vemo::test::TFlood& c : vemo::test::floods()) {
        SCOPED_TRACE(c.what);
        vemo::test::FloodServer server(c.kind, c.head, kFlood);
        int calls = 0;
        vemo::StoreDownloads downloads([&calls](const vemo::TStoreDelivery&) { ++calls; });
        downloads.setMaxBytes(kCap);
        QSignalSpy finished(&downloads, &vemo::StoreDownloads::downloadFinished);
        // The peak is reset before the baseline is read, and both come before the download starts.
        // Otherwise an earlier test's or round's peak would be counted as this download's growth.
        ASSERT_TRUE(vemo::test::resetPeakMemory());
        const qint64 before = vemo::test::processStatusBytes("VmRSS");
        ASSERT_EQ(downloads.start(QUrl(server.base() + QStringLiteral("ml_request?id=1"))), vemo::TStoreAsk::Started);
        // Waits with the event loop running, which the request needs to get out, until the flood
        // has begun. The blocking sleep below then falls while the body is on its way.
        ASSERT_TRUE(QTest::qWaitFor([&server] { return server.sentBytes() > 0; }, 60000));
        // The interface thread does something else while the body comes:
        // long enough for the loopback to carry the whole flood.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        // An event loop of the spy's, which reads as soon as the body comes.
        ASSERT_TRUE(finished.count() == 1 || finished.wait(60000));
        // Going over the cap is signalled as a failed end, with no delivery and nothing left
        // pending.
        EXPECT_FALSE(finished.first().at(0).toBool());
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(downloads.pendingCount(), 0);
        // The growth is the highest resident size since the reset less the resident size before
        // the start, so a short spike counts even if the memory was given back.
        const qint64 peak = vemo::test::processStatusBytes("VmHWM") - before;
        EXPECT_LE(peak, kCap + kAllowance) << "sent " << server.sentBytes();
    }
}

TEST_F(BrushStore, AStalledDownloadEndsAtTheTimeLimit)
{
    // One server never sends even a header. The other promises 100000 bytes and stops after 50000,
    // so a limit that covered only the wait for the first byte would miss it.
    const struct {
        const char* what;
        const char* head;
        qint64 body;
    } cases[] = {
        {"no answer", "", 0},
        {"half a body", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n", 50000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vemo::test::FloodServer server(vemo::test::FloodServer::Stalled, c.head, c.body);
        int calls = 0;
        vemo::StoreDownloads downloads([&calls](const vemo::TStoreDelivery&) { ++calls; });
        downloads.setTimeoutMs(300);
        // The limit is 300 ms while the helper waits up to 20 seconds. Its false would also come
        // from a download that never ended; the pending count of zero below is what shows that
        // this one did.
        EXPECT_FALSE(downloadOnce(downloads, QUrl(server.base() + QStringLiteral("ml_request?id=1"))));
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(downloads.pendingCount(), 0);
    }
}

TEST_F(BrushStore, OnlyWebAddressesAreFetched)
{
    QTemporaryDir dir;
    QFile local(dir.filePath(QStringLiteral("local.kvb")));
    // The file really exists and has content, so the refusal below is due to the kind of address
    // and not to a missing file.
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("bytes");
    local.close();
    int calls = 0;
    vemo::StoreDownloads downloads([&calls](const vemo::TStoreDelivery&) { ++calls; });
    // The refusal is the return value itself: nothing is queued, so there is no end to wait for.
    EXPECT_EQ(downloads.start(QUrl::fromLocalFile(local.fileName())), vemo::TStoreAsk::NotWeb);
    EXPECT_EQ(downloads.start(QUrl(QStringLiteral("qrc:/web/pages/store.html"))), vemo::TStoreAsk::NotWeb);
    EXPECT_EQ(downloads.pendingCount(), 0);
    EXPECT_EQ(calls, 0);
}

TEST_F(BrushStore, TheBridgeIsOfferedOnlyToTheStoreServer)
{
    settings->setValue(QStringLiteral("web/serviceBaseUrl"), QStringLiteral("https://store.example.test/"));
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://store.example.test/ml_material/?mode=brush", true},
        {"https://STORE.example.test/page", true},
        {"https://store.example.test:443/page", true},
        // Plain http beside an https store is somebody else's page.
        {"http://store.example.test/page", false},
        {"https://store.example.test.elsewhere.test/ml_material/", false},
        {"https://user@store.example.test/ml_material/", false},
        {"https://store.example.test@elsewhere.test/ml_material/", false},
        {"https://store.example.test:8443/ml_material/", false},
        {"https://elsewhere.test/ml_material/", false},
        {"file:///tmp/page.html", false},
        {"qrc:/web/pages/store.html", false},
        {"about:blank", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vemo::storeBridgeAllowed(settings.get(), QUrl(QString::fromUtf8(c.url))), c.allowed) << c.url;
    // With no store address configured there is nothing for a page to match, and this address is
    // refused.
    settings->remove(QStringLiteral("web/serviceBaseUrl"));
    EXPECT_FALSE(vemo::storeBridgeAllowed(settings.get(), QUrl(QStringLiteral("https://marrowlark.invalid/"))));
}

// Runs two real pages in one dialog. The store's page calls the bridge and then moves the view to
// another server, whose page reports whether it still finds a bridge. The direct calls at the end
// check the dialog's own test of the caller's address.
TEST_F(BrushStore, TheStorePageAsksForBrushesThroughTheBridge)
{
    // A page of another place, where the store's page sends the view: it
    // reports what it sees and asks for a brush if it can.
    ScriptedServer elsewhere([](const TSeenRequest&) {
        // The image request is how the page's finding reaches the test: its query holds the type
        // of dialogStore. In JavaScript typeof gives "undefined" for a name that does not exist
        // instead of throwing, so the report is sent either way.
        return vemo::test::answer("200 OK",
                                  "<script>new Image().src = '/seen?' + typeof dialogStore;"
                                  "if (typeof dialogStore == 'object') dialogStore.brush_dl(9);</script>",
                                  QByteArray(), "text/html");
    });
    // Holds the address of the other server, which therefore has to be running first. The calls
    // are made while the page is being parsed, before the load event that leads away from it.
    const QByteArray page = "<html><body><script>"
                            "if (typeof dialogStore == 'object') { dialogStore.brush_dl(7); dialogStore.brush_dl(0);"
                            " dialogStore.brush_dl(-3); dialogStore.brush_dl(7); }"
                            "window.addEventListener('load', function () { setTimeout(function () {"
                            " location.href = '" + elsewhere.base().toLatin1() + "page'; }, 0); });"
                            "</script></body></html>";
    ScriptedServer server([&page](const TSeenRequest&) {
        return vemo::test::answer("200 OK", page, QByteArray(), "text/html");
    });
    // Has to be set before setup(), since it decides both the page that is loaded and the server
    // that may use the bridge.
    settings->setValue(QStringLiteral("web/serviceBaseUrl"), server.base());
    QList<int> asked;
    DialogStore dialog;
    dialog.setup(settings.get(), client(), QStringLiteral("Brush Store"), [&asked](int id) { asked << id; });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Brush Store"));
    ASSERT_NE(dialog.host(), nullptr);
    // The second page reports what it saw.
    ASSERT_TRUE(QTest::qWaitFor(
        [&elsewhere] {
            // Looks through all requests, because the page itself is fetched from this server
            // before it sends its report.
            return std::any_of(elsewhere.requests.begin(), elsewhere.requests.end(),
                               [](const TSeenRequest& r) { return r.target.startsWith("/seen"); });
        },
        60000));
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(server.requests.first().target.startsWith("/ml_material/?mode=brush&lang=ja"));
    // Two asks for the same brush are two downloads; ids below 1 are dropped;
    // the other place's page finds no bridge.
    EXPECT_EQ(asked, (QList<int>{7, 7}));
    EXPECT_EQ(elsewhere.requests.last().target, QByteArray("/seen?undefined"));
    EXPECT_TRUE(dialog.pageMessage().isEmpty());

    // A host that claims a call from another place is not heard either.
    asked.clear();
    // Calls the dialog directly, as if its host had passed on a page's ask. The id is valid and
    // only the address is wrong; the next call has the right address and an id of 0. The last one
    // joins the good id and the good address and goes through, so each refusal had a single cause.
    dialog.onBrushAsked(9, elsewhere.base() + QStringLiteral("page"));
    dialog.onBrushAsked(0, server.base() + QStringLiteral("ml_material/"));
    EXPECT_TRUE(asked.isEmpty());
    dialog.onBrushAsked(9, server.base() + QStringLiteral("ml_material/"));
    EXPECT_EQ(asked, (QList<int>{9}));
}

// The fixture's settings are used here without a store address being written to them. The shipped
// page must load with success, and the empty message shows that no error text took its place.
TEST_F(BrushStore, WithoutAServerTheShippedPageShowsAndSeesNoBridge)
{
    QList<int> asked;
    DialogStore dialog;
    dialog.setup(settings.get(), client(), QStringLiteral("Brush Store"), [&asked](int id) { asked << id; });
    ASSERT_NE(dialog.host(), nullptr);
    // The spy can be attached only after setup(), which creates the host, so this relies on the
    // load finishing later, from the event loop.
    QSignalSpy loaded(dialog.host(), &vemo::PageHost::loadFinished);
    ASSERT_TRUE(loaded.wait(60000));
    EXPECT_TRUE(loaded.first().at(0).toBool());
    EXPECT_TRUE(dialog.pageMessage().isEmpty());
    EXPECT_TRUE(asked.isEmpty());
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
