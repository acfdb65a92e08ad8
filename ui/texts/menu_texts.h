// The text tables of the main window's menus: one table each for the
// Animation, Color, Edit, File, Help, Select, Snap, Tool, View and Window
// menus (the Layer and Filter menus have their own).
//
// Every table answers by the common rule of core/text_table.h: the current
// language's text, English where that language has none, "" for an id
// without a row. Texts mark their accelerator in Qt's manner, mostly as a
// suffix such as "(&F)"; some have "..." after it. The menus take these texts
// only when the interface language is not English; the shortcut settings take
// their command and category titles from them in every language.
//
// Which menu object each id names comes from the action rows and the menu
// layout (menuTextEntries, ui/mainwindow/menu_layout.h).
#pragma once

#include <QtCore/QString>

#include <cstddef>

namespace vemo {

// Id 0 of every table but the Help table is its menu's title.
constexpr int kMenuTitleText = 0;

// The Snap menu's 3D perspective entry; also the name of a new 3D perspective
// layer.
constexpr int kMenuSnap3DPerspective = 12;

// One menu object and the id of its text.
struct MenuTextEntry {
    int id;
    const char* objectName; // "menu_..." for a menu title, "action_..." for an action
};

// A table's entry list, in id order; usable with range-for.
struct MenuTextEntryList {
    const MenuTextEntry* first;
    size_t count;
    const MenuTextEntry* begin() const { return first; }
    const MenuTextEntry* end() const { return first + count; }
};

// Animation menu (menu_Anime): ids 0 (title), 15 to 20 (animation mode and
// the onion-skin entries), 30 to 32 (onion-skin settings, composite with
// luminance or opacity).
QString menuAnimationTexts(int id);

// Color menu (menu_Color): ids 0 (title) to 15: swap, initialize, colour bar,
// wheel, transparent, palette lock/clear/large display, palette group import
// and export, gradients, ACO import and export, restore colours at start,
// add the selection's colours to the palette.
QString menuColorTexts(int id);

// Edit menu (menu_Edit): ids 0 (title) to 12: undo, redo, cut, copy, paste,
// crop, rotate left/right, flip, image size, canvas size, copy merged. Ids 0
// to 5 have texts of their own in Japanese written in hiragana.
QString menuEditTexts(int id);

// File menu (menu_File): ids 0 (title) to 29, the titles of the submenus
// Open Recent File (4), Open Recent Folder (21) and Time-lapse (27)
// included. Id 14 names no menu object and is left out of the entry list.
// Ids 0 to 5 have texts of their own in Japanese written in hiragana.
QString menuFileTexts(int id);

// Help menu: ids 0 to 5 (config folder, preset brushes, the four speed
// options), 6 (title of the Initialize Data submenu), 7 (gradients), 10 (use
// the free version's settings), 200 (official website). The Help menu's own
// title and its Language and Debug submenus take nothing from this table.
QString menuHelpTexts(int id);

// Select menu (menu_Select): ids 0 (title) to 12: all, deselect, inverse,
// expand, contract, selection from opacity or brightness, transform, border,
// mesh transform, highlight outside, foreground colour range.
QString menuSelectTexts(int id);

// Snap menu (menu_Snap): ids 0 (title) to 15 without 11: the snap kinds,
// save snap, draw curve (with fade), 3D perspective (12, see above), add 3D
// perspective, snap settings, grid.
QString menuSnapTexts(int id);
// "3D Perspective", which also names a new 3D layer.
constexpr int kSnapTextPerspectiveLayer = 12;

// Tool menu (menu_Tool): ids 0 (title) and 1 to 19, the tool names (no
// accelerators).
QString menuToolTexts(int id);

// View menu (menu_View): ids 0 (title) to 14, 21 to 24 and 27 to 31: zoom,
// rotation and flip, grid, transparency, brush size, pixel grid, background,
// comic guides, colour management, guides, grid settings, 100% and 200%,
// active layer only, dark checkers.
QString menuViewTexts(int id);

// Window menu (menu_Window): ids 0 (title) to 11, 13, 14 and 18: initialize,
// show/hide, the panels, status bar, new view of the canvas, colour history.
QString menuWindowTexts(int id);

} // namespace vemo
