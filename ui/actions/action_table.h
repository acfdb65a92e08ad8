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
};

// Where the row's text goes: menu rows show it; the bar buttons have no
// text of their own and carry it as a tip.
enum TTextUse : int {
    kTextIsLabel,
    kTextIsStatusTip,
    kTextIsToolTip,
};

struct TCommandContext;

// A row's handler: it gathers its arguments from the context (the row's
// parameter among them), runs one command and returns the update flags of
// the change.
using TCommandRun = TUpdateFlags (*)(TCommandContext& context);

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
};

// Every row, menus first (in menu order), then the bars' buttons. The table
// is defined with its handlers, in ui/commands/command_table.cpp.
const TActionRow* actionRows();
std::size_t actionRowCount();

// The row with this object name, or null.
const TActionRow* findActionRow(const char* id);

} // namespace vemo
