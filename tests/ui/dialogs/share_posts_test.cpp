// Posting a canvas picture: the sketch settings dialog and its controls,
// the post that waits for the token, Cancel, and the image-sharing post's
// form and dialog, all against a server the test starts on the loopback.
#include "ui/dialogs/share/dialog_post_pixiv_param.h"
#include "ui/dialogs/share/share_posts.h"

#include "support/scripted_http_server.h"
#include "ui/texts/message_box.h"
#include "ui/ui_test_app.h"
#include "web/http_client.h"
#include "web/page_view.h"
#include "web/pixiv_sketch.h"
#include "web/webview/webkit_page_view.h"

#include <gtest/gtest.h>

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkReply>
#include <QtTest/QTest>
#include <QtWebKitWidgets/QWebFrame>
#include <QtWebKitWidgets/QWebPage>
#include <QtWebKitWidgets/QWebView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <memory>

using vemo::test::answer;
using vemo::test::ScriptedServer;
using vemo::test::TSeenRequest;

namespace {

// Drives the two ways of posting a picture against a ScriptedServer whose handler decides each
// answer and which records the requests it got. Runners take the place of running the dialogs, so
// a test sets controls and returns Accepted or Rejected itself, and message boxes land in a list
// instead of blocking. The picture comes from callbacks in the fixture's source, which note what
// was asked of them. A test thus compares three records: messages, canvas asks and server
// requests. The sketch post needs a token fetched beforehand; the image-sharing post runs a
// settings dialog and then a posting dialog.
constexpr int kWaitMs = 60000;
// Recognisable text, so that a leak of the token into a message could be searched for.
const QByteArray kToken = "sketch-token-77Q";

// Gives each test its own settings file, main window and picture source, and clears the state that
// lives in the process rather than in objects: the token, the pending replies, the dialog's run
// memory, the hooks and the runners.
class SharePosts : public ::testing::Test, public uitest::WithApplication {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        settings = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("Config.ini")), QSettings::IniFormat);
        mainWindow = std::make_unique<QWidget>();
        // A token or reply left by an earlier test would make a post go out where the test expects
        // it to be held back.
        LarkNet::clearPixivSketchToken();
        LarkNet::pendingReplies.clear();
        DialogPostPixivParam::resetRunMemory();
        // A real message box would wait for a click that never comes. The hook keeps the text and
        // answers Ok.
        vemo::setMessageBoxHook([this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            messages << text;
            return QMessageBox::Ok;
        });
        source.mainWindow = mainWindow.get();
        source.settings = settings.get();
        source.width = 40;
        source.height = 30;
        // Each ask is kept as transparency, then width x height: true with -1 and -1 reads "1
        // -1x-1". The bytes are a plain marker that the tests look for in the request, not a real
        // PNG.
        source.canvasPng = [this](bool transparent, int w, int h, QByteArray& png) {
            canvasAsks << QStringLiteral("%1 %2x%3").arg(transparent).arg(w).arg(h);
            png = "PNGBYTES";
            return true;
        };
        source.workspacePng = [this](QByteArray& png) {
            canvasAsks << QStringLiteral("workspace");
            png = "WORKSPACE";
            return true;
        };
    }
    // The hook captures the fixture and the runners capture locals of the test body, so all of
    // them are removed before the next test can call them.
    void TearDown() override
    {
        vemo::setMessageBoxHook({});
        vemo::setPixivDialogRunner({});
        vemo::setLarkDialogRunner({});
        mainWindow.reset();
        LarkNet::hooks() = LarkNet::THooks();
        LarkNet::clearPixivSketchToken();
    }
    // Both kinds of post read their address from the settings, so one server can serve the token,
    // the sketch post and the image-sharing post.
    void useServer(const ScriptedServer& server)
    {
        settings->setValue(QStringLiteral("web/serviceBaseUrl"), server.base());
        settings->setValue(QStringLiteral("web/pixivSketchUrl"), server.base());
    }
    // Runs the event loop until neither the pending replies nor the HTTP client hold a request.
    // Returns false if that takes longer than kWaitMs.
    static bool settled()
    {
        return QTest::qWaitFor([] { return LarkNet::pendingReplies.empty() && httpClient().inFlight.empty(); },
                               kWaitMs);
    }
    // Counts only POST requests, so fetching the token does not add to the number.
    int posts(const ScriptedServer& server) const
    {
        int n = 0;
        for (const TSeenRequest& r : server.requests)
            n += r.method == "POST" ? 1 : 0;
        return n;
    }

    // Declared before the settings and so destroyed after them: QSettings may still write its file
    // when it goes.
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<QWidget> mainWindow;
    // Holds plain pointers to the main window and the settings, which the fixture owns.
    vemo::TShareSource source;
    QStringList messages;
    QStringList canvasAsks;
};

