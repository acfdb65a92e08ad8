// The program's HTTP client: one manager and one routing however often it
// is prepared, each finished reply handled once, the sketch service's token
// and upload as sent, and replies that are too large, never end or lead
// elsewhere refused with a reason.
#include "web/diagnostic_requests.h"
#include "web/http_client.h"
#include "web/pixiv_sketch.h"
#include "web/web_service.h"

#include "support/flood_http_server.h"
#include "support/loopback_tls_identity.h"
#include "support/offscreen_application.h"
#include "support/process_memory.h"
#include "support/scripted_http_server.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslSocket>
#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using vemo::test::answer;
using vemo::test::ScriptedServer;
using vemo::test::TAnswer;
using vemo::test::TSeenRequest;

namespace {

// The upper bound of a wait, not its usual length: the waits end as soon as their condition holds.
constexpr int kWaitMs = 60000;

// Has no character that JSON or a header would escape, so the same bytes can be looked for in the
// answer, in the request and in the log lines.
const QByteArray kToken = "tok-3f9a-SECRET";

// Gives each test its own settings file and manager owner, and collects what the client reports
// through its hooks: log lines, upload failures and pages to open. The client, the token and the
// pending list are shared by the whole process, so SetUp() and TearDown() bring them back to a
// known state.
class WebClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        vemo::test::offscreenApplication();
        ASSERT_TRUE(m_dir.isValid());
        settings = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("Config.ini")), QSettings::IniFormat);
        owner = std::make_unique<QObject>();
        // The token and the pending list outlive a test; without this a token left by one test
        // would make the next one's request return null.
        LarkNet::clearPixivSketchToken();
        LarkNet::pendingReplies.clear();
        LarkNet::THooks& h = LarkNet::hooks();
        // Assigning a fresh struct first drops whatever was set before, so just the hooks named
        // below are in force.
        h = LarkNet::THooks();
        h.settings = settings.get();
        h.log = [this](const QString& line) { logLines << line; };
        h.postFailed = [this](const QString& reason) { failures << reason; };
        h.openPage = [this](const QUrl& url) { opened << url; };
        // Some tests lower these two limits on the one shared client, so they are put back before
        // each test and not by the test that changed them.
        httpClient().maxReplyBytes = kMaxReplyBytes;
        httpClient().timeoutMs = kDefaultReplyTimeoutMs;
    }
    void TearDown() override
    {
        // The manager goes with its parent, and with it the client's lists.
        owner.reset();
        // A pointer left here would dangle into the next test, which brings another owner.
        EXPECT_EQ(httpClient().manager, nullptr);
        LarkNet::hooks() = LarkNet::THooks();
        LarkNet::clearPixivSketchToken();
    }
    // Http::Init() returns true for the call that does the preparing, so this must come once per
    // test. A failed ASSERT leaves this helper, not the test that called it.
    void init() { ASSERT_TRUE(Http::Init(owner.get())); }
    // Token, upload and page addresses all lead to the one loopback server, so they share an
    // origin and a redirect_url built from server.base() counts as the service's own page.
    void useServer(const ScriptedServer& server)
    {
        settings->setValue(QStringLiteral("web/serviceBaseUrl"), server.base());
        settings->setValue(QStringLiteral("web/pixivSketchUrl"), server.base());
    }
    // Waits until the client has nothing pending and nothing in flight.
    // The event loop turns as soon as an event comes: QTest::qWaitFor
    // sleeps 10 ms a turn, which holds a bounded reply to one read buffer
    // per 10 ms. A tick wakes the loop to look at the clock.
    bool settled()
    {
        // Both lists have to be empty. The diagnostic requests never enter pendingReplies, so
        // inFlight is the one place where they can be waited for.
        const auto done = [] { return LarkNet::pendingReplies.empty() && httpClient().inFlight.empty(); };
        QTimer tick;
        tick.start(10);
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < kWaitMs) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            // processEvents() called outside a running event loop does not deliver deferred
            // deletions, so released replies would pile up until the end of the test without this.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Asked again after the loop, so a wait that ran out of time gives false.
        return done();
    }
    // Needs useServer() first, since the address comes from the settings. When the request is not
    // sent, because a token is held or no server is set, the null reply ends the expression at
    // once without a wait.
    bool getToken(ScriptedServer& server)
    {
        (void)server;
        return LarkNet::requestPixivSketchToken(settings.get()) && settled() && LarkNet::hasPixivSketchToken();
    }
    // Counts lines, not occurrences: a line that holds the part twice adds one. The tests use it
    // to show that something was handled exactly once.
    int logged(const QString& part) const
    {
        int n = 0;
        for (const QString& line : logLines)
            n += line.contains(part) ? 1 : 0;
        return n;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> settings;
    // Parent of the network manager. It is a pointer so that TearDown() can destroy the manager
    // while the hooks are still set.
    std::unique_ptr<QObject> owner;
    QStringList logLines;
    QStringList failures;
    QList<QUrl> opened;
};

QByteArray tokenJson() { return "{\"token\":\"" + kToken + "\"}"; }

