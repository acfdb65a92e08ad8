// The brush list's commands: what each does to the list and to the brush
// the next stroke draws with, and the changes each reports.
#include "ui/panels/brushes/brush_list_commands.h"

#include "brush/paint_state.h"
#include "support/unity_id.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/builtin_brushes.h"
#include "ui/panels/brushes/widget_brush_list.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

// Both widget lists draw through the one paint state, so a test sees which brush the next stroke
// uses by comparing the address of paint.currentBrush() with a list entry. The members' order
// matters: the paint state and the data lists come before the widget lists that take their
// addresses, so they are built first and destroyed last.
class BrushListCommands : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        addBuiltinBrushes(brushList);
        createDefaultErasers(eraserList);
        brushes.relayout();
        erasers.relayout();
        // Index 2 leaves entries on both sides of the current brush, which the move and duplicate
        // test counts on.
        brushes.selectBrush(2);
    }

    CPaintState paint;
    CBrushListData brushList;
    CBrushListData eraserList;
    WidgetBrushList brushes{&brushList, &paint};
    WidgetBrushList erasers{&eraserList, &paint};
};

} // namespace

TEST_F(BrushListCommands, DuplicateRemoveAndMoveTheCurrentBrush)
{
    const std::wstring name = brushList.at(2)->name;
    // The result is a set of update flags naming what has to be refreshed; 0 means that nothing
    // changed.
    EXPECT_EQ(brushDuplicate(brushes), update_flag::BRUSHLIST | update_flag::BRUSHCONTROL);
    EXPECT_EQ(brushList.count(), kBuiltinBrushCount + 1);
    // The copy takes the copied entry's place; the entry moves down.
    EXPECT_EQ(brushList.currentIndex(), 2);
    EXPECT_EQ(brushList.at(3)->name, name);
    // A copy shares the name but gets an id of its own, so the two entries can still be told
    // apart.
    EXPECT_NE(brushList.at(2)->id, brushList.at(3)->id);
    EXPECT_EQ(&paint.currentBrush(), brushList.at(2));

    // A move past the end is clamped, not refused: -10 from index 2 lands on 0 and reports a
    // change. A further -1 from 0 has nowhere to go and reports 0.
    EXPECT_NE(brushMoveCurrent(brushes, -10), 0u);
    EXPECT_EQ(brushList.currentIndex(), 0);
    EXPECT_EQ(brushMoveCurrent(brushes, -1), 0u);
    EXPECT_EQ(&paint.currentBrush(), brushList.at(0));

    // The entry at the top is the copy made above. Once it goes, the built-in brushes are back in
    // their first order, so entry 0 is built-in 0 again.
    EXPECT_NE(brushRemoveCurrent(brushes), 0u);
    EXPECT_EQ(brushList.count(), kBuiltinBrushCount);
    EXPECT_EQ(&paint.currentBrush(), brushList.at(0));
    EXPECT_EQ(brushList.at(0)->name, builtinBrushName(0).toStdWString());
}

TEST_F(BrushListCommands, TheLastBrushStays)
{
    // The assertion in the loop also bounds it: a removal refused too early ends the test, where
    // the count would otherwise never fall to 1.
    while (brushList.count() > 1)
        ASSERT_NE(brushRemoveCurrent(brushes), 0u);
    EXPECT_EQ(brushRemoveCurrent(brushes), 0u);
    EXPECT_EQ(brushList.count(), 1);
    EXPECT_EQ(&paint.currentBrush(), brushList.at(0));
}

// The painter's groups outlive a restore, empty now: the defaults belong
// to none. The files the old entries named stay.
TEST_F(BrushListCommands, RestoringTheDefaultsTwiceGivesTheSameListsAndKeepsTheGroups)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString tips = folder.path() + QStringLiteral("/");
    brushes.setFileFolders(tips, tips);
    QFile tip(tips + QStringLiteral("mine.png"));
    ASSERT_TRUE(tip.open(QIODevice::WriteOnly));
    tip.close();
    CBrushInfo mine;
    mine.setBitmapKind();
    // The entry names a file that does exist in the tips folder, so the check that it is still
    // there after a restore means something.
    mine.unified.stroke[0].tips[0].uFile = L"mine.png";
    ASSERT_NE(brushAddAfterCurrent(brushes, mine), 0u);
    brushAddGroup(brushes, QStringLiteral("Mine"));
    brushAddGroup(brushes, QStringLiteral("Inks"));
    brushList.setGroup(0, 0);
    // The new entry is the current one, so two entries now name mine.png, and the restore drops
    // both.
    brushDuplicate(brushes);
    eraserList.addGroup(L"Soft");
    eraserList.setGroup(1, 0);
    // The second round starts from lists that are already the defaults: entries or groups added a
    // second time would show in its counts.
    for (int round = 0; round < 2; ++round) {
        EXPECT_NE(restoreDefaultBrushes(brushes, erasers), 0u);
        ASSERT_EQ(brushList.count(), kBuiltinBrushCount) << round;
        ASSERT_EQ(brushList.groups().size(), 2u) << round;
        EXPECT_EQ(brushList.groups()[0].name, L"Mine") << round;
        EXPECT_EQ(brushList.groups()[1].name, L"Inks") << round;
        ASSERT_EQ(eraserList.groups().size(), 1u) << round;
        EXPECT_EQ(eraserList.groups()[0].name, L"Soft") << round;
        // A group of -1 means that the entry belongs to none.
        for (int i = 0; i < brushList.count(); ++i)
            EXPECT_EQ(brushList.at(i)->group, -1) << round << " " << i;
        // A restore leaves the tip image on disk, unlike brushRemoveCurrent, which deletes a file
        // along with its last user.
        EXPECT_TRUE(QFile::exists(tip.fileName())) << round;
        ASSERT_EQ(eraserList.count(), 7) << round;
        for (int i = 0; i < kBuiltinBrushCount; ++i)
            EXPECT_EQ(brushList.at(i)->name, builtinBrushName(i).toStdWString()) << round << " " << i;
        EXPECT_EQ(&paint.currentBrush(), brushList.at(0)) << round;
        EXPECT_EQ(eraserList.currentIndex(), 0) << round;
    }
}

