// The Brush menu's commands: stepping through the brush list and the size
// presets, and the list's add, group, duplicate and remove rows, each run as
// the brush dock would run it (the same questions, the same refresh).
#pragma once

#include "history/update_flags.h"

#include <QtCore/QStringList>

#include <functional>

class QMainWindow;

namespace vemo {

class CommandHost;
struct TActionRow;
struct TCommandContext;
struct TRuleContext;

// Where the brush export first proposes to save a brush: the folder and
// the brush's name made one safe file name ("Brush" when nothing of the name
// is left), so that a name with "/" or "../" never proposes a place outside
// the folder.
QString brushExportProposal(const QString& folder, const QString& brushName);

// The next smaller or larger size of the list; nothing while the window
// shows no brush size panel.
TUpdateFlags onBrushSizeStepRow(TCommandContext& context);
// The size panel's list editor.
TUpdateFlags onBrushSizeEdit(TCommandContext& context);

// The brush before or after the current one in the brush dock's list
// becomes current; nothing at either end of the list or while the window
// shows no brush dock.
TUpdateFlags onBrushStepRow(TCommandContext& context);

// The rows of the dock's bottom bar the menu repeats.
enum TBrushBarRow : int {
    kBrushBarAdd,       // a plain brush after the current one, shown in the editor
    kBrushBarAddGroup,  // the group name dialog, then a new group
    kBrushBarDuplicate, // the current brush copied after itself
    kBrushBarRemove,    // asks, then removes the current brush
};
// The bottom bar's action of the row; nothing without a brush dock.
TUpdateFlags onBrushBarRow(TCommandContext& context);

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
TUpdateFlags onBrushAddMaterial(TCommandContext& context);
// An image-tip brush made from the current document: the row's parameter
// the kind, 0 its picture flattened, 1 every layer as its own material
// (TCanvasTipKind). A document over 1024 pixels on a side is refused with
// a message.
TUpdateFlags onBrushAddCanvas(TCommandContext& context);
// A script brush from a script file; the script is copied, not run.
TUpdateFlags onBrushAddScript(TCommandContext& context);
// The current brush written as a brush file; a failure is reported.
TUpdateFlags onBrushExport(TCommandContext& context);
// Every chosen brush file's brush after the current one. A file that is no
// brush file is reported and skipped; before a carried script is installed
// the user is asked, file by file.
TUpdateFlags onBrushImport(TCommandContext& context);
// The current brush forgets its base point; the canvas shows it so.
TUpdateFlags onBrushInitBase(TCommandContext& context);
// The list's simple or preview rows.
TUpdateFlags onBrushListViewRow(TCommandContext& context);

// The brush editor hidden when it is visible, else shown for the current
// brush; nothing without a brush dock.
TUpdateFlags onBrushEdit(TCommandContext& context);

// The Brush rows' rules over the brush dock and the tool: Previous Brush
// (parameter -1) offered while the list holds two brushes or more and the
// current one is not the first, Next Brush (parameter 1) while it is not
// the last; the material and script rows while the brush tool (not the
// eraser, nor another tool) is current, the rows of a tip from the canvas
// also with a document, the one of several materials with a document of
// several layers; Initialize Base Point while the current brush is a script
// brush that uses one; the editor's row ticked while its editor shows; the
// two list view rows (never shown) ticked by the list's rows (parameter 1:
// the large ones).
bool brushStepAllowed(const TActionRow& row, const TRuleContext& context);
bool brushToolCurrent(const TActionRow& row, const TRuleContext& context);
// Previous Size (parameter 0) while the brush is wider than the size list's
// first entry, Next Size (1) while narrower than its last; neither without a
// list.
bool brushSizeStepAllowed(const TActionRow& row, const TRuleContext& context);
bool brushTipFromCanvasAllowed(const TActionRow& row, const TRuleContext& context);
bool brushTipFromLayersAllowed(const TActionRow& row, const TRuleContext& context);
bool brushBasePointUsed(const TActionRow& row, const TRuleContext& context);
bool brushEditorShown(const TActionRow& row, const TRuleContext& context);
bool brushListViewTicked(const TActionRow& row, const TRuleContext& context);

} // namespace vemo
