// The tool commands' tool state: each tool row sets a state that names that
// row again, and the fill and select tools keep their group's shape; the
// tool slots refuse while the interface is busy and set the stroke shape
// for the tool's family.
#include "_manga/canvas_settings.h"
#include "_manga/tool_state.h"
#include "ui/commands/tool_commands.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/snap_state.h"
#include "brush/paint_state.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/transform_state.h"
#include "commands/select_commands.h"
#include "commands/selection_fill.h"
#include "history/undo_history.h"
#include "support/unity_id.h"
#include "ui/actions/action_registry.h"
#include "ui/app/app_state.h"
#include "ui/commands/option_bar_commands.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/widgets/widget_processing.h"
#include "ui/mainwindow/main_window_chrome.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QToolBar>

#include <memory>
#include <utility>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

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

namespace {

class ToolSlots : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::application();
        window = std::make_unique<QMainWindow>();
        registry = std::make_unique<vemo::ActionRegistry>(window.get());
        vemo::installMainWindowChrome(*window, *registry);
        ASSERT_TRUE(vemo::chooseTool(*window, *registry, vemo::kToolBrush));
    }
    QToolBar* bar(const char* name) { return window->findChild<QToolBar*>(QLatin1String(name)); }
    template <typename T>
    T* control(const char* name) { return bar("BrushBar")->findChild<T*>(QLatin1String(name)); }

    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<vemo::ActionRegistry> registry;
};

} // namespace

TEST_F(ToolSlots, ABusyInterfaceRefusesAToolSwitch)
{
    WidgetProcessing strip;
    WidgetProcessing::setCurrent(&strip);
    beginBusy();
    EXPECT_FALSE(vemo::chooseTool(*window, *registry, vemo::kToolDot));
    endBusy();
    EXPECT_TRUE(AppState::instance()->toolState()->isBrush());
    EXPECT_TRUE(bar("DotBar")->isHidden());
    EXPECT_FALSE(bar("BrushBar")->isHidden());
    EXPECT_TRUE(registry->actionsInGroup(vemo::kGroupTool)[vemo::kToolBrush]->isChecked());

    EXPECT_TRUE(vemo::chooseTool(*window, *registry, vemo::kToolDot));
    EXPECT_TRUE(AppState::instance()->toolState()->isDot());
    EXPECT_FALSE(bar("DotBar")->isHidden());
}

// A tool chosen from the tool bar shows its cursor on every canvas at once,
// before the pointer moves.
TEST_F(ToolSlots, EveryCanvasShowsTheChosenToolsCursorAtOnce)
{
    auto* canvas = new WidgetCanvas(window.get());
    ASSERT_TRUE(canvas->initNew(64, 64, 0, vemo::kLayerType32Bit));
    for (const auto& [tool, cursor] : {std::pair<int, TCanvasCursor>{vemo::kToolBucket, kCursorBucket},
                                       {vemo::kToolBrush, kCursorBrush},
                                       {vemo::kToolGradient, kCursorGrad}}) {
        ASSERT_TRUE(vemo::chooseTool(*window, *registry, tool));
        EXPECT_EQ(canvas->cursor().pixmap().cacheKey(), canvas->toolCursor(cursor)->pixmap().cacheKey())
            << tool;
    }
}

TEST_F(ToolSlots, TheStrokeShapeFollowsTheToolFamily)
{
    control<QCheckBox>("brushShapeCheck")->setChecked(true);
    control<QComboBox>("brushTypeCombo")->setCurrentIndex(6);
    vemo::CPaintState& paint = *AppState::instance()->paintState();
    const std::vector<std::pair<int, int>> cases = {
        {vemo::kToolSelectPen, vemo::CPaintState::kFreehand},
        {vemo::kToolBrush, vemo::CPaintState::kShapeEllipse},
        {vemo::kToolLasso, vemo::CPaintState::kFreehand},
        {vemo::kToolDot, vemo::CPaintState::kShapeEllipse},
    };
    for (const auto& [tool, shape] : cases) {
        ASSERT_TRUE(vemo::chooseTool(*window, *registry, tool));
        EXPECT_EQ(paint.brushShapeMode, shape) << tool;
    }
    control<QCheckBox>("brushShapeCheck")->setChecked(false);
    vemo::chooseTool(*window, *registry, vemo::kToolBrush);
    EXPECT_EQ(paint.brushShapeMode, vemo::CPaintState::kFreehand);
}

