// The File and Edit menus' row handlers: each gathers what its command needs
// from the context (a dialog, the current document window), runs it and
// returns the update flags of the change.
#pragma once

#include "history/update_flags.h"

namespace vemo {

struct TCommandContext;

TUpdateFlags onFileNew(TCommandContext& context);
TUpdateFlags onFileEnv(TCommandContext& context);
TUpdateFlags onFileEnvBrush(TCommandContext& context);
// Refused while the canvas is busy; what floats is committed first.
TUpdateFlags onFileNewClip(TCommandContext& context);
TUpdateFlags onFileOpen(TCommandContext& context);
TUpdateFlags onFileOpenAsLayer(TCommandContext& context);
TUpdateFlags onFileAutoBackup(TCommandContext& context);
TUpdateFlags onFileSave(TCommandContext& context);
TUpdateFlags onFileSaveAs(TCommandContext& context);
TUpdateFlags onFileSaveAsDate(TCommandContext& context);
TUpdateFlags onFileClose(TCommandContext& context);
// The exports, the print and the time-lapse rows on the current document
// window; those over several layers or frames commit what floats first.
TUpdateFlags onFileExport(TCommandContext& context);
TUpdateFlags onFileExportCMYK(TCommandContext& context);
TUpdateFlags onFileExportICO(TCommandContext& context);
TUpdateFlags onFileExportBase64(TCommandContext& context);
TUpdateFlags onFileExportAGIF(TCommandContext& context);
TUpdateFlags onFileExportAPNG(TCommandContext& context);
TUpdateFlags onFileExportMP4(TCommandContext& context);
TUpdateFlags onFileSerial(TCommandContext& context);
TUpdateFlags onFilePrint(TCommandContext& context);
TUpdateFlags onFileLapseBegin(TCommandContext& context);
TUpdateFlags onFileLapseEnd(TCommandContext& context);
TUpdateFlags onFileStylusAPI(TCommandContext& context);
// The shortcut settings change the store at once; the actions take the new
// keys, and Shortcut.ini keeps them, only when the dialog is accepted.
TUpdateFlags onFileShortcut(TCommandContext& context);
// The recent file or folder at that place in its list, and the rows of the
// eight places (each row's parameter is its place).
TUpdateFlags onFileMRU(TCommandContext& context, int index);
TUpdateFlags onFileMRUFolder(TCommandContext& context, int index);
TUpdateFlags onFileMRURow(TCommandContext& context);
TUpdateFlags onFileMRUFolderRow(TCommandContext& context);

// Undo and redo first settle a transform in progress, then run on the
// current document window, which repaints and refreshes itself.
TUpdateFlags onEditUndo(TCommandContext& context);
TUpdateFlags onEditRedo(TCommandContext& context);
// The clipboard rows refuse while the canvas is busy; the Edit menu's
// states follow what the clipboard now holds.
TUpdateFlags editCutRow(TCommandContext& context);
TUpdateFlags editCopyRow(TCommandContext& context);
TUpdateFlags editCopyMergedRow(TCommandContext& context);
TUpdateFlags editPasteRow(TCommandContext& context);
// The trim asks first whether what falls outside goes: Yes drops it, No
// keeps it beyond the edge, Cancel does nothing.
TUpdateFlags onEditTrimming(TCommandContext& context);
TUpdateFlags onEditRotateLeft(TCommandContext& context);
TUpdateFlags onEditRotateRight(TCommandContext& context);
TUpdateFlags onEditMirror(TCommandContext& context);
// The size dialogs over the document once nothing floats on it; the canvas
// lays itself out for the new size.
TUpdateFlags onEditResolution(TCommandContext& context);
TUpdateFlags onEditResize(TCommandContext& context);

} // namespace vemo