// Removing an entry deletes the tip image and the script no other entry of
// either list names any more, and only inside their folders.
TEST_F(BrushListCommands, RemovingDeletesTheFilesTheLastUserLeaves)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir root(folder.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("tips")) && root.mkpath(QStringLiteral("scripts")));
    const QString tips = root.filePath(QStringLiteral("tips/"));
    const QString scripts = root.filePath(QStringLiteral("scripts/"));
    // Both folders end in a slash, since file names are appended to them directly below.
    brushes.setFileFolders(tips, scripts);
    // Removal has to look for other users of a file in the erasers too; the second case below
    // depends on this link.
    brushes.setEraserList(&eraserList);
    const auto make = [](const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    };
    for (const char* name : {"shared.png", "erasers_too.png"})
        make(tips + QLatin1String(name));
    make(scripts + QStringLiteral("ink.bs"));
    // This one lies beside the tips folder, where the name "../outside.png" of the last case
    // leads.
    make(root.filePath(QStringLiteral("outside.png")));
    // A script the user made read-only goes all the same.
    ASSERT_TRUE(QFile::setPermissions(scripts + QStringLiteral("ink.bs"), QFileDevice::ReadOwner));

    const auto bitmap = [](const wchar_t* tip) {
        CBrushInfo b;
        b.setBitmapKind();
        b.unified.stroke[0].tips[0].uFile = tip;
        return b;
    };
    CBrushInfo script;
    script.setScriptKind();
    script.options.setScriptFile(L"ink.bs");
    // An eraser of the other list still names the second tip.
    CBrushInfo eraser = *eraserList.at(0);
    eraser.unified.stroke[0].tips[0].uFile = L"erasers_too.png";
    ASSERT_GE(eraserList.insert(eraser), 0);

    // Works because an added brush becomes the current one, so the removal takes the entry just
    // added. The list is then as long as before, ready for the next case.
    const auto removeNamed = [&](const CBrushInfo& brush) {
        ASSERT_NE(brushAddAfterCurrent(brushes, brush), 0u);
        ASSERT_NE(brushRemoveCurrent(brushes), 0u);
    };
    const struct {
        const char* what;
        CBrushInfo brush;
        QString file;
        bool kept;
    } cases[] = {
        {"a tip named by no other entry", bitmap(L"shared.png"), tips + "shared.png", false},
        {"a tip an eraser still names", bitmap(L"erasers_too.png"), tips + "erasers_too.png", true},
        {"a read-only script", script, scripts + "ink.bs", false},
        {"a name reaching out of the folder", bitmap(L"../outside.png"), root.filePath("outside.png"), true},
    };
    // First with a duplicate beside it: the file stays for the copy.
    ASSERT_NE(brushAddAfterCurrent(brushes, bitmap(L"shared.png")), 0u);
    // The copy takes this index and pushes the entry it was made from one down. Removing the copy
    // brings that entry back: with the original at 3, the copy sits at 3 and the original at 4,
    // then at 3 again.
    const int original = brushList.currentIndex();
    ASSERT_NE(brushDuplicate(brushes), 0u);
    ASSERT_NE(brushRemoveCurrent(brushes), 0u);
    EXPECT_TRUE(QFile::exists(tips + "shared.png")) << "the entry it was copied from still names it";
    ASSERT_TRUE(brushes.selectBrush(original));
    ASSERT_EQ(brushList.current()->unified.stroke[0].tips[0].file(), L"shared.png");
    ASSERT_NE(brushRemoveCurrent(brushes), 0u);
    EXPECT_FALSE(QFile::exists(tips + "shared.png")) << "its last user went";
    // The step above deleted the file, and the first case has to find it there to see it deleted.
    make(tips + QStringLiteral("shared.png"));
    for (const auto& c : cases) {
        removeNamed(c.brush);
        EXPECT_EQ(QFile::exists(c.file), c.kept) << c.what;
    }
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
