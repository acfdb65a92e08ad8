// The File and Edit menus' row handlers: each gathers what its command needs
// from the context (a dialog, the current document window), runs it and
// returns the update flags of the change.
#pragma once

#include "history/update_flags.h"

namespace vemo {

struct TCommandContext;

TUpdateFlags fileNewRow(TCommandContext& context);
TUpdateFlags fileEnvRow(TCommandContext& context);
TUpdateFlags fileEnvBrushRow(TCommandContext& context);
// Refused while the canvas is busy; what floats is committed first.
TUpdateFlags fileNewClipRow(TCommandContext& context);
TUpdateFlags fileOpenRow(TCommandContext& context);
TUpdateFlags fileOpenAsLayerRow(TCommandContext& context);
TUpdateFlags fileAutoBackupRow(TCommandContext& context);
TUpdateFlags fileSaveRow(TCommandContext& context);
TUpdateFlags fileSaveAsRow(TCommandContext& context);
TUpdateFlags fileSaveAsDateRow(TCommandContext& context);
TUpdateFlags fileCloseRow(TCommandContext& context);
// The exports, the print and the time-lapse rows on the current document
// window; those over several layers or frames commit what floats first.
TUpdateFlags fileExportRow(TCommandContext& context);
TUpdateFlags fileExportCmykRow(TCommandContext& context);
TUpdateFlags fileExportIcoRow(TCommandContext& context);
TUpdateFlags fileExportBase64Row(TCommandContext& context);
TUpdateFlags fileExportGifRow(TCommandContext& context);
TUpdateFlags fileExportApngRow(TCommandContext& context);
TUpdateFlags fileExportMp4Row(TCommandContext& context);
TUpdateFlags fileSerialRow(TCommandContext& context);
TUpdateFlags filePrintRow(TCommandContext& context);
TUpdateFlags fileLapseBeginRow(TCommandContext& context);
TUpdateFlags fileLapseEndRow(TCommandContext& context);
TUpdateFlags fileStylusApiRow(TCommandContext& context);
// The shortcut settings change the store at once; the actions take the new
// keys, and Shortcut.ini keeps them, only when the dialog is accepted.
TUpdateFlags fileShortcutRow(TCommandContext& context);
// The recent file or folder at the row's place in its list.
TUpdateFlags fileRecentRow(TCommandContext& context);
TUpdateFlags fileRecentFolderRow(TCommandContext& context);

// Undo and redo first settle a transform in progress, then run on the
// current document window, which repaints and refreshes itself.
TUpdateFlags editUndoRow(TCommandContext& context);
TUpdateFlags editRedoRow(TCommandContext& context);
// The clipboard rows refuse while the canvas is busy; the Edit menu's
// states follow what the clipboard now holds.
TUpdateFlags editCutRow(TCommandContext& context);
TUpdateFlags editCopyRow(TCommandContext& context);
TUpdateFlags editCopyMergedRow(TCommandContext& context);
TUpdateFlags editPasteRow(TCommandContext& context);
// The trim asks first whether what falls outside goes: Yes drops it, No
// keeps it beyond the edge, Cancel does nothing.
TUpdateFlags editTrimRow(TCommandContext& context);
TUpdateFlags editRotateLeftRow(TCommandContext& context);
TUpdateFlags editRotateRightRow(TCommandContext& context);
TUpdateFlags editMirrorRow(TCommandContext& context);
// The size dialogs over the document once nothing floats on it; the canvas
// lays itself out for the new size.
TUpdateFlags editResolutionRow(TCommandContext& context);
TUpdateFlags editResizeRow(TCommandContext& context);

} // namespace vemo
