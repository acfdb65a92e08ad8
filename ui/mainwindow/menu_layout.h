// The menus as data: each menu's object name, title and parent, and its
// entries in order (actions by object name, separators, submenus by menu
// name) as the rows place themselves. The menu builder reads it; a test
// compares what it builds against it.
#pragma once

#include "ui/actions/action_table.h"
#include "ui/actions/action_texts.h"
#include "ui/actions/enable_rules.h"
#include "ui/texts/menu_texts.h"

#include <cstddef>

namespace vemo {

class ActionRegistry;

// A top-level menu's own refresh before it opens: the rules' refresh and
// what the menu shows beyond it (recent paths, saved rulers, the Debug
// submenu).
using TMenuRefresh = void (*)(ActionRegistry& registry);

enum TMenuEntryKind : int {
    kEntryAction,
    kEntrySeparator,
    kEntrySubmenu,
};

struct TMenuEntry {
    TMenuEntryKind kind;
    const char* name; // the action's or submenu's object name; null for a separator
};

struct TMenuSpec {
    TMenu menu;           // the rows name it
    const char* name;     // "menu_File"
    const char* parent;   // the parent menu's name; null on the menu bar
    const char* english;  // the title in English, with its accelerator
    TTextTable table;     // with textId: the localised title
    int textId;
    TEnableRule enable;   // a submenu's own enabled rule
    // A top-level menu's own refresh, run before it opens; null: the rules'
    // refresh alone.
    TMenuRefresh refresh;
    const TMenuEntry* entries;
    std::size_t entryCount;
};

// The menus in creation order: every menu after its parent.
const TMenuSpec* menuSpecs();
std::size_t menuSpecCount();
const TMenuSpec* findMenuSpec(const char* name);
const TMenuSpec* findMenuSpec(TMenu menu);

// The menu objects whose text the table gives, in id order: the action rows
// that name it and the menus whose title it holds.
MenuTextEntryList menuTextEntries(TTextTable table);

} // namespace vemo
