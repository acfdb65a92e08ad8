#include "ui/mainwindow/menu_layout.h"

#include "commands/filter_entries.h"
#include "ui/actions/action_table.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <iterator>
#include <vector>

namespace vemo {

namespace {

constexpr TMenuEntry act(const char* name) { return {kEntryAction, name}; }
constexpr TMenuEntry sub(const char* name) { return {kEntrySubmenu, name}; }
constexpr TMenuEntry kSeparator = {kEntrySeparator, nullptr};

const TMenuEntry kFile[] = {
    act("action_FileNew"), act("action_FileNewClip"), kSeparator,
    act("action_FileOpen"), sub("menu_FileRecent"), sub("menu_FileRecentFolder"),
    act("action_FileOpenAsLayer"), act("action_FileAutoBackup"), kSeparator,
    act("action_FileSave"), act("action_FileSaveAs"), act("action_FileSaveAsDate"), kSeparator,
    act("action_FileExport"), act("action_FileExportCMYK"), act("action_FileExportICO"),
    act("action_FileExportBase64"), kSeparator,
    act("action_FileExportAGIF"), act("action_FileExportAPNG"), act("action_FileExportMP4"),
    kSeparator, sub("menu_FileLapse"), kSeparator,
    act("action_FileRasterize"), act("action_FileSerial"), act("action_FilePrint"), kSeparator,
    act("action_FileEnv"), act("action_FileEnvBrush"), act("action_FileStylusAPI"),
    act("action_FileShortcut"), kSeparator, act("action_FileClose"),
};

const TMenuEntry kFileRecent[] = {
    act("action_File0"), act("action_File1"), act("action_File2"), act("action_File3"),
    act("action_File4"), act("action_File5"), act("action_File6"), act("action_File7"),
};

const TMenuEntry kFileRecentFolder[] = {
    act("action_FileFolder0"), act("action_FileFolder1"), act("action_FileFolder2"),
    act("action_FileFolder3"), act("action_FileFolder4"), act("action_FileFolder5"),
    act("action_FileFolder6"), act("action_FileFolder7"),
};

const TMenuEntry kFileLapse[] = {act("action_FileLapseBegin"), act("action_FileLapseEnd")};

const TMenuEntry kEdit[] = {
    act("action_EditUndo"), act("action_EditRedo"), kSeparator,
    act("action_EditCut"), act("action_EditCopy"), act("action_EditCopyMerged"),
    act("action_EditPaste"), kSeparator, act("action_EditTrimming"), kSeparator,
    act("action_EditRotateLeft"), act("action_EditRotateRight"), act("action_EditMirror"),
    kSeparator, act("action_EditResolution"), act("action_EditResize"),
};

const TMenuEntry kLayer[] = {
    act("action_LayerAddPen"), act("action_LayerAddAdjust"), act("action_LayerAdd64"), act("action_LayerAdd32"),
    act("action_LayerAdd8"), act("action_LayerAdd1"), act("action_LayerAddFolder"), kSeparator,
    act("action_LayerAddMask"), act("action_LayerAddStencil"), kSeparator,
    act("action_LayerAddLM"), act("action_LayerRemoveLM"), act("action_LayerApplyLM"), act("action_LayerEnableLM"),
    kSeparator,
    act("action_LayerDuplicate"), act("action_LayerMerge"), act("action_LayerMergeFolder"),
    act("action_LayerCombineInFolder"), act("action_LayerRemove"), kSeparator,
    act("action_LayerMergeAll"), kSeparator,
    sub("menu_LayerProperty"), sub("menu_LayerConvert"), kSeparator,
    sub("menu_LayerMaterial"), act("action_LayerAddKoma"), act("action_LayerRasterizeMaterial"), kSeparator,
    act("action_LayerFill"), act("action_LayerClear"), act("action_LayerClearThrough"), kSeparator,
    sub("menu_LayerRotate"), sub("menu_LayerMove"),
};

const TMenuEntry kLayerProperty[] = {
    act("action_LayerVisible"), kSeparator, act("action_LayerProtectAlpha"), act("action_LayerClipping"),
    act("action_LayerLock"), act("action_LayerDraft"),
};

const TMenuEntry kLayerConvert[] = {
    act("action_LayerConvert64"), act("action_LayerConvert32"), act("action_LayerConvert8"),
    act("action_LayerConvert1"), kSeparator, act("action_LayerConvertMask"), act("action_LayerConvertStencil"),
};

const TMenuEntry kLayerMaterial[] = {
    act("action_LayerMaterialProperty"), kSeparator, act("action_LayerMaterialDivide"),
};

const TMenuEntry kLayerRotate[] = {
    act("action_LayerVertically"), act("action_LayerHorizontally"), kSeparator, act("action_LayerRotateDeg"),
};

const TMenuEntry kLayerMove[] = {
    act("action_LayerAlign0"), act("action_LayerAlign1"), act("action_LayerAlign2"), kSeparator,
    act("action_LayerAlign3"), act("action_LayerAlign4"), act("action_LayerAlign5"), kSeparator,
    act("action_LayerAlign6"), act("action_LayerAlign7"), act("action_LayerAlign8"),
};

// The Filter menu: its rows in the entries' order, each entry saying where
// a separator goes above it.
const std::vector<TMenuEntry>& filterMenuEntries()
{
    static const std::vector<TMenuEntry> entries = [] {
        std::vector<TMenuEntry> list;
        for (std::size_t i = 0; i < filterEntryCount(); ++i) {
            const TFilterEntry& e = filterEntries()[i];
            if (e.separatorBefore && !list.empty())
                list.push_back(kSeparator);
            list.push_back(act(e.id));
        }
        return list;
    }();
    return entries;
}

const TMenuEntry kSelect[] = {
    act("action_SelectAll"), act("action_SelectDeselect"), act("action_SelectInverse"), kSeparator,
    act("action_SelectExpand"), act("action_SelectContract"), kSeparator,
    act("action_SelectFromOpacity"), act("action_SelectFromBrightness"), act("action_SelectFore"), kSeparator,
    act("action_SelectHighlight"), kSeparator, act("action_SelectBorder"), kSeparator,
    act("action_SelectTransform"), act("action_SelectMesh"),
};

const TMenuEntry kColor[] = {
    act("action_ColorTrans"), kSeparator, act("action_ColorSwap"), act("action_ColorInitialize"),
    kSeparator, act("action_ColorSelectedPalette"), kSeparator, act("action_ColorRestore"), kSeparator,
    act("action_ColorBar"), act("action_ColorWheel"), kSeparator, act("action_ColorClearPalette"), kSeparator,
    act("action_ColorImportPalette"), act("action_ColorExportPalette"), kSeparator, act("action_ColorImportACO"),
    act("action_ColorExportACO"), kSeparator, act("action_ColorLargePalette"), act("action_ColorLockPalette"),
    kSeparator, act("action_ColorGradEdit"),
};

const TMenuEntry kBrush[] = {
    act("action_BrushStore"), kSeparator,
    act("action_BrushPrev"), act("action_BrushNext"), kSeparator,
    act("action_BrushPrevSize"), act("action_BrushNextSize"), kSeparator, act("action_BrushSizeEdit"), kSeparator,
    act("action_BrushAdd"), act("action_BrushAddMaterial"), act("action_BrushAddCanvas"),
    act("action_BrushAddCanvasLayers"), act("action_BrushAddScript"),
    act("action_BrushAddGroup"), kSeparator,
    act("action_BrushDuplicate"), act("action_BrushRemove"), kSeparator,
    act("action_BrushExport"), act("action_BrushImport"), kSeparator,
    act("action_BrushInitBase"), kSeparator,
    act("action_BrushType0"), act("action_BrushType1"), kSeparator, act("action_BrushBS"),
    kSeparator, act("action_BrushEdit"),
};

const TMenuEntry kView[] = {
    act("action_ViewZoomIn"), act("action_ViewZoomOut"), act("action_ViewZoomAdjust"),
    act("action_ViewZoom100"), act("action_ViewZoom200"), kSeparator,
    act("action_ViewLeft"), act("action_ViewFlipInit"), act("action_ViewRight"), act("action_ViewFlip"),
    kSeparator, act("action_ViewActiveLayer"), kSeparator,
    act("action_ViewCMS"), act("action_ViewCMSProof"), act("action_ViewCMSSettings"), kSeparator,
    act("action_ViewGrid"), act("action_ViewPixelGrid"), act("action_ViewGridSettings"), kSeparator,
    act("action_ViewGuides"), act("action_ViewRulers"), kSeparator, act("action_ViewBrushSize"), kSeparator,
    act("action_ViewComicShow"), act("action_ViewComicSettings"), kSeparator,
    act("action_ViewTrans"), act("action_ViewCheckerDark"), act("action_ViewBG"),
};

const TMenuEntry kAnime[] = {
    act("action_AnimeOnion"), kSeparator, act("action_AnimeOnionNextPrev"), act("action_AnimeOnionBase"),
    kSeparator, act("action_AnimeOnionSettings"), act("action_AnimeOnionBright"),
    act("action_AnimeOnionOpacity"), kSeparator, act("action_AnimeOnionUpper"), act("action_AnimeOnionLower"),
    act("action_AnimeOnionPlay"), kSeparator, act("action_AnimeTimeline"), act("action_AnimeTimelineSettings"),
};

const TMenuEntry kTool[] = {
    act("action_ToolBrush"), act("action_ToolEraser"), act("action_ToolDotBrush"),
    act("action_ToolLiquify"), kSeparator, act("action_ToolMove"), kSeparator,
    act("action_ToolFill"), act("action_ToolFillLasso"), act("action_ToolBucket"),
    act("action_ToolGradient"), kSeparator, act("action_ToolSelect"), act("action_ToolLasso"),
    act("action_ToolWand"), act("action_ToolSelectPen"), act("action_ToolSelectErase"), kSeparator,
    act("action_ToolText"), act("action_ToolObject"), act("action_toolDivide"), kSeparator,
    act("action_ToolSpoit"), act("action_ToolHand"),
};

const TMenuEntry kWindow[] = {
    act("action_WindowNewView"), kSeparator, act("action_WindowColor"), act("action_WindowColorHistory"), act("action_WindowPalette"),
    act("action_WindowBrushPreview"), act("action_WindowBrushControl"), act("action_WindowBrush"),
    act("action_WindowNavigator"), act("action_WindowLayer"), act("action_WindowReference"),
    act("action_WindowBrushSize"), kSeparator, act("action_WindowStatus"), kSeparator,
    act("action_WindowInitialize"), act("action_WindowShowHide"),
};

const TMenuEntry kHelp[] = {
    act("action_HelpOfficial"), kSeparator, act("action_HelpAbout"), act("action_HelpQt"),
    act("action_HelpStaff"), act("action_HelpDebugDialog"),
    sub("menu_HelpDebug"), kSeparator,
    sub("menu_HelpLanguage"), kSeparator, act("action_HelpUseMlConfig"), kSeparator,
    act("action_HelpMT"), act("action_HelpBrushDirty"),
    act("action_HelpFastKVP"), kSeparator, act("action_HelpEventThread"), kSeparator,
    sub("menu_HelpInitData"), kSeparator, act("action_HelpConfig"),
};

const TMenuEntry kHelpDebug[] = {
    act("action_HelpDebugUpdateRegion"), act("action_HelpDebugShowStroke"),
    act("action_HelpDebugShowFragment"), kSeparator, act("action_HelpDebugLayer"), kSeparator,
    act("action_HelpDebug0"), act("action_HelpDebug1"), act("action_HelpDebug2"),
    act("action_HelpDebug3"), act("action_HelpDebug4"),
};

const TMenuEntry kHelpInitData[] = {act("action_HelpRestoreBrushML"), act("action_HelpRestoreGrads")};

const TMenuEntry kHelpLanguage[] = {
    act("action_HelpAuto"), kSeparator, act("action_HelpEnglish"), act("action_HelpJapanese"),
    act("action_HelpChineseSimp"), act("action_HelpChineseTrad"), act("action_HelpKorean"),
    act("action_HelpPortugues"), act("action_HelpSpanish"), act("action_HelpGerman"),
    act("action_HelpFrench"), act("action_HelpRussian"), act("action_HelpHindi"),
    act("action_HelpBengali"), act("action_HelpPolish"),
};

const TMenuEntry kSnap[] = {
    act("action_SnapOff"), act("action_SnapParallel"), act("action_SnapCrisscross"),
    act("action_SnapFour"), act("action_SnapRadial"), act("action_SnapCircle"),
    act("action_SnapCurve"), act("action_Snap3D"), act("action_SnapGrid"), kSeparator,
    act("action_SnapSettings"), kSeparator, act("action_SnapAdd3D"), kSeparator,
    act("action_SnapDraw"), act("action_SnapDrawFade"), kSeparator,
    act("action_SnapSave"), kSeparator,
    act("action_Snap0"), act("action_Snap1"), act("action_Snap2"), act("action_Snap3"),
    act("action_Snap4"), act("action_Snap5"), act("action_Snap6"), act("action_Snap7"),
    act("action_Snap8"), act("action_Snap9"),
};

#define ENTRIES(list) list, std::size(list)

const TMenuSpec kMenus[] = {
    {"menu_File", nullptr, "&File", kTextTableMenuFile, 0, kEnableAlways, "onFileMenu", ENTRIES(kFile)},
    {"menu_FileRecent", "menu_File", "Open &Recent File", kTextTableMenuFile, 4,
     kEnableRecentFiles, nullptr, ENTRIES(kFileRecent)},
    {"menu_FileRecentFolder", "menu_File", "Open Recent &Folder", kTextTableMenuFile, 21,
     kEnableRecentFolders, nullptr, ENTRIES(kFileRecentFolder)},
    {"menu_FileLapse", "menu_File", "&Time-lapse", kTextTableMenuFile, 27, kEnableDocument, nullptr,
     ENTRIES(kFileLapse)},
    {"menu_Edit", nullptr, "&Edit", kTextTableMenuEdit, 0, kEnableAlways, "onEditMenu", ENTRIES(kEdit)},
    // The Layer, Filter and Select menus' rows follow the document's
    // contents: the rules' refresh sets them as the menus open.
    {"menu_Layer", nullptr, "&Layer", kTextTableMenuLayer, 0, kEnableAlways, "onLayerMenu", ENTRIES(kLayer)},
    {"menu_LayerProperty", "menu_Layer", "Property", kTextTableMenuLayer, 31, kEnableDocument, nullptr,
     ENTRIES(kLayerProperty)},
    {"menu_LayerConvert", "menu_Layer", "Conver&t", kTextTableMenuLayer, 17, kEnableDocument, nullptr,
     ENTRIES(kLayerConvert)},
    {"menu_LayerMaterial", "menu_Layer", "Material", kTextTableMenuLayer, 24, kEnableDocument, nullptr,
     ENTRIES(kLayerMaterial)},
    {"menu_LayerRotate", "menu_Layer", "&Rotate", kTextTableMenuLayer, 7, kEnableDocument, nullptr,
     ENTRIES(kLayerRotate)},
    {"menu_LayerMove", "menu_Layer", "&Move", kTextTableMenuLayer, 62, kEnableDocument, nullptr,
     ENTRIES(kLayerMove)},
    // Its entries come from the filter table (menuSpecs).
    {"menu_Filter", nullptr, "Filte&r", kTextTableMenuLayer, 32, kEnableAlways, nullptr, nullptr, 0},
    {"menu_Select", nullptr, "&Select", kTextTableMenuSelect, 0, kEnableAlways, "onSelectMenu", ENTRIES(kSelect)},
    {"menu_Snap", nullptr, "S&nap", kTextTableMenuSnap, 0, kEnableAlways, "onSnapMenu", ENTRIES(kSnap)},
    {"menu_Color", nullptr, "&Color", kTextTableMenuColor, 0, kEnableAlways, "onColorMenu", ENTRIES(kColor)},
    {"menu_Brush", nullptr, "&Brush", kTextTableDialog, 2100, kEnableAlways, "onBrushMenu", ENTRIES(kBrush)},
    {"menu_View", nullptr, "&View", kTextTableMenuView, 0, kEnableAlways, "onViewMenu", ENTRIES(kView)},
    {"menu_Anime", nullptr, "&Animation", kTextTableMenuAnimation, 0, kEnableAlways, "onAnimeMenu", ENTRIES(kAnime)},
    {"menu_Tool", nullptr, "&Tool", kTextTableMenuTool, 0, kEnableAlways, "onToolMenu", ENTRIES(kTool)},
    {"menu_Window", nullptr, "&Window", kTextTableMenuWindow, 0, kEnableAlways, "onWindowMenu", ENTRIES(kWindow)},
    // The Help menu's title has no text in its table.
    {"menu_Help", nullptr, "&Help", kTextTableNone, 0, kEnableAlways, "onHelpMenu", ENTRIES(kHelp)},
    {"menu_HelpLanguage", "menu_Help", "&Language", kTextTableNone, 0, kEnableAlways, nullptr,
     ENTRIES(kHelpLanguage)},
    {"menu_HelpDebug", "menu_Help", "&Debug", kTextTableNone, 0, kEnableAlways, nullptr, ENTRIES(kHelpDebug)},
    {"menu_HelpInitData", "menu_Help", "Initialize Settings", kTextTableMenuHelp, 6, kEnableAlways, nullptr,
     ENTRIES(kHelpInitData)},
};

#undef ENTRIES

const std::vector<TMenuSpec>& specs()
{
    static const std::vector<TMenuSpec> all = [] {
        std::vector<TMenuSpec> list(std::begin(kMenus), std::end(kMenus));
        for (TMenuSpec& m : list)
            if (std::strcmp(m.name, "menu_Filter") == 0) {
                m.entries = filterMenuEntries().data();
                m.entryCount = filterMenuEntries().size();
            }
        return list;
    }();
    return all;
}

} // namespace

const TMenuSpec* menuSpecs() { return specs().data(); }

std::size_t menuSpecCount() { return specs().size(); }

const TMenuSpec* findMenuSpec(const char* name)
{
    for (const TMenuSpec& m : specs())
        if (name && std::strcmp(m.name, name) == 0)
            return &m;
    return nullptr;
}

MenuTextEntryList menuTextEntries(TTextTable table)
{
    static const std::map<int, std::vector<MenuTextEntry>> byTable = [] {
        std::map<int, std::vector<MenuTextEntry>> lists;
        for (std::size_t i = 0; i < actionRowCount(); ++i) {
            const TActionRow& row = actionRows()[i];
            if (row.table != kTextTableNone)
                lists[row.table].push_back({row.textId, row.id});
        }
        for (const TMenuSpec& m : specs())
            if (m.table != kTextTableNone)
                lists[m.table].push_back({m.textId, m.name});
        for (auto& [table, list] : lists)
            std::stable_sort(list.begin(), list.end(),
                             [](const MenuTextEntry& a, const MenuTextEntry& b) { return a.id < b.id; });
        return lists;
    }();
    const auto found = byTable.find(table);
    if (found == byTable.end())
        return {nullptr, 0};
    return {found->second.data(), found->second.size()};
}

} // namespace vemo
