/*
 * Holds the table from which the program's menu and toolbar actions are built, and hands it out as
 * one contiguous list with a count and a lookup by name. A row ties a name to its text, shortcut,
 * rules, parameter and handler; when it is triggered, runCommandRow runs the row's guard, calls
 * the handler with the parameter and refreshes by the flags returned. Rows of one kind share a
 * handler and are told apart by their parameter alone. On first use allRows() copies the table
 * and, in the full program, appends the Layer, Filter and Select rows; the three public functions
 * read that one list.
 */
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
// The argument is dropped by the preprocessor, so a rule's name never becomes a reference the
// linker has to resolve. Rules need this as much as handlers do, since taking the address of
// either would pull its definition into the bare program. The rows keep their texts, keys and
// parameters. A row whose handler is null can still be passed to runCommandRow: it returns 0
// before the guard is run, exactly as it does for a row like action_HelpDebug0, which names no
// handler in either build.
#define RULE(rule) nullptr
#else
// A handler takes a TCommandContext& and returns the update flags of its change. It gets the row's
// parameter as context.parameter, which is how one function serves several rows: action_BrushPrev
// carries -1 and action_BrushNext carries 1, and both run onBrushStepRow. The parameter, not the
// place in this table, is what counts. Among the tool rows Fill (7) stands before Bucket (5), and
// the toolbar's fillToolAction and bucketToolAction repeat 7 and 5, so a number changed in one
// group must be changed in the other.
#define RUN(handler) &handler
// A rule takes the row and a TRuleContext and returns a bool; the same kind of function serves
// enabledBy and tickedBy. As it is given the row, one rule can answer for many:
// colourPickerFormTicked compares the picker's mode with row.parameter, so for action_ColorWheel
// it is true when the mode is 1. A row whose rule and handler both read the parameter therefore
// has one number for two purposes, and changing it moves the tick together with the command.
#define RULE(rule) &rule
#endif

