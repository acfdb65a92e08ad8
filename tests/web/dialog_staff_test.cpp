/*
 * Drives the staff dialog and its address functions with settings kept in a temporary INI file.
 * The fixture diverts http, https and file addresses given to QDesktopServices into a recording
 * object, so what a click or a direct call sends out is read from that list. One test maps stored
 * server settings to page and base addresses, one loads the page and clicks its link, and one
 * calls the link slot directly.
 */
#include "web/dialog_staff.h"
#include "support/offscreen_application.h"
#include "web/web_service.h"
#include "web/webview/webkit_page_view.h"

#include <gtest/gtest.h>

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QDesktopServices>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWebKit/QWebElement>
#include <QtWebKitWidgets/QWebFrame>
#include <QtWebKitWidgets/QWebPage>
#include <QtWebKitWidgets/QWebView>

#include <memory>

namespace {

// Takes the addresses handed to the system browser, so none leaves the test.
class BrowserCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices finds this by the name "open" and calls it with one QUrl, so it must stay a
    // slot with this signature.
    void open(const QUrl& url) { opened.append(url); }
};

class StaffPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vemo::test::offscreenApplication();
        ASSERT_TRUE(m_dir.isValid());
        m_settings = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("Config.ini")),
                                                 QSettings::IniFormat);
        // The file scheme is caught too, so a local address that got through would be recorded
        // here and not opened on the desktop.
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_browser, "open");
    }
    void TearDown() override
    {
        // The handlers are process-wide and point at m_browser, which dies with the fixture right
        // after this.
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    QTemporaryDir m_dir;
    // Declared after the directory so that it is destroyed first: QSettings may still write its
    // file when it goes.
    std::unique_ptr<QSettings> m_settings;
    BrowserCatcher m_browser;
};

TEST_F(StaffPageTest, AddressFollowsTheServerSetting)
{
    struct Case {
        // Null removes the key, while an empty string is stored as a value; both must lead to the
        // shipped page.
        const char* stored;
        const char* page;
        const char* base;
    };
    const Case cases[] = {
        {nullptr, "qrc:/web/pages/staff.html", "https://marrowlark.invalid/"},
        {"", "qrc:/web/pages/staff.html", "https://marrowlark.invalid/"},
        {"https://example.test/app/", "https://example.test/app/ml_page?kind=staff_pc", "https://example.test/app/"},
        {"http://example.test", "http://example.test/ml_page?kind=staff_pc", "http://example.test/"},
        {"file:///etc/", "qrc:/web/pages/staff.html", "https://marrowlark.invalid/"},
        {"javascript:alert(1)", "qrc:/web/pages/staff.html", "https://marrowlark.invalid/"},
        {"https:///nohost/", "qrc:/web/pages/staff.html", "https://marrowlark.invalid/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        // The rows share one settings object, so the value of the row before has to be overwritten
        // or removed.
        if (c.stored)
            m_settings->setValue(QStringLiteral("web/serviceBaseUrl"), QString::fromUtf8(c.stored));
        else
            m_settings->remove(QStringLiteral("web/serviceBaseUrl"));
        EXPECT_EQ(vemo::staffPageUrl(m_settings.get()).toString(), QString::fromUtf8(c.page));
        EXPECT_EQ(vemo::serviceBaseUrl(m_settings.get()).toString(), QString::fromUtf8(c.base));
    }
    EXPECT_EQ(vemo::staffPageUrl(nullptr).toString(), QStringLiteral("qrc:/web/pages/staff.html"));
}

TEST_F(StaffPageTest, ShowsTheShippedPageAndSendsLinksToTheBrowser)
{
    DialogStaff dialog;
    dialog.setup(m_settings.get(), QStringLiteral("Marrowlark Development Staff"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Marrowlark Development Staff"));
    QWebView* view = vemo::webKitViewOf(dialog.view());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->page()->linkDelegationPolicy(), QWebPage::DelegateAllLinks);

    QSignalSpy loaded(view, &QWebView::loadFinished);
    dialog.resize(dialog.sizeHint());
    dialog.show();
    // The count is looked at first because the load may have ended while the dialog was being
    // shown; wait() alone would then sit waiting for a second signal.
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(60000));
    ASSERT_TRUE(loaded.last().at(0).toBool());
    QWebFrame* frame = view->page()->mainFrame();
    EXPECT_EQ(frame->findFirstElement(QStringLiteral("#heading")).toPlainText(),
              QStringLiteral("Marrowlark Development Staff"));

    const QWebElement link = frame->findFirstElement(QStringLiteral("a#home"));
    ASSERT_FALSE(link.isNull());
    const QUrl before = view->url();
    // A real click goes through the engine's link delegation, which a direct call of onLink()
    // would skip. The element's geometry is in frame coordinates, which fit the view while the
    // page is not scrolled.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, link.geometry().center());
    QCoreApplication::processEvents();
    ASSERT_EQ(m_browser.opened.size(), 1);
    EXPECT_EQ(m_browser.opened.first(), QUrl(QStringLiteral("https://marrowlark.invalid/")));
    EXPECT_EQ(view->url(), before);
}

TEST_F(StaffPageTest, OnlyWebAddressesReachTheBrowser)
{
    DialogStaff dialog;
    dialog.setup(m_settings.get(), QStringLiteral("Marrowlark Development Staff"));
    // The file scheme has a handler in the fixture, so an address passed on here would show up in
    // the list.
    dialog.onLink(QUrl(QStringLiteral("file:///bin/sh")));
    dialog.onLink(QUrl(QStringLiteral("qrc:/web/pages/staff.html")));
    EXPECT_TRUE(m_browser.opened.isEmpty());
    dialog.onLink(QUrl(QStringLiteral("http://example.test/a")));
    EXPECT_EQ(m_browser.opened, QList<QUrl>{QUrl(QStringLiteral("http://example.test/a"))});
}

} // namespace

#include "dialog_staff_test.moc"
