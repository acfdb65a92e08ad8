/*
 * Adapts menu and bar rows to the functions that do the work, giving them all one signature: a
 * command context in, update flags out. Rows of a family pass a fixed tool, snap kind, slot, dock
 * name, switch or language index to one worker, which fetches what it needs from the context's
 * host. The debug display rows and the panel row return flags from their work; the others return
 * 0, since what they change is not reported through flags. Two paths end by closing the main
 * window: a switch of configuration and a change of language, each only after its question is
 * accepted.
 */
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

namespace vemo {

namespace {

// Dereferences the host's pointer without a test, so the rows that come through here need a host
// that already has its action registry.
ActionRegistry& registry(TCommandContext& context) { return *context.host.actionRegistry(); }

// Worker of the tool rows. The result of chooseTool is dropped, so a caller can't learn from the 0
// whether the tool changed.
TUpdateFlags chosenTool(TCommandContext& c, int index)
{
    (void)chooseTool(c.host.frame(), registry(c), index);
    return 0;
}

// The kind is the plain number that onSnap takes, from 0 for off to 8 for the grid. The rows below
// fix these numbers, so a renumbering must be made in both places.
TUpdateFlags snapKindOf(TCommandContext& c, int kind)
{
    onSnap(registry(c), kind);
    return 0;
}

// The fade flag is the only difference between the two drawing rows; the outcome of the stroke is
// not passed on.
TUpdateFlags snapDrawOf(TCommandContext& c, bool fade)
{
    (void)drawAlongSnapCurve(c.host, fade);
    return 0;
}

// The index is a zero-based slot: onSnap0 loads slot 0 and onSnap9 loads slot 9.
TUpdateFlags savedSnapOf(TCommandContext& c, int index)
{
    loadSnap(registry(c), index);
    return 0;
}

// The name must match the one toggleDock looks for in the main window. It is a plain string, so
// the compiler can't catch a misspelling.
TUpdateFlags dockShownOrHidden(TCommandContext& c, const char* name)
{
    toggleDock(c.host.frame(), name);
    return 0;
}

// Flips a switch held in the program's settings, not in a document, so no canvas is needed and 0
// is returned.
TUpdateFlags helpSwitchOf(TCommandContext& c, THelpSwitch which)
{
    toggleHelpSwitch(which, c.host.settings());
    return 0;
}

} // namespace

// ---- Tools and snaps

TUpdateFlags setBrushTool(TCommandContext& c) { return chosenTool(c, kToolBrush); }
TUpdateFlags setEraserTool(TCommandContext& c) { return chosenTool(c, kToolEraser); }
TUpdateFlags setDotTool(TCommandContext& c) { return chosenTool(c, kToolDot); }
TUpdateFlags setLiquifyTool(TCommandContext& c) { return chosenTool(c, kToolLiquify); }
TUpdateFlags setMoveTool(TCommandContext& c) { return chosenTool(c, kToolMove); }
TUpdateFlags setBucketTool(TCommandContext& c) { return chosenTool(c, kToolBucket); }
TUpdateFlags setGradTool(TCommandContext& c) { return chosenTool(c, kToolGradient); }
TUpdateFlags setFillTool(TCommandContext& c) { return chosenTool(c, kToolFill); }
TUpdateFlags setFillLassoTool(TCommandContext& c) { return chosenTool(c, kToolFillLasso); }
TUpdateFlags setSelectTool(TCommandContext& c) { return chosenTool(c, kToolSelect); }
TUpdateFlags setLassoTool(TCommandContext& c) { return chosenTool(c, kToolLasso); }
TUpdateFlags setWandTool(TCommandContext& c) { return chosenTool(c, kToolWand); }
TUpdateFlags setSelectPenTool(TCommandContext& c) { return chosenTool(c, kToolSelectPen); }
TUpdateFlags setSelectEraseTool(TCommandContext& c) { return chosenTool(c, kToolSelectErase); }
TUpdateFlags setTextTool(TCommandContext& c) { return chosenTool(c, kToolText); }
TUpdateFlags setPathTool(TCommandContext& c) { return chosenTool(c, kToolPath); }
// Also called directly after panels are added to a page, not just from its own menu row.
TUpdateFlags setDivTool(TCommandContext& c) { return chosenTool(c, kToolDivide); }
TUpdateFlags setSpoitTool(TCommandContext& c) { return chosenTool(c, kToolSpoit); }
TUpdateFlags setHandTool(TCommandContext& c) { return chosenTool(c, kToolHand); }
// Kind 0 turns snapping off; the numbered kinds that follow each choose a ruler.
TUpdateFlags onSnapOff(TCommandContext& c) { return snapKindOf(c, 0); }
TUpdateFlags onSnapParaButton(TCommandContext& c) { return snapKindOf(c, 1); }
TUpdateFlags onSnapXY(TCommandContext& c) { return snapKindOf(c, 2); }
TUpdateFlags onSnapFour(TCommandContext& c) { return snapKindOf(c, 3); }
TUpdateFlags onSnapRadial(TCommandContext& c) { return snapKindOf(c, 4); }
TUpdateFlags onSnapCircle(TCommandContext& c) { return snapKindOf(c, 5); }
TUpdateFlags onSnapCurve(TCommandContext& c) { return snapKindOf(c, 6); }
TUpdateFlags onSnap3D(TCommandContext& c) { return snapKindOf(c, 7); }
TUpdateFlags onSnapGrid(TCommandContext& c) { return snapKindOf(c, 8); }
// Wraps a function that returns nothing, to give it the signature a row needs. The other handlers
// named with "Row" do the same for their functions.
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
// Needs only the parent for its dialog; neither the canvas nor the registry is touched.
TUpdateFlags snapSaveRow(TCommandContext& c)
{
    (void)onSnapSave(c.dialogParent);
    return 0;
}
TUpdateFlags onSnapDraw(TCommandContext& c) { return snapDrawOf(c, false); }
TUpdateFlags onSnapDrawFade(TCommandContext& c) { return snapDrawOf(c, true); }
TUpdateFlags onSnap0(TCommandContext& c) { return savedSnapOf(c, 0); }
TUpdateFlags onSnap1(TCommandContext& c) { return savedSnapOf(c, 1); }
TUpdateFlags onSnap2(TCommandContext& c) { return savedSnapOf(c, 2); }
TUpdateFlags onSnap3(TCommandContext& c) { return savedSnapOf(c, 3); }
TUpdateFlags onSnap4(TCommandContext& c) { return savedSnapOf(c, 4); }
TUpdateFlags onSnap5(TCommandContext& c) { return savedSnapOf(c, 5); }
TUpdateFlags onSnap6(TCommandContext& c) { return savedSnapOf(c, 6); }
TUpdateFlags onSnap7(TCommandContext& c) { return savedSnapOf(c, 7); }
TUpdateFlags onSnap8(TCommandContext& c) { return savedSnapOf(c, 8); }
TUpdateFlags onSnap9(TCommandContext& c) { return savedSnapOf(c, 9); }

// ---- Window

TUpdateFlags onWindowColor(TCommandContext& c) { return dockShownOrHidden(c, "DockColor"); }
// The names are identifiers, not shown texts, and may be shorter than the handler's: the
// navigator's dock is "DockNavi".
TUpdateFlags onWindowColorHistory(TCommandContext& c)
{
    return dockShownOrHidden(c, "DockColorHistory");
}
TUpdateFlags onWindowPalette(TCommandContext& c) { return dockShownOrHidden(c, "DockPalette"); }
TUpdateFlags onWindowBrushPreview(TCommandContext& c)
{
    return dockShownOrHidden(c, "DockBrushPreview");
}
TUpdateFlags onWindowBrushControl(TCommandContext& c)
{
    return dockShownOrHidden(c, "DockBrushControl");
}
TUpdateFlags onWindowBrush(TCommandContext& c) { return dockShownOrHidden(c, "DockBrush"); }
TUpdateFlags onWindowNavigator(TCommandContext& c) { return dockShownOrHidden(c, "DockNavi"); }
TUpdateFlags onWindowLayer(TCommandContext& c) { return dockShownOrHidden(c, "DockLayer"); }
TUpdateFlags onWindowReference(TCommandContext& c) { return dockShownOrHidden(c, "DockReference"); }
TUpdateFlags onWindowBrushSize(TCommandContext& c) { return dockShownOrHidden(c, "DockBrushSize"); }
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
    // The brush is chosen only when the layout was really restored from the initialize path. The
    // order matters too: the tool is picked in the restored window, not in the one about to be
    // replaced. On failure the current tool stays.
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
// The context is left unnamed because Qt's own box needs nothing from it.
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
    // The title is looked up at each call, so it follows the texts in force when the dialog opens.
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
    // The window closes only if the switch reports success; a refusal leaves the program running
    // as before.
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
TUpdateFlags onHelpMT(TCommandContext& c) { return helpSwitchOf(c, kHelpMultiThreading); }
TUpdateFlags onHelpBrushDirty(TCommandContext& c) { return helpSwitchOf(c, kHelpBrushDirty); }
TUpdateFlags onHelpFastKVP(TCommandContext& c) { return helpSwitchOf(c, kHelpFastKvp); }
TUpdateFlags onHelpEventThread(TCommandContext& c) { return helpSwitchOf(c, kHelpEventThread); }
// Unlike the switches above, the debug displays return the flags of toggleHelpDebug, so the caller
// can bring the canvas up to date at once.
TUpdateFlags onHelpDebugUpdateRegion(TCommandContext& c)
{
    return toggleHelpDebug(c.host, kHelpDebugUpdateRegion);
}
TUpdateFlags onHelpDebugShowStroke(TCommandContext& c)
{
    return toggleHelpDebug(c.host, kHelpDebugShowStroke);
}
TUpdateFlags onHelpDebugShowFragment(TCommandContext& c)
{
    return toggleHelpDebug(c.host, kHelpDebugShowFragment);
}
TUpdateFlags onHelpDebugLayer(TCommandContext& c)
{
    return toggleHelpDebug(c.host, kHelpDebugLayer);
}
TUpdateFlags onHelpConfig(TCommandContext& c)
{
    // Opens the folder from the host's paths, so it shows the data folder this running program
    // uses.
    showFolderInFileBrowser(c.host.paths().dataFolder);
    return 0;
}
// Worker of the language rows, with 0 for automatic and 1 to 13 for the named languages. For
// example, choosing French passes 9, which is confirmed against the host's present index, stored,
// and followed by closing the window.
TUpdateFlags onHelpLangIndex(TCommandContext& c, int index)
{
    // Both the present and the wanted index are handed over, so the question can compare them. A
    // refusal returns before anything is stored.
    if (!confirmLanguageChange(c.dialogParent, c.host.languageIndex(), index))
        return 0;
    // Stored before the window closes, so that whatever closing sets off already finds the new
    // index.
    c.host.setLanguageIndex(index);
    c.host.frame().close();
    return 0;
}
// The numbers are positions in the list of languages, and they are what gets stored. Inserting a
// language in the middle would shift the meaning of the indices after it, so a new one belongs at
// the end.
TUpdateFlags onHelpLangAuto(TCommandContext& c) { return onHelpLangIndex(c, 0); }
TUpdateFlags onHelpLangEnglish(TCommandContext& c) { return onHelpLangIndex(c, 1); }
TUpdateFlags onHelpLangJapanese(TCommandContext& c) { return onHelpLangIndex(c, 2); }
TUpdateFlags onHelpLangChineseSimp(TCommandContext& c) { return onHelpLangIndex(c, 3); }
TUpdateFlags onHelpLangChineseTrad(TCommandContext& c) { return onHelpLangIndex(c, 4); }
TUpdateFlags onHelpLangKorean(TCommandContext& c) { return onHelpLangIndex(c, 5); }
TUpdateFlags onHelpLangPortugues(TCommandContext& c) { return onHelpLangIndex(c, 6); }
TUpdateFlags onHelpLangSpanish(TCommandContext& c) { return onHelpLangIndex(c, 7); }
TUpdateFlags onHelpLangGerman(TCommandContext& c) { return onHelpLangIndex(c, 8); }
TUpdateFlags onHelpLangFrench(TCommandContext& c) { return onHelpLangIndex(c, 9); }
TUpdateFlags onHelpLangRussian(TCommandContext& c) { return onHelpLangIndex(c, 10); }
TUpdateFlags onHelpLangHindi(TCommandContext& c) { return onHelpLangIndex(c, 11); }
TUpdateFlags onHelpLangBengali(TCommandContext& c) { return onHelpLangIndex(c, 12); }
TUpdateFlags onHelpLangPolish(TCommandContext& c) { return onHelpLangIndex(c, 13); }

// ---- Layer

TUpdateFlags onLayerMaterialAddKoma(TCommandContext& c)
{
    // Starts at 0 and gathers flags through the callback: reports of 1 and 4 would return 5, and
    // no report returns 0.
    TUpdateFlags flags = 0;
    // The callback holds a reference to the local flags, so it may be used only while this call is
    // running.
    addPanelMaterialFromWindow(c.host.frame(), [&flags](uint32_t f) { flags |= f; });
    return flags;
}

} // namespace vemo
