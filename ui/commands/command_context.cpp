#include "ui/commands/command_context.h"

#include "_manga/command_rules.h"
#include "canvas/canvas_core.h"
#include "ui/actions/action_table.h"
#include "ui/app/command_guards.h"
#include "ui/canvas/widget_canvas.h"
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

// A transform box left open over a command would hold pixels the command
// never sees: the box goes back as it was before the command runs.
void putBackTransform(CommandHost& host)
{
    if (WidgetCanvas* canvas = host.currentCanvas())
        canvas->cancelTransform();
}

bool hasCanvas(CommandHost& host) { return host.currentCanvas() != nullptr; }

// The steps of the guard up to "refused while busy, floating committed, a
// canvas", the tail that most guards share.
bool passEditGuard(CommandHost& host)
{
    putBackTransform(host);
    if (host.isMenuForbidden())
        return false;
    host.endFloating(true);
    return hasCanvas(host);
}

bool passPenGuard(CommandHost& host)
{
    if (!hasCanvas(host) || hasPendingPenEvents(host.currentCanvasCore()))
        return false;
    return passEditGuard(host);
}

} // namespace

bool passCommandGuard(CommandHost& host, TCommandGuard guard)
{
    switch (guard) {
    case kGuardNone:
        return true;
    case kGuardEdit:
        return passEditGuard(host);
    case kGuardHistory:
        // An undo or redo steps over what the box made, never under it.
        if (WidgetCanvas* canvas = host.currentCanvas())
            canvas->commitTransformKey();
        return !host.isMenuForbidden() && hasCanvas(host);
    case kGuardSelect:
        host.endFloating(true);
        putBackTransform(host);
        return !host.isMenuForbidden() && hasCanvas(host);
    case kGuardMenuFirst:
        if (host.isMenuForbidden())
            return false;
        host.endFloating(true);
        return true;
    case kGuardFloating:
        host.endFloating(true);
        return true;
    case kGuardCanvasFloating:
        if (!hasCanvas(host))
            return false;
        host.endFloating(true);
        return true;
    case kGuardPen:
        return passPenGuard(host);
    case kGuardAddLayer: {
        const CCanvasCore* core = host.currentCanvasCore();
        if (!hasCanvas(host) || !core || !core->document() || !canAddLayer(*core->document()))
            return false;
        return passPenGuard(host);
    }
    case kGuardCanvas:
        return hasCanvas(host);
    }
    return false;
}

namespace {

TUpdateFlags run(CommandHost& host, TCommandRun handler, int parameter, bool checked, const TActionRow* row)
{
    if (!handler)
        return 0;
    // A command that ran out of memory (thrown, or met by its workers and
    // returned as a failure) ends here: the document keeps what it
    // recorded, the window and panels show what it holds now, the warning
    // says so once, and the other documents carry on. The guard's own
    // commits and put-backs are inside that edge too.
    const TUpdateFlags flags =
        runAtMemoryEdge([&host] { return host.currentCanvasCore(); }, &host.frame(), [&]() -> TUpdateFlags {
            if (row && !passCommandGuard(host, row->guard))
                return 0;
            TCommandContext context = commandContext(host, parameter, checked, row);
            return handler(context);
        });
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
