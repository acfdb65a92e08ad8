#include "ui/commands/option_bar_commands.h"

#include "_manga/tool_state.h"
#include "canvas/canvas_core.h"
#include "commands/select_commands.h"
#include "ui/app/app_state.h"
#include "ui/app/settings_io.h"
#include "ui/commands/program_context.h"
#include "ui/panels/tool_options/brush_bar_settings.h"
#include "ui/panels/tool_options/brush_bar_state.h"
#include "ui/panels/tool_options/gradient_option_bar.h"
#include "ui/panels/tool_options/region_option_bars.h"
#include "ui/panels/tool_options/select_option_bar.h"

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
    if (auto* gradient = window.findChild<QToolBar*>(QStringLiteral("GradBar")))
        connectGradientBar(*gradient, *AppState::instance()->paintState(), nullptr);
    if (auto* select = window.findChild<QToolBar*>(QStringLiteral("SelectBar")))
        connectSelectBar(*select, window);
}

void applyOptionBars(QMainWindow& window)
{
    if (const TBrushBars bars = brushBars(window))
        applyBrushOptionBars(*bars.brush, *bars.dot, *AppState::instance()->paintState(),
                             selectionToolCurrent());
    if (const TRegionBars bars = regionBars(window))
        applyRegionBars(*bars.fillLasso, *bars.bucket, *bars.wand, regionTargets());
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
