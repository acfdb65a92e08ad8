#include "ui/commands/option_bar_commands.h"

#include "ui/commands/command_context.h"
#include "ui/commands/layer_menu_rows.h"
#include "ui/commands/color_commands.h"
#include "ui/commands/command_host.h"

#include "_manga/canvas_settings.h"
#include "_manga/command_rules.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/tool_state.h"
#include "canvas/manga_event.h"
#include "canvas/canvas_core.h"
#include "commands/select_commands.h"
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

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QToolBar>

namespace vemo {

namespace {

struct TBrushBars {
    QToolBar* brush = nullptr;
    QToolBar* dot = nullptr;
    explicit operator bool() const { return brush && dot; }
};

TBrushBars brushBars(QMainWindow& window)
{
    return {window.findChild<QToolBar*>(QStringLiteral("BrushBar")),
            window.findChild<QToolBar*>(QStringLiteral("DotBar"))};
}

bool selectionToolCurrent()
{
    return AppState::instance()->toolState()->isSelectGroup();
}

struct TRegionBars {
    QToolBar* fillLasso = nullptr;
    QToolBar* bucket = nullptr;
    QToolBar* wand = nullptr;
    explicit operator bool() const { return fillLasso && bucket && wand; }
};

TRegionBars regionBars(QMainWindow& window)
{
    return {window.findChild<QToolBar*>(QStringLiteral("FillLassoBar")),
            window.findChild<QToolBar*>(QStringLiteral("BucketBar")),
            window.findChild<QToolBar*>(QStringLiteral("WandBar"))};
}

TRegionBarTargets regionTargets()
{
    AppState* app = AppState::instance();
    return {app->paintState(), &app->storedSettings(), &app->bucketChoice()};
}

// The wand bar's "Deselect": the current canvas's selection cleared.
void deselectCurrentCanvas()
{
    CCanvasCore* canvas = currentCanvasCore();
    if (canvas && selectClear(canvas->controller()))
        canvas->requestRedraw();
}

// The current canvas's floating work committed: a pending move, transform
// or liquify.
void endCurrentFloating()
{
    CCanvasCore* canvas = currentCanvasCore();
    if (canvas && canvas->endFloating(true))
        canvas->requestRedraw();
}

void redrawCurrentCanvas()
{
    if (CCanvasCore* canvas = currentCanvasCore())
        canvas->requestRedraw();
}

// A shape list's choice runs the tool's own action, as its button would.
std::function<void(int)> triggerTool(QMainWindow& window, const char* actionName)
{
    QMainWindow* w = &window;
    return [w, actionName](int) {
        if (auto* action = w->findChild<QAction*>(QLatin1String(actionName)))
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

TShapeBars shapeBars(QMainWindow& window)
{
    return {window.findChild<QToolBar*>(QStringLiteral("FillBar")),
            window.findChild<QToolBar*>(QStringLiteral("SelectBar")),
            window.findChild<QToolBar*>(QStringLiteral("SelectPenBar")),
            window.findChild<QToolBar*>(QStringLiteral("TextBar"))};
}

struct TViewBars {
    QToolBar* spoit = nullptr;
    QToolBar* move = nullptr;
    QToolBar* divide = nullptr;
    QToolBar* liquify = nullptr;
    explicit operator bool() const { return spoit && move && divide && liquify; }
};

TViewBars viewBars(QMainWindow& window)
{
    return {window.findChild<QToolBar*>(QStringLiteral("SpoitBar")),
            window.findChild<QToolBar*>(QStringLiteral("MoveBar")),
            window.findChild<QToolBar*>(QStringLiteral("DivideBar")),
            window.findChild<QToolBar*>(QStringLiteral("LiquifyBar"))};
}

} // namespace

void connectOptionBars(QMainWindow& window)
{
    if (const TBrushBars bars = brushBars(window)) {
        TBrushBarHooks hooks;
        hooks.selectionToolCurrent = selectionToolCurrent;
        connectBrushBarsToPaintState(*bars.brush, *bars.dot, *AppState::instance()->paintState(),
                                     std::move(hooks));
    }
    if (const TRegionBars bars = regionBars(window))
        connectRegionBars(*bars.fillLasso, *bars.bucket, *bars.wand, regionTargets(),
                          deselectCurrentCanvas);
    if (auto* gradient = window.findChild<QToolBar*>(QStringLiteral("GradBar"))) {
        TGradientBarHooks hooks;
        QMainWindow* w = &window;
        hooks.customChosen = [w](bool custom) {
            auto* host = dynamic_cast<CommandHost*>(w);
            if (!host || !host->commandDocks())
                return;
            if (custom)
                (void)runCommand(*host, onColorGradEdit);
            else
                host->commandDocks()->hideGradientEditor();
        };
        hooks.customGradient = [] { return AppState::instance()->customGradient(); };
        hooks.openEditor = [w] {
            if (auto* host = dynamic_cast<CommandHost*>(w))
                (void)runCommand(*host, onColorGradEdit);
        };
        connectGradientBar(*gradient, *AppState::instance()->paintState(), std::move(hooks));
    }
    if (auto* select = window.findChild<QToolBar*>(QStringLiteral("SelectBar")))
        connectSelectBar(*select, [w = &window](TSelectTransformKind kind) {
            if (auto* host = dynamic_cast<CommandHost*>(w))
                host->selectionTransform(kind);
        });
    AppState* app = AppState::instance();
    if (const TShapeBars bars = shapeBars(window)) {
        TShapeBarHooks hooks;
        hooks.fillShapeChosen = triggerTool(window, "fillToolAction");
        hooks.selectShapeChosen = triggerTool(window, "selectToolAction");
        hooks.deselect = deselectCurrentCanvas;
        hooks.symmetryChanged = redrawCurrentCanvas;
        connectShapeBars(*bars.fill, *bars.select, *bars.selectPen, *bars.text, *app->paintState(),
                         app->storedSettings(), std::move(hooks));
    }
    if (const TViewBars bars = viewBars(window)) {
        TViewBarHooks hooks;
        hooks.determine = endCurrentFloating;
        hooks.liquifyDone = endCurrentFloating;
        hooks.addPanelMaterial = [w = &window] {
            if (auto* host = dynamic_cast<CommandHost*>(w))
                (void)runCommand(*host, onLayerMaterialAddKoma);
        };
        hooks.nudge = [](int dx, int dy) {
            if (CCanvasCore* canvas = currentCanvasCore())
                (void)nudgeCanvas(*canvas, dx, dy);
        };
        connectViewBars(*bars.spoit, *bars.move, *bars.divide, *bars.liquify, *app->paintState(),
                        std::move(hooks));
    }
    updateOptionBarStates(window);
}

void updateOptionBarStates(QMainWindow& window)
{
    const CCanvasCore* canvas = currentCanvasCore();
    const CMangaDoc* doc = canvas ? canvas->document() : nullptr;
    const CMangaLayer* layer = doc && doc->layerCount() ? doc->currentLayer() : nullptr;
    const CCanvasSettings* settings = AppState::instance()->canvasSettings();
    const bool selection = doc && hasSelection(*doc);
    const bool content = layer && !layer->isLocked() && layer->hasContent();
    const bool grid = doc && settings && settings->grid.isVisible();
    const bool waitingMove = canvas && canvas->controller() && canvas->controller()->hasActiveTransform();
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
        if (auto* widget = window.findChild<QWidget*>(QLatin1String(name)))
            widget->setEnabled(on);
        else if (auto* action = window.findChild<QAction*>(QLatin1String(name)))
            action->setEnabled(on);
    }
}

void applyOptionBars(QMainWindow& window)
{
    if (const TBrushBars bars = brushBars(window))
        applyBrushOptionBars(*bars.brush, *bars.dot, *AppState::instance()->paintState(),
                             selectionToolCurrent());
    if (const TRegionBars bars = regionBars(window))
        applyRegionBars(*bars.fillLasso, *bars.bucket, *bars.wand, regionTargets());
    AppState* app = AppState::instance();
    if (const TShapeBars bars = shapeBars(window))
        applyShapeBars(*bars.fill, *bars.select, *bars.selectPen, *bars.text, *app->paintState(),
                       app->storedSettings());
    if (const TViewBars bars = viewBars(window))
        applyViewBars(*bars.spoit, *bars.move, *bars.divide, *bars.liquify, *app->paintState());
}

void loadOptionBarSettings(const QSettings& config, QMainWindow& window)
{
    loadBrushBarSettings(config, *AppState::instance()->paintState());
    applyOptionBars(window);
}

void saveOptionBarSettings(QSettings& config)
{
    saveBrushBarSettings(config, *AppState::instance()->paintState());
}

} // namespace vemo
