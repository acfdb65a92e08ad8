// Brush > Add a Brush from the Brush Store... and the Help menu's hidden
// rows: a brush the store sends joins the brush list after the current one
// under the name the server gives, a damaged file is reported and adds
// nothing, a carried script waits for the user's yes; the debug dialog and
// the free-edition switch are wired but never shown.
#include "brush_dock_fixture.h"

#include "support/canned_http_server.h"
#include "support/unity_id.h"
#include "ui/commands/brush_store_commands.h"
#include "ui/commands/help_commands.h"
#include "ui/dialogs/debug/dialog_debug2.h"
#include "web/store_download.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtGui/QDesktopServices>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QPushButton>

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
        if (!downloads.start(url))
            return false;
        return finished.wait(20000) && finished.last().at(0).toBool();
    }

    static QByteArray named(const char* file)
    {
        return QByteArray("Content-Disposition: attachment; filename=\"") + file + "\"\r\n";
    }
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

TEST_F(BrushStoreRows, TheHiddenHelpRowsAreWiredAndStayHidden)
{
    window->menuRefresh("onHelpMenu")();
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
