/*
 * Carries out the Color menu's commands on the shared paint state, the colour panels, the palette
 * and the gradient editor, and answers the rules that tick or enable its rows. A handler first
 * asks whether the canvas refuses commands and whether the panel it needs exists, then makes its
 * change and returns the refresh flags. Changes of the paint colours return COLOR and bring the
 * open panels up to date, while palette, picker and gradient editor commands return 0. The
 * palette's file commands share one path: runPaletteFile asks for a path, calls the palette's own
 * reader or writer, and may report a failure. Picker form, lock, cell size and chosen palette pass
 * between the panels and the stored settings through applyColorSettings and keepColorSettings.
 */
#include "ui/commands/color_commands.h"

#include "brush/paint_state.h"
#include "history/update_flags.h"
#include "ui/actions/action_registry.h"
#include "ui/app/app_state.h"
#include "ui/app/settings_io.h"
#include "ui/canvas/save_file_dialog.h"
#include "ui/commands/command_context.h"
#include "ui/commands/program_context.h"
#include "ui/commands/tool_commands.h"
#include "ui/app/data_paths.h"
#include "ui/commands/command_host.h"
#include "ui/panels/color/widget_color.h"
#include "ui/panels/history/widget_color_history.h"
#include "ui/panels/navigator/widget_navi.h"
#include "ui/panels/palette/widget_palette.h"
#include "ui/panels/tool_options/gradient_option_bar.h"
#include "ui/texts/general_texts.h"
#include "ui/texts/message_box.h"
#include "ui/texts/palette_texts.h"
#include "ui/widgets/color_picker_widget.h"
#include "ui/widgets/dialog_glue.h"

#include <QtWidgets/QMainWindow>
#include <QtCore/QSettings>
#include <QtWidgets/QAction>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QToolBar>

#include <utility>

