// A tool chosen from the Tool menu, the tool bar or a key: refused under a
// stroke or a pressed pointer, and leaving the selection pen gives the
// painted selection back its uniform tiles.
#include "main_window_fixture.h"
#include "support/unity_id.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_select.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "canvas/canvas_core.h"
#include "canvas/manga_event.h"
#include "canvas/pointer_tool.h"
#include "canvas/stroke_tool.h"
#include "ui/actions/action_registry.h"
#include "ui/actions/action_table.h"
#include "ui/app/app_state.h"
#include "ui/commands/tool_commands.h"

#include <QtWidgets/QAction>

#include <functional>

namespace MARROWLARK_UNITY_ID {
namespace {

class ToolSwitch : public mwtest::MainWindowFixture {
protected:
    QAction* row(const char* id) { return window->actionRegistry()->action(QLatin1String(id)); }
    // The tool bar's button of a tool.
    QAction* button(int tool) { return window->actionRegistry()->actionsInGroup(vemo::kGroupTool)[size_t(tool)]; }
    const vemo::CToolState& tools() { return *AppState::instance()->toolState(); }
};

TEST_F(ToolSwitch, AStrokeOrAPressedPointerKeepsItsTool)
{
    WidgetCanvas* canvas = addCanvas();
    vemo::CMangaEvent& controller = *canvas->core()->controller();
    row("action_ToolBrush")->trigger();
    ASSERT_TRUE(tools().isBrush());
    const std::function<void(bool)> holds[] = {
        [&](bool on) { controller.strokeTool()->strokeActive = on; },
        [&](bool on) { controller.pointerTool()->setPointerDown(on); },
    };
    for (const auto& hold : holds) {
        hold(true);
        row("action_ToolEraser")->trigger();
        EXPECT_TRUE(tools().isBrush());
        button(vemo::kToolEraser)->trigger();
        EXPECT_TRUE(tools().isBrush());
        EXPECT_TRUE(button(vemo::kToolBrush)->isChecked());
        EXPECT_FALSE(button(vemo::kToolEraser)->isChecked());
        hold(false);
    }
    button(vemo::kToolEraser)->trigger();
    EXPECT_TRUE(tools().isEraser());
    EXPECT_TRUE(button(vemo::kToolEraser)->isChecked());
}

// The status bar's tool hint follows the chosen tool at once.
TEST_F(ToolSwitch, TheToolHintFollowsTheTool)
{
    WidgetCanvas* canvas = addCanvas();
    vemo::CMangaEvent& controller = *canvas->core()->controller();
    button(vemo::kToolBrush)->trigger();
    controller.updateStatusText();
    const std::wstring brushHint = controller.secondStatusText;
    button(vemo::kToolHand)->trigger();
    const std::wstring shown = controller.secondStatusText;
    controller.updateStatusText();
    EXPECT_EQ(shown, controller.secondStatusText);
    EXPECT_NE(shown, brushHint);
}

// The snap a stroke follows stays until the stroke ends, and the pressed
// button gives its check back.
TEST_F(ToolSwitch, AStrokeKeepsItsSnap)
{
    WidgetCanvas* canvas = addCanvas();
    vemo::CSnapState& snap = *AppState::instance()->snapState();
    row("snapOffAction")->trigger();
    ASSERT_EQ(snap.snapKind(), vemo::CSnapState::kOff);
    canvas->core()->controller()->strokeTool()->strokeActive = true;
    row("snapXYAction")->trigger();
    EXPECT_EQ(snap.snapKind(), vemo::CSnapState::kOff);
    EXPECT_TRUE(row("snapOffAction")->isChecked());
    EXPECT_FALSE(row("snapXYAction")->isChecked());
    canvas->core()->controller()->strokeTool()->strokeActive = false;
    row("snapXYAction")->trigger();
    EXPECT_EQ(snap.snapKind(), vemo::CSnapState::kXY);
    EXPECT_TRUE(row("snapXYAction")->isChecked());
    row("snapOffAction")->trigger();
}

TEST_F(ToolSwitch, LeavingTheSelectionPenCompactsTheSelection)
{
    WidgetCanvas* canvas = addCanvas();
    row("action_ToolSelectPen")->trigger();
    ASSERT_EQ(AppState::instance()->canvasSettings()->selectionPenMode, 1);
    vemo::CMangaSelect* selection = canvas->document()->currentSelection();
    ASSERT_NE(selection, nullptr);
    vemo::CImageTile8& mask = selection->mask;
    // A tile painted all over with one value, as the pen leaves it.
    vemo::CImage8* tile = mask.getOrCreateTileChecked(0, 0);
    ASSERT_NE(tile, nullptr);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            tile->setPixel(x, y, 255);
    ASSERT_EQ(mask.presentTileCount(), 1u);
    // Another tool of the same painting keeps the tiles.
    row("action_ToolSelectErase")->trigger();
    EXPECT_EQ(mask.presentTileCount(), 1u);
    row("action_ToolBrush")->trigger();
    EXPECT_EQ(AppState::instance()->canvasSettings()->selectionPenMode, 0);
    EXPECT_EQ(mask.presentTileCount(), 0u);
    EXPECT_EQ(mask.fillValue(0, 0), 255);
    EXPECT_EQ(mask.getPixel(10, 10), 255);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
