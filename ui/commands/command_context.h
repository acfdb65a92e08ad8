// What a command handler may touch, gathered once per run: the current
// document window with its canvas core and document, the application state, the
// parent for its dialogs, the window behind them (as the host interface)
// and what the row and the action hand over. A handler returns the update
// flags of its change; runCommandRow is the one place that hands them to
// the window's refresh.
#pragma once

#include "history/update_flags.h"
#include "ui/actions/action_table.h"

class AppState;
class QWidget;
class WidgetCanvas;

namespace vemo {

class CCanvasCore;
class CMangaDoc;
class CommandDocks;
class CommandHost;
struct TActionRow;

struct TCommandContext {
    CommandHost& host;
    WidgetCanvas* window;  // the current document window, or null
    CCanvasCore* canvas;   // its canvas core, or null
    CMangaDoc* document;   // its document, or null
    AppState& app;
    QWidget* dialogParent; // the window
    int parameter;         // the row's: a tool, a snap kind, a list place, ...
    bool checked;          // the action's checked state as it was triggered
    const TActionRow* row = nullptr; // the row run, or null outside the table

    CommandDocks* docks() const;
};

// The context of a run in host now.
TCommandContext commandContext(CommandHost& host, int parameter = 0, bool checked = false,
                               const TActionRow* row = nullptr);

// Runs the steps of the guard in host; false when one refused, and the
// command must not run.
bool passCommandGuard(CommandHost& host, TCommandGuard guard);

// Runs the row's handler in host once its guard passed, then refreshes by
// the flags it returns. A row without a handler does nothing.
TUpdateFlags runCommandRow(CommandHost& host, const TActionRow& row, bool checked);
// The same for a handler that serves a row outside the action table (the
// option bars' buttons).
TUpdateFlags runCommand(CommandHost& host, TUpdateFlags (*run)(TCommandContext&), int parameter = 0,
                        bool checked = false);

} // namespace vemo