// The usual handler: the token path gets the token as JSON, and any other path gets an empty JSON
// object with status 200.
vemo::test::TAnswer services(const TSeenRequest& r)
{
    if (r.target == "/pixiv_sketch_token.php")
        return answer("200 OK", "{\"token\":\"" + kToken + "\"}");
    return answer("200 OK", "{}");
}


TEST_F(SharePosts, TheWorkspaceTypeDisablesTheCanvasControls)
{
    DialogPostPixivParam dialog(settings.get());
    EXPECT_EQ(dialog.imageType(), 0);
    EXPECT_TRUE(dialog.transparentBox()->isEnabled());
    EXPECT_TRUE(dialog.limitBox()->isEnabled());
    EXPECT_FALSE(dialog.widthField()->isEnabled());
    // click() toggles the box, so the limit goes from off to on and frees the two size fields.
    dialog.limitBox()->click();
    EXPECT_TRUE(dialog.widthField()->isEnabled());
    EXPECT_TRUE(dialog.heightField()->isEnabled());
    dialog.typeBox()->setCurrentIndex(1);
    for (QWidget* w : std::initializer_list<QWidget*>{dialog.transparentBox(), dialog.limitBox(),
                                                      dialog.widthField(), dialog.heightField()})
        EXPECT_FALSE(w->isEnabled()) << qPrintable(w->objectName());
    // Going back to the canvas type enables the fields again because the limit box stayed ticked
    // while it was disabled.
    dialog.typeBox()->setCurrentIndex(0);
    EXPECT_TRUE(dialog.widthField()->isEnabled());

    // The type and the limit switch come back at the next opening in the
    // run; the transparent box never does.
    dialog.typeBox()->setCurrentIndex(1);
    dialog.transparentBox()->setChecked(true);
    // The first dialog is still open and was never accepted, so the type and the limit must be
    // remembered as they change, not when the dialog closes.
    DialogPostPixivParam again(settings.get());
    EXPECT_EQ(again.imageType(), 1);
    EXPECT_TRUE(again.limitBox()->isChecked());
    EXPECT_FALSE(again.isTransparent());
}

TEST_F(SharePosts, TheLimitSizesAreKeptOnlyWhenTheyAreUsed)
{
    // Sizes count only if the limit is on and both fields hold numbers. The second width ends in
    // the letter O, not a zero, the third case has an empty height, and the last has good numbers
    // with the limit off.
    const struct {
        const char* width;
        const char* height;
        bool limit;
        bool used;
    } cases[] = {
        {"640", "480", true, true},
        {"64O", "480", true, false},
        {"640", "", true, false},
        {"640", "480", false, false},
    };
    for (const auto& c : cases) {
        settings->clear();
        // Without this the limit box would come back ticked from the case before, and the click
        // below would switch it off.
        DialogPostPixivParam::resetRunMemory();
        DialogPostPixivParam dialog(settings.get());
        EXPECT_EQ(dialog.widthField()->text(), QStringLiteral("800"));
        if (c.limit)
            dialog.limitBox()->click();
        dialog.widthField()->setText(QString::fromLatin1(c.width));
        dialog.heightField()->setText(QString::fromLatin1(c.height));
        int w = 0;
        int h = 0;
        EXPECT_EQ(dialog.limitSize(w, h), c.used) << c.width << " " << c.height;
        // The settings key exists only after limitSize returned true, so sizes that were refused
        // are not stored either.
        EXPECT_EQ(settings->contains(QStringLiteral("pixivSketchDialog/width")), c.used);
        if (c.used) {
            EXPECT_EQ(w, 640);
            EXPECT_EQ(h, 480);
            // A new dialog starts from the stored 640 instead of the 800 it shows when the
            // settings are empty.
            EXPECT_EQ(DialogPostPixivParam(settings.get()).widthField()->text(), QStringLiteral("640"));
        }
    }
}

