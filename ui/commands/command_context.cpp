#include "ui/commands/command_context.h"

#include "canvas/canvas_core.h"
#include "ui/actions/action_table.h"
#include "ui/commands/command_host.h"
#include "ui/app/memory_edge.h"

#include <QtWidgets/QMainWindow>


namespace vemo {

CommandDocks* TCommandContext::docks() const { return host.commandDocks(); }

TCommandContext commandContext(CommandHost& host, int parameter, bool checked, const TActionRow* row)
{
    CCanvasCore* canvas = host.currentCanvasCore();
    return TCommandContext{host,
                           host.currentCanvas(),
                           canvas,
                           canvas ? canvas->document() : nullptr,
                           host.appState(),
                           &host.frame(),
                           parameter,
                           checked,
                           row};
}

namespace {

TUpdateFlags run(CommandHost& host, TCommandRun handler, int parameter, bool checked, const TActionRow* row)
{
    if (!handler)
        return 0;
    TCommandContext context = commandContext(host, parameter, checked, row);
    // A command that ran out of memory (thrown, or met by its workers and
    // returned as a failure) ends here: the document keeps what it
    // recorded, the window and panels show what it holds now, the warning
    // says so once, and the other documents carry on.
    const TUpdateFlags flags =
        runAtMemoryEdge([&host] { return host.currentCanvasCore(); }, &host.frame(),
                        [&] { return handler(context); });
    if (flags != 0)
        host.mangaUpdate(flags);
    return flags;
}

} // namespace

TUpdateFlags runCommand(CommandHost& host, TUpdateFlags (*handler)(TCommandContext&), int parameter, bool checked)
{
    return run(host, handler, parameter, checked, nullptr);
}

TUpdateFlags runCommandRow(CommandHost& host, const TActionRow& row, bool checked)
{
    return run(host, row.run, row.parameter, checked, &row);
}

} // namespace vemo
