#include "ui/commands/command_context.h"

#include "canvas/canvas_core.h"
#include "ui/actions/action_table.h"
#include "ui/commands/command_host.h"
#include "ui/texts/message_box.h"
#include "ui/texts/save_message_texts.h"

#include <QtWidgets/QMainWindow>

#include <new>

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
    TUpdateFlags flags = 0;
    try {
        flags = handler(context);
    } catch (const std::bad_alloc&) {
        // A command whose workers ran out of memory (a merge, a transform)
        // ends where they join: the warning says so, the window shows what
        // the document holds now, and the other documents carry on.
        showMessageBox(&host.frame(), QMessageBox::Warning, saveMessageTexts(kSaveMessageMemoryError));
        flags = update_flag::LAYER | update_flag::NAVI | update_flag::CHILD;
    }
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