// Answers every request over TLS with the loopback identity, and counts
// the requests whose head it read.
class TlsServer : public QTcpServer {
public:
    // No port is given, so the system picks a free one; base() reads it back afterwards.
    TlsServer() { (void)listen(QHostAddress::LocalHost); }
    QString base() const { return QStringLiteral("https://127.0.0.1:%1/").arg(serverPort()); }
    int requests = 0;

protected:
    // Takes the raw descriptor itself, so that the connection is an encrypting socket from its
    // first byte and not the plain one QTcpServer would create.
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor))
            return;
        socket->setLocalCertificate(QSslCertificate(vemo::test::loopbackCertificatePem()));
        // The key type is named because QSslKey does not work it out from the PEM text; it has to
        // agree with the certificate.
        socket->setPrivateKey(QSslKey(vemo::test::loopbackKeyPem(), QSsl::Ec));
        // On the heap because a request head may arrive over several readyRead signals, after this
        // function has returned. It is freed when the socket is destroyed.
        auto* head = new QByteArray;
        connect(socket, &QObject::destroyed, [head] { delete head; });
        connect(socket, &QSslSocket::readyRead, socket, [this, socket, head] {
            *head += socket->readAll();
            if (!head->contains("\r\n\r\n"))
                return;
            // Reached only after a finished handshake and a whole decrypted head. A client that
            // turns the certificate down therefore leaves the count at 0, which the TLS test
            // relies on.
            ++requests;
            socket->write(vemo::test::answer("200 OK", "over tls").bytes);
            // Closes only once the bytes written above are out, so the answer is not cut off.
            socket->disconnectFromHost();
        });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }
};

// The token service and the upload, as the two services answer.
TAnswer services(const TSeenRequest& r, const QByteArray& postAnswer)
{
    if (r.target == "/pixiv_sketch_token.php")
        return answer("200 OK", tokenJson());
    // A prefix is compared here, not the whole target, because the upload is sent to
    // "/api/temporary_media/?" with the question mark on the end.
    if (r.target.startsWith("/api/temporary_media/"))
        return answer("200 OK", postAnswer);
    // A request to a wrong path fails visibly with a 404 instead of getting an answer that happens
    // to fit.
    return answer("404 Not Found", QByteArray());
}

// A real PNG of 3 by 2 pixels, one of them half transparent (alpha 128). The buffer writes
// straight into png, so the bytes are complete when save() returns.
QByteArray smallPng()
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(10, 200, 30, 255));
    image.setPixel(1, 1, qRgba(250, 0, 0, 128));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}


TEST_F(WebClient, PreparedTwiceConnectsOnce)
{
    int floating = 0;
    EXPECT_TRUE(Http::Init(owner.get(), [&floating] { ++floating; }));
    EXPECT_FALSE(Http::Init(owner.get(), [&floating] { ++floating; }));
    // The floating work is committed by every call; the routing made once.
    EXPECT_EQ(floating, 2);
    EXPECT_EQ(logged(QStringLiteral(" ms [Http::Init]")), 1);

    ScriptedServer server([](const TSeenRequest&) { return answer("200 OK", "{}"); });
    QNetworkReply* reply = httpClient().get(server.base() + QStringLiteral("x"));
    ASSERT_NE(reply, nullptr);
    ASSERT_TRUE(settled());
    // One connection: the finished reply was routed once.
    EXPECT_EQ(logged(QStringLiteral("Finished (0) : 2 bytes -> ")), 1);
    EXPECT_EQ(logged(QStringLiteral("Reply not found")), 0);
}

TEST_F(WebClient, AReplyListedTwiceIsHandledOnce)
{
    init();
    ScriptedServer server([](const TSeenRequest& r) { return services(r, "{}"); });
    useServer(server);
    // Sent through the bare client and not requestPixivSketchToken(), so that the test alone
    // decides how often the reply is listed.
    QNetworkReply* reply = httpClient().get(vemo::pixivSketchTokenUrl(settings.get()).toString());
    ASSERT_NE(reply, nullptr);
    LarkNet::pushPending(LarkNet::TOKEN, reply);
    LarkNet::pushPending(LarkNet::TOKEN, reply);
    // Waits for inFlight alone. With settled() an entry left in pendingReplies would run into the
    // time limit here, before the checks below could name it.
    ASSERT_TRUE(QTest::qWaitFor([] { return httpClient().inFlight.empty(); }, kWaitMs));
    EXPECT_EQ(logged(QStringLiteral("Pixiv Sketch Token: ")), 1);
    EXPECT_TRUE(LarkNet::hasPixivSketchToken());
    // The reply is released after its handling: no entry may point at it.
    EXPECT_TRUE(LarkNet::pendingReplies.empty());
    // Both entries leave in one go: the count of what is left is logged once, and it is already 0.
    EXPECT_EQ(logged(QStringLiteral("0 items remained [token]")), 1);
}

