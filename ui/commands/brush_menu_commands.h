// The Brush menu's commands: stepping through the brush list and the size
// presets, and the list's add, group, duplicate and remove rows, each run as
// the brush dock would run it (the same questions, the same refresh).
#pragma once

class QMainWindow;

namespace vemo {

// Nothing while the window shows no brush size panel.
void stepBrushSize(QMainWindow& window, bool larger);
// The size panel's list editor.
void editBrushSizes(QMainWindow& window);

// The brush before (step -1) or after (step 1) the current one in the brush
// dock's list becomes current; nothing at either end of the list or while
// the window shows no brush dock.
void stepBrush(QMainWindow& window, int step);

// The rows of the dock's bottom bar the menu repeats.
enum TBrushBarRow : int {
    kBrushBarAdd,       // the preset dialog, its brush after the current one
    kBrushBarAddGroup,  // the group name dialog, then a new group
    kBrushBarDuplicate, // the current brush copied after itself
    kBrushBarRemove,    // asks, then removes the current brush
};
// Runs the bottom bar's action of the row; nothing without a brush dock.
void runBrushBarRow(QMainWindow& window, TBrushBarRow row);

// The menu's own states after the rule refresh: Previous Brush while the
// list holds two brushes or more and the current one is not the first, Next
// Brush while it is not the last.
void refreshBrushMenuRows(QMainWindow& window);

} // namespace vemo
