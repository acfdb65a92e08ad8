/*
 * Ties the tool option bars to the program's paint state and to the current canvas. Connecting
 * comes first and installs hooks that look up the current canvas at the moment of use, so they
 * keep working when the user changes documents. Afterwards control goes two ways: applying pushes
 * stored values into the bars, while the state update enables or disables single buttons from the
 * document's condition. Loading fills the paint state and then applies it, and saving reads the
 * paint state alone. A group of bars is handled only when all its bars exist.
 */
#include "ui/commands/option_bar_commands.h"

#include "ui/commands/command_context.h"
#include "ui/commands/layer_menu_rows.h"
#include "ui/commands/color_commands.h"
#include "ui/commands/command_host.h"

#include "_manga/canvas_settings.h"
#include "_manga/command_rules.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "canvas/manga_event.h"
#include "canvas/canvas_core.h"
#include "commands/select_commands.h"
#include "ui/actions/action_registry.h"
#include "ui/app/app_state.h"
#include "ui/app/settings_io.h"
#include "ui/commands/program_context.h"
#include "commands/layer_move.h"
#include "ui/commands/tool_commands.h"
#include "ui/app/brush_bar_settings.h"
#include "ui/panels/tool_options/brush_bar_state.h"
#include "ui/panels/tool_options/gradient_option_bar.h"
#include "ui/panels/tool_options/region_option_bars.h"
#include "ui/panels/tool_options/select_option_bar.h"
#include "ui/panels/tool_options/shape_option_bars.h"
#include "ui/panels/tool_options/view_option_bars.h"

#include <QtWidgets/QAction>
#include <QtWidgets/QCheckBox>

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QToolBar>