namespace vemo {

namespace {

// The four caption ids are looked up with generalTexts(). kTextExportPalette has a second use:
// askPaletteFile compares against it to decide whether the last save folder is proposed, so it
// must stay distinct from the other captions.
constexpr int kTextImportPalette = 180;
constexpr int kTextExportPalette = 181;
constexpr int kTextImportAco = 183;
constexpr int kTextExportAco = 184;
// These two are looked up with paletteTexts(), not with generalTexts() like the captions above;
// the two sets of ids must not be mixed.
constexpr int kTextAcoImportFailed = 300;
constexpr int kTextAcoExportFailed = 301;
const QString kPaletteSaveFolderKey = QStringLiteral("main/saveFolder");

// The hook lives inside the function, so it is built on first use and does not depend on the order
// in which static objects are constructed. The reference lets setPaletteFileDialogHook replace it
// in place.
TPaletteFileDialogHook& colorCommandsFileDialogHook()
{
    static TPaletteFileDialogHook hook;
    return hook;
}

// The panel when a palette command may run now.
WidgetPalette* paletteForCommand(TCommandContext& context)
{
    // Null has three causes: the canvas refuses commands, the docks are not built yet, or the
    // palette panel is not built. A caller that gets a panel may therefore dereference
    // context.docks() without a further test.
    CommandDocks* docks = context.docks();
    return context.host.isMenuForbidden() || !docks ? nullptr : docks->palettePanel();
}

// The dialogs start on the desktop; a palette export proposes the folder
// documents were last saved to, where the user keeps their work.
QString askPaletteFile(TCommandContext& context, bool save, int captionId, int filterId)
{
    // The desktop stays the answer when there are no settings or when existingFolder gives back
    // nothing for the saved path.
    QString folder = desktopFolder();
    if (captionId == kTextExportPalette)
        if (QSettings* config = context.host.settings()) {
            // The saved path goes through existingFolder first, and an empty result must not
            // replace the desktop.
            const QString saved = existingFolder(config->value(kPaletteSaveFolderKey).toString());
            if (!saved.isEmpty())
                folder = saved;
        }
    // Caption and folder are settled before the hook is asked, so a test receives the same values
    // the real dialog would have shown. The file filter is not handed to it.
    const QString caption = generalTexts(captionId);
    if (colorCommandsFileDialogHook())
        return colorCommandsFileDialogHook()(save, caption, folder);
    // Qt separates the entries of a filter text with ";;". The open dialog takes the text whole,
    // while runSaveFileDialog takes a list: "A (*.a);;B (*.b)" becomes two entries.
    const QString filter = generalTexts(filterId);
    if (save)
        return runSaveFileDialog(context.dialogParent, caption, folder, filter.split(QStringLiteral(";;")));
    // DontUseNativeDialog makes Qt show its own file dialog instead of the platform's. A cancelled
    // dialog gives a null string, which runPaletteFile recognises by isEmpty().
    return QFileDialog::getOpenFileName(context.dialogParent, caption, folder, filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

// The file chosen, read into the palette shown or written from it; a failure
// with a message id is reported over the window.
TUpdateFlags runPaletteFile(TCommandContext& context, bool save, int captionId, int filterId,
                            bool (WidgetPalette::*run)(const QString&), int failedText)
{
    // The panel is looked up before the dialog opens, so a refused command never asks the user for
    // a file it would not use.
    WidgetPalette* palette = paletteForCommand(context);
    if (!palette)
        return 0;
    // The same caption id that titles the dialog also decides its start folder, so the caller's id
    // is passed on unchanged.
    const QString path = askPaletteFile(context, save, captionId, filterId);
    if (path.isEmpty())
        return 0;
    // run is a pointer to a member of WidgetPalette, which lets the four file commands share this
    // function. A negative failedText, such as the -1 of the palette group commands, means that a
    // false result is not reported here; the ACO commands pass 300 or 301 and get a warning box.
    if (!(palette->*run)(path) && failedText >= 0)
        execMessageBox(context.dialogParent, QMessageBox::Warning, paletteTexts(failedText));
    // The result is 0 after success as well as failure: the paint colours did not change, and with
    // 0 the command runner makes no mangaUpdate call.
    return 0;
}

// mode is the row's parameter; the "Color Wheel" row passes 1. The picker's current mode is
// compared with the same number in colourPickerFormTicked, so the numbering must stay the same in
// both places.
TUpdateFlags colourPickerMode(TCommandContext& context, int mode)
{
    CommandDocks* docks = context.docks();
    if (context.host.isMenuForbidden() || !docks)
        return 0;
    if (WidgetColor* color = docks->colorPanel())
        color->picker()->setMode(mode);
    return 0;
}

// Both swatch lists take one cell size.
void setLargeCells(CommandDocks& docks, bool large)
{
    // Either panel may be missing; its list is then null and the loop passes over it, so the other
    // list still takes the new size.
    SwatchListWidget* palette = docks.palettePanel() ? docks.palettePanel()->list() : nullptr;
    SwatchListWidget* history = docks.historyPanel() ? docks.historyPanel()->list() : nullptr;
    for (SwatchListWidget* list : {palette, history})
        if (list) {
            // The size is set before relayout(), so that the list is laid out with the new cells
            // rather than the old ones.
            list->grid().setLarge(large);
            list->relayout();
        }
}

// After the menu changed the colours: the colour dock's picker and fields,
// the palette's marked swatch, an open gradient editor and the gradient
// bar's preview all show them (the refresh word only repaints the swatches).
void syncColorPanels(TCommandContext& context)
{
    // The panels are synced from the paint state, so callers must change the colours before
    // calling this. Docks and panels that are not built are passed over.
    if (CommandDocks* docks = context.docks()) {
        if (WidgetColor* color = docks->colorPanel())
            color->syncColor();
        if (WidgetPalette* palette = docks->palettePanel())
            palette->syncPalette();
        // The visibility test keeps a mere colour change from opening the gradient editor; only an
        // editor already on screen is shown again.
        if (docks->isGradientEditorVisible())
            docks->showGradientEditor();
    }
    // The option bar is reached through the host and not through the docks, so its preview is
    // updated even when there are no docks.
    if (QToolBar* bar = context.host.optionBar("GradBar"))
        updateGradPreview(*bar, *context.app.paintState());
}

} // namespace

// Returns the hook that was installed before, so a test can keep it and hand it back at the end.
// An empty hook makes askPaletteFile use the real dialogs again.
TPaletteFileDialogHook setPaletteFileDialogHook(TPaletteFileDialogHook hook)
{
    return std::exchange(colorCommandsFileDialogHook(), std::move(hook));
}

bool swapPaintColors(CPaintState& paint)
{
    // The test stands here as well as in colourSwapAllowed, so the rule also holds when the swap
    // is reached by a path that does not ask the row's rule.
    if (paint.foreTransparent)
        return false;
    paint.swapColors();
    return true;
}

// context.checked is the state the press has just given the action, so it is stored as it is, not
// toggled.
TUpdateFlags onColorTrans(TCommandContext& context)
{
    CPaintState& paint = *context.app.paintState();
    if (context.host.isMenuForbidden()) {
        // The press already moved the check mark: it goes back to the
        // colour that stays, so the next press asks for the change again.
        context.host.actionRegistry()->refreshGroup(kGroupColor, programRuleContext());
        return 0;
    }
    // Written only after the busy test, so a refused press leaves the paint state untouched and
    // the check mark can be restored from it.
    paint.foreTransparent = context.checked;
    // Only the transparent flag changed, not the two colours, so the colour dock alone is synced
    // here instead of running syncColorPanels.
    if (CommandDocks* docks = context.docks())
        if (WidgetColor* color = docks->colorPanel())
            color->syncColor();
    return update_flag::COLOR;
}

TUpdateFlags onColorSwap(TCommandContext& context)
{
    // The swap itself happens inside this condition. Because || stops at the first true operand, a
    // busy canvas keeps swapPaintColors from being called at all, and a transparent foreground
    // makes it return false without a change. Both cases end with 0 and no refresh.
    if (context.host.isMenuForbidden() || !swapPaintColors(*context.app.paintState()))
        return 0;
    syncColorPanels(context);
    return update_flag::COLOR;
}

TUpdateFlags onColorInitialize(TCommandContext& context)
{
    if (context.host.isMenuForbidden())
        return 0;
    // The reset must come before syncColorPanels, since the panels take what they show from the
    // paint state.
    context.app.paintState()->resetColors();
    syncColorPanels(context);
    return update_flag::COLOR;
}

// The tick is kept in the stored settings, where colourRestoreTicked reads it back for the row. No
// paint colour changes, so no refresh flag is returned.
TUpdateFlags onColorRestore(TCommandContext& context)
{
    context.app.storedSettings().colorRestore = context.checked;
    return 0;
}

TUpdateFlags onColorSelectedPalette(TCommandContext& context)
{
    (void)context.host.isMenuForbidden();
    return 0;
}

// The bar and wheel rows share this handler and differ only in their parameter, which becomes the
// picker's mode.
TUpdateFlags onColourPickerRow(TCommandContext& context) { return colourPickerMode(context, context.parameter); }

TUpdateFlags onColorClearPalette(TCommandContext& context)
{
    if (WidgetPalette* palette = paletteForCommand(context))
        palette->clearPalette();
    return 0;
}

// The -1 stands for "no message id", so runPaletteFile shows no box of its own when the import
// returns false.
TUpdateFlags onColorImportPalette(TCommandContext& context)
{
    return runPaletteFile(context, false, kTextImportPalette, kGeneralTextPaletteFilter,
                          &WidgetPalette::importPaletteFile, -1);
}

TUpdateFlags onColorExportPalette(TCommandContext& context)
{
    return runPaletteFile(context, true, kTextExportPalette, kGeneralTextPaletteFilter,
                          &WidgetPalette::exportPaletteFile, -1);
}

TUpdateFlags onColorImportACO(TCommandContext& context)
{
    return runPaletteFile(context, false, kTextImportAco, kGeneralTextAcoPaletteFilter,
                          &WidgetPalette::importAcoPalette, kTextAcoImportFailed);
}

// The write goes through the same path as the palette group export, but with its own caption id;
// the dialog therefore starts on the desktop and not in the last save folder.
TUpdateFlags onColorExportACO(TCommandContext& context)
{
    return runPaletteFile(context, true, kTextExportAco, kGeneralTextAcoPaletteFilter,
                          &WidgetPalette::exportAcoPalette, kTextAcoExportFailed);
}

// The new size is the opposite of what the palette's cells are now, not the action's checked
// state. The colour history follows the palette: if the palette is small and the history large,
// one press makes both large.
TUpdateFlags onColorLargePalette(TCommandContext& context)
{
    if (WidgetPalette* palette = paletteForCommand(context))
        setLargeCells(*context.docks(), !palette->list()->grid().isLarge());
    return 0;
}

TUpdateFlags onColorLockPalette(TCommandContext& context)
{
    // The lock is toggled from the grid's own state, the same one paletteLocked reads for the
    // tick, so the mark cannot drift from what the palette does.
    if (WidgetPalette* palette = paletteForCommand(context))
        palette->list()->grid().setLocked(!palette->list()->grid().isLocked());
    return 0;
}

// Opens the editor first, then switches to the gradient tool, and last brings the gradient bar in
// line. A busy canvas or missing docks stop it before any of these steps, so the tool never
// changes without the editor being shown.
TUpdateFlags onColorGradEdit(TCommandContext& context)
{
    CommandDocks* docks = context.docks();
    if (context.host.isMenuForbidden() || !docks)
        return 0;
    docks->showGradientEditor();
    chooseTool(context.host.frame(), *context.host.actionRegistry(), kToolGradient);
    // The editor edits the custom gradient: the bar's fill follows.
    if (QToolBar* bar = context.host.optionBar("GradBar")) {
        // The custom fill is selected before the preview is updated, so that the preview is drawn
        // for the custom gradient and not for the fill chosen before.
        selectCustomGradientFill(*bar);
        updateGradPreview(*bar, *context.app.paintState());
    }
    return 0;
}

// The values come from the application's stored settings, which must have been filled beforehand;
// config is only asked whether it holds the cell size key. Panels that are not built are passed
// over, and without docks nothing is applied.
void applyColorSettings(CommandHost& window, const QSettings& config)
{
    const TStoredSettings& stored = window.appState().storedSettings();
    CommandDocks* docks = window.commandDocks();
    if (!docks)
        return;
    if (WidgetColor* color = docks->colorPanel())
        color->picker()->setMode(stored.colorPickerMode);
    if (WidgetNavi* navi = docks->naviPanel())
        navi->setShowRotation(stored.showNaviRotation);
    if (WidgetPalette* palette = docks->palettePanel()) {
        // Lock and palette are applied without a condition, unlike the cell size below. A stored
        // value therefore reaches the panel even when the settings file does not hold its key.
        palette->list()->grid().setLocked(stored.lockPalette);
        palette->selectPalette(stored.paletteIndex);
        if (config.contains(QStringLiteral("color/largePalette")))
            setLargeCells(*docks, stored.largePalette);
    }
}

// The counterpart of applyColorSettings. It must run while the panels still exist: a panel that is
// missing leaves its stored values as they were, so an earlier choice is not overwritten by a
// default.
void keepColorSettings(CommandHost& window)
{
    TStoredSettings& stored = window.appState().storedSettings();
    CommandDocks* docks = window.commandDocks();
    if (!docks)
        return;
    if (WidgetColor* color = docks->colorPanel())
        stored.colorPickerMode = color->picker()->picker().mode();
    if (WidgetPalette* palette = docks->palettePanel()) {
        stored.lockPalette = palette->list()->grid().isLocked();
        // Reading the palette's size alone is enough, because setLargeCells gives the colour
        // history the same one.
        stored.largePalette = palette->list()->grid().isLarge();
        stored.paletteIndex = palette->list()->current();
    }
}

// Without an application state the rule answers false, so the row is shown without a tick.
bool colourTransparentTicked(const TActionRow&, const TRuleContext& context)
{
    AppState* app = ruleApp(context);
    return app && app->paintState()->foreTransparent;
}

bool colourRestoreTicked(const TActionRow&, const TRuleContext& context)
{
    return context.host && context.host->appState().storedSettings().colorRestore;
}

// The opposite test to colourTransparentTicked, yet both answer false when there is no application
// state: Swap is then not offered and Transparent is not ticked.
bool colourSwapAllowed(const TActionRow&, const TRuleContext& context)
{
    AppState* app = ruleApp(context);
    return app && !app->paintState()->foreTransparent;
}

// Each form row compares the picker's mode with its own parameter, so at most one of two rows with
// different parameters is ticked. With mode 1 the "Color Wheel" row is ticked and the "Color Bar"
// row is not.
bool colourPickerFormTicked(const TActionRow& row, const TRuleContext& context)
{
    CommandDocks* docks = ruleDocks(context);
    WidgetColor* color = docks ? docks->colorPanel() : nullptr;
    return color && color->picker()->picker().mode() == row.parameter;
}

namespace {

// Unlike paletteForCommand this does not ask whether the canvas is busy: a rule describes what the
// panel shows, and that holds during a stroke too.
WidgetPalette* rulePalette(const TRuleContext& context)
{
    CommandDocks* docks = ruleDocks(context);
    return docks ? docks->palettePanel() : nullptr;
}

} // namespace

// Without a palette panel the answer is true, so the exports and the clear stay enabled. Choosing
// one then does nothing, because paletteForCommand returns null and the handler ends with 0.
bool paletteHoldsColours(const TActionRow&, const TRuleContext& context)
{
    WidgetPalette* palette = rulePalette(context);
    return !palette || palette->hasColors();
}

// False without a panel, in contrast to paletteHoldsColours: a tick needs a palette that really
// has large cells, whereas an enabled row does not.
bool paletteCellsLarge(const TActionRow&, const TRuleContext& context)
{
    WidgetPalette* palette = rulePalette(context);
    return palette && palette->list()->grid().isLarge();
}

bool paletteLocked(const TActionRow&, const TRuleContext& context)
{
    WidgetPalette* palette = rulePalette(context);
    return palette && palette->list()->grid().isLocked();
}

// True as well when there are no docks; onColorGradEdit tests for them itself and returns 0 in
// that case.
bool gradientEditorClosed(const TActionRow&, const TRuleContext& context)
{
    CommandDocks* docks = ruleDocks(context);
    return !docks || !docks->isGradientEditorVisible();
}

} // namespace vemo
