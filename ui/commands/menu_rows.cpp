#include "ui/commands/menu_rows.h"

#include "ui/actions/action_registry.h"
#include "ui/app/data_paths.h"
#include "ui/commands/anime_commands.h"
#include "ui/commands/brush_menu_commands.h"
#include "ui/commands/brush_script_commands.h"
#include "ui/commands/brush_store_commands.h"
#include "ui/commands/color_commands.h"
#include "ui/commands/command_context.h"
#include "ui/commands/command_host.h"
#include "ui/commands/file_commands.h"
#include "ui/commands/help_commands.h"
#include "ui/commands/ruler_commands.h"
#include "ui/commands/snap_commands.h"
#include "ui/commands/tool_commands.h"
#include "ui/commands/view_commands.h"
#include "ui/commands/window_commands.h"
#include "ui/dialogs/about/dialog_about.h"
#include "ui/dialogs/material_koma/dialog_material_koma.h"
#include "ui/texts/about_texts.h"
#include "web/dialog_staff.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>

#include <iterator>

namespace vemo {

namespace {

// The Window menu's dock rows in their order.
const char* const kDockNames[] = {"DockColor",        "DockColorHistory", "DockPalette", "DockBrushPreview",
                                  "DockBrushControl", "DockBrush",        "DockNavi",    "DockLayer",
                                  "DockReference",    "DockBrushSize"};

ActionRegistry& registry(TCommandContext& context) { return *context.host.actionRegistry(); }

} // namespace

// ---- Color

TUpdateFlags colorTransparentRow(TCommandContext& c)
{
    return onColorTrans(c.checked);
}
TUpdateFlags colorSwapRow(TCommandContext&)
{
    return onColorSwap();
}
TUpdateFlags colorInitializeRow(TCommandContext&)
{
    return onColorInitialize();
}
TUpdateFlags colorNoEffectRow(TCommandContext& c)
{
    (void)c.host.isMenuForbidden();
    return 0;
}
TUpdateFlags colorPickerModeRow(TCommandContext& c)
{
    colorPickerModeCommand(c.host, c.parameter);
    return 0;
}
TUpdateFlags colorClearPaletteRow(TCommandContext& c)
{
    onColorClearPalette(c.host);
    return 0;
}
TUpdateFlags colorImportPaletteRow(TCommandContext& c)
{
    onColorImportPalette(c.host);
    return 0;
}
TUpdateFlags colorExportPaletteRow(TCommandContext& c)
{
    onColorExportPalette(c.host);
    return 0;
}
TUpdateFlags colorImportAcoRow(TCommandContext& c)
{
    onColorImportACO(c.host);
    return 0;
}
TUpdateFlags colorExportAcoRow(TCommandContext& c)
{
    onColorExportACO(c.host);
    return 0;
}
TUpdateFlags colorLargePaletteRow(TCommandContext& c)
{
    onColorLargePalette(c.host);
    return 0;
}
TUpdateFlags colorLockPaletteRow(TCommandContext& c)
{
    onColorLockPalette(c.host);
    return 0;
}
TUpdateFlags colorGradEditRow(TCommandContext& c)
{
    onColorGradEdit(c.host);
    return 0;
}

// ---- Brush

TUpdateFlags brushStoreRow(TCommandContext& c)
{
    onBrushStore(c.host);
    return 0;
}
TUpdateFlags brushScriptEditorRow(TCommandContext& c)
{
    onBrushBS(c.host);
    return 0;
}
TUpdateFlags brushStepSizeRow(TCommandContext& c)
{
    stepBrushSize(c.host.frame(), c.parameter != 0);
    return 0;
}
TUpdateFlags brushSizeEditRow(TCommandContext& c)
{
    onBrushSizeEdit(c.host.frame());
    return 0;
}
TUpdateFlags brushStepRow(TCommandContext& c)
{
    stepBrush(c.host.frame(), c.parameter);
    return 0;
}
TUpdateFlags brushBarRow(TCommandContext& c)
{
    runBrushBarRow(c.host.frame(), TBrushBarRow(c.parameter));
    return 0;
}
TUpdateFlags brushAddMaterialRow(TCommandContext& c)
{
    onBrushAddMaterial(c.host.frame());
    return 0;
}
TUpdateFlags brushAddCanvasRow(TCommandContext& c)
{
    (void)addCanvasBrush(c.host, c.parameter);
    return 0;
}
TUpdateFlags brushAddScriptRow(TCommandContext& c)
{
    onBrushAddScript(c.host.frame());
    return 0;
}
TUpdateFlags brushExportRow(TCommandContext& c)
{
    onBrushExport(c.host.frame());
    return 0;
}
TUpdateFlags brushImportRow(TCommandContext& c)
{
    onBrushImport(c.host.frame());
    return 0;
}
TUpdateFlags brushInitBaseRow(TCommandContext& c)
{
    onBrushInitBase(c.host);
    return 0;
}
TUpdateFlags brushListViewRow(TCommandContext& c)
{
    setBrushListView(c.host.frame(), c.parameter != 0);
    return 0;
}
TUpdateFlags brushEditorRow(TCommandContext& c)
{
    onBrushEdit(c.host.frame());
    return 0;
}

// ---- View

TUpdateFlags viewCommandRow(TCommandContext& c)
{
    runViewCommand(c.host, TViewCommand(c.parameter));
    return 0;
}
TUpdateFlags viewDisplayRow(TCommandContext& c)
{
    toggleViewDisplay(c.host, TViewDisplay(c.parameter));
    return 0;
}
TUpdateFlags viewGridSettingsRow(TCommandContext& c)
{
    onViewGridSettings(c.host);
    return 0;
}
TUpdateFlags viewColorManagementRow(TCommandContext& c)
{
    onViewCMSSettings(c.host);
    return 0;
}
TUpdateFlags viewComicSettingsRow(TCommandContext& c)
{
    onViewComicSettings(c.host);
    return 0;
}
TUpdateFlags viewBackgroundRow(TCommandContext& c)
{
    return onViewBG(c.host);
}
TUpdateFlags viewRulersRow(TCommandContext& c)
{
    setRulersShown(c.host, c.checked);
    return 0;
}

// ---- Animation

TUpdateFlags animeOptionRow(TCommandContext& c)
{
    return toggleAnimationOption(c.host, TAnimeOption(c.parameter));
}
TUpdateFlags animeCompositeRow(TCommandContext& c)
{
    setOnionComposite(c.host, c.parameter != 0);
    return 0;
}
TUpdateFlags animeStepRow(TCommandContext& c)
{
    return stepAnimationFrame(c.host, c.parameter != 0);
}
TUpdateFlags animeOnionSettingsRow(TCommandContext& c)
{
    onViewAnimeSettings(c.host);
    return 0;
}
TUpdateFlags animePlayRow(TCommandContext& c)
{
    onViewAnimePlay(c.host);
    return 0;
}

// ---- Tools and snaps

TUpdateFlags toolRow(TCommandContext& c)
{
    (void)chooseTool(c.host.frame(), registry(c), c.parameter);
    return 0;
}
TUpdateFlags snapKindRow(TCommandContext& c)
{
    onSnap(registry(c), c.parameter);
    return 0;
}
TUpdateFlags snapSettingRow(TCommandContext& c)
{
    onSnapSettingButton(registry(c));
    return 0;
}
TUpdateFlags snapParallelSettingRow(TCommandContext& c)
{
    onSnapParaShortcut(registry(c));
    return 0;
}
TUpdateFlags snapAddPerspectiveRow(TCommandContext& c)
{
    (void)onSnapAdd3D(c.host);
    return 0;
}
TUpdateFlags snapSaveRow(TCommandContext& c)
{
    (void)onSnapSave(c.dialogParent);
    return 0;
}
TUpdateFlags snapDrawRow(TCommandContext& c)
{
    (void)drawAlongSnapCurve(c.host, c.parameter != 0);
    return 0;
}
TUpdateFlags snapRecordRow(TCommandContext& c)
{
    loadSnap(registry(c), c.parameter);
    return 0;
}

// ---- Window

TUpdateFlags windowDockRow(TCommandContext& c)
{
    if (c.parameter >= 0 && c.parameter < int(std::size(kDockNames)))
        toggleDock(c.host.frame(), kDockNames[c.parameter]);
    return 0;
}
TUpdateFlags windowStatusRow(TCommandContext& c)
{
    onWindowStatus(c.host.frame());
    return 0;
}
TUpdateFlags windowShowHideRow(TCommandContext& c)
{
    onWindowShowHide(c.host.frame());
    return 0;
}
TUpdateFlags onWindowNewView(TCommandContext& c)
{
    (void)c.host.openNewView();
    return 0;
}
TUpdateFlags onWindowInitialize(TCommandContext& c)
{
    if (restoreInitialLayout(c.host.frame(), c.host.paths().initialize))
        (void)chooseTool(c.host.frame(), registry(c), kToolBrush);
    return 0;
}

// ---- Help

TUpdateFlags helpOfficialRow(TCommandContext& c)
{
    (void)onHelpOfficial(c.host.settings());
    return 0;
}
TUpdateFlags helpAboutQtRow(TCommandContext&)
{
    QApplication::aboutQt();
    return 0;
}
TUpdateFlags onHelpAbout(TCommandContext& c)
{
    runAboutBox(c.dialogParent);
    return 0;
}
TUpdateFlags onHelpStaff(TCommandContext& c)
{
    runStaffDialog(c.dialogParent, c.host.settings(), staffPageTexts(kStaffTextTitle));
    return 0;
}
TUpdateFlags helpDebugDialogRow(TCommandContext& c)
{
    onHelpDebugDialog(c.host);
    return 0;
}
TUpdateFlags onHelpUseMlConfig(TCommandContext& c)
{
    if (switchFreeEditionConfig(c.dialogParent, c.host.paths()))
        c.host.frame().close();
    return 0;
}
TUpdateFlags helpRestoreBrushesRow(TCommandContext& c)
{
    (void)onHelpRestoreBrushML(c.host);
    return 0;
}
TUpdateFlags helpRestoreGradientsRow(TCommandContext& c)
{
    (void)onHelpRestoreGrads(c.host);
    return 0;
}
TUpdateFlags helpSwitchRow(TCommandContext& c)
{
    toggleHelpSwitch(THelpSwitch(c.parameter), c.host.settings());
    return 0;
}
TUpdateFlags helpDebugRow(TCommandContext& c)
{
    return toggleHelpDebug(c.host, THelpSwitch(c.parameter));
}
TUpdateFlags onHelpConfig(TCommandContext& c)
{
    showFolderInFileBrowser(c.host.paths().dataFolder);
    return 0;
}
TUpdateFlags onHelpLangIndex(TCommandContext& c)
{
    if (!confirmLanguageChange(c.dialogParent, c.host.languageIndex(), c.parameter))
        return 0;
    c.host.setLanguageIndex(c.parameter);
    c.host.frame().close();
    return 0;
}

// ---- Layer

TUpdateFlags onLayerMaterialAddKoma(TCommandContext& c)
{
    TUpdateFlags flags = 0;
    addPanelMaterialFromWindow(c.host.frame(), [&flags](uint32_t f) { flags |= f; });
    return flags;
}

} // namespace vemo
