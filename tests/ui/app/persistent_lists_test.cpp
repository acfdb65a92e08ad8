// The recent-file and recent-folder lists: newest first, each path once, at
// most eight; kept across a restart; an entry that is gone is reported and
// taken off when chosen. The brush-size and colour-history files: kept in
// order, read up to the first gap, and hostile values left out.
#include "app_test_support.h"

#include "ui/actions/action_registry.h"
#include "ui/app/app_state.h"
#include "ui/app/persistent_lists.h"
#include "ui/app/settings_io.h"
#include "ui/commands/document_windows.h"
#include "ui/mainwindow/main_window.h"
#include "ui/texts/message_box.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtWidgets/QAction>

namespace {

using vemo::TRecentPick;

TEST(RecentLists, NewestFirstOnceAndAtMostEight)
{
    QStringList list;
    for (int i = 0; i < 10; ++i)
        vemo::addRecentPath(list, QStringLiteral("/p/%1.kvp").arg(i));
    ASSERT_EQ(list.size(), vemo::kRecentListLength);
    EXPECT_EQ(list.first(), "/p/9.kvp");
    EXPECT_EQ(list.last(), "/p/2.kvp");

    // The same file again, however it is spelled, moves to the head.
    vemo::addRecentPath(list, QStringLiteral("/p/x/../5.kvp"));
    vemo::addRecentPath(list, QStringLiteral("/p/7.kvp"));
    EXPECT_EQ(list.size(), vemo::kRecentListLength);
    EXPECT_EQ(list.mid(0, 3), (QStringList{"/p/7.kvp", "/p/5.kvp", "/p/9.kvp"}));
    EXPECT_EQ(list.count("/p/5.kvp"), 1);
    EXPECT_EQ(list.count("/p/7.kvp"), 1);

    vemo::addRecentPath(list, QString());
    EXPECT_EQ(list.first(), "/p/7.kvp");
}

TEST(RecentLists, AFileBringsItsFolder)
{
    vemo::TStoredSettings stored;
    vemo::addRecentFile(stored, QStringLiteral("/pictures/a.kvp"));
    vemo::addRecentFile(stored, QStringLiteral("/pictures/b.png"));
    vemo::addRecentFile(stored, QStringLiteral("/sketches/c.kvp"));
    EXPECT_EQ(stored.recentFiles, (QStringList{"/sketches/c.kvp", "/pictures/b.png", "/pictures/a.kvp"}));
    EXPECT_EQ(stored.recentFolders, (QStringList{"/sketches", "/pictures"}));
}

TEST(RecentLists, AGoneEntryLeavesTheListWhenPicked)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.kvp"));
    QFile(kept).open(QIODevice::WriteOnly);
    QStringList list{dir.filePath(QStringLiteral("gone.kvp")), kept};
    QString path;
    EXPECT_EQ(vemo::pickRecentEntry(list, 2, path), TRecentPick::kNone);
    EXPECT_EQ(vemo::pickRecentEntry(list, -1, path), TRecentPick::kNone);
    EXPECT_EQ(vemo::pickRecentEntry(list, 0, path), TRecentPick::kMissing);
    EXPECT_EQ(path, dir.filePath(QStringLiteral("gone.kvp")));
    EXPECT_EQ(list, QStringList{kept});
    EXPECT_EQ(vemo::pickRecentEntry(list, 0, path), TRecentPick::kFound);
    EXPECT_EQ(path, kept);
    EXPECT_EQ(list, QStringList{kept});
}

class RecentFilesWindow : public apptest::XdgFoldersTest {};

