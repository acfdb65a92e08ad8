// The command frame: which canvas window is current, the guards that refuse
// commands, the wheel rule, the edge scroll of a drag, the commit of
// floating work and the undo and redo buttons.
#include "main_window_fixture.h"

#include "_manga/command_rules.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "canvas/manga_event.h"
#include "canvas/pointer_tool.h"
#include "canvas/stroke_tool.h"
#include "canvas/canvas_view.h"
#include "canvas/transform_state.h"
#include "history/undo_history.h"
#include "ui/actions/action_registry.h"
#include "ui/app/app_state.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/dialogs/logs/dialog_debug.h"
#include "ui/app/command_guards.h"
#include "ui/panels/layers/layer_panel.h"
#include "ui/commands/command_context.h"

#include <QtWidgets/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTextEdit>

#include <functional>

using namespace vemo;

namespace {

// Adds nothing to the main window fixture but a suite name for the tests that need a window and
// canvases. The two EdgeScroll tests below run on plain objects and so use TEST without it.
class CommandFrame : public mwtest::MainWindowFixture {};

// The current canvas is looked up afresh from the current sub window at each step, through the
// three states: no window at all, a canvas in front, and something else in front.
TEST_F(CommandFrame, TheCurrentCanvasIsTheCurrentSubWindowsCanvasWindowOnly)
{
    EXPECT_EQ(window->currentCanvas(), nullptr);
    EXPECT_EQ(window->currentCanvasCore(), nullptr);
    WidgetCanvas* first = addCanvas();
    EXPECT_EQ(window->currentCanvas(), first);
    EXPECT_EQ(window->currentCanvasCore(), first->core());
    // The label's window takes over as the current one, so the answer turns null although the
    // first canvas is still open: there is no fallback to the last canvas used.
    addOther(new QLabel);
    EXPECT_EQ(window->currentCanvas(), nullptr);
    WidgetCanvas* second = addCanvas();
    EXPECT_EQ(window->currentCanvas(), second);
    // The list of canvas windows leaves the label out and keeps the order in which the canvases
    // were added.
    EXPECT_EQ(window->canvasWindows(), (std::vector<WidgetCanvas*>{first, second}));
}

// One row of the refusal table: set puts a new canvas core into the state, and refusal is the
// reason menuRefusal must then give.
struct TRefusalCase {
    const char* state;
    std::function<void(CCanvasCore&)> set;
    TMenuRefusal refusal;
};

// Where two reasons hold at once, the table also fixes which one is reported: a stroke comes
// before a pressed pointer, and a busy document before the event lock.
TEST_F(CommandFrame, CommandsAreRefusedWhileTheCanvasIsBusyAndTheStrokeWinsOverThePointer)
{
    const TRefusalCase cases[] = {
        {"idle", [](CCanvasCore&) {}, kMenuAllowed},
        {"stroke", [](CCanvasCore& c) { c.controller()->strokeTool()->strokeActive = true; }, kRefusedBrushing},
        {"pointer down", [](CCanvasCore& c) { c.controller()->pointerTool()->setPointerDown(true); },
         kRefusedMouseDown},
        {"stroke and pointer down",
         [](CCanvasCore& c) {
             c.controller()->strokeTool()->strokeActive = true;
             c.controller()->pointerTool()->setPointerDown(true);
         },
         kRefusedBrushing},
        {"document busy", [](CCanvasCore& c) { c.document()->setBusy(true); }, kRefusedWorking},
        {"event lock", [](CCanvasCore& c) { c.controller()->commandRunning = 1; }, kRefusedEventLocked},
        {"busy and locked",
         [](CCanvasCore& c) {
             c.document()->setBusy(true);
             c.controller()->commandRunning = 1;
         },
         kRefusedWorking},
    };
    // With no canvas open there is nothing to be busy, so commands are allowed.
    EXPECT_FALSE(window->isMenuForbidden());
    for (const TRefusalCase& c : cases) {
        SCOPED_TRACE(c.state);
        // Each case gets its own canvas because the flags it sets are not cleared again. They stay
        // behind on the earlier windows, and the window's answer must come from the newest,
        // current one.
        WidgetCanvas* canvas = addCanvas();
        c.set(*canvas->core());
        EXPECT_EQ(menuRefusal(canvas->core()), c.refusal);
        // The window's yes or no must agree with the reason: any value other than kMenuAllowed
        // forbids the menu.
        EXPECT_EQ(window->isMenuForbidden(), c.refusal != kMenuAllowed);
    }
    // The std::string makes this a comparison of characters, not of pointers. An allowed command
    // has no text but a null pointer, so callers have to test for it before using the result.
    EXPECT_EQ(menuRefusalLogText(kRefusedMouseDown), std::string("isMenuForbidden MouseDown"));
    EXPECT_EQ(menuRefusalLogText(kMenuAllowed), nullptr);
}

// A menu row passes its guard before its command: the edit and selection
// rows take an open transform box off the canvas first (undo applies it),
// the property rows and the display switch leave it, and a busy document
// refuses the guarded rows.
TEST_F(CommandFrame, ARowsGuardClosesAnOpenTransformBoxOrLeavesItAndRefusesABusyDocument)
{
    // boxStays is whether the transform box is still active once the row has run. The two true
    // rows are a property row and a display switch.
    const struct {
        const char* row;
        bool boxStays;
    } cases[] = {
        {"action_SelectAll", false},    {"action_SelectFore", false}, {"action_LayerClear", false},
        {"action_EditCopy", false},     {"action_EditUndo", false},   {"action_LayerDuplicate", false},
        {"action_LayerAdd32", false},   {"action_LayerLock", true},   {"action_SelectHighlight", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        WidgetCanvas* canvas = addCanvas();
        CTransformState* box = canvas->core()->view()->transformState();
        ASSERT_NE(box, nullptr);
        // The box has to be really open here; otherwise the rows that expect it closed would pass
        // without their guard doing anything.
        ASSERT_TRUE(box->beginTransform());
        const TActionRow* row = findActionRow(c.row);
        ASSERT_NE(row, nullptr);
        (void)runCommandRow(*window, *row, false);
        EXPECT_EQ(box->isActive(), c.boxStays);
        // Closes the box for the rows that left it open, before the next case adds its canvas.
        box->cancel();
    }

    // The second half needs a canvas without a transform box, so that the busy flag is the one
    // thing standing in the way of the rows.
    WidgetCanvas* canvas = addCanvas();
    CMangaDoc& doc = *canvas->core()->document();
    doc.setBusy(true);
    (void)runCommandRow(*window, *findActionRow("action_SelectAll"), false);
    (void)runCommandRow(*window, *findActionRow("action_LayerAdd32"), false);
    doc.setBusy(false);
    EXPECT_FALSE(hasSelection(doc));
    // A new canvas starts with one layer, so a count of 1 means the add row did not run.
    EXPECT_EQ(doc.layerCount(), 1);
    (void)runCommandRow(*window, *findActionRow("action_SelectAll"), false);
    // The same row that was refused above selects once the flag is off, which shows that the busy
    // document was the reason for the refusal.
    EXPECT_TRUE(hasSelection(doc));
}

// The layer panel's add button passes the Layer menu's adding guard: an
// open transform box goes back first, and a busy document refuses it.
TEST_F(CommandFrame, TheLayerPanelsAddButtonPassesTheAddingGuard)
{
    ASSERT_NE(window->commandDocks(), nullptr);
    LayerPanel* panel = window->commandDocks()->layerPanel();
    ASSERT_NE(panel, nullptr);
    // front() on an empty list is undefined behaviour, so the test stops here if the bar has no
    // actions.
    ASSERT_FALSE(panel->bottomActions().empty());
    QAction* add = panel->bottomActions().front(); // the bar's first: add a layer
    WidgetCanvas* canvas = addCanvas();
    CMangaDoc& doc = *canvas->core()->document();
    CTransformState* box = canvas->core()->view()->transformState();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->beginTransform());
    // One trigger must do both things: take the box off the canvas and still add the layer, which
    // brings the count from 1 to 2.
    add->trigger();
    EXPECT_FALSE(box->isActive());
    EXPECT_EQ(doc.layerCount(), 2);
    doc.setBusy(true);
    add->trigger();
    doc.setBusy(false);
    EXPECT_EQ(doc.layerCount(), 2);
}

// The wheel rule is checked at two levels: toolKeepsWheel sees just the tool and paint state,
// while the window's isWheelForbidden must give the opposite answer with a stroke active on the
// current canvas.
TEST_F(CommandFrame, TheWheelStaysWithSelectionFillMoveAndShapeBrushesDuringAStroke)
{
    // These are references to the application's shared state, so the cases change what the window
    // itself reads. The copies taken below are put back at the end; the checks in between are
    // EXPECTs, so a failed one still reaches that restore.
    CToolState& tool = *AppState::instance()->toolState();
    CPaintState& paint = *AppState::instance()->paintState();
    const CToolState keptTool = tool;
    const int keptShape = paint.brushShapeMode;
    // The shape mode counts only for the brush: freehand gives the wheel up and a polyline keeps
    // it. The hand row has the polyline mode set too and still does not keep the wheel.
    const struct {
        const char* tool;
        std::function<void()> choose;
        int shape;
        bool keepsWheel;
    } cases[] = {
        {"brush", [&] { tool.setBrush(); }, CPaintState::kFreehand, false},
        {"brush drawing a shape", [&] { tool.setBrush(); }, CPaintState::kShapePolyline, true},
        {"selection", [&] { tool.group = CToolState::kSelectGroup; }, CPaintState::kFreehand, true},
        {"fill", [&] { tool.group = CToolState::kFillGroup; }, CPaintState::kFreehand, true},
        {"move", [&] { tool.group = CToolState::kMoveGroup; }, CPaintState::kFreehand, true},
        {"hand", [&] { tool.group = CToolState::kViewGroup; }, CPaintState::kShapePolyline, false},
    };
    WidgetCanvas* canvas = addCanvas();
    canvas->core()->controller()->strokeTool()->strokeActive = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        c.choose();
        paint.brushShapeMode = c.shape;
        EXPECT_EQ(toolKeepsWheel(tool, paint), c.keepsWheel);
        EXPECT_EQ(window->isWheelForbidden(), !c.keepsWheel);
    }
    tool = keptTool;
    paint.brushShapeMode = keptShape;
}

