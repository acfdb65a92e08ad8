#include "ui/commands/color_commands.h"

#include "brush/paint_state.h"
#include "history/update_flags.h"
#include "ui/actions/action_registry.h"
#include "ui/app/app_state.h"
#include "ui/commands/program_context.h"
#include "ui/mainwindow/main_window.h"

#include <QtWidgets/QAction>

namespace vemo {

namespace {

CPaintState& paintState() { return *AppState::instance()->paintState(); }

} // namespace

bool swapPaintColors(CPaintState& paint)
{
    if (paint.foreTransparent)
        return false;
    paint.swapColors();
    return true;
}

void colorTransparentCommand(MainWindow& window, bool on)
{
    paintState().foreTransparent = on;
    window.mangaUpdate(update_flag::COLOR);
}

void colorSwapCommand(MainWindow& window)
{
    if (swapPaintColors(paintState()))
        window.mangaUpdate(update_flag::COLOR);
}

void colorInitializeCommand(MainWindow& window)
{
    paintState().resetColors();
    window.mangaUpdate(update_flag::COLOR);
}

void refreshColorMenu(ActionRegistry& registry)
{
    registry.refresh(programRuleContext());
    if (QAction* transparent = registry.action(QStringLiteral("action_ColorTrans")))
        transparent->setChecked(paintState().foreTransparent);
}

} // namespace vemo