TEST_F(WebClient, TheTokenIsAskedOnceAndPostedOnlyInItsHeader)
{
    init();
    // Taken by reference in the handler because its text needs the server's port, which is known
    // only once the server exists. It is filled in before the upload that reads it.
    QByteArray postAnswer;
    ScriptedServer server([&postAnswer](const TSeenRequest& r) { return services(r, postAnswer); });
    useServer(server);
    postAnswer = "{\"data\":{\"redirect_url\":\"" + server.base().toUtf8() + "sketch/items/1\"}}";

    // No upload without a token.
    EXPECT_EQ(LarkNet::postPixivSketch(smallPng(), settings.get()), nullptr);
    ASSERT_TRUE(getToken(server));
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].method, "GET");
    EXPECT_EQ(server.requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
    // A token held is not asked again.
    EXPECT_EQ(LarkNet::requestPixivSketchToken(settings.get()), nullptr);

    const QByteArray png = smallPng();
    QNetworkReply* reply = LarkNet::postPixivSketch(png, settings.get());
    ASSERT_NE(reply, nullptr);
    // Looked at before the event loop turns again, while the upload is still listed; settled()
    // then waits until it is handled.
    ASSERT_EQ(LarkNet::pendingReplies.size(), 1u);
    EXPECT_EQ(LarkNet::pendingReplies[0].kind, LarkNet::SKETCH_POST);
    ASSERT_TRUE(settled());
    ASSERT_EQ(server.requests.size(), 2);
    const TSeenRequest& post = server.requests[1];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.target, "/api/temporary_media/?");
    EXPECT_EQ(post.header("X-Access-Token"), kToken);
    // The boundary may stand with or without quotes in the header; both forms mean the same to a
    // receiver.
    EXPECT_TRUE(post.header("Content-Type").contains("boundary=\"xxx000xxx000aaa000aaa0123456789\"") ||
                post.header("Content-Type").contains("boundary=xxx000xxx000aaa000aaa0123456789"));
    // The empty part first, then the picture, both named medium.
    const QByteArray boundary = "--xxx000xxx000aaa000aaa0123456789";
    // The second search starts one byte further on, or it would find the first boundary again. The
    // closing one is told apart by the two dashes after it, so the parts are the bytes from first
    // to second and from second to last.
    const int first = post.body.indexOf(boundary);
    const int second = post.body.indexOf(boundary, first + 1);
    const int last = post.body.indexOf(boundary + "--");
    ASSERT_TRUE(first >= 0 && second > first && last > second);
    const QByteArray emptyPart = post.body.mid(first, second - first);
    const QByteArray picturePart = post.body.mid(second, last - second);
    for (const QByteArray& part : {emptyPart, picturePart}) {
        EXPECT_TRUE(part.contains("Content-Disposition: form-data; name=\"medium\"; filename=\"IMG_0892.PNG\""));
        EXPECT_TRUE(part.contains("Content-Type: image/png; boundary=\"xxx000xxx000aaa000aaa0123456789\""));
    }
    // Three line ends with nothing between them: the end of the last header, the blank line, and
    // the line end that belongs to the next boundary. Content in this part would separate the last
    // two.
    EXPECT_TRUE(emptyPart.endsWith("\r\n\r\n\r\n"));
    // The picture has to stand unaltered between the blank line and the line end before the
    // closing boundary.
    EXPECT_TRUE(picturePart.contains("\r\n\r\n" + png + "\r\n"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(server.base() + QStringLiteral("sketch/items/1")));
    EXPECT_TRUE(failures.isEmpty());
    // The token is in no log line.
    for (const QString& line : logLines)
        EXPECT_FALSE(line.contains(QString::fromLatin1(kToken))) << qPrintable(line);
}

TEST_F(WebClient, TokenAnswersOfOtherShapesLeaveTheTokenAlone)
{
    // Valid JSON with a token of the wrong type or an empty one, text that is not JSON, and
    // strings with control characters. The row with the line end matters because the token goes
    // out as a header value: taken as it is, it would add a header line of its own to the upload.
    const char* const bodies[] = {
        "not json", "[\"token\"]", "{\"token\":null}", "{\"token\":\"\"}", "{\"token\":42}",
        "{\"token\":{\"a\":1}}", "{\"token\":\"line\\r\\nX-Other: 1\"}", "{}",
        "{\"token\":\"nul\\u0000byte\"}", "{\"token\":1e999}", "{\"token\":\"t\"} trailing",
    };
    for (const char* body : bodies) {
        LarkNet::onPixivSketchToken(QByteArray(body));
        EXPECT_FALSE(LarkNet::hasPixivSketchToken()) << body;
    }
    // After all the refused answers a good one is still taken, so a refusal leaves no state behind
    // that blocks later tokens.
    LarkNet::onPixivSketchToken(tokenJson());
    EXPECT_TRUE(LarkNet::hasPixivSketchToken());
    // A member given twice counts once, the last time.
    LarkNet::clearPixivSketchToken();
    LarkNet::onPixivSketchToken("{\"token\":[1,2],\"token\":\"t2\"}\n");
    EXPECT_TRUE(LarkNet::hasPixivSketchToken());
}

// Nested n deep around a token member, either as objects or as arrays.
QByteArray nestedToken(int n, bool objects)
{
    // The outer object is itself the first level, so n - 1 more are opened inside it. With n = 3
    // and arrays the result is {"token":"t","x":[[1]]}, which is three deep.
    const QByteArray open = objects ? "{\"a\":" : "[";
    const QByteArray close = objects ? "}" : "]";
    return "{\"token\":\"t\",\"x\":" + open.repeated(n - 1) + "1" + close.repeated(n - 1) + "}";
}