// The fill and selection tools take the shape their bar's list shows and
// leave usable only the options it reads; the lasso uses the selection bar
// with no shape options at all.
TEST_F(ToolSlots, TheShapeToolsFollowTheirBarsList)
{
    auto* fillList = bar("FillBar")->findChild<QComboBox*>(QStringLiteral("fillShapeCombo"));
    auto* selectList = bar("SelectBar")->findChild<QComboBox*>(QStringLiteral("selectShapeCombo"));
    ASSERT_TRUE(fillList && selectList);
    const CToolState& tools = *AppState::instance()->toolState();
    const auto enabled = [this](const char* barName, const char* name) {
        return bar(barName)->findChild<QWidget*>(QLatin1String(name))->isEnabled();
    };

    fillList->setCurrentIndex(1);
    ASSERT_TRUE(vemo::chooseTool(*window, *registry, vemo::kToolFill));
    EXPECT_TRUE(tools.isFillShape1());
    EXPECT_FALSE(enabled("FillBar", "fillRoundCombo"));
    EXPECT_TRUE(enabled("FillBar", "fillFromCenterCheck"));

    selectList->setCurrentIndex(2);
    ASSERT_TRUE(vemo::chooseTool(*window, *registry, vemo::kToolSelect));
    EXPECT_TRUE(tools.isSelectShape2());
    EXPECT_TRUE(enabled("SelectBar", "selectRoundCheck"));
    EXPECT_FALSE(enabled("SelectBar", "selectRatioCheck"));
    EXPECT_FALSE(bar("SelectBar")->isHidden());

    ASSERT_TRUE(vemo::chooseTool(*window, *registry, vemo::kToolLasso));
    EXPECT_TRUE(tools.isLasso());
    for (const char* name : {"selectShapeCombo", "selectRoundCheck", "selectRoundCombo",
                             "selectCenterCheck", "selectRatioCheck"})
        EXPECT_FALSE(enabled("SelectBar", name)) << name;
    EXPECT_TRUE(enabled("SelectBar", "selectAACheck"));
}

// Without a canvas the bars' document commands are all unusable, while the
// controls that only hold values stay usable.
TEST_F(ToolSlots, WithoutACanvasTheBarsCommandsWait)
{
    vemo::updateOptionBarStates(*window);
    for (const char* name :
         {"wandDeselectButton", "selectDeselectButton", "selectPenDeselectButton",
          "selectTransformButton", "selectFreeButton", "selectMeshButton", "fillGridSnapCheck",
          "gradGridSnapCheck", "selectGridSnapCheck", "moveDeterminButton", "divideButton",
          "liquifyFixButton"}) {
        auto* widget = window->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_FALSE(widget->isEnabled()) << name;
    }
    for (const char* name : {"moveLeftAction", "moveUpAction", "moveDownAction", "moveRightAction"}) {
        auto* action = window->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        EXPECT_FALSE(action->isEnabled()) << name;
    }
    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("fillAACheck"))->isEnabled());
    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("divideXSpin"))->isEnabled());
}

// The shape, selection and gradation tools snap to the grid while their own
// snap-to-grid box is on; the brush, or a box left off, does not.
TEST_F(ToolSlots, EachShapeToolsGridBoxSwitchesTheGridSnap)
{
    struct TCase {
        vemo::TToolIndex tool;
        const char* box;
    };
    const TCase cases[] = {{vemo::kToolFill, "fillGridSnapCheck"},
                           {vemo::kToolSelect, "selectGridSnapCheck"},
                           {vemo::kToolGradient, "gradGridSnapCheck"}};
    vemo::CSnapState& snap = *AppState::instance()->snapState();
    for (const TCase& c : cases) {
        ASSERT_TRUE(vemo::chooseTool(*window, *registry, c.tool)) << c.box;
        auto* box = window->findChild<QCheckBox*>(QLatin1String(c.box));
        ASSERT_NE(box, nullptr) << c.box;
        box->setChecked(false);
        vemo::updateOptionBarStates(*window);
        EXPECT_TRUE(snap.isGridSnapOff()) << c.box;
        box->setChecked(true);
        vemo::updateOptionBarStates(*window);
        EXPECT_EQ(snap.gridSnapMode, 1) << c.box;
        ASSERT_TRUE(vemo::chooseTool(*window, *registry, vemo::kToolBrush));
        vemo::updateOptionBarStates(*window);
        EXPECT_TRUE(snap.isGridSnapOff()) << c.box;
        box->setChecked(false);
    }
}