namespace vemo {

namespace {

// The bars are looked up and used as a pair. The bool test is false if either is missing, which
// lets callers skip both and dereference without further tests.
struct TBrushBars {
    QToolBar* brush = nullptr;
    QToolBar* dot = nullptr;
    explicit operator bool() const { return brush && dot; }
};

// Bars are found by object name at each call; nothing is cached.
TBrushBars brushBars(const CommandHost& window)
{
    return {window.optionBar("BrushBar"), window.optionBar("DotBar")};
}

struct TRegionBars {
    QToolBar* fillLasso = nullptr;
    QToolBar* bucket = nullptr;
    QToolBar* wand = nullptr;
    explicit operator bool() const { return fillLasso && bucket && wand; }
};

// The order of the names must follow the order of the struct's fields, since the values are
// assigned by position.
TRegionBars regionBars(const CommandHost& window)
{
    return {window.optionBar("FillLassoBar"), window.optionBar("BucketBar"), window.optionBar("WandBar")};
}

// Hands out pointers into the program's own state rather than copies, so the bars read and write
// the live values and the state must outlive them.
TRegionBarTargets regionTargets(AppState& app)
{
    return {app.paintState(), &app.storedSettings(), &app.bucketChoice()};
}

// The wand bar's "Deselect": the current canvas's selection cleared.
void deselectCurrentCanvas()
{
    // Looked up at the click, not when the bar is connected. Redraws only if selectClear reports a
    // change.
    CCanvasCore* canvas = currentCanvasCore();
    if (canvas && selectClear(canvas->controller()))
        canvas->requestRedraw();
}

// The current canvas's floating work committed: a pending move, transform
// or liquify.
void endCurrentFloating()
{
    // Passing true commits the floating work. A redraw follows only when endFloating reports that
    // it did something.
    CCanvasCore* canvas = currentCanvasCore();
    if (canvas && canvas->endFloating(true))
        canvas->requestRedraw();
}

void redrawCurrentCanvas()
{
    if (CCanvasCore* canvas = currentCanvasCore())
        canvas->requestRedraw();
}

// A shape list's choice runs the tool's own row, as its button would.
std::function<void(int)> triggerTool(const CommandHost& window, const char* id)
{
    // The registry is fetched once, at connection, but the action is looked up at each choice. A
    // missing registry or action makes the choice do nothing. The id is kept as a bare pointer, so
    // it must be a string that lives as long as the hook, such as a literal.
    ActionRegistry* registry = window.actionRegistry();
    // The chosen shape's index is ignored: the action only selects the tool.
    return [registry, id](int) {
        if (QAction* action = registry ? registry->action(QLatin1String(id)) : nullptr)
            action->trigger();
    };
}

struct TShapeBars {
    QToolBar* fill = nullptr;
    QToolBar* select = nullptr;
    QToolBar* selectPen = nullptr;
    QToolBar* text = nullptr;
    explicit operator bool() const { return fill && select && selectPen && text; }
};

TShapeBars shapeBars(const CommandHost& window)
{
    return {window.optionBar("FillBar"), window.optionBar("SelectBar"), window.optionBar("SelectPenBar"),
            window.optionBar("TextBar")};
}

struct TViewBars {
    QToolBar* spoit = nullptr;
    QToolBar* move = nullptr;
    QToolBar* divide = nullptr;
    QToolBar* liquify = nullptr;
    explicit operator bool() const { return spoit && move && divide && liquify; }
};

TViewBars viewBars(const CommandHost& window)
{
    return {window.optionBar("SpoitBar"), window.optionBar("MoveBar"), window.optionBar("DivideBar"),
            window.optionBar("LiquifyBar")};
}

} // namespace

namespace {

// The shape, selection and gradation tools put their points on the grid
// while the current tool's snap-to-grid box is on; every other tool, and
// those with the box off, keep the pointer's own points.
void applyGridSnap(QMainWindow& window)
{
    // Tolerates a missing program state, as well as missing snap or tool state, by leaving the
    // snap mode untouched.
    AppState* app = AppState::instance();
    CSnapState* snap = app ? app->snapState() : nullptr;
    const CToolState* tools = app ? app->toolState() : nullptr;
    if (!snap || !tools)
        return;
    // Cleared first, so that a tool without a box, a missing box or an unticked one all end with
    // snapping off; only a ticked box sets 1 below.
    snap->setGridSnapMode(0);
    // The first match wins: a tool in the fill group uses the fill box even if a later test would
    // match as well.
    const char* name = tools->isFillGroup()     ? "fillGridSnapCheck"
                       : tools->isSelectGroup() ? "selectGridSnapCheck"
                       : tools->isGradation()   ? "gradGridSnapCheck"
                                                : nullptr;
    const QCheckBox* box = name ? window.findChild<QCheckBox*>(QLatin1String(name)) : nullptr;
    if (box && box->isChecked())
        snap->setGridSnapMode(1);
}

} // namespace

// Meant to run once for a window: a second call would add another connection to each grid check
// box. The hooks keep pointers to the host and the program state, so both must outlive the bars.
void connectOptionBars(CommandHost& window)
{
    AppState& app = window.appState();
    CommandHost* host = &window;
    if (const TBrushBars bars = brushBars(window)) {
        TBrushBarHooks hooks;
        // A question rather than a stored value, so the brush bars get the answer for the tool in
        // use at that moment.
        hooks.selectionToolCurrent = [state = &app] { return state->toolState()->isSelectGroup(); };
        connectBrushBarsToPaintState(*bars.brush, *bars.dot, *app.paintState(), std::move(hooks));
    }
    if (const TRegionBars bars = regionBars(window))
        connectRegionBars(*bars.fillLasso, *bars.bucket, *bars.wand, regionTargets(app), deselectCurrentCanvas);
    if (QToolBar* gradient = window.optionBar("GradBar")) {
        TGradientBarHooks hooks;
        hooks.customChosen = [host](bool custom) {
            // Without the docks there is no editor to show or hide, so the choice has no further
            // effect here.
            if (!host->commandDocks())
                return;
            // Choosing the custom gradient opens its editor through the same command as the editor
            // button; any other choice hides it.
            if (custom)
                (void)runCommand(*host, onColorGradEdit);
            else
                host->commandDocks()->hideGradientEditor();
        };
        hooks.customGradient = [state = &app] { return state->customGradient(); };
        hooks.openEditor = [host] { (void)runCommand(*host, onColorGradEdit); };
        connectGradientBar(*gradient, *app.paintState(), std::move(hooks));
    }
    if (QToolBar* select = window.optionBar("SelectBar"))
        connectSelectBar(*select, [host](TSelectTransformKind kind) { host->selectionTransform(kind); });
    if (const TShapeBars bars = shapeBars(window)) {
        TShapeBarHooks hooks;
        // Choosing a shape also switches to its tool, by triggering the same action as the tool's
        // button.
        hooks.fillShapeChosen = triggerTool(window, "fillToolAction");
        hooks.selectShapeChosen = triggerTool(window, "selectToolAction");
        hooks.deselect = deselectCurrentCanvas;
        hooks.symmetryChanged = redrawCurrentCanvas;
        connectShapeBars(*bars.fill, *bars.select, *bars.selectPen, *bars.text, *app.paintState(),
                         app.storedSettings(), std::move(hooks));
    }
    if (const TViewBars bars = viewBars(window)) {
        TViewBarHooks hooks;
        // The move bar's confirm button and the liquify bar's finish button share one hook,
        // because both commit whatever floating work the canvas holds.
        hooks.determine = endCurrentFloating;
        hooks.liquifyDone = endCurrentFloating;
        hooks.addPanelMaterial = [host] { (void)runCommand(*host, onLayerMaterialAddKoma); };
        // The undo setting is read from the paint state at each press, so changing it takes effect
        // on the next nudge.
        hooks.nudge = [paint = app.paintState()](int dx, int dy) {
            if (CCanvasCore* canvas = currentCanvasCore())
                (void)nudgeFromMoveBar(*canvas, dx, dy, paint->moveUndoEach);
        };
        connectViewBars(*bars.spoit, *bars.move, *bars.divide, *bars.liquify, *app.paintState(), std::move(hooks));
    }
    for (const char* name : {"fillGridSnapCheck", "selectGridSnapCheck", "gradGridSnapCheck"})
        if (QCheckBox* box = window.frame().findChild<QCheckBox*>(QLatin1String(name)))
            QObject::connect(box, &QCheckBox::toggled, box,
                             [frame = &window.frame()] { applyGridSnap(*frame); });
    // Gives the buttons their first enabled states, before any document change would ask for it.
    updateOptionBarStates(window.frame());
}

// Returns whether something moved. With determineEach off the step goes to nudgeCanvas; with it
// on, each press is a finished layer move of its own. Two presses of dx = 1 then call moveLayersBy
// twice with 1, not once with 2.
bool nudgeFromMoveBar(CCanvasCore& canvas, int dx, int dy, bool determineEach)
{
    if (!determineEach)
        return nudgeCanvas(canvas, dx, dy);
    if (!canvas.controller() || !canvas.document())
        return false;
    (void)canvas.endFloating(true);
    // Floating work was committed just above, so the move acts on the finished layers instead of
    // running beside a pending transform.
    const bool moved = moveLayersBy(canvas.controller(), dx, dy) != 0;
    // Done even if nothing moved, since committing the floating work may already have changed the
    // picture.
    canvas.requestRedraw();
    return moved;
}

void updateOptionBarStates(QMainWindow& window)
{
    applyGridSnap(window);
    const CCanvasCore* canvas = currentCanvasCore();
    const CMangaDoc* doc = canvas ? canvas->document() : nullptr;
    // A document without layers counts as having no current layer, which avoids asking for one
    // that isn't there.
    const CMangaLayer* layer = doc && doc->layerCount() ? doc->currentLayer() : nullptr;
    const CCanvasSettings* settings = AppState::instance()->canvasSettings();
    const bool selection = doc && hasSelection(*doc);
    // Transforming needs something to act on, so a locked or empty layer disables the three
    // transform buttons.
    const bool content = layer && !layer->isLocked() && layer->hasContent();
    const bool grid = doc && settings && settings->grid.isVisible();
    const bool waitingMove = canvas && canvas->controller() && canvas->controller()->hasActiveTransform();
    // Pairs an object name with its wanted state. For an open document with no selection and an
    // unlocked layer with content, the deselect buttons go off while the transform and move
    // entries go on. Without a document every row is off.
    const std::pair<const char*, bool> rows[] = {
        {"wandDeselectButton", selection},      {"selectDeselectButton", selection},
        {"selectPenDeselectButton", selection}, {"selectTransformButton", content},
        {"selectFreeButton", content},          {"selectMeshButton", content},
        {"fillGridSnapCheck", grid},            {"gradGridSnapCheck", grid},
        {"selectGridSnapCheck", grid},          {"moveDeterminButton", waitingMove},
        {"moveLeftAction", doc != nullptr},     {"moveUpAction", doc != nullptr},
        {"moveDownAction", doc != nullptr},     {"moveRightAction", doc != nullptr},
        {"divideButton", doc != nullptr},       {"liquifyFixButton", doc && doc->isLiquifyPending()},
    };
    for (const auto& [name, on] : rows) {
        // A name may belong to a widget or to a bare action, such as the move arrows, so widgets
        // are tried first and actions second. A name found as neither is skipped.
        if (auto* widget = window.findChild<QWidget*>(QLatin1String(name)))
            widget->setEnabled(on);
        else if (auto* action = window.findChild<QAction*>(QLatin1String(name)))
            action->setEnabled(on);
    }
}

// Refreshes the controls from the stored state, in the direction opposite to the hooks. A group
// with a missing bar is skipped without holding back the others.
void applyOptionBars(CommandHost& window)
{
    AppState& app = window.appState();
    if (const TBrushBars bars = brushBars(window))
        applyBrushOptionBars(*bars.brush, *bars.dot, *app.paintState(), app.toolState()->isSelectGroup());
    if (const TRegionBars bars = regionBars(window))
        applyRegionBars(*bars.fillLasso, *bars.bucket, *bars.wand, regionTargets(app));
    if (const TShapeBars bars = shapeBars(window))
        applyShapeBars(*bars.fill, *bars.select, *bars.selectPen, *bars.text, *app.paintState(),
                       app.storedSettings());
    if (const TViewBars bars = viewBars(window))
        applyViewBars(*bars.spoit, *bars.move, *bars.divide, *bars.liquify, *app.paintState());
}

void loadOptionBarSettings(const QSettings& config, CommandHost& window)
{
    // The paint state must be filled before the bars are applied, or they would show the previous
    // values.
    loadBrushBarSettings(config, *window.appState().paintState());
    applyOptionBars(window);
}

void saveOptionBarSettings(QSettings& config, CommandHost& window)
{
    // The widgets aren't read here, so a value on a bar is saved only once it has reached the
    // paint state.
    saveBrushBarSettings(config, *window.appState().paintState());
}

} // namespace vemo
