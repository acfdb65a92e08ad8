#include "ui/texts/menu_texts.h"

#include "core/text_table.h"

namespace vemo {

namespace {

template <size_t N>
constexpr TextTable tableOf(const TextRow (&rows)[N], bool hiragana)
{
    return TextTable{rows, N, hiragana};
}

template <size_t N>
MenuTextEntryList listOf(const MenuTextEntry (&entries)[N])
{
    return MenuTextEntryList{entries, N};
}

constexpr TextRow kAnimationRows[] = {
#include "ui/texts/tables/menu_animation_texts.inc"
};
static_assert(textRowsSorted(kAnimationRows), "menu_animation_texts.inc must be sorted by id");

constexpr MenuTextEntry kAnimationEntries[] = {
    {0, "menu_Anime"},
    {15, "action_AnimeOnion"},
    {16, "action_AnimeOnionUpper"},
    {17, "action_AnimeOnionLower"},
    {18, "action_AnimeOnionPlay"},
    {19, "action_AnimeOnionBase"},
    {20, "action_AnimeOnionNextPrev"},
    {30, "action_AnimeOnionSettings"},
    {31, "action_AnimeOnionBright"},
    {32, "action_AnimeOnionOpacity"},
};

constexpr TextRow kColorRows[] = {
#include "ui/texts/tables/menu_color_texts.inc"
};
static_assert(textRowsSorted(kColorRows), "menu_color_texts.inc must be sorted by id");

constexpr MenuTextEntry kColorEntries[] = {
    {0, "menu_Color"},
    {1, "action_ColorSwap"},
    {2, "action_ColorInitialize"},
    {3, "action_ColorBar"},
    {4, "action_ColorWheel"},
    {5, "action_ColorTrans"},
    {6, "action_ColorLockPalette"},
    {7, "action_ColorClearPalette"},
    {8, "action_ColorLargePalette"},
    {9, "action_ColorImportPalette"},
    {10, "action_ColorExportPalette"},
    {11, "action_ColorGradEdit"},
    {12, "action_ColorImportACO"},
    {13, "action_ColorExportACO"},
    {14, "action_ColorRestore"},
    {15, "action_ColorSelectedPalette"},
};

constexpr TextRow kMenuTextsEditRows[] = {
#include "ui/texts/tables/menu_edit_texts.inc"
};
static_assert(textRowsSorted(kMenuTextsEditRows), "menu_edit_texts.inc must be sorted by id");

constexpr MenuTextEntry kEditEntries[] = {
    {0, "menu_Edit"},
    {1, "action_EditUndo"},
    {2, "action_EditRedo"},
    {3, "action_EditCut"},
    {4, "action_EditCopy"},
    {5, "action_EditPaste"},
    {6, "action_EditTrimming"},
    {7, "action_EditRotateLeft"},
    {8, "action_EditRotateRight"},
    {9, "action_EditMirror"},
    {10, "action_EditResolution"},
    {11, "action_EditResize"},
    {12, "action_EditCopyMerged"},
};

constexpr TextRow kFileRows[] = {
#include "ui/texts/tables/menu_file_texts.inc"
};
static_assert(textRowsSorted(kFileRows), "menu_file_texts.inc must be sorted by id");

constexpr MenuTextEntry kFileEntries[] = {
    {0, "menu_File"},
    {1, "action_FileNew"},
    {2, "action_FileNewClip"},
    {3, "action_FileOpen"},
    {4, "menu_FileRecent"},
    {5, "action_FileSave"},
    {6, "action_FileSaveAs"},
    {7, "action_FileRasterize"},
    {8, "action_FileEnv"},
    {9, "action_FileClose"},
    {10, "action_FileShortcut"},
    {11, "action_FilePrint"},
    {12, "action_FileSerial"},
    {13, "action_FileExport"},
    {15, "action_FileExportCMYK"},
    {16, "action_FileEnvBrush"},
    {17, "action_FileOpenAsLayer"},
    {18, "action_FileSaveAsDate"},
    {19, "action_FileExportAPNG"},
    {20, "action_FileExportAGIF"},
    {21, "menu_FileRecentFolder"},
    {22, "action_FileAutoBackup"},
    {23, "action_FileExportICO"},
    {24, "action_FileExportMP4"},
    {25, "action_FileExportBase64"},
    {26, "action_FileStylusAPI"},
    {27, "menu_FileLapse"},
    {28, "action_FileLapseBegin"},
    {29, "action_FileLapseEnd"},
};

constexpr TextRow kHelpRows[] = {
#include "ui/texts/tables/menu_help_texts.inc"
};
static_assert(textRowsSorted(kHelpRows), "menu_help_texts.inc must be sorted by id");

constexpr MenuTextEntry kHelpEntries[] = {
    {0, "action_HelpConfig"},      {1, "action_HelpRestoreBrushML"}, {2, "action_HelpMT"},
    {3, "action_HelpEventThread"}, {4, "action_HelpBrushDirty"},     {5, "action_HelpFastKVP"},
    {6, "menu_HelpInitData"},      {7, "action_HelpRestoreGrads"},   {10, "action_HelpUseMlConfig"},
    {200, "action_HelpOfficial"},
};

constexpr TextRow kSelectRows[] = {
#include "ui/texts/tables/menu_select_texts.inc"
};
static_assert(textRowsSorted(kSelectRows), "menu_select_texts.inc must be sorted by id");

constexpr MenuTextEntry kSelectEntries[] = {
    {0, "menu_Select"},
    {1, "action_SelectAll"},
    {2, "action_SelectDeselect"},
    {3, "action_SelectInverse"},
    {4, "action_SelectExpand"},
    {5, "action_SelectContract"},
    {6, "action_SelectFromOpacity"},
    {7, "action_SelectFromBrightness"},
    {8, "action_SelectTransform"},
    {9, "action_SelectBorder"},
    {10, "action_SelectMesh"},
    {11, "action_SelectHighlight"},
    {12, "action_SelectFore"},
};

constexpr TextRow kSnapRows[] = {
#include "ui/texts/tables/menu_snap_texts.inc"
};
static_assert(textRowsSorted(kSnapRows), "menu_snap_texts.inc must be sorted by id");

constexpr MenuTextEntry kSnapEntries[] = {
    {0, "menu_Snap"},
    {1, "action_SnapOff"},
    {2, "action_SnapParallel"},
    {3, "action_SnapCrisscross"},
    {4, "action_SnapFour"},
    {5, "action_SnapRadial"},
    {6, "action_SnapCircle"},
    {7, "action_SnapCurve"},
    {8, "action_SnapSave"},
    {9, "action_SnapDraw"},
    {10, "action_SnapDrawFade"},
    {12, "action_Snap3D"},
    {13, "action_SnapAdd3D"},
    {14, "action_SnapSettings"},
    {15, "action_SnapGrid"},
};

constexpr TextRow kToolRows[] = {
#include "ui/texts/tables/menu_tool_texts.inc"
};
static_assert(textRowsSorted(kToolRows), "menu_tool_texts.inc must be sorted by id");

constexpr MenuTextEntry kToolEntries[] = {
    {0, "menu_Tool"},
    {1, "action_ToolBrush"},
    {2, "action_ToolEraser"},
    {3, "action_ToolDotBrush"},
    {4, "action_ToolMove"},
    {5, "action_ToolFill"},
    {6, "action_ToolBucket"},
    {7, "action_ToolGradient"},
    {8, "action_ToolSelect"},
    {9, "action_ToolWand"},
    {10, "action_ToolSelectPen"},
    {11, "action_ToolSelectErase"},
    {12, "action_ToolSpoit"},
    {13, "action_ToolHand"},
    {14, "action_ToolText"},
    {15, "action_ToolObject"},
    {16, "action_ToolLasso"},
    {17, "action_toolDivide"},
    {18, "action_ToolFillLasso"},
    {19, "action_ToolLiquify"},
};

constexpr TextRow kViewRows[] = {
#include "ui/texts/tables/menu_view_texts.inc"
};
static_assert(textRowsSorted(kViewRows), "menu_view_texts.inc must be sorted by id");

constexpr MenuTextEntry kViewEntries[] = {
    {0, "menu_View"},
    {1, "action_ViewZoomIn"},
    {2, "action_ViewZoomOut"},
    {3, "action_ViewZoomAdjust"},
    {4, "action_ViewLeft"},
    {5, "action_ViewFlipInit"},
    {6, "action_ViewRight"},
    {7, "action_ViewFlip"},
    {8, "action_ViewGrid"},
    {9, "action_ViewTrans"},
    {10, "action_ViewBrushSize"},
    {11, "action_ViewPixelGrid"},
    {12, "action_ViewBG"},
    {13, "action_ViewComicShow"},
    {14, "action_ViewComicSettings"},
    {21, "action_ViewCMS"},
    {22, "action_ViewCMSProof"},
    {23, "action_ViewCMSSettings"},
    {24, "action_ViewGuides"},
    {27, "action_ViewGridSettings"},
    {28, "action_ViewZoom100"},
    {29, "action_ViewZoom200"},
    {30, "action_ViewActiveLayer"},
    {31, "action_ViewCheckerDark"},
};

constexpr TextRow kWindowRows[] = {
#include "ui/texts/tables/menu_window_texts.inc"
};
static_assert(textRowsSorted(kWindowRows), "menu_window_texts.inc must be sorted by id");

constexpr MenuTextEntry kWindowEntries[] = {
    {0, "menu_Window"},
    {1, "action_WindowInitialize"},
    {2, "action_WindowShowHide"},
    {3, "action_WindowColor"},
    {4, "action_WindowBrushPreview"},
    {5, "action_WindowBrushControl"},
    {6, "action_WindowBrush"},
    {7, "action_WindowNavigator"},
    {8, "action_WindowLayer"},
    {9, "action_WindowPalette"},
    {10, "action_WindowStatus"},
    {11, "action_WindowReference"},
    {13, "action_WindowBrushSize"},
    {14, "action_WindowNewView"},
    {18, "action_WindowColorHistory"},
};

} // namespace

QString menuAnimationTexts(int id) { return lookupText(tableOf(kAnimationRows, false), id); }

MenuTextEntryList menuAnimationEntries() { return listOf(kAnimationEntries); }

QString menuColorTexts(int id) { return lookupText(tableOf(kColorRows, false), id); }

MenuTextEntryList menuColorEntries() { return listOf(kColorEntries); }

QString menuEditTexts(int id) { return lookupText(tableOf(kMenuTextsEditRows, true), id); }

MenuTextEntryList menuEditEntries() { return listOf(kEditEntries); }

QString menuFileTexts(int id) { return lookupText(tableOf(kFileRows, true), id); }

MenuTextEntryList menuFileEntries() { return listOf(kFileEntries); }

QString menuHelpTexts(int id) { return lookupText(tableOf(kHelpRows, false), id); }

MenuTextEntryList menuHelpEntries() { return listOf(kHelpEntries); }

QString menuSelectTexts(int id) { return lookupText(tableOf(kSelectRows, false), id); }

MenuTextEntryList menuSelectEntries() { return listOf(kSelectEntries); }

QString menuSnapTexts(int id) { return lookupText(tableOf(kSnapRows, false), id); }

MenuTextEntryList menuSnapEntries() { return listOf(kSnapEntries); }

QString menuToolTexts(int id) { return lookupText(tableOf(kToolRows, false), id); }

MenuTextEntryList menuToolEntries() { return listOf(kToolEntries); }

QString menuViewTexts(int id) { return lookupText(tableOf(kViewRows, false), id); }

MenuTextEntryList menuViewEntries() { return listOf(kViewEntries); }

QString menuWindowTexts(int id) { return lookupText(tableOf(kWindowRows, false), id); }

MenuTextEntryList menuWindowEntries() { return listOf(kWindowEntries); }

} // namespace vemo