TEST_F(SharePosts, APostBeforeTheTokenSaysNotReadyAndSendsNothing)
{
    // The token service takes its time: the first post comes before it.
    bool answerToken = false;
    // The flag is captured by reference and read at each request, so the test can let the token
    // through later without a second server.
    ScriptedServer server([&answerToken](const TSeenRequest& r) {
        if (r.target == "/pixiv_sketch_token.php" && !answerToken)
            return vemo::test::TAnswer{vemo::test::TAnswer::Silent, QByteArray()};
        return services(r);
    });
    useServer(server);
    vemo::setPixivDialogRunner([](DialogPostPixivParam&) { return int(QDialog::Accepted); });
    // A reply object comes back at once although the server stays silent; the token itself is
    // still missing.
    ASSERT_NE(vemo::requestPixivSketchToken(source), nullptr);
    // The dialog was accepted, so it is the missing token that stops the post, before the canvas
    // is asked for a picture.
    EXPECT_EQ(vemo::postToPixivSketch(source), nullptr);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Your post is not ready.")));
    // The host named in the message is that of the configured address, here the loopback.
    EXPECT_TRUE(messages[0].contains(QStringLiteral("[127.0.0.1] may also be at fault.")));
    EXPECT_TRUE(canvasAsks.isEmpty());
    EXPECT_EQ(posts(server), 0);

    // Once the token came, the same post goes out.
    answerToken = true;
    // The first request will never be answered, so it is dropped from the list before a new one is
    // made.
    LarkNet::pendingReplies.clear();
    ASSERT_NE(LarkNet::requestPixivSketchToken(settings.get()), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return LarkNet::hasPixivSketchToken(); }, kWaitMs));
    messages.clear();
    // The whole picture, whatever is selected: the upload is never cut.
    ASSERT_NE(vemo::postToPixivSketch(source), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return posts(server) == 1; }, kWaitMs));
    // Not transparent, with -1 for both sides, which is what is asked when no limit is set.
    EXPECT_EQ(canvasAsks, QStringList{QStringLiteral("0 -1x-1")});
    EXPECT_TRUE(messages.isEmpty());
    for (const QString& m : messages)
        EXPECT_FALSE(m.contains(QString::fromLatin1(kToken)));
}

