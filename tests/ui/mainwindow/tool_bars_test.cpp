/*
 * Installs the tool bars and their actions on a plain QMainWindow and checks the result: where the
 * bars stand, what they hold, and which option bar goes with which tool. Bars are looked up by
 * object name and their actions compared by object name, so renaming either breaks these tests.
 * The fixture builds a new window and registry for each of its tests; the scale test builds its
 * own, because the interface scale has to be set first.
 */
#include "ui/mainwindow/main_window_chrome.h"
#include "ui/mainwindow/tool_bars.h"

#include "core/ui_utils.h"
#include "support/unity_id.h"
#include "ui/actions/action_registry.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtWidgets/QAction>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

class Chrome : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is constructed.
        uitest::application();
        window = std::make_unique<QMainWindow>();
        registry = std::make_unique<ActionRegistry>(window.get());
        installMainWindowChrome(*window, *registry);
    }
    QToolBar* bar(const char* name) { return window->findChild<QToolBar*>(QLatin1String(name)); }

    std::unique_ptr<QMainWindow> window;
    // Declared after the window and so destroyed before it, while the window it was constructed
    // with still exists.
    std::unique_ptr<ActionRegistry> registry;
};

// A separator becomes "|" and an action without a name an empty string, so one comparison covers a
// bar's order and its grouping.
std::vector<std::string> names(const QToolBar& bar)
{
    std::vector<std::string> out;
    for (QAction* a : bar.actions())
        out.push_back(a->isSeparator() ? "|" : a->objectName().toStdString());
    return out;
}

} // namespace

TEST_F(Chrome, MainToolBarHoldsEighteenToolsInSixGroups)
{
    ASSERT_NE(bar("ToolBar"), nullptr);
    EXPECT_EQ(names(*bar("ToolBar")),
              (std::vector<std::string>{"brushToolAction", "eraserToolAction", "dotToolAction", "|",
                  "moveToolAction", "|", "fillToolAction", "fillLassoToolAction",
                  "bucketToolAction", "gradToolAction", "|", "selectToolAction", "lassoToolAction",
                  "wandToolAction", "selectPenToolAction", "selectEraseToolAction", "|",
                  "textToolAction", "pathToolAction", "divToolAction", "|", "spoitToolAction",
                  "handToolAction"}));
    EXPECT_EQ(window->toolBarArea(bar("ToolBar")), Qt::LeftToolBarArea);
    EXPECT_EQ(bar("ToolBar")->iconSize(), QSize(24, 24));
    EXPECT_EQ(bar("BrushBar")->iconSize(), QSize(18, 18));
}

TEST_F(Chrome, TopLineIsTheUndoBarThenTheOptionBars)
{
    std::vector<std::string> top;
    // findChildren goes by the order of the window's children, not by place on screen, so that is
    // the order compared here.
    for (QToolBar* b : window->findChildren<QToolBar*>())
        if (window->toolBarArea(b) == Qt::TopToolBarArea)
            top.push_back(b->objectName().toStdString());
    std::vector<std::string> expected = {"UndoBar"};
    for (const char* n : kOptionBarNames)
        expected.push_back(n);
    EXPECT_EQ(top, expected);
    // The window is never shown, so isVisible() would be false for every bar; isHidden() tells
    // whether the bar itself was hidden.
    for (const char* n : kOptionBarNames)
        EXPECT_EQ(bar(n)->isHidden(), std::string(n) != "BrushBar") << n;
}

TEST_F(Chrome, UndoButtonsFollowTheHistoryAndTakeNoFocus)
{
    auto* undo = window->findChild<QToolButton*>("UndoUndo");
    auto* redo = window->findChild<QToolButton*>("UndoRedo");
    ASSERT_TRUE(undo && redo);
    EXPECT_EQ(undo->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(undo->toolTip(), "Undo");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_FALSE(registry->action("snapSettingAction")->isEnabled());
}

TEST_F(Chrome, BothSnapBarsShowTheSameActions)
{
    std::vector<std::string> snaps = {"", "snapOffAction", "snapParaAction", "snapXYAction",
        "snapFourAction", "snapRadialAction", "snapCircleAction", "snapCurveAction",
        "snap3DAction", "snapGridAction", "snapSettingAction", "|"};
    for (const char* n : {"BrushBar", "SelectPenBar"}) {
        std::vector<std::string> got = names(*bar(n));
        // Taking the smaller size only ever cuts: growing a short bar's list would add empty
        // strings, which read as nameless actions.
        got.resize(std::min(got.size(), snaps.size())); // the bar's own controls follow
        EXPECT_EQ(got, snaps) << n; // the label's own action has no name
        // The selection pen has no grid snapping: its bar leaves that button out.
        snaps.erase(std::find(snaps.begin(), snaps.end(), "snapGridAction"));
    }
    // Compares pointers, not names: index 0 is the label, and index 1 is one QAction shared by
    // both bars, so its checked state is shared too.
    EXPECT_EQ(bar("BrushBar")->actions()[1], bar("SelectPenBar")->actions()[1]);
}

TEST_F(Chrome, EachToolShowsItsOptionBarOnly)
{
    const std::vector<std::pair<int, const char*>> cases = {
        {0, "BrushBar"}, {1, "BrushBar"}, {2, "DotBar"}, {3, "LiquifyBar"}, {4, "MoveBar"},
        {5, "BucketBar"}, {6, "GradBar"}, {7, "FillBar"}, {8, "FillLassoBar"},
        {9, "SelectBar"}, {10, "SelectBar"}, {11, "WandBar"}, {12, "SelectPenBar"},
        {13, "SelectPenBar"}, {14, "TextBar"}, {15, "NullBar"}, {16, "DivideBar"},
        {17, "SpoitBar"}, {18, "NullBar"},
    };
    // The position in this list is the tool's index, which the checks below rely on.
    const std::vector<QAction*> tools = registry->actionsInGroup(kGroupTool);
    // The same window goes through all the tools, so each round also proves that the previous
    // tool's bar and check are gone.
    for (const auto& [tool, shownBar] : cases) {
        ASSERT_TRUE(showToolChrome(*window, *registry, tool));
        for (const char* n : kOptionBarNames)
            EXPECT_EQ(!bar(n)->isHidden(), std::string(n) == shownBar) << tool << " " << n;
        for (std::size_t i = 0; i < tools.size(); ++i)
            EXPECT_EQ(tools[i]->isChecked(), int(i) == tool) << tool;
    }
    // One past the last tool: the call reports failure and leaves tool 18, chosen in the last
    // round, checked.
    EXPECT_FALSE(showToolChrome(*window, *registry, 19));
    EXPECT_TRUE(tools[18]->isChecked());
}

TEST(ToolBarScale, IconSizesFollowTheInterfaceScale)
{
    uitest::application();
    // Set before the chrome is installed, so that the bars are built at this scale.
    setUiScale(1.25);
    QMainWindow window;
    ActionRegistry registry(&window);
    installMainWindowChrome(window, registry);
    EXPECT_EQ(window.findChild<QToolBar*>("ToolBar")->iconSize(), QSize(30, 30));
    // 18 * 1.25 = 22.5, expected as 23; the main bar's 24 * 1.25 is exactly 30.
    EXPECT_EQ(window.findChild<QToolBar*>("BrushBar")->iconSize(), QSize(23, 23));
    // The scale outlives this window, and the sizes of 24 and 18 expected above hold at 1.0.
    setUiScale(1.0);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
