// The action table: one row per action of the main window, as data. The
// registry builds every QAction once from it; the menus, the tool bars, the
// shortcut binding and the refresh of enabled and checked states all read
// the same rows, so an action's text, icon, key command and rules live in
// one place.
#pragma once

#include "ui/actions/action_texts.h"
#include "ui/actions/enable_rules.h"
#include "history/update_flags.h"

#include <cstddef>

namespace vemo {

enum TActionGroup : int {
    kGroupFile,
    kGroupFileRecent,
    kGroupFileRecentFolder,
    kGroupFileLapse,
    kGroupEdit,
    kGroupColor,
    kGroupBrush,
    kGroupView,
    kGroupToolMenu, // the Tool menu's rows
    kGroupWindow,
    kGroupHelp,
    kGroupHelpLanguage, // parameter: the language choice it stands for
    kGroupTool, // the buttons of the main tool bar
    kGroupSnap, // the snap buttons of the brush and selection-pen bars
    kGroupUndo, // the undo bar's two buttons
    kGroupSnapMenu,
    kGroupSnapRecord, // the Snap menu's saved rulers
    kGroupAnime,
    kGroupLayer,
    kGroupFilter,
    kGroupSelect,
};

// Where the row's text goes: menu rows show it; the bar buttons have no
// text of their own and carry it as a tip.
enum TTextUse : int {
    kTextIsLabel,
    kTextIsStatusTip,
    kTextIsToolTip,
};

class CCanvasCore;
struct TCommandContext;

// A row's handler: it gathers its arguments from the context (the row and
// its parameter among them), runs one command and returns the update flags
// of the change.
using TCommandRun = TUpdateFlags (*)(TCommandContext& context);
// A command on a canvas core that needs nothing else (no dialog, no
// window): 0 without a canvas or when nothing changed.
using TCanvasCommand = TUpdateFlags (*)(CCanvasCore* canvas);
// A rule over the current document's contents, asked only while a canvas
// with a document is current.
using TCanvasRule = bool (*)(const CCanvasCore& canvas);

struct TActionRow {
    const char* id;        // the action's object name
    TTextTable table;      // with textId: where the localised text comes from
    int textId;
    const char* english;   // the menus' English text; null for a bar button
    TTextUse textUse;
    const char* icon;      // own icon under :/images/ without extension, or null
    const char* themeIcon; // freedesktop name tried before it, or null
    const char* command;   // shortcut command that binds its key, or null
    TActionGroup group;
    bool checkable;
    bool checkedAtStart;
    TEnableRule enable;
    TCheckRule check;
    TVisibleRule visible;
    int parameter;         // of the check or visible rule and of the handler
    TCommandRun run;       // null for a row without a command
    // The rows that follow the document's contents (the Layer, Filter and
    // Select menus): the canvas command their handler runs, and the rules
    // that enable and tick them on the current canvas. A row with an
    // enabledOn rule is disabled without a canvas, while hidden, and
    // without a handler; a checkedOn rule decides the tick instead of check.
    TCanvasCommand canvasCommand = nullptr;
    TCanvasRule enabledOn = nullptr;
    TCanvasRule checkedOn = nullptr;
};

// Every row: the menus' (the Layer, Filter and Select rows last), then the
// bars' buttons. The table is defined with its handlers, in
// ui/commands/command_table.cpp and the Layer, Filter and Select menus'
// files beside it.
const TActionRow* actionRows();
std::size_t actionRowCount();

// The row with this object name, or null.
const TActionRow* findActionRow(const char* id);

// A row's state as its menu shows it, from the rules.
struct TActionRowState {
    bool enabled = false;
    bool checked = false;
    bool visible = true;
    bool setsCheck = false; // false: the row's tick is left as it is
};
TActionRowState actionRowState(const TActionRow& row, const TRuleContext& context);

} // namespace vemo