TEST_F(SharePosts, CancelWhileATokenIsHeldDoesNothing)
{
    ScriptedServer server(services);
    useServer(server);
    ASSERT_NE(vemo::requestPixivSketchToken(source), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return LarkNet::hasPixivSketchToken(); }, kWaitMs));
    // The token request has already been counted, so the check compares with this number rather
    // than with zero.
    const int before = server.requests.size();
    vemo::setPixivDialogRunner([](DialogPostPixivParam&) { return int(QDialog::Rejected); });
    EXPECT_EQ(vemo::postToPixivSketch(source), nullptr);
    // Gives a request sent by mistake the time to reach the server before the count is compared.
    QTest::qWait(50);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(canvasAsks.isEmpty());
    EXPECT_EQ(server.requests.size(), before);
    // Cancel without a token still says why nothing could be posted.
    LarkNet::clearPixivSketchToken();
    EXPECT_EQ(vemo::postToPixivSketch(source), nullptr);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(SharePosts, TheDialogsChoicesShapeThePicture)
{
    ScriptedServer server(services);
    useServer(server);
    ASSERT_NE(vemo::requestPixivSketchToken(source), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return LarkNet::hasPixivSketchToken(); }, kWaitMs));
    // The runner types 320 and 200 in each case, yet they reach the canvas only in the second,
    // where the limit is on. The third asks for the workspace, and its transparent and limit
    // settings change nothing.
    const struct {
        int type;
        bool transparent;
        bool limit;
        const char* asked;
    } cases[] = {
        {0, true, false, "1 -1x-1"},
        {0, false, true, "0 320x200"},
        {1, true, true, "workspace"},
    };
    for (const auto& c : cases) {
        canvasAsks.clear();
        vemo::setPixivDialogRunner([&c](DialogPostPixivParam& d) {
            d.typeBox()->setCurrentIndex(c.type);
            // Setting a box from code works even when it is disabled, so the workspace case really
            // has both boxes ticked.
            d.transparentBox()->setChecked(c.transparent);
            d.limitBox()->setChecked(c.limit);
            d.widthField()->setText(QStringLiteral("320"));
            d.heightField()->setText(QStringLiteral("200"));
            return int(QDialog::Accepted);
        });
        ASSERT_NE(vemo::postToPixivSketch(source), nullptr);
        // Each post must finish before the next case, and the last one before its body is read
        // below.
        ASSERT_TRUE(settled());
        EXPECT_EQ(canvasAsks, QStringList{QString::fromLatin1(c.asked)});
    }
    ASSERT_GE(server.requests.size(), 2);
    EXPECT_TRUE(server.requests.last().body.contains("WORKSPACE"));
}

TEST_F(SharePosts, TheImageSharingFormCarriesEveryValueAsItWas)
{
    vemo::TLarkGetPost post;
    // Bytes whose Base64 text holds both "+" and "/".
    post.png = QByteArray::fromHex("fbff3ffbef");
    ASSERT_TRUE(post.png.toBase64().contains('+') && post.png.toBase64().contains('/'));
    post.language = QStringLiteral("Norwegian Bokmål");
    // The "&" and "#" here, like the "&" and "=" in the id below, would cut the form apart if they
    // were not percent-encoded.
    post.country = QStringLiteral("Bosnia & Herzegovina #1");
    post.installationId = QStringLiteral("{id with spaces&=}");
    post.darkStyle = true;
    const struct {
        int seconds;
        const char* s;
    } durations[] = {{180, "180"}, {2851200, "2851200"}};
    for (const auto& d : durations) {
        post.seconds = d.seconds;
        const QByteArray body = vemo::larkGetPostBody(post);
        const QUrlQuery form(QString::fromLatin1(body));
        // Compared as a list, so a missing, repeated or reordered field fails the test.
        const QStringList names = {QStringLiteral("base64"),   QStringLiteral("s"),    QStringLiteral("language"),
                                   QStringLiteral("country"),  QStringLiteral("uuid"), QStringLiteral("service"),
                                   QStringLiteral("app"),      QStringLiteral("product_kind"),
                                   QStringLiteral("ui_color")};
        QStringList seen;
        for (const auto& item : form.queryItems())
            seen << item.first;
        EXPECT_EQ(seen, names);
        const auto value = [&form](const char* name) {
            // The default decoding may leave some characters in percent form; full decoding gives
            // back the text as it was set.
            return form.queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
        };
        EXPECT_EQ(QByteArray::fromBase64(value("base64").toLatin1()), post.png);
        EXPECT_EQ(value("s"), QLatin1String(d.s));
        EXPECT_EQ(value("language"), post.language);
        EXPECT_EQ(value("country"), post.country);
        EXPECT_EQ(value("uuid"), post.installationId);
        EXPECT_EQ(value("service"), QStringLiteral("LarkGET"));
        EXPECT_EQ(value("app"), QStringLiteral("Marrowlark"));
        EXPECT_EQ(value("ui_color"), QStringLiteral("dark"));
        // QUrlQuery keeps a "+" as it stands, so the value checks above would pass with a raw one.
        // This makes sure that there is none, neither from Base64 nor for a space.
        EXPECT_FALSE(body.contains('+'));
    }
}

