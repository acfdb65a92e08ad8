// The announcement page at start: its signed form as the server reads it,
// a fresh signature per request, the credit that opens the server's site
// and the page's links, which go to the browser only.
#include "web/dialog_ad.h"
#include "support/offscreen_application.h"
#include "support/scripted_http_server.h"
#include "web/page_view.h"
#include "web/webview/webkit_page_view.h"

#include <gtest/gtest.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <QtGui/QDesktopServices>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWebKit/QWebElement>
#include <QtWebKitWidgets/QWebFrame>
#include <QtWebKitWidgets/QWebPage>
#include <QtWebKitWidgets/QWebView>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>

#include <memory>

namespace {

using vemo::test::answer;
using vemo::test::ScriptedServer;
using vemo::test::TSeenRequest;

// An upper limit only: qWaitFor runs the event loop and returns as soon as its condition holds, so
// a passing run does not wait this long.
constexpr int kAdWaitMs = 60000;
const QByteArray kAdKey = "abcdefghijkl";

class AdBrowserCatcher : public QObject {
    Q_OBJECT
public:
    QStringList opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url.toString()); }
};

// A form body read back as a server's standard form decoding reads it.
QList<QPair<QString, QString>> adFormFields(const QByteArray& body)
{
    // A list and not a map, so that the order of the fields and any repeated name stay visible to
    // the tests.
    QList<QPair<QString, QString>> fields;
    // Splitting comes before decoding, since an escaped & inside a value must not end the field.
    for (const QByteArray& item : body.split('&')) {
        const int eq = item.indexOf('=');
        QByteArray value = item.mid(eq + 1);
        // Plus signs turn into blanks before the percent decoding. The other way round, a real
        // plus sent as %2B would first become + and then a blank, and c+d would read as "c d".
        value.replace('+', ' ');
        fields.append({QString::fromLatin1(item.left(eq)), QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return fields;
}

QString adField(const QList<QPair<QString, QString>>& fields, const char* name)
{
    for (const auto& f : fields)
        if (f.first == QLatin1String(name))
            return f.second;
    // A missing field reads like an empty one; the test of the field names is what tells them
    // apart.
    return QString();
}

TEST(AnnouncementBody, CarriesTheClientAndAFreshSignature)
{
    const vemo::TAnnouncementClient german{QStringLiteral("German"), QStringLiteral("Germany"),
                                           QStringLiteral("{11111111-2222-3333-4444-555555555555}")};
    // Both bodies come from the same client and key, so whatever differs between them was made for
    // the single request.
    const auto first = adFormFields(vemo::announcementBody(german, kAdKey));
    const auto second = adFormFields(vemo::announcementBody(german, kAdKey));
    QStringList names;
    for (const auto& f : first)
        names << f.first;
    // The whole list is compared, so a field added, dropped, repeated or moved fails here.
    EXPECT_EQ(names, (QStringList{"language", "country", "revision", "version", "os", "osver", "uuid", "random", "h"}));
    EXPECT_EQ(adField(first, "language"), QStringLiteral("German"));
    EXPECT_EQ(adField(first, "country"), QStringLiteral("Germany"));
    EXPECT_EQ(adField(first, "uuid"), german.installationId);
    EXPECT_EQ(adField(first, "os"), QStringLiteral("linux"));
    for (const auto* fields : {&first, &second}) {
        const QString random = adField(*fields, "random");
        // A UUID in braces: 32 digits, 4 hyphens and 2 braces make 38 characters.
        EXPECT_EQ(random.size(), 38);
        EXPECT_FALSE(QUuid::fromString(random).isNull()) << random.toStdString();
        // The signature is worked out again from the body's own random value: MD5 over its text,
        // braces included, with the key directly behind it, written as lower-case hex.
        EXPECT_EQ(adField(*fields, "h"),
                  QString::fromLatin1(QCryptographicHash::hash(random.toLatin1() + kAdKey, QCryptographicHash::Md5).toHex()));
    }
    // Two requests: two signatures, one installation.
    EXPECT_NE(adField(first, "random"), adField(second, "random"));
    EXPECT_NE(adField(first, "h"), adField(second, "h"));
    EXPECT_EQ(adField(first, "uuid"), adField(second, "uuid"));
    // A country with a blank and an id with form characters arrive whole.
    const auto spaced = adFormFields(vemo::announcementBody(
        {QStringLiteral("English"), QStringLiteral("United States"), QStringLiteral("{a&b=c+d}")}, kAdKey));
    // Sent unescaped, the & in the id would end the field at "{a" and the plus would arrive as a
    // blank.
    EXPECT_EQ(adField(spaced, "country"), QStringLiteral("United States"));
    EXPECT_EQ(adField(spaced, "uuid"), QStringLiteral("{a&b=c+d}"));
}

class AnnouncementDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        vemo::test::offscreenApplication();
        ASSERT_TRUE(m_dir.isValid());
        // An INI file in the temporary directory keeps the test away from the user's own settings.
        settings = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("Config.ini")), QSettings::IniFormat);
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &browser, "open");
    }
    // The handlers are registered for the whole process and point at this fixture's browser
    // member, so they have to go before the fixture is destroyed.
    void TearDown() override
    {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    // Declared before the settings and so destroyed after them: QSettings writes pending changes
    // when it is destroyed and still finds its directory.
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> settings;
    AdBrowserCatcher browser;
};