TEST_F(WebClient, AnswersNestedTooDeepAreRefusedWithAReason)
{
    // The limit is tried on both sides: 64 levels are read, 65 are not. The last row repeats an
    // opening brace, a bracket and an escaped quote 60000 times inside a string; they are text and
    // must not count as levels, and the escaped quotes must not end the string.
    const struct {
        const char* what;
        QByteArray body;
        bool kept;
    } cases[] = {
        {"objects 60000 deep, open", QByteArray("{\"a\":").repeated(60000), false},
        {"objects 60000 deep, closed", nestedToken(60000, true), false},
        {"arrays 60000 deep", nestedToken(60000, false), false},
        {"objects 65 deep", nestedToken(65, true), false},
        {"objects 64 deep", nestedToken(64, true), true},
        {"arrays 64 deep", nestedToken(64, false), true},
        {"brackets in a string", "{\"token\":\"t\",\"x\":\"" + QByteArray("{[\\\"").repeated(60000) + "\"}", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is counted per row, so lines of the row before have to go.
        logLines.clear();
        LarkNet::clearPixivSketchToken();
        LarkNet::onPixivSketchToken(c.body);
        EXPECT_EQ(LarkNet::hasPixivSketchToken(), c.kept);
        // The same body goes through the upload's handler too. A refused row therefore logs the
        // reason twice, once per handler, and an accepted row not at all.
        LarkNet::onPixivSketchPosted(c.body, settings.get());
        EXPECT_EQ(logged(QStringLiteral("nests deeper than 64 levels")), c.kept ? 0 : 2) << qPrintable(logLines.join('\n'));
    }
}

TEST_F(WebClient, TheUploadsAnswerOpensOnlyTheServicesOwnPages)
{
    // Neither a server nor init() is needed: the handler is called with the bytes directly, and
    // the origin it compares with comes from this setting.
    settings->setValue(QStringLiteral("web/pixivSketchUrl"), QStringLiteral("https://sketch.example.test/"));
    // The refused addresses each miss the origin in one way: http instead of https, a longer host
    // name, the known name as the user part before the @ with another host after it, or port 8443
    // where https implies 443. The remaining rows have no usable address, or data that is not an
    // object.
    const struct {
        const char* body;
        bool opens;
    } cases[] = {
        {"{\"data\":{\"redirect_url\":\"https://sketch.example.test/items/9\"}}", true},
        // The address ends at a NUL: nothing after it goes to the browser.
        {"{\"data\":{\"redirect_url\":\"https://sketch.example.test/items/9\\u0000/../../x\"}}", true},
        {"{\"data\":{\"redirect_url\":\"\\u0000https://sketch.example.test/items/9\"}}", false},
        {"{\"data\":{\"redirect_url\":\"http://sketch.example.test/items/9\"}}", false},
        {"{\"data\":{\"redirect_url\":\"https://sketch.example.test.evil.test/\"}}", false},
        {"{\"data\":{\"redirect_url\":\"https://sketch.example.test@evil.test/\"}}", false},
        {"{\"data\":{\"redirect_url\":\"https://sketch.example.test:8443/\"}}", false},
        {"{\"data\":{\"redirect_url\":\"file:///etc/passwd\"}}", false},
        {"{\"data\":{\"redirect_url\":\"\"}}", false},
        {"{\"data\":{\"redirect_url\":null}}", false},
        {"{\"data\":\"https://sketch.example.test/\"}", false},
        {"{\"data\":null}", false},
        {"broken", false},
    };
    for (const auto& c : cases) {
        // Each row has to show its own effect, so a page opened by an earlier row must not be
        // counted again.
        opened.clear();
        LarkNet::onPixivSketchPosted(QByteArray(c.body), settings.get());
        ASSERT_EQ(opened.size(), c.opens ? 1 : 0) << c.body;
        if (c.opens) {
            // Compared as std::string because that keeps its full length: a NUL left at the end
            // would make the two differ, where a comparison of plain C strings would stop at it
            // and pass.
            EXPECT_EQ(opened[0].toString().toStdString(), "https://sketch.example.test/items/9") << c.body;
        }
    }
}

TEST_F(WebClient, TheDiagnosticRequestsAreSentAsStatedAndOnlyLogged)
{
    init();
    ScriptedServer server([](const TSeenRequest&) { return answer("200 OK", "ok", QByteArray(), "text/plain"); });
    // The two probe addresses are set, but the service address is not yet. This gives the two
    // requests expected from the first round.
    settings->setValue(QStringLiteral("web/probeSearchUrl"), server.base() + QStringLiteral("search"));
    settings->setValue(QStringLiteral("web/probeArticleUrl"), server.base() + QStringLiteral("wiki/Article"));
    // Without a server only the two other sites are asked, and no test post goes.
    int snapshots = 0;
    // Counts how often a picture is asked for, which shows whether postTest() got as far as the
    // snapshot before it gave up.
    const LarkNet::TCanvasPng canvas = [&snapshots](QByteArray& png) {
        ++snapshots;
        png = "\x89PNG-canvas";
        return true;
    };
    Http::Get();
    LarkNet::postTest(canvas);
    ASSERT_TRUE(settled());
    EXPECT_EQ(server.requests.size(), 2);
    // The missing server is noticed before the canvas is asked, so no picture is made for nothing.
    EXPECT_EQ(snapshots, 0);

    useServer(server);
    server.requests.clear();
    logLines.clear();
    Http::Get();
    // These replies are not listed for a handler, so nothing but the log takes notice of their
    // answers.
    EXPECT_TRUE(LarkNet::pendingReplies.empty());
    ASSERT_TRUE(settled());
    // Started in turn; they may arrive in any order.
    QList<QByteArray> targets;
    for (const TSeenRequest& seen : server.requests) {
        targets << seen.method + ' ' + seen.target;
        EXPECT_EQ(seen.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    }
    // Sorted so that the comparison does not depend on which of the three requests arrives first.
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (QList<QByteArray>{"GET /", "GET /search", "GET /wiki/Article"}));
    EXPECT_EQ(logged(QStringLiteral(" ms [Http::Get]")), 1);
    EXPECT_EQ(logged(QStringLiteral("Finished (")), 3);

    // The test post: the snapshot is taken but not sent; two text parts.
    server.requests.clear();
    LarkNet::postTest(canvas);
    EXPECT_TRUE(LarkNet::pendingReplies.empty());
    ASSERT_TRUE(settled());
    EXPECT_EQ(snapshots, 1);
    // count() on the list matches whole lines, unlike logged(), so the address must be a log line
    // of its own with nothing around it.
    EXPECT_EQ(logLines.count(server.base() + QStringLiteral("ml_post.php")), 1);
    ASSERT_EQ(server.requests.size(), 1);
    const TSeenRequest& post = server.requests[0];
    EXPECT_EQ(post.method + ' ' + post.target, QByteArray("POST /ml_post.php"));
    const QByteArray boundary = LarkNet::multipartBoundary;
    EXPECT_TRUE(post.header("Content-Type").startsWith("multipart/form-data; boundary=")) << post.head.constData();
    const QByteArray type = "Content-Type: text/plain; boundary=\"" + boundary + "\"\r\n";
    // Compared byte for byte, which fixes the order of the parts, their headers and the line ends,
    // and shows that the canvas bytes are not in the body.
    EXPECT_EQ(post.body, "--" + boundary + "\r\n" + type + "Content-Disposition: form-data; name=\"line\"\r\n\r\n" +
                             "This Is Body\r\n--" + boundary + "\r\n" + type +
                             "Content-Disposition: form-data; name=\"line2\"\r\n\r\nThis Is New Body\r\n--" +
                             boundary + "--\r\n");

    // No snapshot, no post.
    server.requests.clear();
    LarkNet::postTest([](QByteArray&) { return false; });
    // There is no event to wait for when nothing is to happen, so the loop turns for a fixed 100
    // ms to let a wrongly sent request arrive.
    QTest::qWait(100);
    EXPECT_TRUE(server.requests.isEmpty());
}

// The direct image-sharing post as the server's standard form reading takes
// it: a Base64 "+" or "/" and a country name with a blank come back as sent.
TEST_F(WebClient, TheDirectSharePostReadsBackAsSent)
{
    init();
    ScriptedServer server([](const TSeenRequest&) { return answer("200 OK", "<p>posted</p>"); });
    // Its Base64 is "++++////".
    const QByteArray png("\xfb\xef\xbe\xff\xff\xff", 6);
    int snapshots = 0;
    const LarkNet::TCanvasPng canvas = [&](QByteArray& out) {
        ++snapshots;
        out = png;
        return true;
    };
    // The blank in the country and the & and = in the identifier would end or split a field if
    // they were sent without encoding.
    const LarkNet::TLarkGetClient client{QStringLiteral("English"), QStringLiteral("United States"),
                                         QStringLiteral("{1a2b&c=d}")};

    // No server: no snapshot, nothing sent.
    EXPECT_FALSE(LarkNet::postLarkGet(canvas, client));
    EXPECT_EQ(snapshots, 0);

    useServer(server);
    // A snapshot that fails gives false and sends nothing, which the single request counted below
    // confirms.
    EXPECT_FALSE(LarkNet::postLarkGet([](QByteArray&) { return false; }, client));
    ASSERT_TRUE(LarkNet::postLarkGet(canvas, client));
    EXPECT_TRUE(LarkNet::pendingReplies.empty());
    ASSERT_TRUE(settled());
    ASSERT_EQ(server.requests.size(), 1);
    const TSeenRequest& post = server.requests[0];
    EXPECT_EQ(post.method + ' ' + post.target, QByteArray("POST /p/?"));
    EXPECT_EQ(post.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    std::vector<std::string> fields;
    for (const QByteArray& item : post.body.split('&')) {
        const int eq = item.indexOf('=');
        ASSERT_GT(eq, 0) << item.constData();
        QByteArray value = item.mid(eq + 1);
        // The plus signs have to become blanks before the percent signs are decoded. In the other
        // order a Base64 "+" sent as %2B would first turn into "+" and then into a blank.
        value.replace('+', ' ');
        fields.push_back(item.left(eq).toStdString() + " = " + QByteArray::fromPercentEncoding(value).toStdString());
    }
    const std::vector<std::string> expected{"base64 = ++++////", "language = English", "country = United States",
                                            "uuid = {1a2b&c=d}", "service = LarkGET",  "app = Marrowlark"};
    // The order of the fields is compared as well as their values.
    EXPECT_EQ(fields, expected);
    EXPECT_EQ(logLines.count(server.base() + QStringLiteral("p/?")), 1);
    EXPECT_EQ(logged(QStringLiteral("Finished (")), 1);
}

TEST_F(WebClient, WithoutAServerNoTokenIsAsked)
{
    init();
    EXPECT_FALSE(vemo::pixivSketchTokenUrl(settings.get()).isValid());
    // A null reply is the sign that nothing was sent; the two lists below show that no trace of a
    // request stays behind.
    EXPECT_EQ(LarkNet::requestPixivSketchToken(settings.get()), nullptr);
    EXPECT_TRUE(httpClient().inFlight.empty());
    EXPECT_TRUE(LarkNet::pendingReplies.empty());
}

TEST_F(WebClient, RepliesLargerThanTheLimitAreRefusedEarly)
{
    init();
    // Small enough to be passed in a moment. The value, 65536, appears in the reason checked
    // below.
    constexpr qint64 kLimit = 64 * 1024;
    httpClient().maxReplyBytes = kLimit;
    // With an announced length of a gigabyte the size is known from the head; without a length it
    // shows only as the bytes come in, so the two rows need the limit kept at different moments.
    const struct {
        const char* what;
        QByteArray head;
    } cases[] = {
        {"announced length", "HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\nConnection: close\r\n\r\n"},
        {"no length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedServer server([&c](const TSeenRequest&) { return TAnswer{TAnswer::Endless, c.head}; });
        useServer(server);
        qint64 most = 0;
        QNetworkReply* reply = httpClient().get(server.base() + QStringLiteral("big"));
        ASSERT_NE(reply, nullptr);
        // Connected before the event loop turns, so no progress report is missed.
        QObject::connect(reply, &QNetworkReply::downloadProgress,
                         [&most](qint64 received, qint64) { most = std::max(most, received); });
        // A plain GET listed under the upload's kind, because a failure of that kind reaches the
        // postFailed hook with its reason. A failed token request does not.
        LarkNet::pushPending(LarkNet::SKETCH_POST, reply);
        failures.clear();
        ASSERT_TRUE(settled());
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures[0].contains(QStringLiteral("larger than 65536 bytes"))) << qPrintable(failures[0]);
        // Held: the limit and at most one read beyond it, never the body.
        EXPECT_LE(most, kLimit + 256 * 1024);
    }
}

TEST_F(WebClient, AFloodWhileTheInterfaceIsBusyStaysNearTheLimit)
{
    init();
    // A limit of the test's own: the bounded read takes a body at a few MB
    // a second, so the shipped limit would cost a second a case to reach.
    // The flood is four times the limit and its allowance below: a client
    // that held the body whole would pass the bound as plainly as with a
    // gigabyte.
    constexpr qint64 kLimit = 1024 * 1024;
    constexpr qint64 kAllowance = 16 * 1024 * 1024;
    // Works out at 4 * (1 MiB + 16 MiB) = 68 MiB against a permitted growth of 17 MiB, so noise in
    // the memory figures cannot blur the result.
    constexpr qint64 kFlood = 4 * (kLimit + kAllowance);
    httpClient().maxReplyBytes = kLimit;
    for (const vemo::test::TFlood& c : vemo::test::floods()) {
        SCOPED_TRACE(c.what);
        vemo::test::FloodServer server(c.kind, c.head, kFlood);
        // The peak is reset first and the present size read after it, so the later difference is
        // the growth during this row and not what earlier rows or tests used.
        ASSERT_TRUE(vemo::test::resetPeakMemory());
        const qint64 before = vemo::test::processStatusBytes("VmRSS");
        QNetworkReply* reply = httpClient().get(server.base() + QStringLiteral("flood"));
        ASSERT_NE(reply, nullptr);
        LarkNet::pushPending(LarkNet::SKETCH_POST, reply);
        failures.clear();
        // Makes sure the body is already on its way, so that the pause below falls into the
        // transfer and not before it.
        ASSERT_TRUE(QTest::qWaitFor([&server] { return server.sentBytes() > 0; }, kWaitMs));
        // The interface thread does something else while the body comes:
        // long enough for the loopback to carry the whole flood.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        ASSERT_TRUE(settled());
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures[0].contains(QStringLiteral("larger than %1 bytes").arg(kLimit)))
            << qPrintable(failures[0]);
        const qint64 peak = vemo::test::processStatusBytes("VmHWM") - before;
        EXPECT_LE(peak, kLimit + kAllowance) << "sent " << server.sentBytes();
    }
}

TEST_F(WebClient, EveryFramingOfAnAnswerReadsAsSent)
{
    init();
    // In the chunked row 3 bytes "hel" and 2 bytes "lo" make "hello"; the extension after the size
    // and the trailer after the 0 chunk must not show up in the body. The row cut short delivers 5
    // of the 10 bytes it announced and has to fail, not pass as a shorter answer. An empty body
    // counts as success, which is why failure is written as null and not as "".
    const struct {
        const char* what;
        QByteArray response;
        const char* body; // null: the reply fails
    } cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", "hello"},
        {"chunked, with an extension and trailers",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=y\r\nhel\r\n2\r\nlo\r\n0\r\nT: 1\r\n\r\n",
         "hello"},
        {"until the end of the connection", "HTTP/1.0 200 OK\r\n\r\nhello", "hello"},
        {"an interim answer first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", "ok"},
        {"bare line ends", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", "ok"},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", ""},
        {"empty", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", ""},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello", nullptr},
        {"chunk cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", nullptr},
        {"broken chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n",
         nullptr},
        {"broken length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nhello", nullptr},
        {"no HTTP", "SSH-2.0-OpenSSH\r\n\r\n", nullptr},
        {"a head without end", "HTTP/1.1 200 OK\r\nX: " + QByteArray(100 * 1024, 'a') + "\r\n\r\n", nullptr},
        {"nothing", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedServer server([&c](const TSeenRequest&) { return TAnswer{TAnswer::Bytes, c.response}; });
        QNetworkReply* reply = httpClient().get(server.base() + QStringLiteral("x"));
        ASSERT_NE(reply, nullptr);
        QByteArray body;
        bool ok = false;
        QString failure;
        // Body and reason are read inside the signal, while the reply still exists; settled() also
        // carries out deferred deletions, so the pointer must not be used after it.
        QObject::connect(reply, &QNetworkReply::finished, [&] {
            ok = LarkNet::finishReply(reply, body);
            failure = replyFailure(reply);
        });
        ASSERT_TRUE(settled());
        EXPECT_EQ(ok, c.body != nullptr) << qPrintable(failure);
        if (c.body) {
            EXPECT_EQ(body, QByteArray(c.body));
        }
    }
}

TEST_F(WebClient, TlsAnswersOnlyFromATrustedServer)
{
    init();
    // Without TLS support the first fetch would fail as expected, but for a reason that has
    // nothing to do with the certificate.
    ASSERT_TRUE(QSslSocket::supportsSsl());
    // Gives true only for a reply that finished in time and was read without an error. The wait
    // stands on the left of the && so that ok is read after the finished handler has set it. Such
    // a reply is not listed as pending, so inFlight is what tells that it is over.
    const auto fetch = [](const QString& url, QByteArray& body, QString& failure) {
        QNetworkReply* reply = httpClient().get(url);
        if (!reply)
            return false;
        bool ok = false;
        QObject::connect(reply, &QNetworkReply::finished, [&, reply] {
            ok = LarkNet::finishReply(reply, body);
            failure = replyFailure(reply);
        });
        return QTest::qWaitFor([] { return httpClient().inFlight.empty(); }, kWaitMs) && ok;
    };
    TlsServer server;
    QByteArray body;
    QString failure;
    // A certificate nobody vouches for: nothing is sent.
    EXPECT_FALSE(fetch(server.base() + QStringLiteral("x"), body, failure));
    EXPECT_FALSE(failure.isEmpty());
    // The connection ends during the handshake, before a request head could be sent.
    EXPECT_EQ(server.requests, 0);

    // The default configuration holds for the whole process, so it is kept here and put back at
    // the end; otherwise later tests would accept the loopback certificate too. The checks in
    // between are EXPECTs, which do not leave the test before that last step.
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = before;
    trusting.addCaCertificate(QSslCertificate(vemo::test::loopbackCertificatePem()));
    QSslConfiguration::setDefaultConfiguration(trusting);
    EXPECT_TRUE(fetch(server.base() + QStringLiteral("x"), body, failure)) << qPrintable(failure);
    EXPECT_EQ(body, "over tls");
    // One and not two: the refused attempt above never got as far as a request.
    EXPECT_EQ(server.requests, 1);
    QSslConfiguration::setDefaultConfiguration(before);
}

TEST_F(WebClient, ACompressedBodyIsTakenAsItWasSent)
{
    init();
    // 64 MB of zeros in 64 KB: inflated, it would pass the limit many times.
    QByteArray packed = qCompress(QByteArray(64 * 1024 * 1024, '\0'), 9).mid(4);
    // qCompress() puts four bytes of length in front of its zlib stream. They were cut off above,
    // and what is left is the format that HTTP calls deflate.
    ScriptedServer server([&packed](const TSeenRequest&) {
        return answer("200 OK", packed, "Content-Encoding: deflate\r\n", "application/octet-stream");
    });
    ASSERT_TRUE(vemo::test::resetPeakMemory());
    const qint64 before = vemo::test::processStatusBytes("VmRSS");
    QNetworkReply* reply = httpClient().get(server.base() + QStringLiteral("packed"));
    ASSERT_NE(reply, nullptr);
    QByteArray body;
    bool ok = false;
    QObject::connect(reply, &QNetworkReply::finished, [&] { ok = LarkNet::finishReply(reply, body); });
    ASSERT_TRUE(settled());
    ASSERT_EQ(server.requests.size(), 1);
    // The client asks for no compression and this server compresses all the same, so the body has
    // to come back exactly as packed, without being inflated.
    EXPECT_EQ(server.requests[0].header("Accept-Encoding"), "identity");
    EXPECT_TRUE(ok);
    EXPECT_EQ(body, packed);
    EXPECT_LE(vemo::test::processStatusBytes("VmHWM") - before, kMaxReplyBytes + 16 * 1024 * 1024);
}

TEST_F(WebClient, AReplyThatNeverEndsTimesOutWithAReason)
{
    init();
    // Set before the requests are made, and short, so that each row ends after a fraction of a
    // second.
    httpClient().timeoutMs = 300;
    const struct {
        const char* what;
        // One server never answers, the other sends a head and then a body without end. The limit
        // is for the complete answer, so having received something must not save the second one.
        TAnswer::Kind kind;
    } cases[] = {{"no answer", TAnswer::Silent}, {"a body that never ends", TAnswer::Trickle}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedServer server([&c](const TSeenRequest&) {
            return TAnswer{c.kind, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"};
        });
        QNetworkReply* reply = httpClient().get(server.base() + QStringLiteral("slow"));
        ASSERT_NE(reply, nullptr);
        LarkNet::pushPending(LarkNet::SKETCH_POST, reply);
        failures.clear();
        ASSERT_TRUE(settled());
        ASSERT_EQ(failures.size(), 1);
        // The reason names the limit the client was given, in whole seconds.
        const int seconds = (httpClient().timeoutMs + 999) / 1000;
        // The 300 ms are rounded up, (300 + 999) / 1000 = 1, so the reason says 1 and never 0
        // seconds.
        EXPECT_TRUE(failures[0].contains(QStringLiteral("no complete answer within %1 seconds").arg(seconds)))
            << qPrintable(failures[0]);
    }
}

TEST_F(WebClient, ARedirectIsNotFollowedWithTheToken)
{
    init();
    // Another port on the same host is already another origin. This server exists to record
    // whether anything reaches it.
    ScriptedServer elsewhere([](const TSeenRequest&) { return answer("200 OK", "{}"); });
    const QByteArray location = "Location: " + elsewhere.base().toUtf8() + "steal\r\n";
    ScriptedServer server([&location](const TSeenRequest& r) {
        if (r.target == "/pixiv_sketch_token.php")
            return answer("200 OK", tokenJson());
        // A 307 asks the client to repeat the same method and body at the new place, so following
        // it would hand over the picture, and the token header with it.
        return answer("307 Temporary Redirect", QByteArray(), location);
    });
    useServer(server);
    ASSERT_TRUE(getToken(server));
    ASSERT_NE(LarkNet::postPixivSketch(smallPng(), settings.get()), nullptr);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(elsewhere.requests.isEmpty());
    // The redirect counts as a failed upload: one reason that names the status, and no page
    // opened.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("307")));
    EXPECT_TRUE(opened.isEmpty());
}

// An upload the service refuses: one warning with the reason, and its
// answer, though it names a page of the service, opens nothing.
TEST_F(WebClient, ARefusedUploadWarnsOnceAndOpensNothing)
{
    init();
    QByteArray postAnswer;
    // Only the upload path is answered differently; the token still comes from services(), since
    // without one no upload would be sent.
    ScriptedServer server([&postAnswer](const TSeenRequest& r) {
        if (r.target.startsWith("/api/temporary_media/"))
            return answer("500 Internal Server Error", postAnswer);
        return services(r, postAnswer);
    });
    useServer(server);
    postAnswer = "{\"data\":{\"redirect_url\":\"" + server.base().toUtf8() + "sketch/items/1\"}}";
    ASSERT_TRUE(getToken(server));
    // Drops the lines of the token request, so the counts below belong to the upload.
    logLines.clear();
    ASSERT_NE(LarkNet::postPixivSketch(smallPng(), settings.get()), nullptr);
    ASSERT_TRUE(settled());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("500"))) << qPrintable(failures[0]);
    EXPECT_TRUE(opened.isEmpty());
    // A failed reply leaves the pending list in the same way as a good one, and is taken out once.
    EXPECT_EQ(logged(QStringLiteral("0 items remained [post]")), 1);
    EXPECT_TRUE(LarkNet::pendingReplies.empty());
}

