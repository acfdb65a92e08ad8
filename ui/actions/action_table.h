// The action table: one row per action of the main window, as data. The
// registry builds every QAction once from it; the menus, the tool bars, the
// shortcut binding and the refresh of enabled and checked states all read
// the same rows, so an action's text, icon, key command and rules live in
// one place.
#pragma once

#include "ui/actions/action_texts.h"
#include "ui/actions/dock_id.h"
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

// The menus a row may sit in, in the menu bar's order (each submenu after
// its parent); the menu layout gives each its title and place.
enum TMenu : int {
    kMenuNone, // a bar's button
    kMenuFile,
    kMenuFileRecent,
    kMenuFileRecentFolder,
    kMenuFileLapse,
    kMenuEdit,
    kMenuLayer,
    kMenuLayerProperty,
    kMenuLayerConvert,
    kMenuLayerMaterial,
    kMenuLayerRotate,
    kMenuLayerMove,
    kMenuFilter,
    kMenuSelect,
    kMenuSnap,
    kMenuColor,
    kMenuBrush,
    kMenuView,
    kMenuAnime,
    kMenuTool,
    kMenuWindow,
    kMenuHelp,
    kMenuHelpLanguage,
    kMenuHelpDebug,
    kMenuHelpInitData,
    kMenuCount
};

// Where the row's text goes: menu rows show it; the bar buttons have no
// text of their own and carry it as a tip.
enum TTextUse : int {
    kTextIsLabel,
    kTextIsStatusTip,
    kTextIsToolTip,
};

// What a row's command passes before its handler runs, in this order of
// steps; a step that refuses ends the command silently. "Put back" ends a
// transform in progress without applying it; "floating committed" commits a
// floating paste, move or liquify; "refused while busy" is the window's menu
// refusal (a stroke, a pressed pointer, a busy document, a command running).
enum TCommandGuard : int {
    kGuardNone,           // the handler needs nothing, or guards itself
    kGuardEdit,           // put back, refused while busy, floating committed, a canvas
    kGuardHistory,        // the transform applied (or ended unchanged), refused while busy, a canvas
    kGuardSelect,         // floating committed, put back, refused while busy, a canvas
    kGuardMenuFirst,      // refused while busy, floating committed
    kGuardFloating,       // floating committed; nothing refuses
    kGuardCanvasFloating, // a canvas, floating committed
    kGuardPen,            // a canvas, no pen events waiting, then as kGuardEdit
    kGuardAddLayer,       // a canvas with room for a layer, then as kGuardPen
    kGuardCanvas,         // a canvas
};

class CCanvasCore;
struct TCommandContext;

// A row's handler: it gathers its arguments from the context (the row and
// its parameter among them), runs one command and returns the update flags
// of the change.
using TCommandRun = TUpdateFlags (*)(TCommandContext& context);
// The modifiers of a default key.
enum TKeyModifier : int {
    kKeyCtrl = 1,
    kKeyShift = 2,
    kKeyAlt = 4,
};

struct TActionRow;
// A command on a canvas core that needs nothing else (no dialog, no
// window), given its row (the parameter among its columns): 0 without a
// canvas or when nothing changed.
using TCanvasCommand = TUpdateFlags (*)(const TActionRow& row, CCanvasCore* canvas);
// A rule over the current document's contents, given its row, asked only
// while a canvas with a document is current.
using TCanvasRule = bool (*)(const TActionRow& row, const CCanvasCore& canvas);
// A rule over what the program shows beyond the rule context's plain
// columns (a panel, a dock, a switch, the view of the current window),
// given its row; it reads the context's host where it needs the window.
using TProgramRule = bool (*)(const TActionRow& row, const TRuleContext& context);