TEST_F(AnnouncementDialog, WithoutAServerOrAKeyNothingIsShown)
{
    const vemo::TAnnouncementClient client{QStringLiteral("English"), QStringLiteral("United States"),
                                           QStringLiteral("{id}")};
    // The key is the build's until the settings name one, and an empty one
    // set is no key even in a build that names one.
    EXPECT_EQ(vemo::announcementKey(settings.get()), vemo::builtInAnnouncementKey());
    {
        // No server address is set yet, and that alone must make setup() refuse, whatever key the
        // build has.
        DialogAd dialog;
        EXPECT_FALSE(dialog.setup(settings.get(), client));
    }
    settings->setValue(QStringLiteral("web/serviceBaseUrl"), QStringLiteral("http://127.0.0.1:9/"));
    settings->setValue(QStringLiteral("web/announcementKey"), QString());
    {
        // Now there is an address, but the key is set and empty. It must not fall back to the
        // built-in key, or setup() would go ahead.
        DialogAd dialog;
        EXPECT_FALSE(dialog.setup(settings.get(), client));
    }
    // A key in the settings takes the place of the build's.
    settings->setValue(QStringLiteral("web/announcementKey"), QStringLiteral("mnopqrstuvwx"));
    EXPECT_EQ(vemo::announcementKey(settings.get()), QByteArray("mnopqrstuvwx"));
    // The opposite half: a usable key without an address is refused as well.
    settings->remove(QStringLiteral("web/serviceBaseUrl"));
    settings->setValue(QStringLiteral("web/announcementKey"), QString::fromLatin1(kAdKey));
    DialogAd dialog;
    EXPECT_FALSE(dialog.setup(settings.get(), client));
}

TEST_F(AnnouncementDialog, PostsTheSignedFormAndSendsEveryLinkOutside)
{
    // Every request gets the same small page with one link, and the server keeps what it received
    // in its requests list for the checks below.
    ScriptedServer server([](const TSeenRequest&) {
        return answer("200 OK", "<html><body><a id='news' href='https://example.test/news'>News</a></body></html>",
                      QByteArray(), "text/html");
    });
    // The address is known only once the server exists, so the settings are written after it and
    // before setup() reads them.
    settings->setValue(QStringLiteral("web/serviceBaseUrl"), server.base());
    settings->setValue(QStringLiteral("web/announcementKey"), QString::fromLatin1(kAdKey));
    DialogAd dialog;
    ASSERT_TRUE(dialog.setup(settings.get(), {QStringLiteral("German"), QStringLiteral("Germany"),
                                              QStringLiteral("{id}")}));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Marrowlark"));
    QWebView* view = vemo::webKitViewOf(dialog.view());
    ASSERT_NE(view, nullptr);
    // With this policy QWebPage reports a clicked link by a signal and does not load it, which
    // leaves the dialog to decide where it goes.
    EXPECT_EQ(view->page()->linkDelegationPolicy(), QWebPage::DelegateAllLinks);
    // The spy is attached before the wait below runs the event loop, so even a quick load is
    // counted.
    QSignalSpy loaded(view, &QWebView::loadFinished);
    dialog.resize(dialog.sizeHint());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.count() > 0; }, kAdWaitMs)) << "the page's load";
    // Exactly one: showing the dialog must not post the form twice. It is an ASSERT because the
    // first entry is read next.
    ASSERT_EQ(server.requests.size(), 1);
    const TSeenRequest& post = server.requests[0];
    EXPECT_EQ(post.method + ' ' + post.target, QByteArray("POST /a2/?"));
    EXPECT_EQ(post.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    const auto fields = adFormFields(post.body);
    EXPECT_EQ(adField(fields, "language"), QStringLiteral("German"));
    // The random value cannot be known beforehand, so the expected signature is built from the one
    // that was posted.
    EXPECT_EQ(adField(fields, "h"), QString::fromLatin1(QCryptographicHash::hash(
                                      adField(fields, "random").toLatin1() + kAdKey, QCryptographicHash::Md5)
                                      .toHex()));

    // The credit names the server and opens it; the OK button beside it does not.
    ASSERT_NE(dialog.label(), nullptr);
    EXPECT_EQ(dialog.label()->text(), QStringLiteral("Ads by ") + server.base());
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    // The press goes to the button box itself, near its corner, and not to a button in it. Qt
    // hands a mouse event that a widget does not take to its parent, so the dialog may see this
    // one and must not mistake it for a click on the credit.
    QTest::mousePress(buttons, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseRelease(buttons, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_TRUE(browser.opened.isEmpty());
    QTest::mouseClick(dialog.label(), Qt::LeftButton);
    EXPECT_EQ(browser.opened, QStringList{server.base()});

    // A link of the page goes to the browser; the page stays.
    browser.opened.clear();
    const QWebElement link = view->page()->mainFrame()->findFirstElement(QStringLiteral("a#news"));
    // A null element has an empty geometry, and the click below would land in the view's corner
    // instead of on the link.
    ASSERT_FALSE(link.isNull());
    const QUrl before = view->url();
    // The element's geometry is in page coordinates, which match the view's as long as the page is
    // not scrolled.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, link.geometry().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser.opened.isEmpty(); }, kAdWaitMs)) << "the link's opening";
    EXPECT_EQ(browser.opened, QStringList{QStringLiteral("https://example.test/news")});
    EXPECT_EQ(view->url(), before);
    // Still the one request from the start: following the link did not post the form again.
    EXPECT_EQ(server.requests.size(), 1);
}

} // namespace

#include "dialog_ad_test.moc"
