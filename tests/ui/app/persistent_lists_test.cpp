// The recent-file and recent-folder lists: newest first, each path once, at
// most eight; kept across a restart; an entry that is gone is reported and
// taken off when chosen.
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
    // Ten paths go in, 0 to 9, each at the head. Eight stay, so 0 and 1 drop off the end and the
    // list runs from 9 down to 2.
    ASSERT_EQ(list.size(), vemo::kRecentListLength);
    EXPECT_EQ(list.first(), "/p/9.kvp");
    EXPECT_EQ(list.last(), "/p/2.kvp");

    // The same file again, however it is spelled, moves to the head.
    vemo::addRecentPath(list, QStringLiteral("/p/x/../5.kvp"));
    // Before this call the list is 5, 9, 8, 7, 6, 4, 3, 2; moving 7 to the head gives 7, 5, 9, 8,
    // 6, 4, 3, 2. Nothing drops off, since a known path is moved and not added.
    vemo::addRecentPath(list, QStringLiteral("/p/7.kvp"));
    EXPECT_EQ(list.size(), vemo::kRecentListLength);
    EXPECT_EQ(list.mid(0, 3), (QStringList{"/p/7.kvp", "/p/5.kvp", "/p/9.kvp"}));
    EXPECT_EQ(list.count("/p/5.kvp"), 1);
    EXPECT_EQ(list.count("/p/7.kvp"), 1);

    // An empty path is ignored and does not take the head.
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
    // The second file from /pictures adds no second folder entry; /sketches is newer and stands
    // first.
    EXPECT_EQ(stored.recentFolders, (QStringList{"/sketches", "/pictures"}));
}

TEST(RecentLists, AGoneEntryLeavesTheListWhenPicked)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.kvp"));
    // The temporary QFile closes at the end of the statement and leaves an empty file, which is
    // enough for the entry to count as present.
    QFile(kept).open(QIODevice::WriteOnly);
    QStringList list{dir.filePath(QStringLiteral("gone.kvp")), kept};
    QString path;
    // The list has two entries, so 2 is just past the end; it and -1 pick nothing.
    EXPECT_EQ(vemo::pickRecentEntry(list, 2, path), TRecentPick::kNone);
    EXPECT_EQ(vemo::pickRecentEntry(list, -1, path), TRecentPick::kNone);
    // The path is handed out even though its entry is removed, so a caller can still name the file
    // in its report. The kept entry then moves from index 1 to 0, which is why the next pick uses
    // 0 again.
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
    // A full copy, because stored refers to the live settings that the windows change.
    const vemo::TStoredSettings before = stored;
    // Warnings are collected; a question on closing is answered No.
    QStringList messages;
    // The hook answers in place of the message boxes, so none of them waits for a click.
    const auto previous = vemo::setMessageBoxHook(
        [&messages](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
            if (icon == QMessageBox::Warning)
                messages << text;
            return buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
        });
    {
        MainWindow window;
        // The lists are cleared after the window is built, since its start fills them from the
        // saved settings.
        stored.recentFiles.clear();
        stored.recentFolders.clear();
        ASSERT_TRUE(DocumentWindows::instance()->openFile(picture, true));
        // Opening the same file again must not add a second entry; the restart below expects just
        // one.
        ASSERT_TRUE(DocumentWindows::instance()->openFile(picture, true));
        window.show();
        window.close();
    }
    // With the lists emptied in memory, the second window can get them back only from what the
    // first one saved. The messages are cleared so that the later count covers the second window
    // alone.
    stored.recentFiles.clear();
    stored.recentFolders.clear();
    messages.clear();
    {
        MainWindow window;
        EXPECT_EQ(stored.recentFiles, QStringList{picture});
        EXPECT_EQ(stored.recentFolders, QStringList{root()});
        QAction* row = window.actionRegistry()->action(QStringLiteral("action_File0"));
        ASSERT_TRUE(row);
        // The menu is not opened here, so the row gets its text from this direct refresh.
        window.refreshMenu(vemo::kMenuFile);
        EXPECT_EQ(row->text(), picture);
        EXPECT_TRUE(row->isVisible());

        // The file goes after the refresh, so the row still offers a path that no longer exists
        // when it is triggered.
        ASSERT_TRUE(QFile::remove(picture));
        row->trigger();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("File does not exist"))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(picture));
        EXPECT_TRUE(stored.recentFiles.isEmpty());
        EXPECT_TRUE(DocumentWindows::instance()->canvasWindows().isEmpty());
        window.refreshMenu(vemo::kMenuFile);
        // The list is empty now, so its first row has no path to show and is hidden.
        EXPECT_FALSE(row->isVisible());
        window.show();
        window.close();
    }
    // The hook and the settings are both shared by the process, and the hook refers to the local
    // messages list.
    vemo::setMessageBoxHook(previous);
    stored = before;
}

} // namespace
