#include "ui/commands/command_context.h"

#include "canvas/canvas_core.h"
#include "ui/actions/action_table.h"
#include "ui/app/app_state.h"
#include "ui/commands/command_host.h"

#include <QtWidgets/QMainWindow>

namespace vemo {

CommandDocks* TCommandContext::docks() const { return host.commandDocks(); }

TCommandContext commandContext(CommandHost& host, int parameter, bool checked)
{
    CCanvasCore* canvas = host.currentCanvasCore();
    return TCommandContext{host,
                           canvas,
                           canvas ? canvas->document() : nullptr,
                           *AppState::instance(),
                           &host.frame(),
                           parameter,
                           checked};
}

TUpdateFlags runCommand(CommandHost& host, TUpdateFlags (*run)(TCommandContext&), int parameter, bool checked)
{
    if (!run)
        return 0;
    TCommandContext context = commandContext(host, parameter, checked);
    const TUpdateFlags flags = run(context);
    if (flags != 0)
        host.mangaUpdate(flags);
    return flags;
}

TUpdateFlags runCommandRow(CommandHost& host, const TActionRow& row, bool checked)
{
    return runCommand(host, row.run, row.parameter, checked);
}

} // namespace vemo