struct TActionRow {
    const char* id = nullptr;        // the action's object name
    TTextTable table = kTextTableNone; // with textId: where the localised text comes from
    int textId = 0;
    const char* english = nullptr;   // the menus' English text; null for a bar button
    TTextUse textUse = kTextIsLabel;
    const char* icon = nullptr;      // own icon under :/images/ without extension, or null
    const char* themeIcon = nullptr; // freedesktop name tried before it, or null
    const char* command = nullptr;   // shortcut command that binds its key, or null
    // The command's place in the shortcut settings and in Shortcut.ini: the
    // commands go by place, rows of one place in row order.
    int keyPlace = 0;
    const char* defaultKey = nullptr; // its key until the user binds another ("N", "Delete")
    int defaultModifiers = 0;         // of TKeyModifier
    TActionGroup group = kGroupFile;
    // Its menu: the rows of a menu come in its order. A separator stands
    // above the row; above the first row of a submenu, it stands above the
    // submenu in its parent, where the submenu takes the place of its first
    // row.
    TMenu menu = kMenuNone;
    bool separatorBefore = false;
    bool checkable = false;
    bool checkedAtStart = false;
    TEnableRule enable = kEnableAlways;
    TCheckRule check = kCheckNone;
    TVisibleRule visible = kVisibleAlways;
    int parameter = 0;               // of the check or visible rule and of the handler
    TCommandRun run = nullptr;       // null for a row without a command
    TCommandGuard guard = kGuardNone; // passed before run
    // The rows that follow the document's contents (the Layer, Filter and
    // Select menus): the canvas command their handler runs, and the rules
    // that enable and tick them on the current canvas. A row with an
    // enabledOn rule is disabled without a canvas, while hidden, and
    // without a handler; a checkedOn rule decides the tick instead of check.
    TCanvasCommand canvasCommand = nullptr;
    TCanvasRule enabledOn = nullptr;
    TCanvasRule checkedOn = nullptr;
    // The rules over the program that decide the row's enabled state
    // instead of enable, and its tick (on a checkable row) instead of check.
    TProgramRule enabledBy = nullptr;
    TProgramRule checkedBy = nullptr;
    TDockId dock = TDockId::none; // the dock a Window row shows and hides
};

// A row written by name, column by column, each left out where it keeps
// its default:
//   actionRow(kGroupFile, "action_FileSave").text(kTextTableMenuFile, 5, "&Save")
//       .key("FileSave", 5).enable(kEnableDocument).run(RUN(onFileSave))
struct TActionRowBuilder {
    TActionRow r;

