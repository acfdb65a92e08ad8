#include "ui/actions/action_table.h"

#include "ui/commands/anime_commands.h"
#include "ui/commands/brush_menu_commands.h"
#include "ui/commands/brush_script_commands.h"
#include "ui/commands/brush_store_commands.h"
#include "ui/commands/color_commands.h"
#include "ui/commands/command_context.h"
#include "ui/commands/file_edit_rows.h"
#include "ui/commands/filter_menu_commands.h"
#include "ui/commands/layer_menu_commands.h"
#include "ui/commands/help_commands.h"
#include "ui/commands/rasterize_commands.h"
#include "ui/commands/ruler_commands.h"
#include "ui/commands/select_menu_commands.h"
#include "ui/commands/snap_commands.h"
#include "ui/commands/tool_commands.h"
#include "ui/commands/view_commands.h"
#include "ui/commands/window_commands.h"

#include <cstring>
#include <string_view>
#include <iterator>
#include <utility>
#include <vector>

// The start-up bench's bare program builds as many actions from these rows
// and links none of the handlers.
#ifdef MARROWLARK_ROWS_WITHOUT_HANDLERS
#define RUN(handler) nullptr
#else
#define RUN(handler) &handler
#endif

namespace vemo {

namespace {

// The rows live with their handlers, above the registry that builds their
// actions.
//
// Columns: id, text table, text id, English text, text use, icon, theme icon,
// shortcut command, group, checkable, checked at start, enable rule, check
// rule, visible rule, parameter (of the rules and the handler), handler.
// (The canvas command and canvas rules of the Layer, Filter and Select rows
// stay null here.)
// The rows without a handler have no command: the environment settings
// rows and the numbered debug rows.
//
// The recent rows are placeholders whose texts the File menu's refresh
// replaces by paths. The tool rows' parameter is their place among the tool
// rows, the snap rows' the snap kind; the Snap menu's saved-ruler rows are
// placeholders whose texts its refresh replaces by the rulers' names. The
// MP4 export is connected and translated but never offered. The View and
// Window menus set their rows' check marks in their own refreshes, from what
// the canvas and docks show; the Animation menu its rows' enabled and
// checked states, from the document's animation state.
const TActionRow kRows[] = {
    {"action_FileNew", kTextTableMenuFile, 1, "&New...", kTextIsLabel, nullptr, nullptr, "FileNew", kGroupFile, false, false, kEnableSlotFree, kCheckNone, kVisibleAlways, 0, RUN(onFileNew)},
    {"action_FileNewClip", kTextTableMenuFile, 2, "New &via Clipboard", kTextIsLabel, nullptr, nullptr, "FileNewClip", kGroupFile, false, false, kEnableSlotFreeWithClipboard, kCheckNone, kVisibleAlways, 0, RUN(onFileNewClip)},
    {"action_FileOpen", kTextTableMenuFile, 3, "&Open...", kTextIsLabel, nullptr, nullptr, "FileOpen", kGroupFile, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onFileOpen)},
    {"action_FileOpenAsLayer", kTextTableMenuFile, 17, "Open As a New &Layer...", kTextIsLabel, nullptr, nullptr, "FileOpenAsLayer", kGroupFile, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, RUN(onFileOpenAsLayer)},
    {"action_FileAutoBackup", kTextTableMenuFile, 22, "Open the Auto Backup Folder...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFile, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onFileAutoBackup)},
    {"action_FileSave", kTextTableMenuFile, 5, "&Save", kTextIsLabel, nullptr, nullptr, "FileSave", kGroupFile, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, RUN(onFileSave)},
    {"action_FileSaveAs", kTextTableMenuFile, 6, "Save &As...", kTextIsLabel, nullptr, nullptr, "FileSaveAs", kGroupFile, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, RUN(onFileSaveAs)},
    {"action_FileSaveAsDate", kTextTableMenuFile, 18, "Save As (Specify &Date)...", kTextIsLabel, nullptr, nullptr, "FileSaveAsDate", kGroupFile, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, RUN(onFileSaveAsDate)},
    {"action_FileExport", kTextTableMenuFile, 13, "Export...", kTextIsLabel, nullptr, nullptr, "FileExport", kGroupFile, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, RUN(onFileExport)},
    {"action_FileExportCMYK", kTextTableMenuFile, 15, "Export as CMYK PSD...", kTextIsLabel, nullptr, nullptr, "FileExportCMYK", kGroupFile, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, RUN(onFileExportCMYK)},
    {"action_FileExportICO", kTextTableMenuFile, 23, "Export as ICO...", kTextIsLabel, nullptr, nullptr, "FileExportICO", kGroupFile, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, RUN(onFileExportICO)},
    {"action_FileExportBase64", kTextTableMenuFile, 25, "Export as Base64/PNG...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFile, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, RUN(onFileExportBase64)},
    {"action_FileExportAGIF", kTextTableMenuFile, 20, "Export as Animated GIF...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFile, false, false, kEnableSeveralLayers, kCheckNone, kVisibleAlways, 0, RUN(onFileExportAGIF)},
    {"action_FileExportAPNG", kTextTableMenuFile, 19, "Export as APNG...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFile, false, false, kEnableSeveralLayers, kCheckNone, kVisibleAlways, 0, RUN(onFileExportAPNG)},
    {"action_FileExportMP4", kTextTableMenuFile, 24, "Export as MP4...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFile, false, false, kEnableSeveralLayers, kCheckNone, kVisibleNever, 0, RUN(onFileExportMP4)},
    {"action_FileRasterize", kTextTableMenuFile, 7, "Rasteri&ze...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFile, false, false, kEnableDocumentSlotFree, kCheckNone, kVisibleAlways, 0, RUN(onFileRasterize)},
    {"action_FileSerial", kTextTableMenuFile, 12, "Export Layers (Animation Mode)...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFile, false, false, kEnableSeveralLayers, kCheckNone, kVisibleAlways, 0, RUN(onFileSerial)},
    {"action_FilePrint", kTextTableMenuFile, 11, "&Print...", kTextIsLabel, nullptr, nullptr, "FilePrint", kGroupFile, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, RUN(onFilePrint)},
    {"action_FileEnv", kTextTableMenuFile, 8, "&Environment Settings...", kTextIsLabel, nullptr, nullptr, "FileEnv", kGroupFile, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onFileEnv)},
    {"action_FileEnvBrush", kTextTableMenuFile, 16, "&Brush Environment Settings...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFile, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onFileEnvBrush)},
    {"action_FileStylusAPI", kTextTableMenuFile, 26, "&Stylus Pressure API Settings...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFile, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onFileStylusAPI)},
    {"action_FileShortcut", kTextTableMenuFile, 10, "Shortcut Settings...", kTextIsLabel, nullptr, nullptr, "FileShortcut", kGroupFile, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onFileShortcut)},
    {"action_FileClose", kTextTableMenuFile, 9, "&Close", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFile, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, RUN(onFileClose)},
    {"action_File0", kTextTableNone, 0, "File0", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecent, false, false, kEnableAlways, kCheckNone, kVisibleRecentFile, 0, RUN(onFileMRU0)},
    {"action_File1", kTextTableNone, 0, "File1", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecent, false, false, kEnableAlways, kCheckNone, kVisibleRecentFile, 1, RUN(onFileMRU1)},
    {"action_File2", kTextTableNone, 0, "File2", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecent, false, false, kEnableAlways, kCheckNone, kVisibleRecentFile, 2, RUN(onFileMRU2)},
    {"action_File3", kTextTableNone, 0, "File3", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecent, false, false, kEnableAlways, kCheckNone, kVisibleRecentFile, 3, RUN(onFileMRU3)},
    {"action_File4", kTextTableNone, 0, "File4", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecent, false, false, kEnableAlways, kCheckNone, kVisibleRecentFile, 4, RUN(onFileMRU4)},
    {"action_File5", kTextTableNone, 0, "File5", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecent, false, false, kEnableAlways, kCheckNone, kVisibleRecentFile, 5, RUN(onFileMRU5)},
    {"action_File6", kTextTableNone, 0, "File6", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecent, false, false, kEnableAlways, kCheckNone, kVisibleRecentFile, 6, RUN(onFileMRU6)},
    {"action_File7", kTextTableNone, 0, "File7", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecent, false, false, kEnableAlways, kCheckNone, kVisibleRecentFile, 7, RUN(onFileMRU7)},
    {"action_FileFolder0", kTextTableNone, 0, "Folder0", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecentFolder, false, false, kEnableAlways, kCheckNone, kVisibleRecentFolder, 0, RUN(onFileMRUFolder0)},
    {"action_FileFolder1", kTextTableNone, 0, "Folder1", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecentFolder, false, false, kEnableAlways, kCheckNone, kVisibleRecentFolder, 1, RUN(onFileMRUFolder1)},
    {"action_FileFolder2", kTextTableNone, 0, "Folder2", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecentFolder, false, false, kEnableAlways, kCheckNone, kVisibleRecentFolder, 2, RUN(onFileMRUFolder2)},
    {"action_FileFolder3", kTextTableNone, 0, "Folder3", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecentFolder, false, false, kEnableAlways, kCheckNone, kVisibleRecentFolder, 3, RUN(onFileMRUFolder3)},
    {"action_FileFolder4", kTextTableNone, 0, "Folder4", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecentFolder, false, false, kEnableAlways, kCheckNone, kVisibleRecentFolder, 4, RUN(onFileMRUFolder4)},
    {"action_FileFolder5", kTextTableNone, 0, "Folder5", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecentFolder, false, false, kEnableAlways, kCheckNone, kVisibleRecentFolder, 5, RUN(onFileMRUFolder5)},
    {"action_FileFolder6", kTextTableNone, 0, "Folder6", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecentFolder, false, false, kEnableAlways, kCheckNone, kVisibleRecentFolder, 6, RUN(onFileMRUFolder6)},
    {"action_FileFolder7", kTextTableNone, 0, "Folder7", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecentFolder, false, false, kEnableAlways, kCheckNone, kVisibleRecentFolder, 7, RUN(onFileMRUFolder7)},
    {"action_FileLapseBegin", kTextTableMenuFile, 28, "Start Recording", kTextIsLabel, nullptr, nullptr, "FileLapseBegin", kGroupFileLapse, false, false, kEnableNotRecordingLapse, kCheckNone, kVisibleAlways, 0, RUN(onFileLapseBegin)},
    {"action_FileLapseEnd", kTextTableMenuFile, 29, "End Recording", kTextIsLabel, nullptr, nullptr, "FileLapseEnd", kGroupFileLapse, false, false, kEnableRecordingLapse, kCheckNone, kVisibleAlways, 0, RUN(onFileLapseEnd)},
    {"action_EditUndo", kTextTableMenuEdit, 1, "&Undo", kTextIsLabel, nullptr, nullptr, "EditUndo", kGroupEdit, false, false, kEnableCanUndo, kCheckNone, kVisibleAlways, 0, RUN(onEditUndo)},
    {"action_EditRedo", kTextTableMenuEdit, 2, "&Redo", kTextIsLabel, nullptr, nullptr, "EditRedo", kGroupEdit, false, false, kEnableCanRedo, kCheckNone, kVisibleAlways, 0, RUN(onEditRedo)},
    {"action_EditCut", kTextTableMenuEdit, 3, "Cu&t", kTextIsLabel, nullptr, nullptr, "EditCut", kGroupEdit, false, false, kEnableDocumentSelection, kCheckNone, kVisibleAlways, 0, RUN(editCutRow)},
    {"action_EditCopy", kTextTableMenuEdit, 4, "&Copy (Layer)", kTextIsLabel, nullptr, nullptr, "EditCopy", kGroupEdit, false, false, kEnableDocumentAlways, kCheckNone, kVisibleAlways, 0, RUN(editCopyRow)},
    {"action_EditCopyMerged", kTextTableMenuEdit, 12, "Copy (Merged)", kTextIsLabel, nullptr, nullptr, "EditCopyMerged", kGroupEdit, false, false, kEnableDocumentAlways, kCheckNone, kVisibleAlways, 0, RUN(editCopyMergedRow)},
    {"action_EditPaste", kTextTableMenuEdit, 5, "&Paste", kTextIsLabel, nullptr, nullptr, "EditPaste", kGroupEdit, false, false, kEnableDocumentClipboard, kCheckNone, kVisibleAlways, 0, RUN(editPasteRow)},
    {"action_EditTrimming", kTextTableMenuEdit, 6, "Crop", kTextIsLabel, nullptr, nullptr, "EditTrim", kGroupEdit, false, false, kEnableDocumentSelection, kCheckNone, kVisibleAlways, 0, RUN(onEditTrimming)},
    {"action_EditRotateLeft", kTextTableMenuEdit, 7, "Rotate &Left", kTextIsLabel, nullptr, nullptr, "EditRotLeft", kGroupEdit, false, false, kEnableDocumentAlways, kCheckNone, kVisibleAlways, 0, RUN(onEditRotateLeft)},
    {"action_EditRotateRight", kTextTableMenuEdit, 8, "R&otate Right", kTextIsLabel, nullptr, nullptr, "EditRotRight", kGroupEdit, false, false, kEnableDocumentAlways, kCheckNone, kVisibleAlways, 0, RUN(onEditRotateRight)},
    {"action_EditMirror", kTextTableMenuEdit, 9, "Flip &Horizontally", kTextIsLabel, nullptr, nullptr, "EditRotMirror", kGroupEdit, false, false, kEnableDocumentAlways, kCheckNone, kVisibleAlways, 0, RUN(onEditMirror)},
    {"action_EditResolution", kTextTableMenuEdit, 10, "&Image Size...", kTextIsLabel, nullptr, nullptr, "EditResolution", kGroupEdit, false, false, kEnableDocumentAlways, kCheckNone, kVisibleAlways, 0, RUN(onEditResolution)},
    {"action_EditResize", kTextTableMenuEdit, 11, "Canvas &Size...", kTextIsLabel, nullptr, nullptr, "EditResize", kGroupEdit, false, false, kEnableDocumentAlways, kCheckNone, kVisibleAlways, 0, RUN(onEditResize)},
    {"action_ColorTrans", kTextTableMenuColor, 5, "Transparent", kTextIsLabel, nullptr, nullptr, "ColorTransparent", kGroupColor, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 0, RUN(onColorTrans)},
    {"action_ColorSwap", kTextTableMenuColor, 1, "&Swap", kTextIsLabel, nullptr, nullptr, "ColorSwap", kGroupColor, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onColorSwap)},
    {"action_ColorInitialize", kTextTableMenuColor, 2, "&Initialize", kTextIsLabel, nullptr, nullptr, "ColorInit", kGroupColor, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onColorInitialize)},
    {"action_BrushStore", kTextTableDialog, 2107, "Add a Brush from the Brush Store...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupBrush, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onBrushStore)},
    {"action_BrushPrev", kTextTableDialog, 2101, "Previous Brush", kTextIsLabel, nullptr, nullptr, "BrushPrev", kGroupBrush, false, false, kEnableAlways, kCheckNone, kVisibleAlways, -1, RUN(onBrushPrev)},
    {"action_BrushNext", kTextTableDialog, 2102, "Next Brush", kTextIsLabel, nullptr, nullptr, "BrushNext", kGroupBrush, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 1, RUN(onBrushNext)},
    {"action_ColorSelectedPalette", kTextTableMenuColor, 15, "Add a Palette of Colors within the Selected Area", kTextIsLabel, nullptr, nullptr, nullptr, kGroupColor, true, false, kEnableDocument, kCheckByMenu, kVisibleNever, 0, RUN(onColorSelectedPalette)},
    {"action_ColorRestore", kTextTableMenuColor, 14, "Restore Colors at Startup", kTextIsLabel, nullptr, nullptr, nullptr, kGroupColor, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 0, RUN(onColorRestore)},
    {"action_ColorBar", kTextTableMenuColor, 3, "Color &Bar", kTextIsLabel, nullptr, nullptr, nullptr, kGroupColor, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 0, RUN(onColorBar)},
    {"action_ColorWheel", kTextTableMenuColor, 4, "Color &Wheel", kTextIsLabel, nullptr, nullptr, nullptr, kGroupColor, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 1, RUN(onColorWheel)},
    {"action_ColorClearPalette", kTextTableMenuColor, 7, "Clear All Palettes in Group...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupColor, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onColorClearPalette)},
    {"action_ColorImportPalette", kTextTableMenuColor, 9, "Import Palette Group...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupColor, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onColorImportPalette)},
    {"action_ColorExportPalette", kTextTableMenuColor, 10, "Export Palette Group...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupColor, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onColorExportPalette)},
    {"action_ColorImportACO", kTextTableMenuColor, 12, "Import ACO...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupColor, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onColorImportACO)},
    {"action_ColorExportACO", kTextTableMenuColor, 13, "Export ACO...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupColor, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onColorExportACO)},
    {"action_ColorLargePalette", kTextTableMenuColor, 8, "Large Display of Palette", kTextIsLabel, nullptr, nullptr, nullptr, kGroupColor, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 0, RUN(onColorLargePalette)},
    {"action_ColorLockPalette", kTextTableMenuColor, 6, "Lock Palette", kTextIsLabel, nullptr, nullptr, nullptr, kGroupColor, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 0, RUN(onColorLockPalette)},
    {"action_ColorGradEdit", kTextTableMenuColor, 11, "Edit Gradients...", kTextIsLabel, nullptr, nullptr, "ColorGradEdit", kGroupColor, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onColorGradEdit)},
    {"action_BrushPrevSize", kTextTableDialog, 2103, "Previous Size", kTextIsLabel, nullptr, nullptr, "BrushPrevSize", kGroupBrush, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onBrushPrevSize)},
    {"action_BrushNextSize", kTextTableDialog, 2104, "Next Size", kTextIsLabel, nullptr, nullptr, "BrushNextSize", kGroupBrush, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 1, RUN(onBrushNextSize)},
    {"action_BrushSizeEdit", kTextTableDialog, 900, "Edit Brush Size...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupBrush, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onBrushSizeEdit)},
    {"action_BrushAdd", kTextTableBrushPanel, 0, "Add Brush...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupBrush, false, false, kEnableAlways, kCheckNone, kVisibleAlways, kBrushBarAdd, RUN(onBrushAdd)},
    {"action_BrushAddGroup", kTextTableBrushPanel, 7, "Add Group...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupBrush, false, false, kEnableAlways, kCheckNone, kVisibleAlways, kBrushBarAddGroup, RUN(onBrushAddGroup)},
    {"action_BrushDuplicate", kTextTableBrushPanel, 1, "Duplicate", kTextIsLabel, nullptr, nullptr, nullptr, kGroupBrush, false, false, kEnableAlways, kCheckNone, kVisibleAlways, kBrushBarDuplicate, RUN(onBrushDuplicate)},
    {"action_BrushRemove", kTextTableBrushPanel, 2, "Remove...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupBrush, false, false, kEnableAlways, kCheckNone, kVisibleAlways, kBrushBarRemove, RUN(onBrushRemove)},
    {"action_BrushAddMaterial", kTextTableBrushPanel, 4, "Add Brush (Material Brush)...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupBrush, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onBrushAddMaterial)},
    {"action_BrushAddCanvas", kTextTableBrushPanel, 10, "Add Bitmap Brush (Canvas)...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupBrush, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, RUN(onBrushAddCanvas)},
    {"action_BrushAddCanvasLayers", kTextTableBrushPanel, 11, "Add Bitmap Brush (Layer, Multiple Materials)...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupBrush, false, false, kEnableSeveralLayers, kCheckNone, kVisibleAlways, 1, RUN(onBrushAddCanvas)},
    {"action_BrushAddScript", kTextTableBrushPanel, 5, "Add Brush (Brush Script)...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupBrush, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onBrushAddScript)},
    {"action_BrushExport", kTextTableDialog, 2108, "Export as File...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupBrush, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onBrushExport)},
    {"action_BrushImport", kTextTableDialog, 2109, "Import from File...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupBrush, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onBrushImport)},
    {"action_BrushInitBase", kTextTableDialog, 2106, "Initialize base point", kTextIsLabel, nullptr, nullptr, nullptr, kGroupBrush, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onBrushInitBase)},
    {"action_BrushType0", kTextTableNone, 0, "Simple List View", kTextIsLabel, nullptr, nullptr, nullptr, kGroupBrush, true, false, kEnableAlways, kCheckByMenu, kVisibleNever, 0, RUN(onBrushType0)},
    {"action_BrushType1", kTextTableNone, 0, "Preview List View", kTextIsLabel, nullptr, nullptr, nullptr, kGroupBrush, true, false, kEnableAlways, kCheckByMenu, kVisibleNever, 1, RUN(onBrushType1)},
    {"action_BrushBS", kTextTableDialog, 2105, "Brush Script Editor...", kTextIsLabel, nullptr, nullptr, "BrushBS", kGroupBrush, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 0, RUN(onBrushBS)},
    {"action_BrushEdit", kTextTableDialog, 2110, "Open Brush Edit Dialog...", kTextIsLabel, nullptr, nullptr, "BrushEdit", kGroupBrush, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 0, RUN(onBrushEdit)},
    {"action_ViewZoomIn", kTextTableMenuView, 1, "Zoom &In", kTextIsLabel, nullptr, nullptr, "ViewZoomIn", kGroupView, false, false, kEnableDocument, kCheckNone, kVisibleAlways, kViewZoomIn, RUN(onViewZoomIn)},
    {"action_ViewZoomOut", kTextTableMenuView, 2, "Zoom &Out", kTextIsLabel, nullptr, nullptr, "ViewZoomOut", kGroupView, false, false, kEnableDocument, kCheckNone, kVisibleAlways, kViewZoomOut, RUN(onViewZoomOut)},
    {"action_ViewZoomAdjust", kTextTableMenuView, 3, "Fit to &Window Size", kTextIsLabel, nullptr, nullptr, "ViewZoomAdjust", kGroupView, false, false, kEnableDocument, kCheckNone, kVisibleAlways, kViewZoomFit, RUN(onViewZoomAdjust)},
    {"action_ViewZoom100", kTextTableMenuView, 28, "100%", kTextIsLabel, nullptr, nullptr, "ViewZoom100", kGroupView, false, false, kEnableDocument, kCheckNone, kVisibleAlways, kViewZoom100, RUN(onViewZoom100)},
    {"action_ViewZoom200", kTextTableMenuView, 29, "200%", kTextIsLabel, nullptr, nullptr, "ViewZoom200", kGroupView, false, false, kEnableDocument, kCheckNone, kVisibleAlways, kViewZoom200, RUN(onViewZoom200)},
    {"action_ViewLeft", kTextTableMenuView, 4, "Rotate &Left", kTextIsLabel, nullptr, nullptr, "ViewLeft", kGroupView, false, false, kEnableDocument, kCheckNone, kVisibleAlways, kViewRotateLeft, RUN(onViewLeft)},
    {"action_ViewFlipInit", kTextTableMenuView, 5, "Relea&se Rotate/Flip", kTextIsLabel, nullptr, nullptr, "ViewFlipInit", kGroupView, false, false, kEnableDocument, kCheckNone, kVisibleAlways, kViewReleaseRotation, RUN(onViewFlipInit)},
    {"action_ViewRight", kTextTableMenuView, 6, "Rotate &Right", kTextIsLabel, nullptr, nullptr, "ViewRight", kGroupView, false, false, kEnableDocument, kCheckNone, kVisibleAlways, kViewRotateRight, RUN(onViewRight)},
    {"action_ViewFlip", kTextTableMenuView, 7, "&Flip", kTextIsLabel, nullptr, nullptr, "ViewFlip", kGroupView, true, false, kEnableDocument, kCheckByMenu, kVisibleAlways, kViewFlip, RUN(onViewFlip)},
    {"action_ViewActiveLayer", kTextTableMenuView, 30, "Show only &Active Layer", kTextIsLabel, nullptr, nullptr, "ViewActiveLayer", kGroupView, true, false, kEnableDocument, kCheckByMenu, kVisibleAlways, kViewActiveLayerOnly, RUN(onViewActiveLayer)},
    {"action_ViewCMS", kTextTableMenuView, 21, "Display with Applying Color Profile", kTextIsLabel, nullptr, nullptr, nullptr, kGroupView, true, false, kEnableDocument, kCheckByMenu, kVisibleAlways, kViewColorManaged, RUN(onViewCMS)},
    {"action_ViewCMSProof", kTextTableMenuView, 22, "CMYK Soft Proof", kTextIsLabel, nullptr, nullptr, nullptr, kGroupView, true, false, kEnableDocument, kCheckByMenu, kVisibleAlways, kViewSoftProof, RUN(onViewCMSProof)},
    {"action_ViewCMSSettings", kTextTableMenuView, 23, "Color Management Settings...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupView, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, RUN(onViewCMSSettings)},
    {"action_ViewGrid", kTextTableMenuView, 8, "&Grid", kTextIsLabel, nullptr, nullptr, "ViewGrid", kGroupView, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, kViewGrid, RUN(onViewGrid)},
    {"action_ViewPixelGrid", kTextTableMenuView, 11, "&Pixel Grid", kTextIsLabel, nullptr, nullptr, nullptr, kGroupView, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, kViewPixelGrid, RUN(onViewPixelGrid)},
    {"action_ViewGridSettings", kTextTableMenuView, 27, "Grid &Settings...", kTextIsLabel, nullptr, nullptr, "ViewGridSettings", kGroupView, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onViewGridSettings)},
    {"action_ViewGuides", kTextTableMenuView, 24, "Guides", kTextIsLabel, nullptr, nullptr, nullptr, kGroupView, true, false, kEnableDocument, kCheckByMenu, kVisibleAlways, kViewGuides, RUN(onViewGuides)},
    {"action_ViewRulers", kTextTableNone, 0, "R&ulers", kTextIsLabel, nullptr, nullptr, nullptr, kGroupView, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 0, RUN(onViewRulers)},
    {"action_ViewBrushSize", kTextTableMenuView, 10, "&Brush Size", kTextIsLabel, nullptr, nullptr, nullptr, kGroupView, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, kViewBrushSize, RUN(onViewBrushSize)},
    {"action_ViewComicShow", kTextTableMenuView, 13, "Show Comic Guide Lines", kTextIsLabel, nullptr, nullptr, nullptr, kGroupView, true, false, kEnableDocument, kCheckByMenu, kVisibleAlways, kViewComicGuide, RUN(onViewComicShow)},
    {"action_ViewComicSettings", kTextTableMenuView, 14, "Comic Guide Lines Settings...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupView, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, RUN(onViewComicSettings)},
    {"action_ViewTrans", kTextTableMenuView, 9, "&Transparent Background", kTextIsLabel, nullptr, nullptr, "ViewTrans", kGroupView, true, false, kEnableDocument, kCheckByMenu, kVisibleAlways, kViewTransparent, RUN(onViewTrans)},
    {"action_ViewCheckerDark", kTextTableMenuView, 31, "&Dark Checkered Pattern", kTextIsLabel, nullptr, nullptr, "ViewCheckerDark", kGroupView, true, false, kEnableDocument, kCheckByMenu, kVisibleAlways, kViewCheckerDark, RUN(onViewCheckerDark)},
    {"action_ViewBG", kTextTableMenuView, 12, "Background Color...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupView, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, RUN(onViewBG)},
    {"action_AnimeOnion", kTextTableMenuAnimation, 15, "Animation Mode", kTextIsLabel, nullptr, nullptr, "AnimeOnion", kGroupAnime, true, false, kEnableDocument, kCheckByMenu, kVisibleAlways, kAnimeMode, RUN(onViewAnime)},
    {"action_AnimeOnionNextPrev", kTextTableMenuAnimation, 20, "Display the Next/Prev Frame (Onion Skin)", kTextIsLabel, nullptr, nullptr, "AnimeOnionNextPrev", kGroupAnime, true, false, kEnableDocument, kCheckByMenu, kVisibleAlways, kAnimeNextPrev, RUN(onViewAnimeNextPrev)},
    {"action_AnimeOnionBase", kTextTableMenuAnimation, 19, "Always Display the First Frame", kTextIsLabel, nullptr, nullptr, "AnimeOnionBase", kGroupAnime, true, false, kEnableDocument, kCheckByMenu, kVisibleAlways, kAnimeFirstFrame, RUN(onViewAnimeBase)},
    {"action_AnimeOnionSettings", kTextTableMenuAnimation, 30, "Onion Skin Settings...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupAnime, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onViewAnimeSettings)},
    {"action_AnimeOnionBright", kTextTableMenuAnimation, 31, "Composite with Luminance (Onion Skin)", kTextIsLabel, nullptr, nullptr, "AnimeOnionBright", kGroupAnime, true, false, kEnableDocument, kCheckByMenu, kVisibleAlways, 0, RUN(onViewAnimeBright)},
    {"action_AnimeOnionOpacity", kTextTableMenuAnimation, 32, "Composite with Opacity (Onion Skin)", kTextIsLabel, nullptr, nullptr, "AnimeOnionOpacity", kGroupAnime, true, false, kEnableDocument, kCheckByMenu, kVisibleAlways, 1, RUN(onViewAnimeOpacity)},
    {"action_AnimeOnionUpper", kTextTableMenuAnimation, 16, "Select Next (Upper) Frame", kTextIsLabel, nullptr, nullptr, "AnimeOnionUpper", kGroupAnime, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 1, RUN(onViewAnimeUpper)},
    {"action_AnimeOnionLower", kTextTableMenuAnimation, 17, "Select Prev (Lower) Frame", kTextIsLabel, nullptr, nullptr, "AnimeOnionLower", kGroupAnime, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, RUN(onViewAnimeLower)},
    {"action_AnimeOnionPlay", kTextTableMenuAnimation, 18, "AutoPlay...", kTextIsLabel, nullptr, nullptr, "AnimeOnionPlay", kGroupAnime, true, false, kEnableDocument, kCheckByMenu, kVisibleAlways, 0, RUN(onViewAnimePlay)},
    {"action_AnimeTimeline", kTextTableNone, 0, "Timeline", kTextIsLabel, nullptr, nullptr, nullptr, kGroupAnime, true, false, kEnableDocument, kCheckByMenu, kVisibleNever, kAnimeTimelineStrip, RUN(onViewTimeline)},
    {"action_AnimeTimelineSettings", kTextTableNone, 0, "Timeline Settings...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupAnime, false, false, kEnableDocument, kCheckNone, kVisibleNever, kAnimeTimelineSettings, RUN(onViewTimelineSettings)},
    {"action_ToolBrush", kTextTableMenuTool, 1, "Brush", kTextIsLabel, nullptr, nullptr, "ToolBrush", kGroupToolMenu, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 0, RUN(setBrushTool)},
    {"action_ToolEraser", kTextTableMenuTool, 2, "Eraser", kTextIsLabel, nullptr, nullptr, "ToolEraser", kGroupToolMenu, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 1, RUN(setEraserTool)},
    {"action_ToolDotBrush", kTextTableMenuTool, 3, "Dot Brush", kTextIsLabel, nullptr, nullptr, "ToolDotBrush", kGroupToolMenu, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 2, RUN(setDotTool)},
    {"action_ToolLiquify", kTextTableMenuTool, 19, "Liquify", kTextIsLabel, nullptr, nullptr, nullptr, kGroupToolMenu, true, false, kEnableAlways, kCheckTool, kVisibleNever, 3, RUN(setLiquifyTool)},
    {"action_ToolMove", kTextTableMenuTool, 4, "Move", kTextIsLabel, nullptr, nullptr, "ToolMove", kGroupToolMenu, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 4, RUN(setMoveTool)},
    {"action_ToolFill", kTextTableMenuTool, 5, "Fill", kTextIsLabel, nullptr, nullptr, "ToolFill", kGroupToolMenu, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 7, RUN(setFillTool)},
    {"action_ToolFillLasso", kTextTableMenuTool, 18, "Fill Lasso", kTextIsLabel, nullptr, nullptr, "ToolFillLasso", kGroupToolMenu, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 8, RUN(setFillLassoTool)},
    {"action_ToolBucket", kTextTableMenuTool, 6, "Bucket", kTextIsLabel, nullptr, nullptr, "ToolBucket", kGroupToolMenu, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 5, RUN(setBucketTool)},
    {"action_ToolGradient", kTextTableMenuTool, 7, "Gradient", kTextIsLabel, nullptr, nullptr, "ToolGradient", kGroupToolMenu, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 6, RUN(setGradTool)},
    {"action_ToolSelect", kTextTableMenuTool, 8, "Select", kTextIsLabel, nullptr, nullptr, "ToolSelect", kGroupToolMenu, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 9, RUN(setSelectTool)},
    {"action_ToolLasso", kTextTableMenuTool, 16, "Lasso", kTextIsLabel, nullptr, nullptr, "ToolLasso", kGroupToolMenu, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 10, RUN(setLassoTool)},
    {"action_ToolWand", kTextTableMenuTool, 9, "MagicWand", kTextIsLabel, nullptr, nullptr, "ToolWand", kGroupToolMenu, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 11, RUN(setWandTool)},
    {"action_ToolSelectPen", kTextTableMenuTool, 10, "Select Pen", kTextIsLabel, nullptr, nullptr, "ToolSelectPen", kGroupToolMenu, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 12, RUN(setSelectPenTool)},
    {"action_ToolSelectErase", kTextTableMenuTool, 11, "Select Eraser", kTextIsLabel, nullptr, nullptr, "ToolSelectErase", kGroupToolMenu, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 13, RUN(setSelectEraseTool)},
    {"action_ToolText", kTextTableMenuTool, 14, "Text", kTextIsLabel, nullptr, nullptr, "ToolText", kGroupToolMenu, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 14, RUN(setTextTool)},
    {"action_ToolObject", kTextTableMenuTool, 15, "Object", kTextIsLabel, nullptr, nullptr, "ToolObject", kGroupToolMenu, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 15, RUN(setPathTool)},
    {"action_toolDivide", kTextTableMenuTool, 17, "Panel Divide", kTextIsLabel, nullptr, nullptr, "ToolDivide", kGroupToolMenu, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 16, RUN(setDivTool)},
    {"action_ToolSpoit", kTextTableMenuTool, 12, "Eyedropper", kTextIsLabel, nullptr, nullptr, "ToolSpoit", kGroupToolMenu, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 17, RUN(setSpoitTool)},
    {"action_ToolHand", kTextTableMenuTool, 13, "Hand", kTextIsLabel, nullptr, nullptr, "ToolHand", kGroupToolMenu, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 18, RUN(setHandTool)},
    {"action_WindowNewView", kTextTableMenuWindow, 14, "New View of Canvas...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupWindow, false, false, kEnableDocumentSlotFree, kCheckNone, kVisibleAlways, 0, RUN(onWindowNewView)},
    {"action_WindowColor", kTextTableMenuWindow, 3, "Color", kTextIsLabel, nullptr, nullptr, nullptr, kGroupWindow, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 0, RUN(onWindowColor)},
    {"action_WindowColorHistory", kTextTableMenuWindow, 18, "Color History", kTextIsLabel, nullptr, nullptr, nullptr, kGroupWindow, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 1, RUN(onWindowColorHistory)},
    {"action_WindowPalette", kTextTableMenuWindow, 9, "Color Palette", kTextIsLabel, nullptr, nullptr, nullptr, kGroupWindow, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 2, RUN(onWindowPalette)},
    {"action_WindowBrushPreview", kTextTableMenuWindow, 4, "Brush Preview", kTextIsLabel, nullptr, nullptr, nullptr, kGroupWindow, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 3, RUN(onWindowBrushPreview)},
    {"action_WindowBrushControl", kTextTableMenuWindow, 5, "Brush Control", kTextIsLabel, nullptr, nullptr, nullptr, kGroupWindow, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 4, RUN(onWindowBrushControl)},
    {"action_WindowBrush", kTextTableMenuWindow, 6, "Brush", kTextIsLabel, nullptr, nullptr, nullptr, kGroupWindow, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 5, RUN(onWindowBrush)},
    {"action_WindowNavigator", kTextTableMenuWindow, 7, "Navigator", kTextIsLabel, nullptr, nullptr, nullptr, kGroupWindow, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 6, RUN(onWindowNavigator)},
    {"action_WindowLayer", kTextTableMenuWindow, 8, "Layer", kTextIsLabel, nullptr, nullptr, nullptr, kGroupWindow, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 7, RUN(onWindowLayer)},
    {"action_WindowReference", kTextTableMenuWindow, 11, "Reference", kTextIsLabel, nullptr, nullptr, nullptr, kGroupWindow, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 8, RUN(onWindowReference)},
    {"action_WindowBrushSize", kTextTableMenuWindow, 13, "Brush Size", kTextIsLabel, nullptr, nullptr, nullptr, kGroupWindow, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 9, RUN(onWindowBrushSize)},
    {"action_WindowStatus", kTextTableMenuWindow, 10, "Status Bar", kTextIsLabel, nullptr, nullptr, nullptr, kGroupWindow, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 0, RUN(onWindowStatus)},
    {"action_WindowInitialize", kTextTableMenuWindow, 1, "&Initialize...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupWindow, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onWindowInitialize)},
    {"action_WindowShowHide", kTextTableMenuWindow, 2, "&Show/Hide", kTextIsLabel, nullptr, nullptr, nullptr, kGroupWindow, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onWindowShowHide)},
    {"action_HelpOfficial", kTextTableMenuHelp, 200, "&Official Website...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelp, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onHelpOfficial)},
    {"action_HelpAbout", kTextTableNone, 0, "&About...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelp, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onHelpAbout)},
    {"action_HelpQt", kTextTableNone, 0, "About &Qt...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelp, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onHelpAboutQt)},
    {"action_HelpStaff", kTextTableNone, 0, "&Staff...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelp, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onHelpStaff)},
    {"action_HelpDebugDialog", kTextTableNone, 0, "&Debug Dialog...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelp, false, false, kEnableAlways, kCheckNone, kVisibleNever, 0, RUN(onHelpDebugDialog)},
    {"action_HelpUseMlConfig", kTextTableMenuHelp, 10, "Use Marrowlark (free version) Settings", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelp, true, false, kEnableAlways, kCheckByMenu, kVisibleNever, 0, RUN(onHelpUseMlConfig)},
    {"action_HelpMT", kTextTableMenuHelp, 2, "Multi-Threading", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelp, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, kHelpMultiThreading, RUN(onHelpMT)},
    {"action_HelpBrushDirty", kTextTableMenuHelp, 4, "Optimizing Brush Display Updates", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelp, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, kHelpBrushDirty, RUN(onHelpBrushDirty)},
    {"action_HelpFastKVP", kTextTableMenuHelp, 5, "Fast Saving of KVP Files", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelp, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, kHelpFastKvp, RUN(onHelpFastKVP)},
    {"action_HelpEventThread", kTextTableMenuHelp, 3, "Brush Processing is Done in a Separate Thread", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelp, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, kHelpEventThread, RUN(onHelpEventThread)},
    {"action_HelpRestoreBrushML", kTextTableMenuHelp, 1, "Restore Preset Brushes...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelp, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onHelpRestoreBrushML)},
    {"action_HelpRestoreGrads", kTextTableMenuHelp, 7, "Restore Gradients...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelp, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onHelpRestoreGrads)},
    {"action_HelpDebugUpdateRegion", kTextTableNone, 0, "Show Update Region", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelp, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, kHelpDebugUpdateRegion, RUN(onHelpDebugUpdateRegion)},
    {"action_HelpDebugShowStroke", kTextTableNone, 0, "Show Last Stroke", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelp, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, kHelpDebugShowStroke, RUN(onHelpDebugShowStroke)},
    {"action_HelpDebugShowFragment", kTextTableNone, 0, "Show Last Fragment", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelp, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, kHelpDebugShowFragment, RUN(onHelpDebugShowFragment)},
    {"action_HelpDebugLayer", kTextTableNone, 0, "Layer Status", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelp, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, kHelpDebugLayer, RUN(onHelpDebugLayer)},
    {"action_HelpDebug0", kTextTableNone, 0, "Debug 0", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelp, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, nullptr},
    {"action_HelpDebug1", kTextTableNone, 0, "Debug 1", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelp, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, nullptr},
    {"action_HelpDebug2", kTextTableNone, 0, "Debug 2", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelp, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, nullptr},
    {"action_HelpDebug3", kTextTableNone, 0, "Debug 3", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelp, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, nullptr},
    {"action_HelpDebug4", kTextTableNone, 0, "Debug 4", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelp, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, nullptr},
    {"action_HelpConfig", kTextTableMenuHelp, 0, "&Open Config Folder...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelp, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, RUN(onHelpConfig)},
    {"action_HelpAuto", kTextTableNone, 0, "Auto", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelpLanguage, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 0, RUN(onHelpLangAuto)},
    {"action_HelpEnglish", kTextTableNone, 0, "&English", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelpLanguage, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 1, RUN(onHelpLangEnglish)},
    {"action_HelpJapanese", kTextTableNone, 0, "Japanese", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelpLanguage, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 2, RUN(onHelpLangJapanese)},
    {"action_HelpChineseSimp", kTextTableNone, 0, "Chinese (Simplified)", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelpLanguage, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 3, RUN(onHelpLangChineseSimp)},
    {"action_HelpChineseTrad", kTextTableNone, 0, "Chinese (Traditional)", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelpLanguage, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 4, RUN(onHelpLangChineseTrad)},
    {"action_HelpKorean", kTextTableNone, 0, "Korean", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelpLanguage, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 5, RUN(onHelpLangKorean)},
    {"action_HelpPortugues", kTextTableNone, 0, "Portugues", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelpLanguage, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 6, RUN(onHelpLangPortugues)},
    {"action_HelpSpanish", kTextTableNone, 0, "Spanish", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelpLanguage, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 7, RUN(onHelpLangSpanish)},
    {"action_HelpGerman", kTextTableNone, 0, "German", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelpLanguage, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 8, RUN(onHelpLangGerman)},
    {"action_HelpFrench", kTextTableNone, 0, "French", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelpLanguage, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 9, RUN(onHelpLangFrench)},
    {"action_HelpRussian", kTextTableNone, 0, "Russian", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelpLanguage, true, false, kEnableAlways, kCheckByMenu, kVisibleAlways, 10, RUN(onHelpLangRussian)},
    {"action_HelpHindi", kTextTableNone, 0, "Hindi", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelpLanguage, true, false, kEnableAlways, kCheckByMenu, kVisibleNever, 11, RUN(onHelpLangHindi)},
    {"action_HelpBengali", kTextTableNone, 0, "Bengali", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelpLanguage, true, false, kEnableAlways, kCheckByMenu, kVisibleNever, 12, RUN(onHelpLangBengali)},
    {"action_HelpPolish", kTextTableNone, 0, "Polish", kTextIsLabel, nullptr, nullptr, nullptr, kGroupHelpLanguage, true, false, kEnableAlways, kCheckByMenu, kVisibleNever, 13, RUN(onHelpLangPolish)},
    {"action_SnapOff", kTextTableMenuSnap, 1, "&Off", kTextIsLabel, nullptr, nullptr, "SnapOff", kGroupSnapMenu, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 0, RUN(onSnapOff)},
    {"action_SnapParallel", kTextTableMenuSnap, 2, "&Parallel", kTextIsLabel, nullptr, nullptr, "SnapParallel", kGroupSnapMenu, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 1, RUN(onSnapParaShortcut)},
    {"action_SnapCrisscross", kTextTableMenuSnap, 3, "&Crisscross", kTextIsLabel, nullptr, nullptr, "SnapCrisscross", kGroupSnapMenu, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 2, RUN(onSnapXY)},
    {"action_SnapFour", kTextTableMenuSnap, 4, "&Vanishing Point", kTextIsLabel, nullptr, nullptr, "SnapFour", kGroupSnapMenu, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 3, RUN(onSnapFour)},
    {"action_SnapRadial", kTextTableMenuSnap, 5, "&Radial", kTextIsLabel, nullptr, nullptr, "SnapRadial", kGroupSnapMenu, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 4, RUN(onSnapRadial)},
    {"action_SnapCircle", kTextTableMenuSnap, 6, "Circl&e", kTextIsLabel, nullptr, nullptr, "SnapCircle", kGroupSnapMenu, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 5, RUN(onSnapCircle)},
    {"action_SnapCurve", kTextTableMenuSnap, 7, "C&urve", kTextIsLabel, nullptr, nullptr, "SnapCurve", kGroupSnapMenu, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 6, RUN(onSnapCurve)},
    {"action_Snap3D", kTextTableMenuSnap, 12, "3&D Perspective", kTextIsLabel, nullptr, nullptr, "Snap3D", kGroupSnapMenu, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 7, RUN(onSnap3D)},
    {"action_SnapGrid", kTextTableMenuSnap, 15, "G&rid", kTextIsLabel, nullptr, nullptr, "SnapGrid", kGroupSnapMenu, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 8, RUN(onSnapGrid)},
    {"action_SnapSettings", kTextTableMenuSnap, 14, "Snap Settings", kTextIsLabel, nullptr, nullptr, "SnapSettings", kGroupSnapMenu, false, false, kEnableSnapSettings, kCheckNone, kVisibleAlways, 0, RUN(onSnapSettingButton)},
    {"action_SnapAdd3D", kTextTableMenuSnap, 13, "Add 3D Perspective", kTextIsLabel, nullptr, nullptr, nullptr, kGroupSnapMenu, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, RUN(onSnapAdd3D)},
    {"action_SnapDraw", kTextTableMenuSnap, 9, "Draw Curve", kTextIsLabel, nullptr, nullptr, "SnapDrawCurve", kGroupSnapMenu, false, false, kEnableSnapCurveDraw, kCheckNone, kVisibleAlways, 0, RUN(onSnapDraw)},
    {"action_SnapDrawFade", kTextTableMenuSnap, 10, "Draw Curve (Fade In/Out)", kTextIsLabel, nullptr, nullptr, "SnapDrawCurveFade", kGroupSnapMenu, false, false, kEnableSnapCurveDraw, kCheckNone, kVisibleAlways, 1, RUN(onSnapDrawFade)},
    {"action_SnapSave", kTextTableMenuSnap, 8, "Save Snap...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupSnapMenu, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, RUN(onSnapSave)},
    {"action_Snap0", kTextTableNone, 0, "0", kTextIsLabel, nullptr, nullptr, nullptr, kGroupSnapRecord, false, false, kEnableDocument, kCheckNone, kVisibleSnapRecord, 0, RUN(onSnap0)},
    {"action_Snap1", kTextTableNone, 0, "1", kTextIsLabel, nullptr, nullptr, nullptr, kGroupSnapRecord, false, false, kEnableDocument, kCheckNone, kVisibleSnapRecord, 1, RUN(onSnap1)},
    {"action_Snap2", kTextTableNone, 0, "2", kTextIsLabel, nullptr, nullptr, nullptr, kGroupSnapRecord, false, false, kEnableDocument, kCheckNone, kVisibleSnapRecord, 2, RUN(onSnap2)},
    {"action_Snap3", kTextTableNone, 0, "3", kTextIsLabel, nullptr, nullptr, nullptr, kGroupSnapRecord, false, false, kEnableDocument, kCheckNone, kVisibleSnapRecord, 3, RUN(onSnap3)},
    {"action_Snap4", kTextTableNone, 0, "4", kTextIsLabel, nullptr, nullptr, nullptr, kGroupSnapRecord, false, false, kEnableDocument, kCheckNone, kVisibleSnapRecord, 4, RUN(onSnap4)},
    {"action_Snap5", kTextTableNone, 0, "5", kTextIsLabel, nullptr, nullptr, nullptr, kGroupSnapRecord, false, false, kEnableDocument, kCheckNone, kVisibleSnapRecord, 5, RUN(onSnap5)},
    {"action_Snap6", kTextTableNone, 0, "6", kTextIsLabel, nullptr, nullptr, nullptr, kGroupSnapRecord, false, false, kEnableDocument, kCheckNone, kVisibleSnapRecord, 6, RUN(onSnap6)},
    {"action_Snap7", kTextTableNone, 0, "7", kTextIsLabel, nullptr, nullptr, nullptr, kGroupSnapRecord, false, false, kEnableDocument, kCheckNone, kVisibleSnapRecord, 7, RUN(onSnap7)},
    {"action_Snap8", kTextTableNone, 0, "8", kTextIsLabel, nullptr, nullptr, nullptr, kGroupSnapRecord, false, false, kEnableDocument, kCheckNone, kVisibleSnapRecord, 8, RUN(onSnap8)},
    {"action_Snap9", kTextTableNone, 0, "9", kTextIsLabel, nullptr, nullptr, nullptr, kGroupSnapRecord, false, false, kEnableDocument, kCheckNone, kVisibleSnapRecord, 9, RUN(onSnap9)},
    {"brushToolAction", kTextTableGeneral, 1, nullptr, kTextIsStatusTip, "tool_brush", nullptr, nullptr, kGroupTool, true, true, kEnableAlways, kCheckTool, kVisibleAlways, 0, RUN(setBrushTool)},
    {"eraserToolAction", kTextTableGeneral, 3, nullptr, kTextIsStatusTip, "tool_eraser", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 1, RUN(setEraserTool)},
    {"dotToolAction", kTextTableGeneral, 2, nullptr, kTextIsStatusTip, "tool_dot", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 2, RUN(setDotTool)},
    {"liquifyToolAction", kTextTableGeneral, 249, nullptr, kTextIsStatusTip, "tool_liquify", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 3, RUN(setLiquifyTool)},
    {"moveToolAction", kTextTableGeneral, 4, nullptr, kTextIsStatusTip, "tool_move", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 4, RUN(setMoveTool)},
    {"bucketToolAction", kTextTableGeneral, 5, nullptr, kTextIsStatusTip, "tool_bucket", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 5, RUN(setBucketTool)},
    {"gradToolAction", kTextTableGeneral, 6, nullptr, kTextIsStatusTip, "tool_gradient", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 6, RUN(setGradTool)},
    {"fillToolAction", kTextTableGeneral, 7, nullptr, kTextIsStatusTip, "tool_fill", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 7, RUN(setFillTool)},
    {"fillLassoToolAction", kTextTableGeneral, 210, nullptr, kTextIsStatusTip, "tool_fill_lasso", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 8, RUN(setFillLassoTool)},
    {"selectToolAction", kTextTableGeneral, 8, nullptr, kTextIsStatusTip, "tool_select", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 9, RUN(setSelectTool)},
    {"lassoToolAction", kTextTableGeneral, 39, nullptr, kTextIsStatusTip, "tool_lasso", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 10, RUN(setLassoTool)},
    {"wandToolAction", kTextTableGeneral, 9, nullptr, kTextIsStatusTip, "tool_magicwand", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 11, RUN(setWandTool)},
    {"selectPenToolAction", kTextTableGeneral, 10, nullptr, kTextIsStatusTip, "tool_selectpen", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 12, RUN(setSelectPenTool)},
    {"selectEraseToolAction", kTextTableGeneral, 11, nullptr, kTextIsStatusTip, "tool_selecteraser", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 13, RUN(setSelectEraseTool)},
    {"textToolAction", kTextTableGeneral, 12, nullptr, kTextIsStatusTip, "tool_text", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 14, RUN(setTextTool)},
    {"pathToolAction", kTextTableGeneral, 80, nullptr, kTextIsStatusTip, "tool_operation", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 15, RUN(setPathTool)},
    {"divToolAction", kTextTableGeneral, 81, nullptr, kTextIsStatusTip, "tool_divide", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 16, RUN(setDivTool)},
    {"spoitToolAction", kTextTableGeneral, 13, nullptr, kTextIsStatusTip, "tool_eyedropper", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 17, RUN(setSpoitTool)},
    {"handToolAction", kTextTableGeneral, 14, nullptr, kTextIsStatusTip, "tool_hand", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 18, RUN(setHandTool)},
    {"snapOffAction", kTextTableGeneral, 15, nullptr, kTextIsToolTip, "snap_off", nullptr, nullptr, kGroupSnap, true, true, kEnableAlways, kCheckSnapKind, kVisibleAlways, 0, RUN(onSnapOff)},
    {"snapParaAction", kTextTableGeneral, 16, nullptr, kTextIsToolTip, "snap_para", nullptr, nullptr, kGroupSnap, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 1, RUN(onSnapParaButton)},
    {"snapXYAction", kTextTableGeneral, 17, nullptr, kTextIsToolTip, "snap_xy", nullptr, nullptr, kGroupSnap, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 2, RUN(onSnapXY)},
    {"snapFourAction", kTextTableGeneral, 54, nullptr, kTextIsToolTip, "snap_four", nullptr, nullptr, kGroupSnap, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 3, RUN(onSnapFour)},
    {"snapRadialAction", kTextTableGeneral, 18, nullptr, kTextIsToolTip, "snap_radial", nullptr, nullptr, kGroupSnap, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 4, RUN(onSnapRadial)},
    {"snapCircleAction", kTextTableGeneral, 57, nullptr, kTextIsToolTip, "snap_circle", nullptr, nullptr, kGroupSnap, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 5, RUN(onSnapCircle)},
    {"snapCurveAction", kTextTableGeneral, 58, nullptr, kTextIsToolTip, "snap_curve", nullptr, nullptr, kGroupSnap, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 6, RUN(onSnapCurve)},
    {"snap3DAction", kTextTableGeneral, 120, nullptr, kTextIsToolTip, "snap_3d", nullptr, nullptr, kGroupSnap, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 7, RUN(onSnap3D)},
    {"snapGridAction", kTextTableGeneral, 97, nullptr, kTextIsToolTip, "snap_grid", nullptr, nullptr, kGroupSnap, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 8, RUN(onSnapGrid)},
    {"snapSettingAction", kTextTableGeneral, 19, nullptr, kTextIsToolTip, "snap_setting", nullptr, nullptr, kGroupSnap, false, false, kEnableSnapSettings, kCheckNone, kVisibleAlways, 0, RUN(onSnapSettingButton)},
    {"UndoUndo", kTextTableGeneral, 63, nullptr, kTextIsToolTip, "icon_undo", "edit-undo", nullptr, kGroupUndo, false, false, kEnableCanUndo, kCheckNone, kVisibleAlways, 0, RUN(onEditUndo)},
    {"UndoRedo", kTextTableGeneral, 64, nullptr, kTextIsToolTip, "icon_redo", "edit-redo", nullptr, kGroupUndo, false, false, kEnableCanRedo, kCheckNone, kVisibleAlways, 0, RUN(onEditRedo)},
};

#ifdef MARROWLARK_ROWS_WITHOUT_HANDLERS
const std::vector<TActionRow>& allRows()
{
    static const std::vector<TActionRow> rows(std::begin(kRows), std::end(kRows));
    return rows;
}
#else
// This table, then the Layer, Filter and Select menus' rows, which live
// with the canvas commands and rules they name.
const std::vector<TActionRow>& allRows()
{
    static const std::vector<TActionRow> rows = [] {
        std::vector<TActionRow> all(std::begin(kRows), std::end(kRows));
        const std::pair<const TActionRow*, std::size_t> menus[] = {
            {layerMenuRows(), layerMenuRowCount()},
            {filterMenuRows(), filterMenuRowCount()},
            {selectMenuRows(), selectMenuRowCount()},
        };
        for (const auto& [rows, count] : menus)
            all.insert(all.end(), rows, rows + count);
        return all;
    }();
    return rows;
}
#endif

} // namespace

const TActionRow* actionRows() { return allRows().data(); }

std::size_t actionRowCount() { return allRows().size(); }

const TActionRow* findActionRow(const char* id)
{
    if (!id)
        return nullptr;
    for (const TActionRow& row : allRows())
        if (std::string_view(row.id) == id)
            return &row;
    return nullptr;
}

} // namespace vemo
