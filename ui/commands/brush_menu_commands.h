// The Brush menu's commands: stepping through the brush list and the size
// presets, and the list's add, group, duplicate and remove rows, each run as
// the brush dock would run it (the same questions, the same refresh).
#pragma once

#include <QtCore/QStringList>

#include <functional>

class QMainWindow;

namespace vemo {

class CommandHost;

// Nothing while the window shows no brush size panel.
void stepBrushSize(QMainWindow& window, bool larger);
// The size panel's list editor.
void onBrushSizeEdit(QMainWindow& window);

// The brush before (step -1) or after (step 1) the current one in the brush
// dock's list becomes current; nothing at either end of the list or while
// the window shows no brush dock.
void stepBrush(QMainWindow& window, int step);

// The rows of the dock's bottom bar the menu repeats.
enum TBrushBarRow : int {
    kBrushBarAdd,       // a plain brush after the current one, shown in the editor
    kBrushBarAddGroup,  // the group name dialog, then a new group
    kBrushBarDuplicate, // the current brush copied after itself
    kBrushBarRemove,    // asks, then removes the current brush
};
// Runs the bottom bar's action of the row; nothing without a brush dock.
void runBrushBarRow(QMainWindow& window, TBrushBarRow row);

// The file rows. Each asks for its files (the desktop folder first), then
// acts through the brush dock; nothing without a dock or while a canvas
// draws.
enum TBrushFileDialog : int {
    kBrushDialogMaterial, // one PNG or native document to make a brush of
    kBrushDialogScript,   // one brush script
    kBrushDialogExport,   // where the current brush goes
    kBrushDialogImport,   // brush files, several at once
};
// What the rows call instead of a file dialog while one is set: the files
// chosen, none for a cancel. An empty function restores the dialogs.
// Returns the one set before.
using TBrushFileDialogHook = std::function<QStringList(TBrushFileDialog dialog)>;
TBrushFileDialogHook setBrushFileDialogHook(TBrushFileDialogHook hook);

// An image-tip brush from a PNG or native document.
void onBrushAddMaterial(QMainWindow& window);
// An image-tip brush made from the current document: kind 0 its picture
// flattened, kind 1 every layer as its own material (TCanvasTipKind). A
// document over 1024 pixels on a side is refused with a message. False
// when nothing was added.
bool addCanvasBrush(CommandHost& host, int kind);
// A script brush from a script file; the script is copied, not run.
void onBrushAddScript(QMainWindow& window);
// The current brush written as a brush file; a failure is reported.
void onBrushExport(QMainWindow& window);
// Every chosen brush file's brush after the current one. A file that is no
// brush file is reported and skipped; before a carried script is installed
// the user is asked, file by file.
void onBrushImport(QMainWindow& window);
// The current brush forgets its base point; the canvas shows it so.
void onBrushInitBase(CommandHost& host);
// The list's simple (false) or preview (true) rows.
void setBrushListView(QMainWindow& window, bool large);

// The brush editor hidden when it is visible, else shown for the current
// brush; nothing without a brush dock.
void onBrushEdit(QMainWindow& window);

// The menu's own states after the rule refresh: Previous Brush while the
// list holds two brushes or more and the current one is not the first, Next
// Brush while it is not the last; the two material and script rows while
// the brush tool (not the eraser, nor another tool) is current; Initialize
// Base Point while the current brush is a script brush that uses one; the
// two list view rows never shown, checked by the list's rows.
void refreshBrushMenuRows(QMainWindow& window);

} // namespace vemo