// The object tool's marks over a pen layer (here the selected stroke's
// frame) come onto the canvas with the tool and go with it, without any
// other redraw asked for.
TEST_F(ToolSlots, TheObjectToolsMarksComeAndGoWithTheTool)
{
    auto* canvas = new WidgetCanvas(window.get());
    ASSERT_TRUE(canvas->initNew(64, 64, 0, vemo::kLayerType32Bit));
    window->setCentralWidget(canvas);
    window->resize(400, 400);
    window->show();
    QCoreApplication::processEvents();
    vemo::CMangaDoc& doc = *canvas->document();
    int at = 0;
    vemo::CMangaLayer* layer = doc.addPenLayer(at, false);
    ASSERT_TRUE(layer && layer->isPen());
    vemo::TPenLayerStroke stroke;
    for (int i = 0; i < 3; ++i) {
        vemo::TPenSample sample;
        sample.set(20.0 + 10.0 * i, 30.0, 0.5, 0.0, i);
        stroke.samples.addSample(sample);
    }
    stroke.selected = 1;
    layer->penStrokes().strokes.push_back(stroke);
    canvas->onUpdate();
    vemo::CCanvasView& view = *canvas->core()->view();
    // The frame's left edge, half way down.
    const vemo::TRect frame = layer->penStrokes().selectedBounds();
    const vemo::TPointD edge = view.canvasToScreen(frame.x, frame.y + frame.height / 2.0);
    const auto shown = [&] { return view.screenImage().getPixel(int(edge.x), int(edge.y)); };
    const uint32_t plain = shown();
    ASSERT_EQ(doc.currentLayer(), layer);
    ASSERT_TRUE(edge.x >= 0 && edge.y >= 0 && edge.x < view.width() && edge.y < view.height())
        << edge.x << "," << edge.y << " in " << view.width() << "x" << view.height();

    ASSERT_TRUE(vemo::chooseTool(*window, *registry, vemo::kToolPath));
    EXPECT_NE(shown(), plain);
    ASSERT_TRUE(vemo::chooseTool(*window, *registry, vemo::kToolBrush));
    EXPECT_EQ(shown(), plain);
}


// The move bar's one-pixel moves over a selection: with "Determine by Each
// Drag" each press is a finished edit of the layer; without it the press
// nudges the selected pixels as an arrow key does and leaves them floating.
TEST_F(ToolSlots, TheMoveBarsOnePixelMovesFollowDetermineByEachDrag)
{
    for (const bool each : {true, false}) {
        auto* canvas = new WidgetCanvas(window.get());
        ASSERT_TRUE(canvas->initNew(64, 64, 0, vemo::kLayerType32Bit));
        window->setCentralWidget(canvas);
        window->show();
        QCoreApplication::processEvents();
        vemo::CCanvasCore& core = *canvas->core();
        ASSERT_TRUE(vemo::selectAll(core.controller()));
        (void)vemo::fillSelection(core.controller(), 0xff204060u);
        const int before = core.history()->count();
        // Where the layer's ink starts on the canvas.
        const auto inkX = [&core] {
            const vemo::CMangaLayer& l = *core.document()->currentLayer();
            return l.grid32.contentBounds().x + l.offsetX();
        };
        const int x = inkX();

        EXPECT_TRUE(vemo::nudgeFromMoveBar(core, 1, 0, each)) << each;
        const vemo::CTransformState* transform = core.view()->transformState();
        ASSERT_NE(transform, nullptr);
        EXPECT_EQ(transform->isActive(), !each) << each;
        EXPECT_EQ(core.history()->count(), before + (each ? 1 : 0)) << each;
        EXPECT_EQ(inkX(), x + (each ? 1 : 0)) << each;
    }
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
