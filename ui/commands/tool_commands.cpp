#include "ui/commands/tool_commands.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_select.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "canvas/canvas_core.h"
#include "canvas/manga_event.h"
#include "commands/layer_move.h"
#include "core/wait_cursor.h"
#include "ui/app/app_state.h"
#include "ui/app/program_title.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/widgets/widget_processing.h"
#include "ui/commands/command_context.h"
#include "ui/commands/command_host.h"
#include "ui/actions/action_registry.h"
#include "ui/actions/action_table.h"
#include "ui/actions/tool_chrome.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_list.h"
#include "ui/panels/tool_options/brush_bar_state.h"
#include "ui/panels/tool_options/shape_option_bars.h"

#include <QtWidgets/QComboBox>

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QToolBar>

namespace vemo {

namespace {

// The three shapes the fill and select bars choose among come first in
// both groups.
int32_t shapeOrRectangle(int32_t sub)
{
    return sub >= 0 && sub <= 2 ? sub : 0;
}

// The fill and selection tools take the shape their bar's list shows, and
// the bar enables the options that shape reads; the lasso uses the
// selection bar without a shape.
void followShapeBar(QMainWindow& window, int toolIndex, CToolState& tools)
{
    const bool fill = toolIndex == kToolFill;
    if (!fill && toolIndex != kToolSelect && toolIndex != kToolLasso)
        return;
    QToolBar* bar =
        window.findChild<QToolBar*>(fill ? QStringLiteral("FillBar") : QStringLiteral("SelectBar"));
    if (!bar)
        return;
    if (toolIndex == kToolLasso) {
        enableShapeOptions(*bar, kShapeListLasso);
        return;
    }
    const auto* list = bar->findChild<QComboBox*>(fill ? QStringLiteral("fillShapeCombo")
                                                       : QStringLiteral("selectShapeCombo"));
    const int shape = shapeOrRectangle(list ? list->currentIndex() : 0);
    (fill ? tools.fillSub : tools.selectSub) = shape;
    enableShapeOptions(*bar, shape);
}

// The list the brush dock shows for a tool: the eraser list for the
// eraser, the drawing tools' list for the other painting tools, -1 where
// the tool leaves the dock as it is.
int brushListModeOf(int toolIndex)
{
    switch (toolIndex) {
    case kToolEraser: return WidgetBrushList::kEraserMode;
    case kToolBrush:
    case kToolDot:
    case kToolLiquify:
    case kToolSelectPen:
    case kToolSelectErase: return WidgetBrushList::kBrushMode;
    default: return -1;
    }
}

} // namespace

bool setToolState(int toolIndex, CToolState& tools, CCanvasSettings& settings)
{
    switch (toolIndex) {
    case kToolBrush: tools.setBrush(); break;
    case kToolEraser: tools.setEraser(); break;
    case kToolDot: tools.setDot(); break;
    case kToolLiquify: tools.setLiquify(); break;
    case kToolMove: tools.setMoveLayer(); break;
    case kToolBucket: tools.setBucket(); break;
    case kToolGradient: tools.setGradation(); break;
    case kToolFill:
        tools.group = CToolState::kFillGroup;
        tools.fillSub = shapeOrRectangle(tools.fillSub);
        break;
    case kToolFillLasso: tools.setFillLasso(); break;
    case kToolSelect:
        tools.group = CToolState::kSelectGroup;
        tools.selectSub = shapeOrRectangle(tools.selectSub);
        break;
    case kToolLasso: tools.setLasso(); break;
    case kToolWand: tools.setWand(); break;
    case kToolSelectPen:
    case kToolSelectErase:
        tools.setSelectPen();
        settings.selectErase = toolIndex == kToolSelectErase ? 1 : 0;
        break;
    case kToolText: tools.setText(); break;
    case kToolPath: tools.setPath(); break;
    case kToolDivide: tools.setDivide(); break;
    case kToolSpoit: tools.setSpoit(); break;
    case kToolHand: tools.setHand(); break;
    default: return false;
    }
    settings.selectionPenMode = tools.isSelectPen() ? 1 : 0;
    return true;
}

int toolIndexOf(const CToolState& tools, const CCanvasSettings& settings)
{
    if (tools.isBrush())
        return kToolBrush;
    if (tools.isEraser())
        return kToolEraser;
    if (tools.isDot())
        return kToolDot;
    if (tools.isLiquify())
        return kToolLiquify;
    if (tools.isMoveLayer())
        return kToolMove;
    if (tools.isBucket())
        return kToolBucket;
    if (tools.isGradation())
        return kToolGradient;
    if (tools.isFillShape0() || tools.isFillShape1() || tools.isFillShape2())
        return kToolFill;
    if (tools.isFillLasso())
        return kToolFillLasso;
    if (tools.isSelectShape0() || tools.isSelectShape1() || tools.isSelectShape2())
        return kToolSelect;
    if (tools.isLasso())
        return kToolLasso;
    if (tools.isWand())
        return kToolWand;
    if (tools.isSelectPen() && settings.selectErase == 0)
        return kToolSelectPen;
    if (tools.isSelectPen() && settings.selectErase == 1)
        return kToolSelectErase;
    if (tools.isText())
        return kToolText;
    if (tools.isPathGroup())
        return kToolPath;
    if (tools.isDivide())
        return kToolDivide;
    if (tools.isSpoit())
        return kToolSpoit;
    if (tools.isHand())
        return kToolHand;
    return kToolBrush;
}

bool chooseTool(QMainWindow& window, ActionRegistry& registry, int toolIndex)
{
    // A long operation lets events run through its progress reports; a tool
    // switch in the middle of it would change what it works with.
    if (isInterfaceBusy())
        return false;
    // The brush in use must not change under a stroke still being drawn.
    const int listMode = brushListModeOf(toolIndex);
    WidgetBrushList* brushes = nullptr;
    if (const WidgetBrush* dock = window.findChild<WidgetBrush*>())
        brushes = dock->brushList();
    if (listMode >= 0 && brushes && brushes->isBusy())
        return false;
    AppState& app = *AppState::instance();
    const bool pathBefore = app.toolState()->isPathGroup();
    if (!setToolState(toolIndex, *app.toolState(), *app.canvasSettings()))
        return false;
    // The object tool's marks (handles, frames, stroke points, redrawn
    // cells) lie on every canvas only while it is chosen; each view draws
    // its overlay again when the tool goes or comes.
    // Each canvas shows the new tool's cursor before the pointer moves.
    const bool marksChanged = pathBefore != app.toolState()->isPathGroup();
    for (WidgetCanvas* canvas : window.findChildren<WidgetCanvas*>()) {
        if (marksChanged)
            canvas->redrawMarks();
        canvas->updateCursor();
    }
    followShapeBar(window, toolIndex, *app.toolState());
    showToolChrome(window, registry, toolIndex);
    // Scenarios wait on this to know that a key or a click reached its tool.
    if (startupTraceEnabled()) {
        const std::vector<QAction*> tools = registry.actionsInGroup(kGroupTool);
        if (toolIndex >= 0 && toolIndex < int(tools.size()))
            startupTrace(QStringLiteral("tool %1").arg(tools[size_t(toolIndex)]->objectName()));
    }
    // The eraser draws with the eraser list's entry, the other painting
    // tools with the brush list's, each list keeping its own current entry.
    if (listMode >= 0 && brushes) {
        (void)brushes->setMode(listMode);
        (void)brushes->selectCurrent();
    }
    // The selection tools draw freehand whatever the shape list shows.
    if (const QToolBar* brushBar = window.findChild<QToolBar*>(QStringLiteral("BrushBar")))
        writeBrushShape(*brushBar, *app.paintState(), app.toolState()->isSelectGroup());
    return true;
}

bool switchToTool(CommandHost& host, int toolIndex)
{
    ActionRegistry* registry = host.actionRegistry();
    if (!registry)
        return false;
    // What floats is put down with the tool that made it, and a stroke or a
    // pressed pointer keeps its tool.
    host.endFloating(true);
    AppState& app = host.appState();
    const int before = toolIndexOf(*app.toolState(), *app.canvasSettings());
    const uint8_t penBefore = app.canvasSettings()->selectionPenMode;
    if (host.isMenuForbidden() || !chooseTool(host.frame(), *registry, toolIndex)) {
        // The pressed button checked itself; the tool in use keeps the check.
        (void)showToolChrome(host.frame(), *registry, before);
        return false;
    }
    WidgetCanvas* canvas = host.currentCanvas();
    CMangaDoc* doc = canvas ? canvas->document() : nullptr;
    if (!doc)
        return true;
    // The status bar's hint names the new tool before the pointer moves.
    if (CMangaEvent* controller = canvas->core()->controller())
        controller->updateStatusText();
    host.updateStatusText();
    const bool penChanged = penBefore != app.canvasSettings()->selectionPenMode;
    if (penChanged && !app.canvasSettings()->selectionPenMode) {
        // The selection pen leaves many tiles painted all one value; they
        // go back to uniform tiles, and the outline is traced anew.
        if (CMangaSelect* selection = doc->currentSelection()) {
            const TCursorHandle cursor = beginWaitCursor();
            selection->mask.compact();
            selection->outline.reset(&selection->mask);
            restoreCursor(cursor);
        }
    }
    const bool snapping = doc->snapState() && doc->snapState()->snapKind() != 0;
    const bool marks = toolIndex == kToolPath || toolIndex == kToolDivide || before == kToolPath;
    if (penChanged || snapping || marks) {
        const TCursorHandle cursor = beginWaitCursor();
        canvas->onUpdateDirty();
        restoreCursor(cursor);
    }
    return true;
}

namespace {

TUpdateFlags chosenTool(TCommandContext& context, int toolIndex)
{
    (void)switchToTool(context.host, toolIndex);
    return 0;
}

} // namespace

TUpdateFlags setBrushTool(TCommandContext& context) { return chosenTool(context, kToolBrush); }
TUpdateFlags onToolRow(TCommandContext& context) { return chosenTool(context, context.parameter); }
TUpdateFlags setDivTool(TCommandContext& context) { return chosenTool(context, kToolDivide); }

} // namespace vemo
