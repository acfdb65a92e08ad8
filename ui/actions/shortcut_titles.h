// The names the shortcut settings show for the commands: each command-bound
// menu row's text and its menu's title, without accelerator and "...".
#pragma once

namespace vemo {

class ShortcutManager;

// Stores, for every menu row of the action table that binds a command, the
// row's table text as the command's title and its table's title (id 0) as
// the category, both through stripAcceleratorAndEllipsis, in the current
// interface language (the tables' own texts in every language, English
// included). Commands whose menu is not built yet keep their names.
void registerShortcutTitles(ShortcutManager& shortcuts);

} // namespace vemo
