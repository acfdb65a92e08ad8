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

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

class BrushListCommands : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        addBuiltinBrushes(brushList);
        createDefaultErasers(eraserList);
        brushes.relayout();
        erasers.relayout();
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
    EXPECT_EQ(brushDuplicate(brushes), update_flag::BRUSHLIST | update_flag::BRUSHCONTROL);
    EXPECT_EQ(brushList.count(), kBuiltinBrushCount + 1);
    EXPECT_EQ(brushList.currentIndex(), 3);
    EXPECT_EQ(brushList.at(3)->name, name);
    EXPECT_EQ(&paint.currentBrush(), brushList.at(3));

    EXPECT_NE(brushMoveCurrent(brushes, -10), 0u);
    EXPECT_EQ(brushList.currentIndex(), 0);
    EXPECT_EQ(brushMoveCurrent(brushes, -1), 0u);
    EXPECT_EQ(&paint.currentBrush(), brushList.at(0));

    EXPECT_NE(brushRemoveCurrent(brushes), 0u);
    EXPECT_EQ(brushList.count(), kBuiltinBrushCount);
    EXPECT_EQ(&paint.currentBrush(), brushList.at(0));
    EXPECT_EQ(brushList.at(0)->name, builtinBrushName(0).toStdWString());
}

TEST_F(BrushListCommands, TheLastBrushStays)
{
    while (brushList.count() > 1)
        ASSERT_NE(brushRemoveCurrent(brushes), 0u);
    EXPECT_EQ(brushRemoveCurrent(brushes), 0u);
    EXPECT_EQ(brushList.count(), 1);
    EXPECT_EQ(&paint.currentBrush(), brushList.at(0));
}

TEST_F(BrushListCommands, RestoringTheDefaultsTwiceGivesTheSameLists)
{
    brushAddGroup(brushes, QStringLiteral("Mine"));
    brushList.setGroup(0, 0);
    brushDuplicate(brushes);
    for (int round = 0; round < 2; ++round) {
        EXPECT_NE(restoreDefaultBrushes(brushes, erasers), 0u);
        ASSERT_EQ(brushList.count(), kBuiltinBrushCount) << round;
        EXPECT_TRUE(brushList.groups().empty()) << round;
        ASSERT_EQ(eraserList.count(), 7) << round;
        for (int i = 0; i < kBuiltinBrushCount; ++i)
            EXPECT_EQ(brushList.at(i)->name, builtinBrushName(i).toStdWString()) << round << " " << i;
        EXPECT_EQ(&paint.currentBrush(), brushList.at(0)) << round;
        EXPECT_EQ(eraserList.currentIndex(), 0) << round;
    }
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
