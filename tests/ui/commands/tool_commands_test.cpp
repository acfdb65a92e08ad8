// The tool commands' tool state: each tool row sets a state that names that
// row again, and the fill and select tools keep their group's shape.
#include "_manga/canvas_settings.h"
#include "_manga/tool_state.h"
#include "ui/commands/tool_commands.h"

#include <gtest/gtest.h>

namespace {

using vemo::CCanvasSettings;
using vemo::CToolState;

TEST(ToolCommands, EveryToolRowSetsAStateThatNamesItAgainFromAnyOtherTool)
{
    for (int from = 0; from < vemo::kToolCount; ++from) {
        for (int to = 0; to < vemo::kToolCount; ++to) {
            CToolState tools;
            CCanvasSettings settings;
            ASSERT_TRUE(vemo::setToolState(from, tools, settings));
            ASSERT_TRUE(vemo::setToolState(to, tools, settings));
            EXPECT_EQ(vemo::toolIndexOf(tools, settings), to) << "from " << from;
            EXPECT_EQ(settings.selectionPenMode, to == vemo::kToolSelectPen || to == vemo::kToolSelectErase)
                << "from " << from << " to " << to;
        }
    }
}

TEST(ToolCommands, AnIndexOutsideTheToolRowsChangesNothing)
{
    CToolState tools;
    CCanvasSettings settings;
    ASSERT_TRUE(vemo::setToolState(vemo::kToolWand, tools, settings));
    for (int index : {-1, int(vemo::kToolCount)}) {
        EXPECT_FALSE(vemo::setToolState(index, tools, settings));
        EXPECT_TRUE(tools.isWand());
    }
}

TEST(ToolCommands, TheFillAndSelectToolsKeepTheirShapeAndFallBackToTheRectangle)
{
    CToolState tools;
    CCanvasSettings settings;
    tools.fillSub = CToolState::kFillEllipseTool;
    tools.selectSub = CToolState::kSelectPolygonTool;
    vemo::setToolState(vemo::kToolFill, tools, settings);
    EXPECT_TRUE(tools.isFillShape1());
    vemo::setToolState(vemo::kToolSelect, tools, settings);
    EXPECT_TRUE(tools.isSelectShape2());

    vemo::setToolState(vemo::kToolBucket, tools, settings);
    vemo::setToolState(vemo::kToolFill, tools, settings);
    EXPECT_TRUE(tools.isFillShape0());
    vemo::setToolState(vemo::kToolWand, tools, settings);
    vemo::setToolState(vemo::kToolSelect, tools, settings);
    EXPECT_TRUE(tools.isSelectShape0());
}

} // namespace