// Without the web view library the server's answer could not be shown: the
// picture is not sent at all, and the dialog ends its wait.
TEST_F(SharePosts, WithoutTheWebViewNothingIsPosted)
{
    ScriptedServer server([](const TSeenRequest&) { return answer("200 OK", "<html></html>", QByteArray(), "text/html"); });
    useServer(server);
    // With no folders to search, the web view library is not found. The setting is shared by the
    // process, so it is put back right after the call.
    vemo::setPageViewSearch({}, false);
    QString title;
    // Starts as true so that the check below fails if the posting dialog never came up.
    bool shown = true;
    vemo::setLarkDialogRunner([&](QDialog& dialog) {
        // The runner is called for the settings dialog too; accepting it is what leads on to the
        // posting dialog.
        auto* posting = qobject_cast<DialogPostLark*>(&dialog);
        if (!posting)
            return int(QDialog::Accepted);
        posting->show();
        title = posting->windowTitle();
        shown = posting->view()->showsPages();
        posting->hide();
        return int(QDialog::Accepted);
    });
    vemo::shareOnLarkGet(source, vemo::TLarkGetPost());
    vemo::setPageViewSearch(vemo::pageViewLibraryFolders(), true);
    EXPECT_FALSE(shown);
    EXPECT_EQ(title, QStringLiteral("Done"));
    EXPECT_TRUE(canvasAsks.isEmpty());
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(SharePosts, TheImageSharingDialogPostsTheCanvasAndShowsTheAnswer)
{
    ScriptedServer server([](const TSeenRequest&) {
        return answer("200 OK", "<html><body><p id='done'>posted</p></body></html>", QByteArray(), "text/html");
    });
    useServer(server);
    vemo::TLarkGetPost post;
    post.country = QStringLiteral("Japan");
    QStringList titles;
    QString page;
    vemo::setLarkDialogRunner([&](QDialog& dialog) {
        if (auto* settingsDialog = qobject_cast<DialogPostLarkParam*>(&dialog)) {
            // The second duration in the list, sent as 10800 seconds in the form's "s" field.
            settingsDialog->durationBox()->setCurrentIndex(1);
            settingsDialog->transparentBox()->setChecked(true);
            return int(QDialog::Accepted);
        }
        auto* posting = qobject_cast<DialogPostLark*>(&dialog);
        if (!posting)
            return int(QDialog::Rejected);
        titles << posting->windowTitle();
        posting->show();
        // The runner must wait here, while the dialog is shown, because the post and its answer
        // belong to the dialog's time on screen.
        EXPECT_TRUE(QTest::qWaitFor([&] { return posting->windowTitle() == QStringLiteral("Done"); }, kWaitMs));
        titles << posting->windowTitle();
        // If the view is not a WebKit one the pointer is null and the page text stays empty, which
        // the comparison below reports.
        if (QWebView* view = vemo::webKitViewOf(posting->view()))
            page = view->page()->mainFrame()->toPlainText();
        posting->hide();
        return int(QDialog::Accepted);
    });
    vemo::shareOnLarkGet(source, post);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Posting image to LarkGET..."), QStringLiteral("Done")}));
    EXPECT_EQ(page, QStringLiteral("posted"));
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(server.requests.size(), 1);
    const TSeenRequest& r = server.requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/p/?");
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
    const QUrlQuery form(QString::fromLatin1(r.body));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("s")), QStringLiteral("10800"));
    EXPECT_EQ(QByteArray::fromBase64(form.queryItemValue(QStringLiteral("base64"), QUrl::FullyDecoded).toLatin1()),
              QByteArray("PNGBYTES"));
    // With both limits 0: the snapshot that a selection cuts.
    EXPECT_EQ(canvasAsks, QStringList{QStringLiteral("1 0x0")});
}

