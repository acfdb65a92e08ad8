// The page view's library is found only where the program looks, and a
// dialog without it shows why in the page's place.
#include "support/unity_id.h"
#include "web/page_view.h"
#include "support/offscreen_application.h"
#include "web/dialog_staff.h"
#include "web/dialog_store.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <dlfcn.h>
#include <zlib.h>

#include <memory>

namespace MARROWLARK_UNITY_ID {
namespace {

// The file a loaded function comes from.
QString libraryOf(const void* function)
{
    Dl_info info = {};
    return ::dladdr(function, &info) && info.dli_fname ? QString::fromLocal8Bit(info.dli_fname) : QString();
}

class PageViewLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        vemo::test::offscreenApplication();
        ASSERT_TRUE(m_dir.isValid());
        // The library this binary was linked with, as the program finds it.
        m_real = libraryOf(::dlsym(RTLD_DEFAULT, vemo::kPageViewFactoryName));
        ASSERT_TRUE(m_real.endsWith(QLatin1String(vemo::kPageViewLibraryName))) << qPrintable(m_real);
    }
    void TearDown() override
    {
        vemo::setPageViewSearch(vemo::pageViewLibraryFolders(), true);
        vemo::setPageViewMissingText({});
    }
    // A folder holding a file of the library's name made of contents.
    QString folderWith(const char* name, const QByteArray& contents)
    {
        const QString folder = m_dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QDir().mkpath(folder));
        QFile file(QDir(folder).filePath(QLatin1String(vemo::kPageViewLibraryName)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return folder;
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    QString m_real;
};

TEST_F(PageViewLibrary, IsFoundOnlyInTheGivenFoldersAndMustHoldTheEntry)
{
    const QString empty = m_dir.filePath(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(empty));
    const QString junk = folderWith("junk", QByteArray("\x7f" "ELF but not really", 20));
    // A real shared library that is not ours: it loads, the entry is missing.
    const QString other = folderWith("other", bytesOf(libraryOf(reinterpret_cast<const void*>(&zlibVersion))));
    const QString real = QFileInfo(m_real).absolutePath();
    const struct {
        const char* what;
        QStringList folders;
        bool found;
        const char* failure; // part of the reason
    } cases[] = {
        {"no folder", {}, false, "is in none of"},
        {"an empty folder", {empty}, false, "is in none of"},
        {"a relative folder", {QDir::current().relativeFilePath(real)}, false, "is in none of"},
        {"a damaged file", {junk}, false, "libmarrowlark_webview.so"},
        {"another library", {other}, false, "marrowlark_create_page_view"},
        {"the library after an empty folder", {empty, real}, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString failure;
        const vemo::TPageViewFactory factory = vemo::loadPageViewFactory(c.folders, false, &failure);
        EXPECT_EQ(factory != nullptr, c.found);
        if (!c.found) {
            EXPECT_TRUE(failure.contains(QLatin1String(c.failure))) << qPrintable(failure);
        }
    }
    // One already in the process is taken without a search; it makes views
    // only for a caller of its own interface version.
    const vemo::TPageViewFactory factory = vemo::loadPageViewFactory({}, true, nullptr);
    ASSERT_NE(factory, nullptr);
    vemo::TPageViewSetup setup;
    setup.network = new QNetworkAccessManager;
    EXPECT_EQ(factory(vemo::kPageViewAbi + 1, &setup), nullptr);
    std::unique_ptr<vemo::PageView> view(factory(vemo::kPageViewAbi, &setup));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->showsPages());
}

TEST_F(PageViewLibrary, WithoutItTheDialogsShowWhyInThePagesPlace)
{
    vemo::setPageViewSearch({folderWith("junk", "not a library")}, false);
    vemo::setPageViewMissingText([](const QString& reason) { return QStringLiteral("No web view: ") + reason; });
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("Config.ini")), QSettings::IniFormat);

    DialogStaff staff;
    staff.setup(&settings, QStringLiteral("Staff"));
    ASSERT_NE(staff.view(), nullptr);
    EXPECT_FALSE(staff.view()->showsPages());
    auto* label = qobject_cast<QLabel*>(staff.view()->widget());
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("No web view: "))) << qPrintable(label->text());
    EXPECT_GT(label->text().size(), QStringLiteral("No web view: ").size()) << "the reason is missing";
    staff.resize(staff.sizeHint());
    staff.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&staff));
    staff.onLink(QUrl(QStringLiteral("file:///bin/sh")));

    // The store's page has a process of its own: a host that cannot start
    // leaves the reason in the page's place, and nothing breaks.
    vemo::setPageHostProgram(m_dir.filePath(QStringLiteral("none/marrowlark_page_host")));
    int asked = 0;
    DialogStore store;
    store.setup(&settings, vemo::TStoreClient(), QStringLiteral("Store"), [&asked](int) { ++asked; });
    vemo::setPageHostProgram(QString());
    EXPECT_EQ(store.host(), nullptr);
    EXPECT_TRUE(store.pageMessage().startsWith(QStringLiteral("The store's page cannot be shown."))) << qPrintable(store.pageMessage());
    store.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 0);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
