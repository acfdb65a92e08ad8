// What the commands and the menu refresh read of the program: the current
// document window's canvas core and the rule context of the menus.
#pragma once

#include "ui/actions/action_table.h"
#include "ui/actions/enable_rules.h"

#include <functional>

class AppState;

namespace vemo {

class CCanvasCore;
class CCanvasSettings;
class CommandDocks;
class CommandHost;

// The current document window's canvas core; null while none is current.
CCanvasCore* currentCanvasCore();
// Where currentCanvasCore looks: the main window gives its own lookup
// (null: no document window is ever current).
void setCurrentCanvasCoreSource(std::function<CCanvasCore*()> source);

// The window the rule context names as its host, whose docks and dialogs
// the rows' program rules read (null: none, as in tests without one).
void setProgramRuleHost(CommandHost* host);

// The rule context of this moment: the current document and its history,
// the open document count, the clipboard, the tool and the snap, and the
// window they show in.
TRuleContext programRuleContext();
// The docks of the context's host, or null.
CommandDocks* ruleDocks(const TRuleContext& context);
// The application state of the context's host, or null without one.
AppState* ruleApp(const TRuleContext& context);

// What the rules read of a canvas alone (its document, and the selection
// display of settings, which may be null): the state a row's menu shows with
// that canvas current.
TRuleContext canvasRuleContext(const CCanvasCore* canvas, const CCanvasSettings* settings = nullptr);
TActionRowState canvasRowState(const TActionRow& row, const CCanvasCore* canvas,
                               const CCanvasSettings* settings = nullptr);

} // namespace vemo