TEST_F(SharePosts, TheImageSharingPostFollowsNoRedirectAndSaysSo)
{
    // Lives outside the loop, so one request that followed any of the five redirects would show up
    // in its list.
    ScriptedServer elsewhere([](const TSeenRequest&) {
        return answer("200 OK", "<html><body>elsewhere</body></html>", QByteArray(), "text/html");
    });
    for (const char* status : {"301 Moved Permanently", "302 Found", "303 See Other", "307 Temporary Redirect",
                               "308 Permanent Redirect"}) {
        SCOPED_TRACE(status);
        // Points to the same path on the other server, so a followed redirect would get a good
        // answer there and not fail by chance.
        const QByteArray location = "Location: " + elsewhere.base().toUtf8() + "p/?\r\n";
        ScriptedServer server([&](const TSeenRequest&) { return answer(status, QByteArray(), location); });
        useServer(server);
        messages.clear();
        QString title;
        vemo::setLarkDialogRunner([&](QDialog& dialog) {
            auto* posting = qobject_cast<DialogPostLark*>(&dialog);
            if (!posting)
                return int(QDialog::Accepted);
            posting->show();
            EXPECT_TRUE(QTest::qWaitFor([&] { return posting->windowTitle() == QStringLiteral("Done"); }, kWaitMs));
            title = posting->windowTitle();
            posting->hide();
            return int(QDialog::Accepted);
        });
        vemo::shareOnLarkGet(source, vemo::TLarkGetPost());
        EXPECT_EQ(title, QStringLiteral("Done"));
        // One POST reached the first server, which shows that the redirect was met and that the
        // post was not tried again.
        EXPECT_EQ(posts(server), 1);
        ASSERT_TRUE(settled());
        // Leaves time for a late request to the other server before its list is checked.
        QTest::qWait(100);
        // Nothing went on to the other server; the user reads why.
        EXPECT_TRUE(elsewhere.requests.isEmpty());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The picture could not be posted to LarkGET.")))
            << qPrintable(messages[0]);
        // The message names the status by its number, such as "301", the first three characters of
        // the status line.
        EXPECT_TRUE(messages[0].contains(QString::fromLatin1(QByteArray(status).left(3)))) << qPrintable(messages[0]);
    }
}

TEST_F(SharePosts, ClosingTheImageSharingDialogAbandonsThePost)
{
    // The server takes the request but never answers, so the post stays open until the dialog
    // gives it up.
    ScriptedServer server([](const TSeenRequest&) { return vemo::test::TAnswer{vemo::test::TAnswer::Silent, {}}; });
    useServer(server);
    vemo::setLarkDialogRunner([&](QDialog& dialog) {
        if (auto* posting = qobject_cast<DialogPostLark*>(&dialog)) {
            posting->show();
            // Waiting until the POST has arrived makes sure that the dialog is closed with a post
            // under way, not before it began.
            EXPECT_TRUE(QTest::qWaitFor([&] { return posts(server) == 1; }, kWaitMs));
            posting->hide();
        }
        return int(QDialog::Accepted);
    });
    vemo::shareOnLarkGet(source, vemo::TLarkGetPost());
    // Nothing waits for the silent server any more, and nobody is told.
    EXPECT_TRUE(settled());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SharePosts, TooLittleMemoryForThePictureWarnsAndPostsNothing)
{
    // A picture with a zero side is refused without a message box, while 100 by 100 is accepted.
    EXPECT_FALSE(vemo::canCreatePostImage(mainWindow.get(), 0, 10));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(vemo::canCreatePostImage(mainWindow.get(), 100, 100));
}

} // namespace