    constexpr TActionRowBuilder inMenu(TMenu m) const
    {
        TActionRowBuilder b = *this;
        b.r.menu = m;
        return b;
    }
    constexpr TActionRowBuilder separatorBefore() const
    {
        TActionRowBuilder b = *this;
        b.r.separatorBefore = true;
        return b;
    }
    // The menu text: its table and id, and the English text (alone: the
    // English text in every language).
    constexpr TActionRowBuilder text(TTextTable table, int textId, const char* english) const
    {
        TActionRowBuilder b = *this;
        b.r.table = table;
        b.r.textId = textId;
        b.r.english = english;
        b.r.textUse = kTextIsLabel;
        return b;
    }
    constexpr TActionRowBuilder text(const char* english) const { return text(kTextTableNone, 0, english); }
    // A bar button's text, shown as its status or tool tip.
    constexpr TActionRowBuilder tip(TTextTable table, int textId, TTextUse use) const
    {
        TActionRowBuilder b = *this;
        b.r.table = table;
        b.r.textId = textId;
        b.r.english = nullptr;
        b.r.textUse = use;
        return b;
    }
    constexpr TActionRowBuilder icon(const char* own, const char* theme = nullptr) const
    {
        TActionRowBuilder b = *this;
        b.r.icon = own;
        b.r.themeIcon = theme;
        return b;
    }
    // The shortcut command that binds its key, at its place in the shortcut
    // settings.
    constexpr TActionRowBuilder key(const char* command, int place) const
    {
        TActionRowBuilder b = *this;
        b.r.command = command;
        b.r.keyPlace = place;
        return b;
    }
    // The command's key of a new installation (or after the settings'
    // defaults are asked for).
    constexpr TActionRowBuilder defaultKey(const char* key, int modifiers = 0) const
    {
        TActionRowBuilder b = *this;
        b.r.defaultKey = key;
        b.r.defaultModifiers = modifiers;
        return b;
    }
    // Checkable, ticked by the rule.
    constexpr TActionRowBuilder checkable(TCheckRule rule = kCheckNone) const
    {
        TActionRowBuilder b = *this;
        b.r.checkable = true;
        b.r.check = rule;
        return b;
    }
    constexpr TActionRowBuilder checkedAtStart() const
    {
        TActionRowBuilder b = *this;
        b.r.checkedAtStart = true;
        return b;
    }
    constexpr TActionRowBuilder enable(TEnableRule rule) const
    {
        TActionRowBuilder b = *this;
        b.r.enable = rule;
        return b;
    }
    constexpr TActionRowBuilder visible(TVisibleRule rule) const
    {
        TActionRowBuilder b = *this;
        b.r.visible = rule;
        return b;
    }
    // Connected and translated, but never offered.
    constexpr TActionRowBuilder hidden() const { return visible(kVisibleNever); }
    constexpr TActionRowBuilder parameter(int value) const
    {
        TActionRowBuilder b = *this;
        b.r.parameter = value;
        return b;
    }
    constexpr TActionRowBuilder dock(TDockId d) const
    {
        TActionRowBuilder b = *this;
        b.r.dock = d;
        return b;
    }
    constexpr TActionRowBuilder run(TCommandRun handler) const
    {
        TActionRowBuilder b = *this;
        b.r.run = handler;
        return b;
    }
    constexpr TActionRowBuilder guardedBy(TCommandGuard g) const
    {
        TActionRowBuilder b = *this;
        b.r.guard = g;
        return b;
    }
    // The canvas command a document row's handler runs.
    constexpr TActionRowBuilder onCanvas(TCanvasCommand command) const
    {
        TActionRowBuilder b = *this;
        b.r.canvasCommand = command;
        return b;
    }
    // The rule on the current canvas that enables it.
    constexpr TActionRowBuilder allowedOn(TCanvasRule rule) const
    {
        TActionRowBuilder b = *this;
        b.r.enabledOn = rule;
        return b;
    }
    // The rule on the current canvas that ticks it (and so it is checkable).
    constexpr TActionRowBuilder tickedOn(TCanvasRule rule) const
    {
        TActionRowBuilder b = *this;
        b.r.checkable = rule != nullptr;
        b.r.checkedOn = rule;
        return b;
    }

    // The rule over the program that enables it, in place of enable.
    constexpr TActionRowBuilder enabledBy(TProgramRule rule) const
    {
        TActionRowBuilder b = *this;
        b.r.enabledBy = rule;
        return b;
    }
    // Checkable, ticked by the rule over the program.
    constexpr TActionRowBuilder tickedBy(TProgramRule rule) const
    {
        TActionRowBuilder b = *this;
        b.r.checkable = true;
        b.r.checkedBy = rule;
        return b;
    }

    constexpr operator TActionRow() const { return r; }
};

constexpr TActionRowBuilder actionRow(TActionGroup group, const char* id)
{
    TActionRowBuilder b;
    b.r.group = group;
    b.r.id = id;
    return b;
}

// The rows the main window reaches for what no column says (the desktop's
// menu roles, the keys no user binds).
constexpr const char kRowHelpAbout[] = "action_HelpAbout";
constexpr const char kRowHelpQt[] = "action_HelpQt";
constexpr const char kRowWindowShowHide[] = "action_WindowShowHide";
constexpr const char kRowFileClose[] = "action_FileClose";

// Every row: the menus' and the bars' buttons, then the Layer, Filter and
// Select menus' rows. The table is defined with its handlers, in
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