namespace vemo {

namespace {

// The rows live with their handlers, above the registry that builds their
// actions.
//
// Each row names its columns (action_table.h): its group and object name,
// text, key command, rules, parameter (of the rules and the handler) and
// handler; the canvas command and canvas rules of the Layer, Filter and
// Select rows stay unset here.
// The rows without a handler have no command: the environment settings
// rows and the numbered debug rows.
//
// The recent rows are placeholders whose texts the File menu's refresh
// replaces by paths. The tool rows' parameter is their place among the tool
// rows, the snap rows' the snap kind; the Snap menu's saved-ruler rows are
// placeholders whose texts its refresh replaces by the rulers' names. The
// MP4 export is connected and translated but never offered. The rows that
// follow what the panels, the view or the document's animation state show
// name their rules over the program (enabledBy, tickedBy) beside their
// parameter; the Window menu sets its rows' check marks in its own refresh,
// from what the docks show.
const TActionRow kRows[] = {
    actionRow(kGroupFile, "action_FileNew").inMenu(kMenuFile).text(kTextTableMenuFile, 1, "&New...").key("FileNew", 1).defaultKey("N", kKeyCtrl).enable(kEnableSlotFree).run(RUN(onFileNew)),
    actionRow(kGroupFile, "action_FileNewClip").inMenu(kMenuFile).text(kTextTableMenuFile, 2, "New &via Clipboard").key("FileNewClip", 2).defaultKey("N", kKeyCtrl | kKeyShift).enable(kEnableSlotFreeWithClipboard).run(RUN(onFileNewClip)),
    actionRow(kGroupFile, "action_FileOpen").inMenu(kMenuFile).separatorBefore().text(kTextTableMenuFile, 3, "&Open...").key("FileOpen", 3).defaultKey("O", kKeyCtrl).run(RUN(onFileOpen)),
    actionRow(kGroupFileRecent, "action_File0").inMenu(kMenuFileRecent).text("File0").visible(kVisibleRecentFile).run(RUN(onFileMRURow)),
    actionRow(kGroupFileRecent, "action_File1").inMenu(kMenuFileRecent).text("File1").visible(kVisibleRecentFile).parameter(1).run(RUN(onFileMRURow)),
    actionRow(kGroupFileRecent, "action_File2").inMenu(kMenuFileRecent).text("File2").visible(kVisibleRecentFile).parameter(2).run(RUN(onFileMRURow)),
    actionRow(kGroupFileRecent, "action_File3").inMenu(kMenuFileRecent).text("File3").visible(kVisibleRecentFile).parameter(3).run(RUN(onFileMRURow)),
    actionRow(kGroupFileRecent, "action_File4").inMenu(kMenuFileRecent).text("File4").visible(kVisibleRecentFile).parameter(4).run(RUN(onFileMRURow)),
    actionRow(kGroupFileRecent, "action_File5").inMenu(kMenuFileRecent).text("File5").visible(kVisibleRecentFile).parameter(5).run(RUN(onFileMRURow)),
    actionRow(kGroupFileRecent, "action_File6").inMenu(kMenuFileRecent).text("File6").visible(kVisibleRecentFile).parameter(6).run(RUN(onFileMRURow)),
    actionRow(kGroupFileRecent, "action_File7").inMenu(kMenuFileRecent).text("File7").visible(kVisibleRecentFile).parameter(7).run(RUN(onFileMRURow)),
    actionRow(kGroupFileRecentFolder, "action_FileFolder0").inMenu(kMenuFileRecentFolder).text("Folder0").visible(kVisibleRecentFolder).run(RUN(onFileMRUFolderRow)),
    actionRow(kGroupFileRecentFolder, "action_FileFolder1").inMenu(kMenuFileRecentFolder).text("Folder1").visible(kVisibleRecentFolder).parameter(1).run(RUN(onFileMRUFolderRow)),
    actionRow(kGroupFileRecentFolder, "action_FileFolder2").inMenu(kMenuFileRecentFolder).text("Folder2").visible(kVisibleRecentFolder).parameter(2).run(RUN(onFileMRUFolderRow)),
    actionRow(kGroupFileRecentFolder, "action_FileFolder3").inMenu(kMenuFileRecentFolder).text("Folder3").visible(kVisibleRecentFolder).parameter(3).run(RUN(onFileMRUFolderRow)),
    actionRow(kGroupFileRecentFolder, "action_FileFolder4").inMenu(kMenuFileRecentFolder).text("Folder4").visible(kVisibleRecentFolder).parameter(4).run(RUN(onFileMRUFolderRow)),
    actionRow(kGroupFileRecentFolder, "action_FileFolder5").inMenu(kMenuFileRecentFolder).text("Folder5").visible(kVisibleRecentFolder).parameter(5).run(RUN(onFileMRUFolderRow)),
    actionRow(kGroupFileRecentFolder, "action_FileFolder6").inMenu(kMenuFileRecentFolder).text("Folder6").visible(kVisibleRecentFolder).parameter(6).run(RUN(onFileMRUFolderRow)),
    actionRow(kGroupFileRecentFolder, "action_FileFolder7").inMenu(kMenuFileRecentFolder).text("Folder7").visible(kVisibleRecentFolder).parameter(7).run(RUN(onFileMRUFolderRow)),
    actionRow(kGroupFile, "action_FileOpenAsLayer").inMenu(kMenuFile).text(kTextTableMenuFile, 17, "Open As a New &Layer...").key("FileOpenAsLayer", 4).enable(kEnableDocument).run(RUN(onFileOpenAsLayer)),
    actionRow(kGroupFile, "action_FileAutoBackup").inMenu(kMenuFile).text(kTextTableMenuFile, 22, "Open the Auto Backup Folder...").run(RUN(onFileAutoBackup)),
    actionRow(kGroupFile, "action_FileSave").inMenu(kMenuFile).separatorBefore().text(kTextTableMenuFile, 5, "&Save").key("FileSave", 5).defaultKey("S", kKeyCtrl).enable(kEnableDocument).run(RUN(onFileSave)),
    actionRow(kGroupFile, "action_FileSaveAs").inMenu(kMenuFile).text(kTextTableMenuFile, 6, "Save &As...").key("FileSaveAs", 6).defaultKey("S", kKeyCtrl | kKeyShift).enable(kEnableDocument).run(RUN(onFileSaveAs)),
    actionRow(kGroupFile, "action_FileSaveAsDate").inMenu(kMenuFile).text(kTextTableMenuFile, 18, "Save As (Specify &Date)...").key("FileSaveAsDate", 7).enable(kEnableDocument).run(RUN(onFileSaveAsDate)),
    actionRow(kGroupFile, "action_FileExport").inMenu(kMenuFile).separatorBefore().text(kTextTableMenuFile, 13, "Export...").key("FileExport", 10).enable(kEnableDocument).run(RUN(onFileExport)),
    actionRow(kGroupFile, "action_FileExportCMYK").inMenu(kMenuFile).text(kTextTableMenuFile, 15, "Export as CMYK PSD...").key("FileExportCMYK", 11).enable(kEnableDocument).run(RUN(onFileExportCMYK)),
    actionRow(kGroupFile, "action_FileExportICO").inMenu(kMenuFile).text(kTextTableMenuFile, 23, "Export as ICO...").key("FileExportICO", 12).enable(kEnableDocument).run(RUN(onFileExportICO)),
    actionRow(kGroupFile, "action_FileExportBase64").inMenu(kMenuFile).text(kTextTableMenuFile, 25, "Export as Base64/PNG...").enable(kEnableDocument).run(RUN(onFileExportBase64)),
    actionRow(kGroupFile, "action_FileExportAGIF").inMenu(kMenuFile).separatorBefore().text(kTextTableMenuFile, 20, "Export as Animated GIF...").enable(kEnableSeveralLayers).run(RUN(onFileExportAGIF)),
    actionRow(kGroupFile, "action_FileExportAPNG").inMenu(kMenuFile).text(kTextTableMenuFile, 19, "Export as APNG...").enable(kEnableSeveralLayers).run(RUN(onFileExportAPNG)),
    actionRow(kGroupFile, "action_FileExportMP4").inMenu(kMenuFile).text(kTextTableMenuFile, 24, "Export as MP4...").enable(kEnableSeveralLayers).hidden().run(RUN(onFileExportMP4)),
    actionRow(kGroupFileLapse, "action_FileLapseBegin").inMenu(kMenuFileLapse).separatorBefore().text(kTextTableMenuFile, 28, "Start Recording").key("FileLapseBegin", 8).enable(kEnableNotRecordingLapse).run(RUN(onFileLapseBegin)),
    actionRow(kGroupFileLapse, "action_FileLapseEnd").inMenu(kMenuFileLapse).text(kTextTableMenuFile, 29, "End Recording").key("FileLapseEnd", 9).enable(kEnableRecordingLapse).run(RUN(onFileLapseEnd)),
    actionRow(kGroupFile, "action_FileRasterize").inMenu(kMenuFile).separatorBefore().text(kTextTableMenuFile, 7, "Rasteri&ze...").enable(kEnableDocumentSlotFree).run(RUN(onFileRasterize)),
    actionRow(kGroupFile, "action_FileSerial").inMenu(kMenuFile).text(kTextTableMenuFile, 12, "Export Layers (Animation Mode)...").enable(kEnableSeveralLayers).run(RUN(onFileSerial)),
    actionRow(kGroupFile, "action_FilePrint").inMenu(kMenuFile).text(kTextTableMenuFile, 11, "&Print...").key("FilePrint", 13).defaultKey("P", kKeyCtrl).enable(kEnableDocument).run(RUN(onFilePrint)),
    actionRow(kGroupFile, "action_FileEnv").inMenu(kMenuFile).separatorBefore().text(kTextTableMenuFile, 8, "&Environment Settings...").key("FileEnv", 14).defaultKey("K", kKeyCtrl).run(RUN(onFileEnv)),
    actionRow(kGroupFile, "action_FileEnvBrush").inMenu(kMenuFile).text(kTextTableMenuFile, 16, "&Brush Environment Settings...").run(RUN(onFileEnvBrush)),
    actionRow(kGroupFile, "action_FileStylusAPI").inMenu(kMenuFile).text(kTextTableMenuFile, 26, "&Stylus Pressure API Settings...").run(RUN(onFileStylusAPI)),
    actionRow(kGroupFile, "action_FileShortcut").inMenu(kMenuFile).text(kTextTableMenuFile, 10, "Shortcut Settings...").key("FileShortcut", 15).run(RUN(onFileShortcut)),
    actionRow(kGroupFile, kRowFileClose).inMenu(kMenuFile).separatorBefore().text(kTextTableMenuFile, 9, "&Close").enable(kEnableDocument).run(RUN(onFileClose)),
    actionRow(kGroupEdit, "action_EditUndo").inMenu(kMenuEdit).text(kTextTableMenuEdit, 1, "&Undo").key("EditUndo", 16).defaultKey("Z", kKeyCtrl).enable(kEnableCanUndo).guardedBy(kGuardHistory).run(RUN(onEditUndo)),
    actionRow(kGroupEdit, "action_EditRedo").inMenu(kMenuEdit).text(kTextTableMenuEdit, 2, "&Redo").key("EditRedo", 17).defaultKey("Y", kKeyCtrl).enable(kEnableCanRedo).guardedBy(kGuardHistory).run(RUN(onEditRedo)),
    actionRow(kGroupEdit, "action_EditCut").inMenu(kMenuEdit).separatorBefore().text(kTextTableMenuEdit, 3, "Cu&t").key("EditCut", 18).defaultKey("X", kKeyCtrl).enable(kEnableDocumentSelection).guardedBy(kGuardEdit).run(RUN(editCutRow)),
    actionRow(kGroupEdit, "action_EditCopy").inMenu(kMenuEdit).text(kTextTableMenuEdit, 4, "&Copy (Layer)").key("EditCopy", 19).defaultKey("C", kKeyCtrl).enable(kEnableDocumentAlways).guardedBy(kGuardEdit).run(RUN(editCopyRow)),
    actionRow(kGroupEdit, "action_EditCopyMerged").inMenu(kMenuEdit).text(kTextTableMenuEdit, 12, "Copy (Merged)").key("EditCopyMerged", 20).defaultKey("C", kKeyCtrl | kKeyShift).enable(kEnableDocumentAlways).guardedBy(kGuardEdit).run(RUN(editCopyMergedRow)),
    actionRow(kGroupEdit, "action_EditPaste").inMenu(kMenuEdit).text(kTextTableMenuEdit, 5, "&Paste").key("EditPaste", 21).defaultKey("V", kKeyCtrl).enable(kEnableDocumentClipboard).guardedBy(kGuardEdit).run(RUN(editPasteRow)),
    actionRow(kGroupEdit, "action_EditTrimming").inMenu(kMenuEdit).separatorBefore().text(kTextTableMenuEdit, 6, "Crop").key("EditTrim", 22).enable(kEnableDocumentSelection).guardedBy(kGuardEdit).run(RUN(onEditTrimming)),
    actionRow(kGroupEdit, "action_EditRotateLeft").inMenu(kMenuEdit).separatorBefore().text(kTextTableMenuEdit, 7, "Rotate &Left").key("EditRotLeft", 23).enable(kEnableDocumentAlways).guardedBy(kGuardEdit).run(RUN(onEditRotateLeft)),
    actionRow(kGroupEdit, "action_EditRotateRight").inMenu(kMenuEdit).text(kTextTableMenuEdit, 8, "R&otate Right").key("EditRotRight", 24).enable(kEnableDocumentAlways).guardedBy(kGuardEdit).run(RUN(onEditRotateRight)),
    actionRow(kGroupEdit, "action_EditMirror").inMenu(kMenuEdit).text(kTextTableMenuEdit, 9, "Flip &Horizontally").key("EditRotMirror", 25).enable(kEnableDocumentAlways).guardedBy(kGuardEdit).run(RUN(onEditMirror)),
    actionRow(kGroupEdit, "action_EditResolution").inMenu(kMenuEdit).separatorBefore().text(kTextTableMenuEdit, 10, "&Image Size...").key("EditResolution", 26).defaultKey("I", kKeyCtrl | kKeyAlt).enable(kEnableDocumentAlways).guardedBy(kGuardEdit).run(RUN(onEditResolution)),
    actionRow(kGroupEdit, "action_EditResize").inMenu(kMenuEdit).text(kTextTableMenuEdit, 11, "Canvas &Size...").key("EditResize", 27).defaultKey("C", kKeyCtrl | kKeyAlt).enable(kEnableDocumentAlways).guardedBy(kGuardEdit).run(RUN(onEditResize)),
    actionRow(kGroupColor, "action_ColorTrans").inMenu(kMenuColor).text(kTextTableMenuColor, 5, "Transparent").key("ColorTransparent", 76).defaultKey("Z", kKeyShift).tickedBy(RULE(colourTransparentTicked)).run(RUN(onColorTrans)),
    actionRow(kGroupColor, "action_ColorSwap").inMenu(kMenuColor).separatorBefore().text(kTextTableMenuColor, 1, "&Swap").key("ColorSwap", 77).defaultKey("X").enabledBy(RULE(colourSwapAllowed)).run(RUN(onColorSwap)),
    actionRow(kGroupColor, "action_ColorInitialize").inMenu(kMenuColor).text(kTextTableMenuColor, 2, "&Initialize").key("ColorInit", 78).defaultKey("D").run(RUN(onColorInitialize)),
    actionRow(kGroupColor, "action_ColorSelectedPalette").inMenu(kMenuColor).separatorBefore().text(kTextTableMenuColor, 15, "Add a Palette of Colors within the Selected Area").checkable(kCheckByMenu).enable(kEnableDocument).hidden().run(RUN(onColorSelectedPalette)),
    actionRow(kGroupColor, "action_ColorRestore").inMenu(kMenuColor).separatorBefore().text(kTextTableMenuColor, 14, "Restore Colors at Startup").tickedBy(RULE(colourRestoreTicked)).run(RUN(onColorRestore)),
    actionRow(kGroupColor, "action_ColorBar").inMenu(kMenuColor).separatorBefore().text(kTextTableMenuColor, 3, "Color &Bar").tickedBy(RULE(colourPickerFormTicked)).run(RUN(onColourPickerRow)),
    actionRow(kGroupColor, "action_ColorWheel").inMenu(kMenuColor).text(kTextTableMenuColor, 4, "Color &Wheel").tickedBy(RULE(colourPickerFormTicked)).parameter(1).run(RUN(onColourPickerRow)),
    actionRow(kGroupColor, "action_ColorClearPalette").inMenu(kMenuColor).separatorBefore().text(kTextTableMenuColor, 7, "Clear All Palettes in Group...").enabledBy(RULE(paletteHoldsColours)).run(RUN(onColorClearPalette)),
    actionRow(kGroupColor, "action_ColorImportPalette").inMenu(kMenuColor).separatorBefore().text(kTextTableMenuColor, 9, "Import Palette Group...").run(RUN(onColorImportPalette)),
    actionRow(kGroupColor, "action_ColorExportPalette").inMenu(kMenuColor).text(kTextTableMenuColor, 10, "Export Palette Group...").enabledBy(RULE(paletteHoldsColours)).run(RUN(onColorExportPalette)),
    actionRow(kGroupColor, "action_ColorImportACO").inMenu(kMenuColor).separatorBefore().text(kTextTableMenuColor, 12, "Import ACO...").run(RUN(onColorImportACO)),
    actionRow(kGroupColor, "action_ColorExportACO").inMenu(kMenuColor).text(kTextTableMenuColor, 13, "Export ACO...").enabledBy(RULE(paletteHoldsColours)).run(RUN(onColorExportACO)),
    actionRow(kGroupColor, "action_ColorLargePalette").inMenu(kMenuColor).separatorBefore().text(kTextTableMenuColor, 8, "Large Display of Palette").tickedBy(RULE(paletteCellsLarge)).run(RUN(onColorLargePalette)),
    actionRow(kGroupColor, "action_ColorLockPalette").inMenu(kMenuColor).text(kTextTableMenuColor, 6, "Lock Palette").tickedBy(RULE(paletteLocked)).run(RUN(onColorLockPalette)),
    actionRow(kGroupColor, "action_ColorGradEdit").inMenu(kMenuColor).separatorBefore().text(kTextTableMenuColor, 11, "Edit Gradients...").key("ColorGradEdit", 79).enabledBy(RULE(gradientEditorClosed)).run(RUN(onColorGradEdit)),
    actionRow(kGroupBrush, "action_BrushStore").inMenu(kMenuBrush).text(kTextTableDialog, 2107, "Add a Brush from the Brush Store...").run(RUN(onBrushStore)),
    actionRow(kGroupBrush, "action_BrushPrev").inMenu(kMenuBrush).separatorBefore().text(kTextTableDialog, 2101, "Previous Brush").key("BrushPrev", 80).parameter(-1).enabledBy(RULE(brushStepAllowed)).run(RUN(onBrushStepRow)),
    actionRow(kGroupBrush, "action_BrushNext").inMenu(kMenuBrush).text(kTextTableDialog, 2102, "Next Brush").key("BrushNext", 81).parameter(1).enabledBy(RULE(brushStepAllowed)).run(RUN(onBrushStepRow)),
    actionRow(kGroupBrush, "action_BrushPrevSize").inMenu(kMenuBrush).separatorBefore().text(kTextTableDialog, 2103, "Previous Size").key("BrushPrevSize", 82).defaultKey("[").enabledBy(RULE(brushSizeStepAllowed)).run(RUN(onBrushSizeStepRow)),
    actionRow(kGroupBrush, "action_BrushNextSize").inMenu(kMenuBrush).text(kTextTableDialog, 2104, "Next Size").key("BrushNextSize", 83).defaultKey("]").parameter(1).enabledBy(RULE(brushSizeStepAllowed)).run(RUN(onBrushSizeStepRow)),
    actionRow(kGroupBrush, "action_BrushSizeEdit").inMenu(kMenuBrush).separatorBefore().text(kTextTableDialog, 900, "Edit Brush Size...").run(RUN(onBrushSizeEdit)),
    actionRow(kGroupBrush, "action_BrushAdd").inMenu(kMenuBrush).separatorBefore().text(kTextTableBrushPanel, 0, "Add Brush...").parameter(kBrushBarAdd).run(RUN(onBrushBarRow)),
    actionRow(kGroupBrush, "action_BrushAddMaterial").inMenu(kMenuBrush).text(kTextTableBrushPanel, 4, "Add Brush (Material Brush)...").enabledBy(RULE(brushToolCurrent)).run(RUN(onBrushAddMaterial)),
    actionRow(kGroupBrush, "action_BrushAddCanvas").inMenu(kMenuBrush).text(kTextTableBrushPanel, 10, "Add Bitmap Brush (Canvas)...").enabledBy(RULE(brushTipFromCanvasAllowed)).run(RUN(onBrushAddCanvas)),
    actionRow(kGroupBrush, "action_BrushAddCanvasLayers").inMenu(kMenuBrush).text(kTextTableBrushPanel, 11, "Add Bitmap Brush (Layer, Multiple Materials)...").parameter(1).enabledBy(RULE(brushTipFromLayersAllowed)).run(RUN(onBrushAddCanvas)),
    actionRow(kGroupBrush, "action_BrushAddScript").inMenu(kMenuBrush).text(kTextTableBrushPanel, 5, "Add Brush (Brush Script)...").enabledBy(RULE(brushToolCurrent)).run(RUN(onBrushAddScript)),
    actionRow(kGroupBrush, "action_BrushAddGroup").inMenu(kMenuBrush).text(kTextTableBrushPanel, 7, "Add Group...").parameter(kBrushBarAddGroup).run(RUN(onBrushBarRow)),
    actionRow(kGroupBrush, "action_BrushDuplicate").inMenu(kMenuBrush).separatorBefore().text(kTextTableBrushPanel, 1, "Duplicate").parameter(kBrushBarDuplicate).run(RUN(onBrushBarRow)),
    actionRow(kGroupBrush, "action_BrushRemove").inMenu(kMenuBrush).text(kTextTableBrushPanel, 2, "Remove...").parameter(kBrushBarRemove).run(RUN(onBrushBarRow)),
    actionRow(kGroupBrush, "action_BrushExport").inMenu(kMenuBrush).separatorBefore().text(kTextTableDialog, 2108, "Export as File...").run(RUN(onBrushExport)),
    actionRow(kGroupBrush, "action_BrushImport").inMenu(kMenuBrush).text(kTextTableDialog, 2109, "Import from File...").run(RUN(onBrushImport)),
    actionRow(kGroupBrush, "action_BrushInitBase").inMenu(kMenuBrush).separatorBefore().text(kTextTableDialog, 2106, "Initialize base point").enabledBy(RULE(brushBasePointUsed)).run(RUN(onBrushInitBase)),
    actionRow(kGroupBrush, "action_BrushType0").inMenu(kMenuBrush).separatorBefore().text("Simple List View").tickedBy(RULE(brushListViewTicked)).hidden().run(RUN(onBrushListViewRow)),
    actionRow(kGroupBrush, "action_BrushType1").inMenu(kMenuBrush).text("Preview List View").tickedBy(RULE(brushListViewTicked)).hidden().parameter(1).run(RUN(onBrushListViewRow)),
    actionRow(kGroupBrush, "action_BrushBS").inMenu(kMenuBrush).separatorBefore().text(kTextTableDialog, 2105, "Brush Script Editor...").key("BrushBS", 84).tickedBy(RULE(brushScriptEditorShown)).run(RUN(onBrushBS)),
    actionRow(kGroupBrush, "action_BrushEdit").inMenu(kMenuBrush).separatorBefore().text(kTextTableDialog, 2110, "Open Brush Edit Dialog...").key("BrushEdit", 85).tickedBy(RULE(brushEditorShown)).run(RUN(onBrushEdit)),
    actionRow(kGroupView, "action_ViewZoomIn").inMenu(kMenuView).text(kTextTableMenuView, 1, "Zoom &In").key("ViewZoomIn", 86).defaultKey("+", kKeyCtrl).enable(kEnableDocument).parameter(kViewZoomIn).run(RUN(onViewCommandRow)),
    actionRow(kGroupView, "action_ViewZoomOut").inMenu(kMenuView).text(kTextTableMenuView, 2, "Zoom &Out").key("ViewZoomOut", 87).defaultKey("-", kKeyCtrl).enable(kEnableDocument).parameter(kViewZoomOut).run(RUN(onViewCommandRow)),
    actionRow(kGroupView, "action_ViewZoomAdjust").inMenu(kMenuView).text(kTextTableMenuView, 3, "Fit to &Window Size").key("ViewZoomAdjust", 88).defaultKey("0", kKeyCtrl).enable(kEnableDocument).parameter(kViewZoomFit).run(RUN(onViewCommandRow)),
    actionRow(kGroupView, "action_ViewZoom100").inMenu(kMenuView).text(kTextTableMenuView, 28, "100%").key("ViewZoom100", 89).enabledBy(RULE(viewZoomStepAllowed)).parameter(kViewZoom100).run(RUN(onViewCommandRow)),
    actionRow(kGroupView, "action_ViewZoom200").inMenu(kMenuView).text(kTextTableMenuView, 29, "200%").key("ViewZoom200", 90).enabledBy(RULE(viewZoomStepAllowed)).parameter(kViewZoom200).run(RUN(onViewCommandRow)),
    actionRow(kGroupView, "action_ViewLeft").inMenu(kMenuView).separatorBefore().text(kTextTableMenuView, 4, "Rotate &Left").key("ViewLeft", 92).defaultKey("Left").enable(kEnableDocument).parameter(kViewRotateLeft).run(RUN(onViewCommandRow)),
    actionRow(kGroupView, "action_ViewFlipInit").inMenu(kMenuView).text(kTextTableMenuView, 5, "Relea&se Rotate/Flip").key("ViewFlipInit", 93).defaultKey("Up").parameter(kViewReleaseRotation).enabledBy(RULE(viewTransformed)).run(RUN(onViewCommandRow)),
    actionRow(kGroupView, "action_ViewRight").inMenu(kMenuView).text(kTextTableMenuView, 6, "Rotate &Right").key("ViewRight", 91).defaultKey("Right").enable(kEnableDocument).parameter(kViewRotateRight).run(RUN(onViewCommandRow)),
    actionRow(kGroupView, "action_ViewFlip").inMenu(kMenuView).text(kTextTableMenuView, 7, "&Flip").key("ViewFlip", 94).defaultKey("Down").tickedBy(RULE(viewCommandTicked)).enable(kEnableDocument).parameter(kViewFlip).run(RUN(onViewCommandRow)),
    actionRow(kGroupView, "action_ViewActiveLayer").inMenu(kMenuView).separatorBefore().text(kTextTableMenuView, 30, "Show only &Active Layer").key("ViewActiveLayer", 95).tickedBy(RULE(viewCommandTicked)).enable(kEnableDocument).parameter(kViewActiveLayerOnly).run(RUN(onViewCommandRow)),
    actionRow(kGroupView, "action_ViewCMS").inMenu(kMenuView).separatorBefore().text(kTextTableMenuView, 21, "Display with Applying Color Profile").tickedBy(RULE(viewDisplayTicked)).parameter(kViewColorManaged).enabledBy(RULE(viewDisplayAllowed)).run(RUN(onViewDisplayRow)),
    actionRow(kGroupView, "action_ViewCMSProof").inMenu(kMenuView).text(kTextTableMenuView, 22, "CMYK Soft Proof").tickedBy(RULE(viewDisplayTicked)).parameter(kViewSoftProof).enabledBy(RULE(viewDisplayAllowed)).run(RUN(onViewDisplayRow)),
    actionRow(kGroupView, "action_ViewCMSSettings").inMenu(kMenuView).text(kTextTableMenuView, 23, "Color Management Settings...").enable(kEnableDocument).run(RUN(onViewCMSSettings)),
    actionRow(kGroupView, "action_ViewGrid").inMenu(kMenuView).separatorBefore().text(kTextTableMenuView, 8, "&Grid").key("ViewGrid", 96).defaultKey("G", kKeyCtrl).tickedBy(RULE(viewDisplayTicked)).parameter(kViewGrid).run(RUN(onViewDisplayRow)),
    actionRow(kGroupView, "action_ViewPixelGrid").inMenu(kMenuView).text(kTextTableMenuView, 11, "&Pixel Grid").tickedBy(RULE(viewDisplayTicked)).parameter(kViewPixelGrid).run(RUN(onViewDisplayRow)),
    actionRow(kGroupView, "action_ViewGridSettings").inMenu(kMenuView).text(kTextTableMenuView, 27, "Grid &Settings...").key("ViewGridSettings", 97).defaultKey("G", kKeyCtrl | kKeyShift).run(RUN(onViewGridSettings)),
    actionRow(kGroupView, "action_ViewGuides").inMenu(kMenuView).separatorBefore().text(kTextTableMenuView, 24, "Guides").tickedBy(RULE(viewDisplayTicked)).parameter(kViewGuides).enabledBy(RULE(viewDisplayAllowed)).run(RUN(onViewDisplayRow)),
    actionRow(kGroupView, "action_ViewRulers").inMenu(kMenuView).text("R&ulers").tickedBy(RULE(viewRulersTicked)).run(RUN(onViewRulers)),
    actionRow(kGroupView, "action_ViewBrushSize").inMenu(kMenuView).separatorBefore().text(kTextTableMenuView, 10, "&Brush Size").tickedBy(RULE(viewDisplayTicked)).parameter(kViewBrushSize).run(RUN(onViewDisplayRow)),
    actionRow(kGroupView, "action_ViewComicShow").inMenu(kMenuView).separatorBefore().text(kTextTableMenuView, 13, "Show Comic Guide Lines").tickedBy(RULE(viewDisplayTicked)).parameter(kViewComicGuide).enabledBy(RULE(viewDisplayAllowed)).run(RUN(onViewDisplayRow)),
    actionRow(kGroupView, "action_ViewComicSettings").inMenu(kMenuView).text(kTextTableMenuView, 14, "Comic Guide Lines Settings...").enable(kEnableDocument).run(RUN(onViewComicSettings)),
    actionRow(kGroupView, "action_ViewTrans").inMenu(kMenuView).separatorBefore().text(kTextTableMenuView, 9, "&Transparent Background").key("ViewTrans", 98).tickedBy(RULE(viewDisplayTicked)).enable(kEnableDocument).parameter(kViewTransparent).run(RUN(onViewDisplayRow)),
    actionRow(kGroupView, "action_ViewCheckerDark").inMenu(kMenuView).text(kTextTableMenuView, 31, "&Dark Checkered Pattern").key("ViewCheckerDark", 99).tickedBy(RULE(viewDisplayTicked)).parameter(kViewCheckerDark).enabledBy(RULE(viewDisplayAllowed)).run(RUN(onViewDisplayRow)),
    actionRow(kGroupView, "action_ViewBG").inMenu(kMenuView).text(kTextTableMenuView, 12, "Background Color...").enabledBy(RULE(viewBackgroundAllowed)).run(RUN(onViewBG)),
    actionRow(kGroupAnime, "action_AnimeOnion").inMenu(kMenuAnime).text(kTextTableMenuAnimation, 15, "Animation Mode").key("AnimeOnion", 100).tickedBy(RULE(animeOptionTicked)).parameter(kAnimeMode).enabledBy(RULE(animeDocumentOpen)).run(RUN(onAnimeOptionRow)),
    actionRow(kGroupAnime, "action_AnimeOnionNextPrev").inMenu(kMenuAnime).separatorBefore().text(kTextTableMenuAnimation, 20, "Display the Next/Prev Frame (Onion Skin)").key("AnimeOnionNextPrev", 101).tickedBy(RULE(animeOptionTicked)).parameter(kAnimeNextPrev).enabledBy(RULE(animeModeOn)).run(RUN(onAnimeOptionRow)),
    actionRow(kGroupAnime, "action_AnimeOnionBase").inMenu(kMenuAnime).text(kTextTableMenuAnimation, 19, "Always Display the First Frame").key("AnimeOnionBase", 102).tickedBy(RULE(animeOptionTicked)).parameter(kAnimeFirstFrame).enabledBy(RULE(animeModeOn)).run(RUN(onAnimeOptionRow)),
    actionRow(kGroupAnime, "action_AnimeOnionSettings").inMenu(kMenuAnime).separatorBefore().text(kTextTableMenuAnimation, 30, "Onion Skin Settings...").run(RUN(onViewAnimeSettings)),
    actionRow(kGroupAnime, "action_AnimeOnionBright").inMenu(kMenuAnime).text(kTextTableMenuAnimation, 31, "Composite with Luminance (Onion Skin)").key("AnimeOnionBright", 103).tickedBy(RULE(onionCompositeTicked)).enabledBy(RULE(animeModeOn)).run(RUN(onOnionCompositeRow)),
    actionRow(kGroupAnime, "action_AnimeOnionOpacity").inMenu(kMenuAnime).text(kTextTableMenuAnimation, 32, "Composite with Opacity (Onion Skin)").key("AnimeOnionOpacity", 104).tickedBy(RULE(onionCompositeTicked)).parameter(1).enabledBy(RULE(animeModeOn)).run(RUN(onOnionCompositeRow)),
    actionRow(kGroupAnime, "action_AnimeOnionUpper").inMenu(kMenuAnime).separatorBefore().text(kTextTableMenuAnimation, 16, "Select Next (Upper) Frame").key("AnimeOnionUpper", 106).defaultKey("Up", kKeyCtrl).parameter(1).enabledBy(RULE(animeFramesToStep)).run(RUN(onAnimeFrameStepRow)),
    actionRow(kGroupAnime, "action_AnimeOnionLower").inMenu(kMenuAnime).text(kTextTableMenuAnimation, 17, "Select Prev (Lower) Frame").key("AnimeOnionLower", 107).defaultKey("Down", kKeyCtrl).enabledBy(RULE(animeFramesToStep)).run(RUN(onAnimeFrameStepRow)),
    actionRow(kGroupAnime, "action_AnimeOnionPlay").inMenu(kMenuAnime).text(kTextTableMenuAnimation, 18, "AutoPlay...").key("AnimeOnionPlay", 105).tickedBy(RULE(onionPlaybackTicked)).enabledBy(RULE(animeModeOn)).run(RUN(onViewAnimePlay)),
    actionRow(kGroupAnime, "action_AnimeTimeline").inMenu(kMenuAnime).separatorBefore().text("Timeline").tickedBy(RULE(animeOptionTicked)).hidden().parameter(kAnimeTimelineStrip).enabledBy(RULE(animeDocumentOpen)).run(RUN(onAnimeOptionRow)),
    actionRow(kGroupAnime, "action_AnimeTimelineSettings").inMenu(kMenuAnime).text("Timeline Settings...").hidden().parameter(kAnimeTimelineSettings).enabledBy(RULE(animeDocumentOpen)).run(RUN(onAnimeOptionRow)),
    actionRow(kGroupToolMenu, "action_ToolBrush").inMenu(kMenuTool).text(kTextTableMenuTool, 1, "Brush").key("ToolBrush", 108).defaultKey("B").checkable(kCheckTool).run(RUN(onToolRow)),
    actionRow(kGroupToolMenu, "action_ToolEraser").inMenu(kMenuTool).text(kTextTableMenuTool, 2, "Eraser").key("ToolEraser", 109).defaultKey("E").checkable(kCheckTool).parameter(1).run(RUN(onToolRow)),
    actionRow(kGroupToolMenu, "action_ToolDotBrush").inMenu(kMenuTool).text(kTextTableMenuTool, 3, "Dot Brush").key("ToolDotBrush", 110).defaultKey("B", kKeyShift).checkable(kCheckTool).parameter(2).run(RUN(onToolRow)),
    actionRow(kGroupToolMenu, "action_ToolLiquify").inMenu(kMenuTool).text(kTextTableMenuTool, 19, "Liquify").checkable(kCheckTool).hidden().parameter(3).run(RUN(onToolRow)),
    actionRow(kGroupToolMenu, "action_ToolMove").inMenu(kMenuTool).separatorBefore().text(kTextTableMenuTool, 4, "Move").key("ToolMove", 111).defaultKey("V").checkable(kCheckTool).parameter(4).run(RUN(onToolRow)),
    actionRow(kGroupToolMenu, "action_ToolFill").inMenu(kMenuTool).separatorBefore().text(kTextTableMenuTool, 5, "Fill").key("ToolFill", 112).defaultKey("N").checkable(kCheckTool).parameter(7).run(RUN(onToolRow)),
    actionRow(kGroupToolMenu, "action_ToolFillLasso").inMenu(kMenuTool).text(kTextTableMenuTool, 18, "Fill Lasso").key("ToolFillLasso", 113).defaultKey("L", kKeyShift).checkable(kCheckTool).parameter(8).run(RUN(onToolRow)),
    actionRow(kGroupToolMenu, "action_ToolBucket").inMenu(kMenuTool).text(kTextTableMenuTool, 6, "Bucket").key("ToolBucket", 114).defaultKey("G").checkable(kCheckTool).parameter(5).run(RUN(onToolRow)),
    actionRow(kGroupToolMenu, "action_ToolGradient").inMenu(kMenuTool).text(kTextTableMenuTool, 7, "Gradient").key("ToolGradient", 115).defaultKey("G", kKeyShift).checkable(kCheckTool).parameter(6).run(RUN(onToolRow)),
    actionRow(kGroupToolMenu, "action_ToolSelect").inMenu(kMenuTool).separatorBefore().text(kTextTableMenuTool, 8, "Select").key("ToolSelect", 116).defaultKey("M").checkable(kCheckTool).parameter(9).run(RUN(onToolRow)),
    actionRow(kGroupToolMenu, "action_ToolLasso").inMenu(kMenuTool).text(kTextTableMenuTool, 16, "Lasso").key("ToolLasso", 117).defaultKey("L").checkable(kCheckTool).parameter(10).run(RUN(onToolRow)),
    actionRow(kGroupToolMenu, "action_ToolWand").inMenu(kMenuTool).text(kTextTableMenuTool, 9, "MagicWand").key("ToolWand", 118).defaultKey("W").checkable(kCheckTool).parameter(11).run(RUN(onToolRow)),
    actionRow(kGroupToolMenu, "action_ToolSelectPen").inMenu(kMenuTool).text(kTextTableMenuTool, 10, "Select Pen").key("ToolSelectPen", 119).defaultKey("S").checkable(kCheckTool).parameter(12).run(RUN(onToolRow)),
    actionRow(kGroupToolMenu, "action_ToolSelectErase").inMenu(kMenuTool).text(kTextTableMenuTool, 11, "Select Eraser").key("ToolSelectErase", 120).defaultKey("S", kKeyShift).checkable(kCheckTool).parameter(13).run(RUN(onToolRow)),
    actionRow(kGroupToolMenu, "action_ToolText").inMenu(kMenuTool).separatorBefore().text(kTextTableMenuTool, 14, "Text").key("ToolText", 121).defaultKey("T").checkable(kCheckTool).parameter(14).run(RUN(onToolRow)),
    actionRow(kGroupToolMenu, "action_ToolObject").inMenu(kMenuTool).text(kTextTableMenuTool, 15, "Object").key("ToolObject", 122).defaultKey("O").checkable(kCheckTool).parameter(15).run(RUN(onToolRow)),
    actionRow(kGroupToolMenu, "action_toolDivide").inMenu(kMenuTool).text(kTextTableMenuTool, 17, "Panel Divide").key("ToolDivide", 123).defaultKey("O", kKeyShift).checkable(kCheckTool).parameter(16).run(RUN(onToolRow)),
    actionRow(kGroupToolMenu, "action_ToolSpoit").inMenu(kMenuTool).separatorBefore().text(kTextTableMenuTool, 12, "Eyedropper").key("ToolSpoit", 124).defaultKey("I").checkable(kCheckTool).parameter(17).run(RUN(onToolRow)),
    actionRow(kGroupToolMenu, "action_ToolHand").inMenu(kMenuTool).text(kTextTableMenuTool, 13, "Hand").key("ToolHand", 125).defaultKey("H").checkable(kCheckTool).parameter(18).run(RUN(onToolRow)),
    actionRow(kGroupWindow, "action_WindowNewView").inMenu(kMenuWindow).text(kTextTableMenuWindow, 14, "New View of Canvas...").enable(kEnableDocumentSlotFree).run(RUN(onWindowNewView)),
    actionRow(kGroupWindow, "action_WindowColor").inMenu(kMenuWindow).separatorBefore().text(kTextTableMenuWindow, 3, "Color").tickedBy(RULE(windowDockShown)).enabledBy(RULE(windowDockAllowed)).dock(TDockId::color).run(RUN(onWindowDockRow)),
    actionRow(kGroupWindow, "action_WindowColorHistory").inMenu(kMenuWindow).text(kTextTableMenuWindow, 18, "Color History").tickedBy(RULE(windowDockShown)).enabledBy(RULE(windowDockAllowed)).dock(TDockId::colorHistory).run(RUN(onWindowDockRow)),
    actionRow(kGroupWindow, "action_WindowPalette").inMenu(kMenuWindow).text(kTextTableMenuWindow, 9, "Color Palette").tickedBy(RULE(windowDockShown)).enabledBy(RULE(windowDockAllowed)).dock(TDockId::palette).run(RUN(onWindowDockRow)),
    actionRow(kGroupWindow, "action_WindowBrushPreview").inMenu(kMenuWindow).text(kTextTableMenuWindow, 4, "Brush Preview").tickedBy(RULE(windowDockShown)).enabledBy(RULE(windowDockAllowed)).dock(TDockId::brushPreview).run(RUN(onWindowDockRow)),
    actionRow(kGroupWindow, "action_WindowBrushControl").inMenu(kMenuWindow).text(kTextTableMenuWindow, 5, "Brush Control").tickedBy(RULE(windowDockShown)).enabledBy(RULE(windowDockAllowed)).dock(TDockId::brushControl).run(RUN(onWindowDockRow)),
    actionRow(kGroupWindow, "action_WindowBrush").inMenu(kMenuWindow).text(kTextTableMenuWindow, 6, "Brush").tickedBy(RULE(windowDockShown)).enabledBy(RULE(windowDockAllowed)).dock(TDockId::brush).run(RUN(onWindowDockRow)),
    actionRow(kGroupWindow, "action_WindowNavigator").inMenu(kMenuWindow).text(kTextTableMenuWindow, 7, "Navigator").tickedBy(RULE(windowDockShown)).enabledBy(RULE(windowDockAllowed)).dock(TDockId::navigator).run(RUN(onWindowDockRow)),
    actionRow(kGroupWindow, "action_WindowLayer").inMenu(kMenuWindow).text(kTextTableMenuWindow, 8, "Layer").tickedBy(RULE(windowDockShown)).enabledBy(RULE(windowDockAllowed)).dock(TDockId::layer).run(RUN(onWindowDockRow)),
    actionRow(kGroupWindow, "action_WindowReference").inMenu(kMenuWindow).text(kTextTableMenuWindow, 11, "Reference").tickedBy(RULE(windowDockShown)).enabledBy(RULE(windowDockAllowed)).dock(TDockId::reference).run(RUN(onWindowDockRow)),
    actionRow(kGroupWindow, "action_WindowBrushSize").inMenu(kMenuWindow).text(kTextTableMenuWindow, 13, "Brush Size").tickedBy(RULE(windowDockShown)).enabledBy(RULE(windowDockAllowed)).dock(TDockId::brushSize).run(RUN(onWindowDockRow)),
    actionRow(kGroupWindow, "action_WindowStatus").inMenu(kMenuWindow).separatorBefore().text(kTextTableMenuWindow, 10, "Status Bar").tickedBy(RULE(windowStatusShown)).run(RUN(onWindowStatus)),
    actionRow(kGroupWindow, "action_WindowInitialize").inMenu(kMenuWindow).separatorBefore().text(kTextTableMenuWindow, 1, "&Initialize...").enabledBy(RULE(windowLayoutFree)).run(RUN(onWindowInitialize)),
    actionRow(kGroupWindow, kRowWindowShowHide).inMenu(kMenuWindow).text(kTextTableMenuWindow, 2, "&Show/Hide").run(RUN(onWindowShowHide)),
    actionRow(kGroupHelp, "action_HelpOfficial").inMenu(kMenuHelp).text(kTextTableMenuHelp, 200, "&Official Website...").run(RUN(onHelpOfficial)),
    actionRow(kGroupHelp, kRowHelpAbout).inMenu(kMenuHelp).separatorBefore().text("&About...").run(RUN(onHelpAbout)),
    actionRow(kGroupHelp, kRowHelpQt).inMenu(kMenuHelp).text("About &Qt...").run(RUN(onHelpAboutQt)),
    actionRow(kGroupHelp, "action_HelpStaff").inMenu(kMenuHelp).text("&Staff...").run(RUN(onHelpStaff)),
    actionRow(kGroupHelp, "action_HelpDebugDialog").inMenu(kMenuHelp).text("&Debug Dialog...").hidden().run(RUN(onHelpDebugDialog)),
    actionRow(kGroupHelp, "action_HelpDebugUpdateRegion").inMenu(kMenuHelpDebug).text("Show Update Region").tickedBy(RULE(helpSwitchTicked)).parameter(kHelpDebugUpdateRegion).run(RUN(onHelpDebugRow)),
    actionRow(kGroupHelp, "action_HelpDebugShowStroke").inMenu(kMenuHelpDebug).text("Show Last Stroke").checkable(kCheckByMenu).parameter(kHelpDebugShowStroke).run(RUN(onHelpDebugRow)),
    actionRow(kGroupHelp, "action_HelpDebugShowFragment").inMenu(kMenuHelpDebug).text("Show Last Fragment").checkable(kCheckByMenu).parameter(kHelpDebugShowFragment).run(RUN(onHelpDebugRow)),
    actionRow(kGroupHelp, "action_HelpDebugLayer").inMenu(kMenuHelpDebug).separatorBefore().text("Layer Status").checkable(kCheckByMenu).parameter(kHelpDebugLayer).run(RUN(onHelpDebugRow)),
    actionRow(kGroupHelp, "action_HelpDebug0").inMenu(kMenuHelpDebug).separatorBefore().text("Debug 0"),
    actionRow(kGroupHelp, "action_HelpDebug1").inMenu(kMenuHelpDebug).text("Debug 1"),
    actionRow(kGroupHelp, "action_HelpDebug2").inMenu(kMenuHelpDebug).text("Debug 2"),
    actionRow(kGroupHelp, "action_HelpDebug3").inMenu(kMenuHelpDebug).text("Debug 3"),
    actionRow(kGroupHelp, "action_HelpDebug4").inMenu(kMenuHelpDebug).text("Debug 4"),
    actionRow(kGroupHelpLanguage, "action_HelpAuto").inMenu(kMenuHelpLanguage).separatorBefore().text("Auto").tickedBy(RULE(helpLanguageChosen)).run(RUN(onHelpLanguageRow)),
    actionRow(kGroupHelpLanguage, "action_HelpEnglish").inMenu(kMenuHelpLanguage).separatorBefore().text("&English").tickedBy(RULE(helpLanguageChosen)).parameter(1).run(RUN(onHelpLanguageRow)),
    actionRow(kGroupHelpLanguage, "action_HelpJapanese").inMenu(kMenuHelpLanguage).text("Japanese").tickedBy(RULE(helpLanguageChosen)).parameter(2).run(RUN(onHelpLanguageRow)),
    actionRow(kGroupHelpLanguage, "action_HelpChineseSimp").inMenu(kMenuHelpLanguage).text("Chinese (Simplified)").tickedBy(RULE(helpLanguageChosen)).parameter(3).run(RUN(onHelpLanguageRow)),
    actionRow(kGroupHelpLanguage, "action_HelpChineseTrad").inMenu(kMenuHelpLanguage).text("Chinese (Traditional)").tickedBy(RULE(helpLanguageChosen)).parameter(4).run(RUN(onHelpLanguageRow)),
    actionRow(kGroupHelpLanguage, "action_HelpKorean").inMenu(kMenuHelpLanguage).text("Korean").tickedBy(RULE(helpLanguageChosen)).parameter(5).run(RUN(onHelpLanguageRow)),
    actionRow(kGroupHelpLanguage, "action_HelpPortugues").inMenu(kMenuHelpLanguage).text("Portugues").tickedBy(RULE(helpLanguageChosen)).parameter(6).run(RUN(onHelpLanguageRow)),
    actionRow(kGroupHelpLanguage, "action_HelpSpanish").inMenu(kMenuHelpLanguage).text("Spanish").tickedBy(RULE(helpLanguageChosen)).parameter(7).run(RUN(onHelpLanguageRow)),
    actionRow(kGroupHelpLanguage, "action_HelpGerman").inMenu(kMenuHelpLanguage).text("German").tickedBy(RULE(helpLanguageChosen)).parameter(8).run(RUN(onHelpLanguageRow)),
    actionRow(kGroupHelpLanguage, "action_HelpFrench").inMenu(kMenuHelpLanguage).text("French").tickedBy(RULE(helpLanguageChosen)).parameter(9).run(RUN(onHelpLanguageRow)),
    actionRow(kGroupHelpLanguage, "action_HelpRussian").inMenu(kMenuHelpLanguage).text("Russian").tickedBy(RULE(helpLanguageChosen)).parameter(10).run(RUN(onHelpLanguageRow)),
    actionRow(kGroupHelpLanguage, "action_HelpHindi").inMenu(kMenuHelpLanguage).text("Hindi").tickedBy(RULE(helpLanguageChosen)).hidden().parameter(11).run(RUN(onHelpLanguageRow)),
    actionRow(kGroupHelpLanguage, "action_HelpBengali").inMenu(kMenuHelpLanguage).text("Bengali").tickedBy(RULE(helpLanguageChosen)).hidden().parameter(12).run(RUN(onHelpLanguageRow)),
    actionRow(kGroupHelpLanguage, "action_HelpPolish").inMenu(kMenuHelpLanguage).text("Polish").tickedBy(RULE(helpLanguageChosen)).hidden().parameter(13).run(RUN(onHelpLanguageRow)),
    actionRow(kGroupHelp, "action_HelpUseMlConfig").inMenu(kMenuHelp).separatorBefore().text(kTextTableMenuHelp, 10, "Use Marrowlark (free version) Settings").checkable(kCheckByMenu).hidden().run(RUN(onHelpUseMlConfig)),
    actionRow(kGroupHelp, "action_HelpMT").inMenu(kMenuHelp).separatorBefore().text(kTextTableMenuHelp, 2, "Multi-Threading").tickedBy(RULE(helpSwitchTicked)).parameter(kHelpMultiThreading).run(RUN(onHelpSwitchRow)),
    actionRow(kGroupHelp, "action_HelpBrushDirty").inMenu(kMenuHelp).text(kTextTableMenuHelp, 4, "Optimizing Brush Display Updates").tickedBy(RULE(helpSwitchTicked)).parameter(kHelpBrushDirty).run(RUN(onHelpSwitchRow)),
    actionRow(kGroupHelp, "action_HelpFastKVP").inMenu(kMenuHelp).text(kTextTableMenuHelp, 5, "Fast Saving of KVP Files").tickedBy(RULE(helpSwitchTicked)).parameter(kHelpFastKvp).run(RUN(onHelpSwitchRow)),
    actionRow(kGroupHelp, "action_HelpEventThread").inMenu(kMenuHelp).separatorBefore().text(kTextTableMenuHelp, 3, "Brush Processing is Done in a Separate Thread").tickedBy(RULE(helpSwitchTicked)).parameter(kHelpEventThread).run(RUN(onHelpSwitchRow)),
    actionRow(kGroupHelp, "action_HelpRestoreBrushML").inMenu(kMenuHelpInitData).separatorBefore().text(kTextTableMenuHelp, 1, "Restore Preset Brushes...").run(RUN(onHelpRestoreBrushML)),
    actionRow(kGroupHelp, "action_HelpRestoreGrads").inMenu(kMenuHelpInitData).text(kTextTableMenuHelp, 7, "Restore Gradients...").run(RUN(onHelpRestoreGrads)),
    actionRow(kGroupHelp, "action_HelpConfig").inMenu(kMenuHelp).separatorBefore().text(kTextTableMenuHelp, 0, "&Open Config Folder...").run(RUN(onHelpConfig)),
    actionRow(kGroupSnapMenu, "action_SnapOff").inMenu(kMenuSnap).text(kTextTableMenuSnap, 1, "&Off").key("SnapOff", 64).defaultKey("1").checkable(kCheckSnapKind).run(RUN(onSnapKindRow)),
    actionRow(kGroupSnapMenu, "action_SnapParallel").inMenu(kMenuSnap).text(kTextTableMenuSnap, 2, "&Parallel").key("SnapParallel", 65).defaultKey("2").checkable(kCheckSnapKind).parameter(1).run(RUN(onSnapParaShortcut)),
    actionRow(kGroupSnapMenu, "action_SnapCrisscross").inMenu(kMenuSnap).text(kTextTableMenuSnap, 3, "&Crisscross").key("SnapCrisscross", 66).defaultKey("3").checkable(kCheckSnapKind).parameter(2).run(RUN(onSnapKindRow)),
    actionRow(kGroupSnapMenu, "action_SnapFour").inMenu(kMenuSnap).text(kTextTableMenuSnap, 4, "&Vanishing Point").key("SnapFour", 67).defaultKey("4").checkable(kCheckSnapKind).parameter(3).run(RUN(onSnapKindRow)),
    actionRow(kGroupSnapMenu, "action_SnapRadial").inMenu(kMenuSnap).text(kTextTableMenuSnap, 5, "&Radial").key("SnapRadial", 68).defaultKey("5").checkable(kCheckSnapKind).parameter(4).run(RUN(onSnapKindRow)),
    actionRow(kGroupSnapMenu, "action_SnapCircle").inMenu(kMenuSnap).text(kTextTableMenuSnap, 6, "Circl&e").key("SnapCircle", 69).defaultKey("6").checkable(kCheckSnapKind).parameter(5).run(RUN(onSnapKindRow)),
    actionRow(kGroupSnapMenu, "action_SnapCurve").inMenu(kMenuSnap).text(kTextTableMenuSnap, 7, "C&urve").key("SnapCurve", 70).defaultKey("7").checkable(kCheckSnapKind).parameter(6).run(RUN(onSnapKindRow)),
    actionRow(kGroupSnapMenu, "action_Snap3D").inMenu(kMenuSnap).text(kTextTableMenuSnap, 12, "3&D Perspective").key("Snap3D", 71).defaultKey("8").checkable(kCheckSnapKind).parameter(7).run(RUN(onSnapKindRow)),
    actionRow(kGroupSnapMenu, "action_SnapGrid").inMenu(kMenuSnap).text(kTextTableMenuSnap, 15, "G&rid").key("SnapGrid", 72).defaultKey("9").checkable(kCheckSnapKind).parameter(8).run(RUN(onSnapKindRow)),
    actionRow(kGroupSnapMenu, "action_SnapSettings").inMenu(kMenuSnap).separatorBefore().text(kTextTableMenuSnap, 14, "Snap Settings").key("SnapSettings", 73).defaultKey("0").enable(kEnableSnapMenuSettings).run(RUN(onSnapSettingButton)),
    actionRow(kGroupSnapMenu, "action_SnapAdd3D").inMenu(kMenuSnap).separatorBefore().text(kTextTableMenuSnap, 13, "Add 3D Perspective").enable(kEnableDocument).run(RUN(onSnapAdd3D)),
    actionRow(kGroupSnapMenu, "action_SnapDraw").inMenu(kMenuSnap).separatorBefore().text(kTextTableMenuSnap, 9, "Draw Curve").key("SnapDrawCurve", 74).enable(kEnableSnapCurveDraw).run(RUN(onSnapDrawRow)),
    actionRow(kGroupSnapMenu, "action_SnapDrawFade").inMenu(kMenuSnap).text(kTextTableMenuSnap, 10, "Draw Curve (Fade In/Out)").key("SnapDrawCurveFade", 75).enable(kEnableSnapCurveDraw).parameter(1).run(RUN(onSnapDrawRow)),
    actionRow(kGroupSnapMenu, "action_SnapSave").inMenu(kMenuSnap).separatorBefore().text(kTextTableMenuSnap, 8, "Save Snap...").enable(kEnableSnapSave).run(RUN(onSnapSave)),
    actionRow(kGroupSnapRecord, "action_Snap0").inMenu(kMenuSnap).separatorBefore().text("0").enable(kEnableDocument).visible(kVisibleSnapRecord).run(RUN(onSavedSnapRow)),
    actionRow(kGroupSnapRecord, "action_Snap1").inMenu(kMenuSnap).text("1").enable(kEnableDocument).visible(kVisibleSnapRecord).parameter(1).run(RUN(onSavedSnapRow)),
    actionRow(kGroupSnapRecord, "action_Snap2").inMenu(kMenuSnap).text("2").enable(kEnableDocument).visible(kVisibleSnapRecord).parameter(2).run(RUN(onSavedSnapRow)),
    actionRow(kGroupSnapRecord, "action_Snap3").inMenu(kMenuSnap).text("3").enable(kEnableDocument).visible(kVisibleSnapRecord).parameter(3).run(RUN(onSavedSnapRow)),
    actionRow(kGroupSnapRecord, "action_Snap4").inMenu(kMenuSnap).text("4").enable(kEnableDocument).visible(kVisibleSnapRecord).parameter(4).run(RUN(onSavedSnapRow)),
    actionRow(kGroupSnapRecord, "action_Snap5").inMenu(kMenuSnap).text("5").enable(kEnableDocument).visible(kVisibleSnapRecord).parameter(5).run(RUN(onSavedSnapRow)),
    actionRow(kGroupSnapRecord, "action_Snap6").inMenu(kMenuSnap).text("6").enable(kEnableDocument).visible(kVisibleSnapRecord).parameter(6).run(RUN(onSavedSnapRow)),
    actionRow(kGroupSnapRecord, "action_Snap7").inMenu(kMenuSnap).text("7").enable(kEnableDocument).visible(kVisibleSnapRecord).parameter(7).run(RUN(onSavedSnapRow)),
    actionRow(kGroupSnapRecord, "action_Snap8").inMenu(kMenuSnap).text("8").enable(kEnableDocument).visible(kVisibleSnapRecord).parameter(8).run(RUN(onSavedSnapRow)),
    actionRow(kGroupSnapRecord, "action_Snap9").inMenu(kMenuSnap).text("9").enable(kEnableDocument).visible(kVisibleSnapRecord).parameter(9).run(RUN(onSavedSnapRow)),
    actionRow(kGroupTool, "brushToolAction").tip(kTextTableGeneral, 1, kTextIsStatusTip).icon("tool_brush").checkable(kCheckTool).checkedAtStart().run(RUN(onToolRow)),
    actionRow(kGroupTool, "eraserToolAction").tip(kTextTableGeneral, 3, kTextIsStatusTip).icon("tool_eraser").checkable(kCheckTool).parameter(1).run(RUN(onToolRow)),
    actionRow(kGroupTool, "dotToolAction").tip(kTextTableGeneral, 2, kTextIsStatusTip).icon("tool_dot").checkable(kCheckTool).parameter(2).run(RUN(onToolRow)),
    actionRow(kGroupTool, "liquifyToolAction").tip(kTextTableGeneral, 249, kTextIsStatusTip).icon("tool_liquify").checkable(kCheckTool).parameter(3).run(RUN(onToolRow)),
    actionRow(kGroupTool, "moveToolAction").tip(kTextTableGeneral, 4, kTextIsStatusTip).icon("tool_move").checkable(kCheckTool).parameter(4).run(RUN(onToolRow)),
    actionRow(kGroupTool, "bucketToolAction").tip(kTextTableGeneral, 5, kTextIsStatusTip).icon("tool_bucket").checkable(kCheckTool).parameter(5).run(RUN(onToolRow)),
    actionRow(kGroupTool, "gradToolAction").tip(kTextTableGeneral, 6, kTextIsStatusTip).icon("tool_gradient").checkable(kCheckTool).parameter(6).run(RUN(onToolRow)),
    actionRow(kGroupTool, "fillToolAction").tip(kTextTableGeneral, 7, kTextIsStatusTip).icon("tool_fill").checkable(kCheckTool).parameter(7).run(RUN(onToolRow)),
    actionRow(kGroupTool, "fillLassoToolAction").tip(kTextTableGeneral, 210, kTextIsStatusTip).icon("tool_fill_lasso").checkable(kCheckTool).parameter(8).run(RUN(onToolRow)),
    actionRow(kGroupTool, "selectToolAction").tip(kTextTableGeneral, 8, kTextIsStatusTip).icon("tool_select").checkable(kCheckTool).parameter(9).run(RUN(onToolRow)),
    actionRow(kGroupTool, "lassoToolAction").tip(kTextTableGeneral, 39, kTextIsStatusTip).icon("tool_lasso").checkable(kCheckTool).parameter(10).run(RUN(onToolRow)),
    actionRow(kGroupTool, "wandToolAction").tip(kTextTableGeneral, 9, kTextIsStatusTip).icon("tool_magicwand").checkable(kCheckTool).parameter(11).run(RUN(onToolRow)),
    actionRow(kGroupTool, "selectPenToolAction").tip(kTextTableGeneral, 10, kTextIsStatusTip).icon("tool_selectpen").checkable(kCheckTool).parameter(12).run(RUN(onToolRow)),
    actionRow(kGroupTool, "selectEraseToolAction").tip(kTextTableGeneral, 11, kTextIsStatusTip).icon("tool_selecteraser").checkable(kCheckTool).parameter(13).run(RUN(onToolRow)),
    actionRow(kGroupTool, "textToolAction").tip(kTextTableGeneral, 12, kTextIsStatusTip).icon("tool_text").checkable(kCheckTool).parameter(14).run(RUN(onToolRow)),
    actionRow(kGroupTool, "pathToolAction").tip(kTextTableGeneral, 80, kTextIsStatusTip).icon("tool_operation").checkable(kCheckTool).parameter(15).run(RUN(onToolRow)),
    actionRow(kGroupTool, "divToolAction").tip(kTextTableGeneral, 81, kTextIsStatusTip).icon("tool_divide").checkable(kCheckTool).parameter(16).run(RUN(onToolRow)),
    actionRow(kGroupTool, "spoitToolAction").tip(kTextTableGeneral, 13, kTextIsStatusTip).icon("tool_eyedropper").checkable(kCheckTool).parameter(17).run(RUN(onToolRow)),
    actionRow(kGroupTool, "handToolAction").tip(kTextTableGeneral, 14, kTextIsStatusTip).icon("tool_hand").checkable(kCheckTool).parameter(18).run(RUN(onToolRow)),
    actionRow(kGroupSnap, "snapOffAction").tip(kTextTableGeneral, 15, kTextIsToolTip).icon("snap_off").checkable(kCheckSnapKind).checkedAtStart().run(RUN(onSnapKindRow)),
    actionRow(kGroupSnap, "snapParaAction").tip(kTextTableGeneral, 16, kTextIsToolTip).icon("snap_para").checkable(kCheckSnapKind).parameter(1).run(RUN(onSnapKindRow)),
    actionRow(kGroupSnap, "snapXYAction").tip(kTextTableGeneral, 17, kTextIsToolTip).icon("snap_xy").checkable(kCheckSnapKind).parameter(2).run(RUN(onSnapKindRow)),
    actionRow(kGroupSnap, "snapFourAction").tip(kTextTableGeneral, 54, kTextIsToolTip).icon("snap_four").checkable(kCheckSnapKind).parameter(3).run(RUN(onSnapKindRow)),
    actionRow(kGroupSnap, "snapRadialAction").tip(kTextTableGeneral, 18, kTextIsToolTip).icon("snap_radial").checkable(kCheckSnapKind).parameter(4).run(RUN(onSnapKindRow)),
    actionRow(kGroupSnap, "snapCircleAction").tip(kTextTableGeneral, 57, kTextIsToolTip).icon("snap_circle").checkable(kCheckSnapKind).parameter(5).run(RUN(onSnapKindRow)),
    actionRow(kGroupSnap, "snapCurveAction").tip(kTextTableGeneral, 58, kTextIsToolTip).icon("snap_curve").checkable(kCheckSnapKind).parameter(6).run(RUN(onSnapKindRow)),
    actionRow(kGroupSnap, "snap3DAction").tip(kTextTableGeneral, 120, kTextIsToolTip).icon("snap_3d").checkable(kCheckSnapKind).parameter(7).run(RUN(onSnapKindRow)),
    actionRow(kGroupSnap, "snapGridAction").tip(kTextTableGeneral, 97, kTextIsToolTip).icon("snap_grid").checkable(kCheckSnapKind).parameter(8).run(RUN(onSnapKindRow)),
    actionRow(kGroupSnap, "snapSettingAction").tip(kTextTableGeneral, 19, kTextIsToolTip).icon("snap_setting").enable(kEnableSnapSettings).run(RUN(onSnapSettingButton)),
    actionRow(kGroupUndo, "UndoUndo").tip(kTextTableGeneral, 63, kTextIsToolTip).icon("icon_undo", "edit-undo").enable(kEnableCanUndo).run(RUN(onEditUndo)),
    actionRow(kGroupUndo, "UndoRedo").tip(kTextTableGeneral, 64, kTextIsToolTip).icon("icon_redo", "edit-redo").enable(kEnableCanRedo).run(RUN(onEditRedo)),
};

#ifdef MARROWLARK_ROWS_WITHOUT_HANDLERS
// The bare program's list is kRows alone. The Layer, Filter and Select functions are not called
// here, since calling them would make the linker ask for those menus and the commands they name.
// The list is shorter than the full program's for that reason, and findActionRow gives null here
// for a name that exists only in one of those three menus.
const std::vector<TActionRow>& allRows()
{
    // Built at the first call and kept until the program ends; C++ guarantees that a local static
    // is initialised once even if two threads arrive together. Being const, the vector never grows
    // or moves afterwards, so pointers to its rows stay valid between calls.
    static const std::vector<TActionRow> rows(std::begin(kRows), std::end(kRows));
    // Returned by reference on purpose. With a copy, actionRows() would hand out a pointer into a
    // temporary that is gone as soon as the call ends.
    return rows;
}
#else
// This table, then the Layer, Filter and Select menus' rows, which live
// with the canvas commands and rules they name.
const std::vector<TActionRow>& allRows()
{
    // The lambda is called on the spot, so the list can be put together in steps and still end up
    // const. All of it runs inside the initialisation of the static. The functions that deliver
    // the three menus' rows must therefore not call actionRows(), actionRowCount() or
    // findActionRow(): that would enter this initialisation again before it has finished, which
    // C++ leaves undefined.
    static const std::vector<TActionRow> rows = [] {
        // The rows of kRows are copied first, so each keeps its index: action_FileNew stays at 0
        // and the appended menus start right after UndoRedo. What the program uses from here on
        // are these copies. The address of a row in kRows, or in one of the menus' own arrays, is
        // never equal to the address of the same row in this list, so rows should be compared by
        // name, or by pointers that both came from this list.
        std::vector<TActionRow> all(std::begin(kRows), std::end(kRows));
        // Each pair joins a menu's first row with its number of rows, and both must come from the
        // same menu, because the count is the only limit on how far the loop below reads. The
        // order of the pairs is the order of the rows in the list. If kRows held 200 rows and the
        // menus 30, 20 and 10, Layer would take the indexes 200 to 229, Filter 230 to 249 and
        // Select 250 to 259. A further menu kept in its own file is joined by adding one pair
        // here.
        const std::pair<const TActionRow*, std::size_t> menus[] = {
            {layerMenuRows(), layerMenuRowCount()},
            {filterMenuRows(), filterMenuRowCount()},
            {selectMenuRows(), selectMenuRowCount()},
        };
        // Inside the loop, rows is the pointer taken from the pair and hides the static vector of
        // the same name, which is not yet initialised at this point; that is why the rows are
        // collected in all. The range runs from rows up to, but not including, rows + count, so a
        // menu with a count of 0 adds nothing. The vector may move its contents while it grows,
        // which does no harm, as no pointer to a row has been given out yet.
        for (const auto& [rows, count] : menus)
            all.insert(all.end(), rows, rows + count);
        // Returning the local by name lets the compiler build it in place or move it, so the rows
        // are not copied a second time on their way into the static.
        return all;
    }();
    // The same vector is returned at each call, by reference. A caller may keep the address of a
    // row for as long as the program runs, but cannot change a row through it. What changes at run
    // time, such as the paths shown by the recent file rows, has to be kept in the actions and not
    // here.
    return rows;
}
#endif

} // namespace

// Points at the first of actionRowCount() rows that lie next to each other, so the valid indexes
// run from 0 to actionRowCount() - 1. No closing row marks the end, and reading on past the count
// leaves the list. The memory belongs to the static list: it must not be freed, and it stays valid
// after the call. In the full program the first call to any of the three functions builds the
// list, so none of them has to be called before the others.
const TActionRow* actionRows() { return allRows().data(); }

// Taken from the same vector as actionRows(), so pointer and count always fit together. The number
// includes rows the user may never see: the eight recent file and eight recent folder placeholders
// count even when no file has been opened, and so do rows marked hidden, such as
// action_FileExportMP4. It is a run-time value, because three of the menus report their sizes
// through functions, and it can therefore not be used as the size of a plain array.
std::size_t actionRowCount() { return allRows().size(); }

// Searches the list from its start and returns the first row of that name, so names have to be
// unique: a second row with the same name could never be found, and a name used in kRows would
// hide one in the Layer, Filter or Select rows. The object name is what is compared, not the
// shortcut's key name, and upper and lower case count. "action_toolDivide" is found, while
// "action_ToolDivide", spelled like its neighbours, and "ToolDivide", its key name, give null. The
// time taken grows with the number of rows, so a caller that needs a row often should keep the
// pointer.
const TActionRow* findActionRow(const char* id)
{
    // Needed before the loop: comparing a string_view with id measures the length of id first,
    // which is undefined for a null pointer. A null name thus gets the same answer as an unknown
    // one. The names of the rows themselves are not tested, so a row added to any of the menus
    // must have one.
    if (!id)
        return nullptr;
    // Going through the list by reference matters, because the address of row is returned; with a
    // copy as the loop variable it would point to an object that ends with the loop step. The
    // string_view makes == compare the characters and not the two addresses, so a name put
    // together at run time matches as well as a shared constant such as kRowFileClose.
    for (const TActionRow& row : allRows())
        if (std::string_view(row.id) == id)
            return &row;
    // An unknown name is answered with null and not reported, so a caller has to test the result
    // before using the row. A misspelled name shows itself only in this way.
    return nullptr;
}

} // namespace vemo
