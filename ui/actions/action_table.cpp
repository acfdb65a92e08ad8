/*
 * Holds the program's actions as one constant table and gives access to it by position, by count
 * and by id. A row joins everything known about an action: its text source, icon, shortcut
 * command, group, the rules for its states and the slot it runs. ActionRegistry walks the table by
 * index to build the actions and later reads the same rows again to refresh, retranslate and bind
 * keys. Nothing here changes at run time, so pointers to rows can be kept. Row order matters
 * within a group, because a group's actions are handed out in table order.
 */
#include "ui/actions/action_table.h"

#include <cstring>
#include <iterator>

namespace vemo {

namespace {

// Columns: id, text table, text id, English text, text use, icon, theme icon,
// shortcut command, group, checkable, checked at start, enable rule, check
// rule, visible rule, rule parameter, slot, signal.
//
// The recent rows are placeholders whose texts the File menu's refresh
// replaces by paths. The tool rows' parameter is their place among the tool
// rows, the snap rows' the snap kind; the Snap menu's saved-ruler rows are
// placeholders whose texts its refresh replaces by the rulers' names. The MP4 export is connected and
// translated but never offered.
const TActionRow kRows[] = {
    {"action_FileNew", kTextTableMenuFile, 1, "&New...", kTextIsLabel, nullptr, nullptr, "FileNew", kGroupFile, false, false, kEnableSlotFree, kCheckNone, kVisibleAlways, 0, "onFileNew", kSlotTriggered},
    {"action_FileNewClip", kTextTableMenuFile, 2, "New &via Clipboard", kTextIsLabel, nullptr, nullptr, "FileNewClip", kGroupFile, false, false, kEnableSlotFreeWithClipboard, kCheckNone, kVisibleAlways, 0, "onFileNewClip", kSlotTriggered},
    {"action_FileOpen", kTextTableMenuFile, 3, "&Open...", kTextIsLabel, nullptr, nullptr, "FileOpen", kGroupFile, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, "onFileOpen", kSlotTriggered},
    {"action_FileOpenAsLayer", kTextTableMenuFile, 17, "Open As a New &Layer...", kTextIsLabel, nullptr, nullptr, "FileOpenAsLayer", kGroupFile, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, "onFileOpenAsLayer", kSlotTriggered},
    {"action_FileAutoBackup", kTextTableMenuFile, 22, "Open the Auto Backup Folder...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFile, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, "onFileAutoBackup", kSlotTriggered},
    {"action_FileSave", kTextTableMenuFile, 5, "&Save", kTextIsLabel, nullptr, nullptr, "FileSave", kGroupFile, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, "onFileSave", kSlotTriggered},
    {"action_FileSaveAs", kTextTableMenuFile, 6, "Save &As...", kTextIsLabel, nullptr, nullptr, "FileSaveAs", kGroupFile, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, "onFileSaveAs", kSlotTriggered},
    {"action_FileSaveAsDate", kTextTableMenuFile, 18, "Save As (Specify &Date)...", kTextIsLabel, nullptr, nullptr, "FileSaveAsDate", kGroupFile, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, "onFileSaveAsDate", kSlotTriggered},
    {"action_FileExport", kTextTableMenuFile, 13, "Export...", kTextIsLabel, nullptr, nullptr, "FileExport", kGroupFile, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, "onFileExport", kSlotTriggered},
    {"action_FileExportCMYK", kTextTableMenuFile, 15, "Export as CMYK PSD...", kTextIsLabel, nullptr, nullptr, "FileExportCMYK", kGroupFile, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, "onFileExportCMYK", kSlotTriggered},
    {"action_FileExportICO", kTextTableMenuFile, 23, "Export as ICO...", kTextIsLabel, nullptr, nullptr, "FileExportICO", kGroupFile, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, "onFileExportICO", kSlotTriggered},
    {"action_FileExportBase64", kTextTableMenuFile, 25, "Export as Base64/PNG...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFile, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, "onFileExportBase64", kSlotTriggered},
    {"action_FileExportAGIF", kTextTableMenuFile, 20, "Export as Animated GIF...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFile, false, false, kEnableSeveralLayers, kCheckNone, kVisibleAlways, 0, "onFileExportAGIF", kSlotTriggered},
    {"action_FileExportAPNG", kTextTableMenuFile, 19, "Export as APNG...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFile, false, false, kEnableSeveralLayers, kCheckNone, kVisibleAlways, 0, "onFileExportAPNG", kSlotTriggered},
    {"action_FileExportMP4", kTextTableMenuFile, 24, "Export as MP4...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFile, false, false, kEnableSeveralLayers, kCheckNone, kVisibleNever, 0, "onFileExportMP4", kSlotTriggered},
    {"action_FileRasterize", kTextTableMenuFile, 7, "Rasteri&ze...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFile, false, false, kEnableDocumentSlotFree, kCheckNone, kVisibleAlways, 0, "onFileRasterize", kSlotTriggered},
    {"action_FileSerial", kTextTableMenuFile, 12, "Export Layers (Animation Mode)...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFile, false, false, kEnableSeveralLayers, kCheckNone, kVisibleAlways, 0, "onFileSerial", kSlotTriggered},
    {"action_FilePrint", kTextTableMenuFile, 11, "&Print...", kTextIsLabel, nullptr, nullptr, "FilePrint", kGroupFile, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, "onFilePrint", kSlotTriggered},
    {"action_FileEnv", kTextTableMenuFile, 8, "&Environment Settings...", kTextIsLabel, nullptr, nullptr, "FileEnv", kGroupFile, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, "onFileEnv", kSlotTriggered},
    {"action_FileEnvBrush", kTextTableMenuFile, 16, "&Brush Environment Settings...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFile, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, "onFileEnvBrush", kSlotTriggered},
    {"action_FileStylusAPI", kTextTableMenuFile, 26, "&Stylus Pressure API Settings...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFile, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, "onFileStylusAPI", kSlotTriggered},
    {"action_FileShortcut", kTextTableMenuFile, 10, "Shortcut Settings...", kTextIsLabel, nullptr, nullptr, "FileShortcut", kGroupFile, false, false, kEnableAlways, kCheckNone, kVisibleAlways, 0, "onFileShortcut", kSlotTriggered},
    {"action_FileClose", kTextTableMenuFile, 9, "&Close", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFile, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, "onFileClose", kSlotTriggered},
    {"action_File0", kTextTableNone, 0, "File0", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecent, false, false, kEnableAlways, kCheckNone, kVisibleRecentFile, 0, "onFileMRU0", kSlotTriggered},
    {"action_File1", kTextTableNone, 0, "File1", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecent, false, false, kEnableAlways, kCheckNone, kVisibleRecentFile, 1, "onFileMRU1", kSlotTriggered},
    {"action_File2", kTextTableNone, 0, "File2", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecent, false, false, kEnableAlways, kCheckNone, kVisibleRecentFile, 2, "onFileMRU2", kSlotTriggered},
    {"action_File3", kTextTableNone, 0, "File3", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecent, false, false, kEnableAlways, kCheckNone, kVisibleRecentFile, 3, "onFileMRU3", kSlotTriggered},
    {"action_File4", kTextTableNone, 0, "File4", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecent, false, false, kEnableAlways, kCheckNone, kVisibleRecentFile, 4, "onFileMRU4", kSlotTriggered},
    {"action_File5", kTextTableNone, 0, "File5", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecent, false, false, kEnableAlways, kCheckNone, kVisibleRecentFile, 5, "onFileMRU5", kSlotTriggered},
    {"action_File6", kTextTableNone, 0, "File6", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecent, false, false, kEnableAlways, kCheckNone, kVisibleRecentFile, 6, "onFileMRU6", kSlotTriggered},
    {"action_File7", kTextTableNone, 0, "File7", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecent, false, false, kEnableAlways, kCheckNone, kVisibleRecentFile, 7, "onFileMRU7", kSlotTriggered},
    {"action_FileFolder0", kTextTableNone, 0, "Folder0", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecentFolder, false, false, kEnableAlways, kCheckNone, kVisibleRecentFolder, 0, "onFileMRUFolder0", kSlotTriggered},
    {"action_FileFolder1", kTextTableNone, 0, "Folder1", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecentFolder, false, false, kEnableAlways, kCheckNone, kVisibleRecentFolder, 1, "onFileMRUFolder1", kSlotTriggered},
    {"action_FileFolder2", kTextTableNone, 0, "Folder2", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecentFolder, false, false, kEnableAlways, kCheckNone, kVisibleRecentFolder, 2, "onFileMRUFolder2", kSlotTriggered},
    {"action_FileFolder3", kTextTableNone, 0, "Folder3", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecentFolder, false, false, kEnableAlways, kCheckNone, kVisibleRecentFolder, 3, "onFileMRUFolder3", kSlotTriggered},
    {"action_FileFolder4", kTextTableNone, 0, "Folder4", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecentFolder, false, false, kEnableAlways, kCheckNone, kVisibleRecentFolder, 4, "onFileMRUFolder4", kSlotTriggered},
    {"action_FileFolder5", kTextTableNone, 0, "Folder5", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecentFolder, false, false, kEnableAlways, kCheckNone, kVisibleRecentFolder, 5, "onFileMRUFolder5", kSlotTriggered},
    {"action_FileFolder6", kTextTableNone, 0, "Folder6", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecentFolder, false, false, kEnableAlways, kCheckNone, kVisibleRecentFolder, 6, "onFileMRUFolder6", kSlotTriggered},
    {"action_FileFolder7", kTextTableNone, 0, "Folder7", kTextIsLabel, nullptr, nullptr, nullptr, kGroupFileRecentFolder, false, false, kEnableAlways, kCheckNone, kVisibleRecentFolder, 7, "onFileMRUFolder7", kSlotTriggered},
    {"action_FileLapseBegin", kTextTableMenuFile, 28, "Start Recording", kTextIsLabel, nullptr, nullptr, "FileLapseBegin", kGroupFileLapse, false, false, kEnableNotRecordingLapse, kCheckNone, kVisibleAlways, 0, "onFileLapseBegin", kSlotTriggered},
    {"action_FileLapseEnd", kTextTableMenuFile, 29, "End Recording", kTextIsLabel, nullptr, nullptr, "FileLapseEnd", kGroupFileLapse, false, false, kEnableRecordingLapse, kCheckNone, kVisibleAlways, 0, "onFileLapseEnd", kSlotTriggered},
    {"action_EditUndo", kTextTableMenuEdit, 1, "&Undo", kTextIsLabel, nullptr, nullptr, "EditUndo", kGroupEdit, false, false, kEnableCanUndo, kCheckNone, kVisibleAlways, 0, "onEditUndo", kSlotTriggered},
    {"action_EditRedo", kTextTableMenuEdit, 2, "&Redo", kTextIsLabel, nullptr, nullptr, "EditRedo", kGroupEdit, false, false, kEnableCanRedo, kCheckNone, kVisibleAlways, 0, "onEditRedo", kSlotTriggered},
    {"action_EditCut", kTextTableMenuEdit, 3, "Cu&t", kTextIsLabel, nullptr, nullptr, "EditCut", kGroupEdit, false, false, kEnableDocumentSelection, kCheckNone, kVisibleAlways, 0, "onEditCut", kSlotTriggered},
    {"action_EditCopy", kTextTableMenuEdit, 4, "&Copy (Layer)", kTextIsLabel, nullptr, nullptr, "EditCopy", kGroupEdit, false, false, kEnableDocumentAlways, kCheckNone, kVisibleAlways, 0, "onEditCopy", kSlotTriggered},
    {"action_EditCopyMerged", kTextTableMenuEdit, 12, "Copy (Merged)", kTextIsLabel, nullptr, nullptr, "EditCopyMerged", kGroupEdit, false, false, kEnableDocumentAlways, kCheckNone, kVisibleAlways, 0, "onEditCopyMerged", kSlotTriggered},
    {"action_EditPaste", kTextTableMenuEdit, 5, "&Paste", kTextIsLabel, nullptr, nullptr, "EditPaste", kGroupEdit, false, false, kEnableDocumentClipboard, kCheckNone, kVisibleAlways, 0, "onEditPaste", kSlotTriggered},
    {"action_EditTrimming", kTextTableMenuEdit, 6, "Crop", kTextIsLabel, nullptr, nullptr, "EditTrim", kGroupEdit, false, false, kEnableDocumentSelection, kCheckNone, kVisibleAlways, 0, "onEditTrimming", kSlotTriggered},
    {"action_EditRotateLeft", kTextTableMenuEdit, 7, "Rotate &Left", kTextIsLabel, nullptr, nullptr, "EditRotLeft", kGroupEdit, false, false, kEnableDocumentAlways, kCheckNone, kVisibleAlways, 0, "onEditRotateLeft", kSlotTriggered},
    {"action_EditRotateRight", kTextTableMenuEdit, 8, "R&otate Right", kTextIsLabel, nullptr, nullptr, "EditRotRight", kGroupEdit, false, false, kEnableDocumentAlways, kCheckNone, kVisibleAlways, 0, "onEditRotateRight", kSlotTriggered},
    {"action_EditMirror", kTextTableMenuEdit, 9, "Flip &Horizontally", kTextIsLabel, nullptr, nullptr, "EditRotMirror", kGroupEdit, false, false, kEnableDocumentAlways, kCheckNone, kVisibleAlways, 0, "onEditMirror", kSlotTriggered},
    {"action_EditResolution", kTextTableMenuEdit, 10, "&Image Size...", kTextIsLabel, nullptr, nullptr, "EditResolution", kGroupEdit, false, false, kEnableDocumentAlways, kCheckNone, kVisibleAlways, 0, "onEditResolution", kSlotTriggered},
    {"action_EditResize", kTextTableMenuEdit, 11, "Canvas &Size...", kTextIsLabel, nullptr, nullptr, "EditResize", kGroupEdit, false, false, kEnableDocumentAlways, kCheckNone, kVisibleAlways, 0, "onEditResize", kSlotTriggered},
    {"action_SnapOff", kTextTableMenuSnap, 1, "&Off", kTextIsLabel, nullptr, nullptr, "SnapOff", kGroupSnapMenu, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 0, "onSnapOff", kSlotTriggeredBool},
    {"action_SnapParallel", kTextTableMenuSnap, 2, "&Parallel", kTextIsLabel, nullptr, nullptr, "SnapParallel", kGroupSnapMenu, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 1, "onSnapParaShortcut", kSlotTriggered},
    {"action_SnapCrisscross", kTextTableMenuSnap, 3, "&Crisscross", kTextIsLabel, nullptr, nullptr, "SnapCrisscross", kGroupSnapMenu, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 2, "onSnapXY", kSlotTriggeredBool},
    {"action_SnapFour", kTextTableMenuSnap, 4, "&Vanishing Point", kTextIsLabel, nullptr, nullptr, "SnapFour", kGroupSnapMenu, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 3, "onSnapFour", kSlotTriggeredBool},
    {"action_SnapRadial", kTextTableMenuSnap, 5, "&Radial", kTextIsLabel, nullptr, nullptr, "SnapRadial", kGroupSnapMenu, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 4, "onSnapRadial", kSlotTriggeredBool},
    {"action_SnapCircle", kTextTableMenuSnap, 6, "Circl&e", kTextIsLabel, nullptr, nullptr, "SnapCircle", kGroupSnapMenu, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 5, "onSnapCircle", kSlotTriggeredBool},
    {"action_SnapCurve", kTextTableMenuSnap, 7, "C&urve", kTextIsLabel, nullptr, nullptr, "SnapCurve", kGroupSnapMenu, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 6, "onSnapCurve", kSlotTriggeredBool},
    {"action_Snap3D", kTextTableMenuSnap, 12, "3&D Perspective", kTextIsLabel, nullptr, nullptr, "Snap3D", kGroupSnapMenu, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 7, "onSnap3D", kSlotTriggeredBool},
    {"action_SnapGrid", kTextTableMenuSnap, 15, "G&rid", kTextIsLabel, nullptr, nullptr, "SnapGrid", kGroupSnapMenu, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 8, "onSnapGrid", kSlotTriggeredBool},
    {"action_SnapSettings", kTextTableMenuSnap, 14, "Snap Settings", kTextIsLabel, nullptr, nullptr, "SnapSettings", kGroupSnapMenu, false, false, kEnableSnapSettings, kCheckNone, kVisibleAlways, 0, "onSnapSettingButton", kSlotTriggeredBool},
    {"action_SnapSave", kTextTableMenuSnap, 8, "Save Snap...", kTextIsLabel, nullptr, nullptr, nullptr, kGroupSnapMenu, false, false, kEnableDocument, kCheckNone, kVisibleAlways, 0, "onSnapSave", kSlotTriggered},
    {"action_Snap0", kTextTableNone, 0, "0", kTextIsLabel, nullptr, nullptr, nullptr, kGroupSnapRecord, false, false, kEnableDocument, kCheckNone, kVisibleSnapRecord, 0, "onSnap0", kSlotTriggered},
    {"action_Snap1", kTextTableNone, 0, "1", kTextIsLabel, nullptr, nullptr, nullptr, kGroupSnapRecord, false, false, kEnableDocument, kCheckNone, kVisibleSnapRecord, 1, "onSnap1", kSlotTriggered},
    {"action_Snap2", kTextTableNone, 0, "2", kTextIsLabel, nullptr, nullptr, nullptr, kGroupSnapRecord, false, false, kEnableDocument, kCheckNone, kVisibleSnapRecord, 2, "onSnap2", kSlotTriggered},
    {"action_Snap3", kTextTableNone, 0, "3", kTextIsLabel, nullptr, nullptr, nullptr, kGroupSnapRecord, false, false, kEnableDocument, kCheckNone, kVisibleSnapRecord, 3, "onSnap3", kSlotTriggered},
    {"action_Snap4", kTextTableNone, 0, "4", kTextIsLabel, nullptr, nullptr, nullptr, kGroupSnapRecord, false, false, kEnableDocument, kCheckNone, kVisibleSnapRecord, 4, "onSnap4", kSlotTriggered},
    {"action_Snap5", kTextTableNone, 0, "5", kTextIsLabel, nullptr, nullptr, nullptr, kGroupSnapRecord, false, false, kEnableDocument, kCheckNone, kVisibleSnapRecord, 5, "onSnap5", kSlotTriggered},
    {"action_Snap6", kTextTableNone, 0, "6", kTextIsLabel, nullptr, nullptr, nullptr, kGroupSnapRecord, false, false, kEnableDocument, kCheckNone, kVisibleSnapRecord, 6, "onSnap6", kSlotTriggered},
    {"action_Snap7", kTextTableNone, 0, "7", kTextIsLabel, nullptr, nullptr, nullptr, kGroupSnapRecord, false, false, kEnableDocument, kCheckNone, kVisibleSnapRecord, 7, "onSnap7", kSlotTriggered},
    {"action_Snap8", kTextTableNone, 0, "8", kTextIsLabel, nullptr, nullptr, nullptr, kGroupSnapRecord, false, false, kEnableDocument, kCheckNone, kVisibleSnapRecord, 8, "onSnap8", kSlotTriggered},
    {"action_Snap9", kTextTableNone, 0, "9", kTextIsLabel, nullptr, nullptr, nullptr, kGroupSnapRecord, false, false, kEnableDocument, kCheckNone, kVisibleSnapRecord, 9, "onSnap9", kSlotTriggered},
    {"brushToolAction", kTextTableGeneral, 1, nullptr, kTextIsStatusTip, "tool_brush", nullptr, nullptr, kGroupTool, true, true, kEnableAlways, kCheckTool, kVisibleAlways, 0, "setBrushTool", kSlotTriggered},
    {"eraserToolAction", kTextTableGeneral, 3, nullptr, kTextIsStatusTip, "tool_eraser", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 1, "setEraserTool", kSlotTriggered},
    {"dotToolAction", kTextTableGeneral, 2, nullptr, kTextIsStatusTip, "tool_dot", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 2, "setDotTool", kSlotTriggered},
    {"liquifyToolAction", kTextTableGeneral, 249, nullptr, kTextIsStatusTip, "tool_liquify", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 3, "setLiquifyTool", kSlotTriggered},
    {"moveToolAction", kTextTableGeneral, 4, nullptr, kTextIsStatusTip, "tool_move", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 4, "setMoveTool", kSlotTriggered},
    {"bucketToolAction", kTextTableGeneral, 5, nullptr, kTextIsStatusTip, "tool_bucket", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 5, "setBucketTool", kSlotTriggered},
    {"gradToolAction", kTextTableGeneral, 6, nullptr, kTextIsStatusTip, "tool_gradient", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 6, "setGradTool", kSlotTriggered},
    {"fillToolAction", kTextTableGeneral, 7, nullptr, kTextIsStatusTip, "tool_fill", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 7, "setFillTool", kSlotTriggered},
    {"fillLassoToolAction", kTextTableGeneral, 210, nullptr, kTextIsStatusTip, "tool_fill_lasso", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 8, "setFillLassoTool", kSlotTriggered},
    {"selectToolAction", kTextTableGeneral, 8, nullptr, kTextIsStatusTip, "tool_select", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 9, "setSelectTool", kSlotTriggered},
    {"lassoToolAction", kTextTableGeneral, 39, nullptr, kTextIsStatusTip, "tool_lasso", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 10, "setLassoTool", kSlotTriggered},
    {"wandToolAction", kTextTableGeneral, 9, nullptr, kTextIsStatusTip, "tool_magicwand", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 11, "setWandTool", kSlotTriggered},
    {"selectPenToolAction", kTextTableGeneral, 10, nullptr, kTextIsStatusTip, "tool_selectpen", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 12, "setSelectPenTool", kSlotTriggered},
    {"selectEraseToolAction", kTextTableGeneral, 11, nullptr, kTextIsStatusTip, "tool_selecteraser", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 13, "setSelectEraseTool", kSlotTriggered},
    {"textToolAction", kTextTableGeneral, 12, nullptr, kTextIsStatusTip, "tool_text", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 14, "setTextTool", kSlotTriggered},
    {"pathToolAction", kTextTableGeneral, 80, nullptr, kTextIsStatusTip, "tool_operation", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 15, "setPathTool", kSlotTriggered},
    {"divToolAction", kTextTableGeneral, 81, nullptr, kTextIsStatusTip, "tool_divide", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 16, "setDivTool", kSlotTriggered},
    {"spoitToolAction", kTextTableGeneral, 13, nullptr, kTextIsStatusTip, "tool_eyedropper", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 17, "setSpoitTool", kSlotTriggered},
    {"handToolAction", kTextTableGeneral, 14, nullptr, kTextIsStatusTip, "tool_hand", nullptr, nullptr, kGroupTool, true, false, kEnableAlways, kCheckTool, kVisibleAlways, 18, "setHandTool", kSlotTriggered},
    {"snapOffAction", kTextTableGeneral, 15, nullptr, kTextIsToolTip, "snap_off", nullptr, nullptr, kGroupSnap, true, true, kEnableAlways, kCheckSnapKind, kVisibleAlways, 0, "onSnapOff", kSlotTriggeredBool},
    {"snapParaAction", kTextTableGeneral, 16, nullptr, kTextIsToolTip, "snap_para", nullptr, nullptr, kGroupSnap, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 1, "onSnapParaButton", kSlotTriggeredBool},
    {"snapXYAction", kTextTableGeneral, 17, nullptr, kTextIsToolTip, "snap_xy", nullptr, nullptr, kGroupSnap, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 2, "onSnapXY", kSlotTriggeredBool},
    {"snapFourAction", kTextTableGeneral, 54, nullptr, kTextIsToolTip, "snap_four", nullptr, nullptr, kGroupSnap, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 3, "onSnapFour", kSlotTriggeredBool},
    {"snapRadialAction", kTextTableGeneral, 18, nullptr, kTextIsToolTip, "snap_radial", nullptr, nullptr, kGroupSnap, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 4, "onSnapRadial", kSlotTriggeredBool},
    {"snapCircleAction", kTextTableGeneral, 57, nullptr, kTextIsToolTip, "snap_circle", nullptr, nullptr, kGroupSnap, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 5, "onSnapCircle", kSlotTriggeredBool},
    {"snapCurveAction", kTextTableGeneral, 58, nullptr, kTextIsToolTip, "snap_curve", nullptr, nullptr, kGroupSnap, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 6, "onSnapCurve", kSlotTriggeredBool},
    {"snap3DAction", kTextTableGeneral, 120, nullptr, kTextIsToolTip, "snap_3d", nullptr, nullptr, kGroupSnap, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 7, "onSnap3D", kSlotTriggeredBool},
    {"snapGridAction", kTextTableGeneral, 97, nullptr, kTextIsToolTip, "snap_grid", nullptr, nullptr, kGroupSnap, true, false, kEnableAlways, kCheckSnapKind, kVisibleAlways, 8, "onSnapGrid", kSlotTriggeredBool},
    {"snapSettingAction", kTextTableGeneral, 19, nullptr, kTextIsToolTip, "snap_setting", nullptr, nullptr, kGroupSnap, false, false, kEnableSnapSettings, kCheckNone, kVisibleAlways, 0, "onSnapSettingButton", kSlotTriggeredBool},
    {"UndoUndo", kTextTableGeneral, 63, nullptr, kTextIsToolTip, "icon_undo", "edit-undo", nullptr, kGroupUndo, false, false, kEnableCanUndo, kCheckNone, kVisibleAlways, 0, "onEditUndo", kSlotTriggered},
    {"UndoRedo", kTextTableGeneral, 64, nullptr, kTextIsToolTip, "icon_redo", "edit-redo", nullptr, kGroupUndo, false, false, kEnableCanRedo, kCheckNone, kVisibleAlways, 0, "onEditRedo", kSlotTriggered},
};

} // namespace

// Points at the first of actionRowCount() rows; there is no end marker row, so a loop must take
// its limit from that count. The table has static storage, which lets the registry's connections
// keep row addresses. Order carries meaning for the recent rows: setRecentTexts gives the third
// path to the third row of the group, action_File2, whose rule parameter is 2. Moving such a row
// without renumbering it would pair a path with another row's visible rule.
const TActionRow* actionRows() { return kRows; }

// Taken from the array itself, so adding or removing a row needs no second edit. It has to stay in
// this file, where kRows is still an array: through the pointer that actionRows() returns, the
// length is lost and std::size would not compile. The registry also uses this as the size of
// m_actions, which makes it the bound for indexing either of the two.
std::size_t actionRowCount() { return std::size(kRows); }

// Looks a row up by its id, which is also the object name of the action built from it. Only table
// rows are found: a submenu added through addMenuAction is known to ActionRegistry::action but not
// here. The id is not the shortcut command, and neither can be derived from the other:
// action_EditTrimming has the command EditTrim, and action_EditMirror has EditRotMirror. The
// result belongs to the table and must not be freed.
const TActionRow* findActionRow(const char* id)
{
    // strcmp must not be given a null pointer, so a null id is answered like an unknown one. The
    // same call relies on each row having an id; a new row with a null one would break every
    // search that reaches it.
    if (!id)
        return nullptr;
    // A linear scan with an exact, case-sensitive comparison, so "undoundo" does not find
    // UndoUndo. The first match wins, whereas the registry's hash keeps the last action inserted
    // under a name; a duplicated id would make the two lookups disagree. Actions that appear both
    // in a menu and on a bar therefore have two rows with different ids: action_EditUndo and
    // UndoUndo share the slot onEditUndo and the rule kEnableCanUndo, but only the first names a
    // command, so the key is set on one action and not on both.
    for (const TActionRow& row : kRows)
        if (std::strcmp(row.id, id) == 0)
            return &row;
    // An unknown id is an ordinary result, not an error, so callers have to test for null before
    // reading the row.
    return nullptr;
}

} // namespace vemo