TEST_F(WebClient, AFailedTokenRequestShowsNothingAndHoldsNoToken)
{
    init();
    // The body is a well-formed token answer, so it is the status alone that must keep the token
    // from being taken.
    ScriptedServer server([](const TSeenRequest&) { return answer("500 Internal Server Error", tokenJson()); });
    useServer(server);
    ASSERT_NE(LarkNet::requestPixivSketchToken(settings.get()), nullptr);
    ASSERT_TRUE(settled());
    EXPECT_FALSE(LarkNet::hasPixivSketchToken());
    // Unlike a failed upload, a failed token request does not call the postFailed hook.
    EXPECT_TRUE(failures.isEmpty());
}

// Needs no fixture: the comparison works on the two addresses alone, without client, settings or
// network.
TEST(WebAddresses, SameOriginIsSchemeHostAndPortTogether)
{
    const QUrl base(QStringLiteral("https://store.example.test/"));
    // Upper case in the host and a written-out port 443 are the same origin, because host names
    // ignore case and 443 is what https implies. The row with user@ has the right scheme, host and
    // port, yet it is refused for the user part. In the row with @evil.test the host is what
    // follows the @.
    const struct {
        const char* url;
        bool same;
    } cases[] = {
        {"https://store.example.test/ml_material/?mode=brush", true},
        {"https://STORE.example.test:443/page", true},
        {"http://store.example.test/page", false},
        {"https://store.example.test.evil.test/", false},
        {"https://evilstore.example.test/", false},
        {"https://user@store.example.test/", false},
        {"https://store.example.test@evil.test/", false},
        {"https://store.example.test:8443/", false},
        {"ftp://store.example.test/", false},
        {"file:///store.example.test/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vemo::isSameOrigin(QUrl(QString::fromUtf8(c.url)), base), c.same) << c.url;
}

} // namespace
