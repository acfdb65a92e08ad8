#include "ui/commands/option_bar_commands.h"

#include "_manga/tool_state.h"
#include "ui/app/app_state.h"
#include "ui/panels/tool_options/brush_bar_settings.h"
#include "ui/panels/tool_options/brush_bar_state.h"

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

} // namespace

void connectOptionBars(QMainWindow& window)
{
    if (const TBrushBars bars = brushBars(window)) {
        TBrushBarHooks hooks;
        hooks.selectionToolCurrent = selectionToolCurrent;
        connectBrushBarsToPaintState(*bars.brush, *bars.dot, *AppState::instance()->paintState(),
                                     std::move(hooks));
    }
}

void applyOptionBars(QMainWindow& window)
{
    if (const TBrushBars bars = brushBars(window))
        applyBrushOptionBars(*bars.brush, *bars.dot, *AppState::instance()->paintState(),
                             selectionToolCurrent());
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