TEST_F(RecentFilesWindow, AnOpenedFileIsOfferedAfterARestartAndAGoneOneIsReported)
{
    ASSERT_TRUE(QDir().mkpath(dataFolder()));
    const QString picture = root() + QStringLiteral("/picture.png");
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    vemo::TStoredSettings& stored = AppState::instance()->storedSettings();
    const vemo::TStoredSettings before = stored;
    // Warnings are collected; a question on closing is answered No.
    QStringList messages;
    const auto previous = vemo::setMessageBoxHook(
        [&messages](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
            if (icon == QMessageBox::Warning)
                messages << text;
            return buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
        });
    {
        MainWindow window;
        stored.recentFiles.clear();
        stored.recentFolders.clear();
        ASSERT_TRUE(DocumentWindows::instance()->openFile(picture, true));
        ASSERT_TRUE(DocumentWindows::instance()->openFile(picture, true));
        window.show();
        window.close();
    }
    stored.recentFiles.clear();
    stored.recentFolders.clear();
    messages.clear();
    {
        MainWindow window;
        EXPECT_EQ(stored.recentFiles, QStringList{picture});
        EXPECT_EQ(stored.recentFolders, QStringList{root()});
        QAction* row = window.actionRegistry()->action(QStringLiteral("action_File0"));
        ASSERT_TRUE(row);
        QMetaObject::invokeMethod(&window, "onFileMenu");
        EXPECT_EQ(row->text(), picture);
        EXPECT_TRUE(row->isVisible());

        ASSERT_TRUE(QFile::remove(picture));
        row->trigger();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("File does not exist"))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(picture));
        EXPECT_TRUE(stored.recentFiles.isEmpty());
        EXPECT_TRUE(DocumentWindows::instance()->canvasWindows().isEmpty());
        QMetaObject::invokeMethod(&window, "onFileMenu");
        EXPECT_FALSE(row->isVisible());
        window.show();
        window.close();
    }
    vemo::setMessageBoxHook(previous);
    stored = before;
}

QString writeIni(const QTemporaryDir& dir, const char* name, const QByteArray& text)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

TEST(BrushSizeFile, SizesComeBackInOrderAndReadingStopsAtTheFirstGap)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BrushSize.ini"));
    const std::vector<double> sizes = {0.5, 3, 12.25, 2000};
    ASSERT_TRUE(vemo::saveBrushSizes(path, sizes));
    EXPECT_EQ(vemo::loadBrushSizes(path), sizes);
    // A shorter list leaves nothing of the longer one behind.
    ASSERT_TRUE(vemo::saveBrushSizes(path, {7}));
    EXPECT_EQ(vemo::loadBrushSizes(path), std::vector<double>{7});

    EXPECT_EQ(vemo::loadBrushSizes(writeIni(dir, "gap.ini", "[0]\nsize=1\n[1]\nsize=2\n[3]\nsize=4\n")),
              (std::vector<double>{1, 2}));
    EXPECT_TRUE(vemo::loadBrushSizes(dir.filePath(QStringLiteral("none.ini"))).empty());
    EXPECT_TRUE(vemo::loadBrushSizes(writeIni(dir, "empty.ini", "")).empty());
}

TEST(BrushSizeFile, ValuesNoBrushCanHaveAreLeftOut)
{
    QTemporaryDir dir;
    const QString path = writeIni(dir, "hostile.ini",
                                  "[0]\nsize=5\n[1]\nsize=nan\n[2]\nsize=-3\n[3]\nsize=1e300\n"
                                  "[4]\nsize=words\n[5]\nsize=0\n[6]\nsize=9\n");
    EXPECT_EQ(vemo::loadBrushSizes(path), (std::vector<double>{5, 9}));
}

TEST(ColorHistoryFile, ColoursComeBackOpaqueInOrderAndChannelsStayInRange)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ColorHistory.ini"));
    ASSERT_TRUE(vemo::saveColorHistory(path, {0x80112233u, 0xFFFFFFFFu, 0x00000000u}));
    EXPECT_EQ(vemo::loadColorHistory(path), (std::vector<uint32_t>{0xFF112233u, 0xFFFFFFFFu, 0xFF000000u}));
    ASSERT_TRUE(vemo::saveColorHistory(path, {}));
    EXPECT_TRUE(vemo::loadColorHistory(path).empty());

    const QString odd = writeIni(dir, "odd.ini", "[0]\nr=300\ng=-5\nb=x\n[1]\ng=1\n[2]\nr=1\n");
    EXPECT_EQ(vemo::loadColorHistory(odd), std::vector<uint32_t>{0xFFFF0000u});
}

} // namespace