// With a length of 100 and a step of 30, positions 0 to 2 scroll back and 98 onward scroll
// forward, while 3 and 97 stay still. A position outside the range, such as -5 or 150, gives the
// same step as one at the edge; it does not grow with the distance.
TEST(EdgeScroll, TheViewScrollsWithinTwoPixelsOfTheFarEdgeAndThreeOfTheNear)
{
    const struct {
        int pos;
        int step;
    } cases[] = {{0, -30}, {2, -30}, {3, 0}, {97, 0}, {98, 30}, {99, 30}, {150, 30}, {-5, -30}};
    for (const auto& c : cases)
        EXPECT_EQ(edgeScrollStep(c.pos, 100, 30), c.step) << c.pos;
}

// The four state flags read in order: pointer down, no key held but shift or ctrl, no key held at
// all, polygon has a vertex. A box needs the first two, a gradient just the first, and a polygon
// the last two, even with the pointer up. The lasso does not scroll even with all four set.
TEST(EdgeScroll, ADragScrollsForBoxesGradientsAndShapesWithAVertex)
{
    CPaintState paint;
    const struct {
        const char* what;
        int group;
        int sub;
        TEdgeScrollState state;
        bool scrolls;
    } cases[] = {
        {"box, only shift or ctrl", CToolState::kSelectGroup, CToolState::kSelectRectTool, {true, true, false, false}, true},
        {"box, another key", CToolState::kSelectGroup, CToolState::kSelectRectTool, {true, false, false, false}, false},
        {"box, pointer up", CToolState::kSelectGroup, CToolState::kSelectRectTool, {false, true, true, false}, false},
        {"gradient", CToolState::kGradationGroup, 0, {true, false, false, false}, true},
        {"gradient, pointer up", CToolState::kGradationGroup, 0, {false, true, true, true}, false},
        {"polygon with a vertex, pointer up", CToolState::kSelectGroup, CToolState::kSelectPolygonTool, {false, false, true, true}, true},
        {"polygon, a key held", CToolState::kSelectGroup, CToolState::kSelectPolygonTool, {true, true, false, true}, false},
        {"polygon without a vertex", CToolState::kSelectGroup, CToolState::kSelectPolygonTool, {true, true, true, false}, false},
        {"lasso", CToolState::kSelectGroup, CToolState::kLassoTool, {true, true, true, true}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CToolState tool;
        tool.group = c.group;
        tool.selectSub = c.sub;
        EXPECT_EQ(dragScrollsAtEdge(tool, paint, c.state), c.scrolls);
    }
}

TEST_F(CommandFrame, TheUndoAndRedoButtonsFollowTheCurrentHistory)
{
    QAction* undo = window->actionRegistry()->action(QStringLiteral("UndoUndo"));
    QAction* redo = window->actionRegistry()->action(QStringLiteral("UndoRedo"));
    // Both buttons are switched on by hand first, so that finding them off afterwards proves the
    // refresh did it and not their starting state.
    undo->setEnabled(true);
    redo->setEnabled(true);
    window->mangaUpdate(0);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    WidgetCanvas* canvas = addCanvas();
    CCanvasCore& core = *canvas->core();
    const CImageTile32& grid = core.document()->layerAt(0)->grid32;
    // Pushing a record is enough to make an undo step; no pixel has to change for the button to
    // follow.
    ASSERT_TRUE(core.history()->pushRect32(grid, TRect(0, 0, 64, 64), 0, "Brush"));
    window->mangaUpdate(0);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    // The undo goes straight to the core, not through the button. It takes back the single record,
    // so after the refresh nothing is left to undo and one step can be redone.
    core.undo();
    window->mangaUpdate(update_flag::LAYER);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
}

// A kind changed behind the buttons' back (a document's ruler, a shortcut)
// shows on the bar and in the Snap menu after the next edit's refresh; the
// settings button follows the settings mode at each canvas release.
TEST_F(CommandFrame, TheSnapButtonsFollowTheSnapStateAfterEachRefresh)
{
    ActionRegistry& registry = *window->actionRegistry();
    QAction* settings = registry.action(QStringLiteral("snapSettingAction"));
    // Joins the names of all checked actions in the bar's snap group. Two checked at once would
    // give both names, and none an empty string, so comparing with one name also proves that the
    // choice is exclusive.
    const auto checkedBarKind = [&] {
        QString checked;
        for (QAction* a : registry.actionsInGroup(kGroupSnap))
            if (a->isCheckable() && a->isChecked())
                checked += a->objectName() + QLatin1Char(' ');
        return checked.trimmed().toStdString();
    };
    CSnapState& snap = *AppState::instance()->snapState();
    addCanvas();
    // The kind is set on the state directly and no action is triggered, so the check marks can
    // move only through the refresh.
    snap.setSnapKind(CSnapState::kRadial);
    snap.settingPoints = false;
    window->mangaUpdate(update_flag::ALIGN);
    EXPECT_EQ(checkedBarKind(), "snapRadialAction");
    EXPECT_TRUE(registry.action(QStringLiteral("action_SnapRadial"))->isChecked());
    EXPECT_FALSE(registry.action(QStringLiteral("action_SnapOff"))->isChecked());
    EXPECT_TRUE(settings->isEnabled());

    snap.settingPoints = true;
    // The settings button follows through this call alone, without a full mangaUpdate.
    window->updateSnapButton();
    EXPECT_FALSE(settings->isEnabled()) << "placing the guide now";
    snap.settingPoints = false;
    window->updateSnapButton();
    EXPECT_TRUE(settings->isEnabled());

    // The grid has no guide to place.
    snap.setSnapKind(CSnapState::kGrid);
    window->mangaUpdate(update_flag::ALIGN);
    EXPECT_EQ(checkedBarKind(), "snapGridAction");
    EXPECT_FALSE(settings->isEnabled());
    snap.setSnapKind(CSnapState::kOff);
    window->mangaUpdate(update_flag::ALIGN);
    // Snapping off is a kind with its own button, so the bar then shows that one checked rather
    // than none.
    EXPECT_EQ(checkedBarKind(), "snapOffAction");
}

TEST_F(CommandFrame, EveryRefreshWritesItsNumberedLineEvenForNoFlags)
{
    openDebugLog();
    const QLabel* line = debugLogWindow()->statusLabel(8);
    window->mangaUpdate(0);
    const QString first = line->text();
    ASSERT_TRUE(first.startsWith(QLatin1Char('['))) << first.toStdString();
    // Takes the digits between the brackets: in "[12] mangaUpdate: 0" the closing bracket is at
    // index 3, so two characters are read from index 1. The number is read, not assumed, because
    // earlier refreshes may have advanced the count.
    const int number = first.mid(1, first.indexOf(QLatin1Char(']')) - 1).toInt();
    EXPECT_EQ(first, QStringLiteral("[%1] mangaUpdate: 0").arg(number));
    window->mangaUpdate(update_flag::NAVI_R | update_flag::LAYER_R);
    // The second refresh must be numbered exactly one higher. The flags appear as their combined
    // decimal value and then by name, each name followed by a comma and a space, the last one
    // included.
    EXPECT_EQ(line->text(), QStringLiteral("[%1] mangaUpdate: 2080 (NAVI_R, LAYER_R, )").arg(number + 1));
}

TEST_F(CommandFrame, ACanvasRedrawOfTheWholeViewSaysSoInTheDebugLog)
{
    WidgetCanvas* canvas = addCanvas();
    openDebugLog();
    debugLogWindow()->addLogCheck()->setChecked(true);
    // Counted after the log is open and its check box ticked, so lines written by then do not
    // shift the numbers expected below.
    const int first = debugLogLineCount();
    canvas->onUpdateDirty();
    const QString text = debugLogWindow()->log()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("[%1] onUpdateDirty()").arg(first))) << text.toStdString();
    // The full redraw logs its own line first and then the onUpdate line it leads to, with
    // consecutive numbers.
    EXPECT_TRUE(text.contains(QStringLiteral("[%1] onUpdate()").arg(first + 1))) << text.toStdString();
    delete debugLogWindow();
}

// Covers the call with no canvas open, then both values of the argument on an untouched canvas.
// The history position must not move and no undo step may appear, since a commit of nothing would
// leave the user an empty step.
TEST_F(CommandFrame, EndFloatingWithoutACanvasOrAnythingFloatingChangesNothing)
{
    window->endFloating();
    WidgetCanvas* canvas = addCanvas();
    const int position = canvas->core()->history()->position();
    window->endFloating(true);
    window->endFloating(false);
    EXPECT_EQ(canvas->core()->history()->position(), position);
    EXPECT_FALSE(canvas->core()->canUndo());
}

} // namespace
