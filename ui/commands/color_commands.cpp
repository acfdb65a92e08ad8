#include "ui/commands/color_commands.h"

#include "brush/paint_state.h"
#include "history/update_flags.h"
#include "ui/actions/action_registry.h"
#include "ui/app/app_state.h"
#include "ui/app/settings_io.h"
#include "ui/canvas/save_file_dialog.h"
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

constexpr int kTextImportPalette = 180;
constexpr int kTextExportPalette = 181;
constexpr int kTextImportAco = 183;
constexpr int kTextExportAco = 184;
constexpr int kTextAcoImportFailed = 300;
constexpr int kTextAcoExportFailed = 301;

CPaintState& paintState() { return *AppState::instance()->paintState(); }

TPaletteFileDialogHook& colorCommandsFileDialogHook()
{
    static TPaletteFileDialogHook hook;
    return hook;
}

WidgetPalette* palettePanel(CommandHost& window)
{
    return window.commandDocks() ? window.commandDocks()->palettePanel() : nullptr;
}

// The panel when a palette command may run now.
WidgetPalette* paletteForCommand(CommandHost& window)
{
    return window.isMenuForbidden() ? nullptr : palettePanel(window);
}

// The desktop folder is where both dialogs start.
QString askPaletteFile(CommandHost& window, bool save, int captionId, int filterId)
{
    const QString caption = generalTexts(captionId);
    if (colorCommandsFileDialogHook())
        return colorCommandsFileDialogHook()(save, caption);
    const QString filter = generalTexts(filterId);
    if (save)
        return runSaveFileDialog(&window.frame(), caption, desktopFolder(), filter.split(QStringLiteral(";;")));
    return QFileDialog::getOpenFileName(&window.frame(), caption, desktopFolder(), filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

// The file chosen, read into the palette shown or written from it; a failure
// with a message id is reported over the window.
void runPaletteFile(CommandHost& window, bool save, int captionId, int filterId,
                    bool (WidgetPalette::*run)(const QString&), int failedText)
{
    WidgetPalette* palette = paletteForCommand(window);
    if (!palette)
        return;
    const QString path = askPaletteFile(window, save, captionId, filterId);
    if (path.isEmpty())
        return;
    if (!(palette->*run)(path) && failedText >= 0)
        execMessageBox(&window.frame(), QMessageBox::Warning, paletteTexts(failedText));
}

// Both swatch lists take one cell size.
void setLargeCells(CommandDocks& docks, bool large)
{
    SwatchListWidget* palette = docks.palettePanel() ? docks.palettePanel()->list() : nullptr;
    SwatchListWidget* history = docks.historyPanel() ? docks.historyPanel()->list() : nullptr;
    for (SwatchListWidget* list : {palette, history})
        if (list) {
            list->grid().setLarge(large);
            list->relayout();
        }
}

void colorCommandsSetChecked(ActionRegistry& registry, const char* id, bool on)
{
    if (QAction* a = registry.action(QLatin1String(id)))
        a->setChecked(on);
}

void colorCommandsSetEnabled(ActionRegistry& registry, const char* id, bool on)
{
    if (QAction* a = registry.action(QLatin1String(id)))
        a->setEnabled(on);
}

} // namespace

TPaletteFileDialogHook setPaletteFileDialogHook(TPaletteFileDialogHook hook)
{
    return std::exchange(colorCommandsFileDialogHook(), std::move(hook));
}

bool swapPaintColors(CPaintState& paint)
{
    if (paint.foreTransparent)
        return false;
    paint.swapColors();
    return true;
}

TUpdateFlags onColorTrans(bool on)
{
    paintState().foreTransparent = on;
    return update_flag::COLOR;
}

TUpdateFlags onColorSwap()
{
    return swapPaintColors(paintState()) ? update_flag::COLOR : 0;
}

TUpdateFlags onColorInitialize()
{
    paintState().resetColors();
    return update_flag::COLOR;
}

void colorPickerModeCommand(CommandHost& window, int mode)
{
    if (window.isMenuForbidden() || !window.commandDocks())
        return;
    if (WidgetColor* color = window.commandDocks()->colorPanel())
        color->picker()->setMode(mode);
}

void onColorClearPalette(CommandHost& window)
{
    if (WidgetPalette* palette = paletteForCommand(window))
        palette->clearPalette();
}

void onColorImportPalette(CommandHost& window)
{
    runPaletteFile(window, false, kTextImportPalette, kGeneralTextPaletteFilter, &WidgetPalette::importPaletteFile,
                   -1);
}

void onColorExportPalette(CommandHost& window)
{
    runPaletteFile(window, true, kTextExportPalette, kGeneralTextPaletteFilter, &WidgetPalette::exportPaletteFile,
                   -1);
}

void onColorImportACO(CommandHost& window)
{
    runPaletteFile(window, false, kTextImportAco, kGeneralTextAcoPaletteFilter, &WidgetPalette::importAcoPalette,
                   kTextAcoImportFailed);
}

void onColorExportACO(CommandHost& window)
{
    runPaletteFile(window, true, kTextExportAco, kGeneralTextAcoPaletteFilter, &WidgetPalette::exportAcoPalette,
                   kTextAcoExportFailed);
}

void onColorLargePalette(CommandHost& window)
{
    if (WidgetPalette* palette = paletteForCommand(window))
        setLargeCells(*window.commandDocks(), !palette->list()->grid().isLarge());
}

void onColorLockPalette(CommandHost& window)
{
    if (WidgetPalette* palette = paletteForCommand(window))
        palette->list()->grid().setLocked(!palette->list()->grid().isLocked());
}

void onColorGradEdit(CommandHost& window)
{
    if (window.isMenuForbidden() || !window.commandDocks())
        return;
    window.commandDocks()->showGradientEditor();
    chooseTool(window.frame(), *window.actionRegistry(), kToolGradient);
    // The editor edits the custom gradient: the bar's fill follows.
    if (auto* bar = window.frame().findChild<QToolBar*>(QStringLiteral("GradBar"))) {
        selectCustomGradientFill(*bar);
        updateGradPreview(*bar, *AppState::instance()->paintState());
    }
}

void applyColorSettings(CommandHost& window, const QSettings& config)
{
    const TStoredSettings& stored = AppState::instance()->storedSettings();
    if (QAction* restore = window.actionRegistry()->action(QStringLiteral("action_ColorRestore")))
        restore->setChecked(stored.colorRestore);
    CommandDocks* docks = window.commandDocks();
    if (!docks)
        return;
    if (WidgetColor* color = docks->colorPanel())
        color->picker()->setMode(stored.colorPickerMode);
    if (WidgetNavi* navi = docks->naviPanel())
        navi->setShowRotation(stored.showNaviRotation);
    if (WidgetPalette* palette = docks->palettePanel()) {
        palette->list()->grid().setLocked(stored.lockPalette);
        palette->selectPalette(stored.paletteIndex);
        if (config.contains(QStringLiteral("color/largePalette")))
            setLargeCells(*docks, stored.largePalette);
    }
}

void keepColorSettings(CommandHost& window)
{
    TStoredSettings& stored = AppState::instance()->storedSettings();
    if (QAction* restore = window.actionRegistry()->action(QStringLiteral("action_ColorRestore")))
        stored.colorRestore = restore->isChecked();
    CommandDocks* docks = window.commandDocks();
    if (!docks)
        return;
    if (WidgetColor* color = docks->colorPanel())
        stored.colorPickerMode = color->picker()->picker().mode();
    if (WidgetPalette* palette = docks->palettePanel()) {
        stored.lockPalette = palette->list()->grid().isLocked();
        stored.largePalette = palette->list()->grid().isLarge();
        stored.paletteIndex = palette->list()->current();
    }
}

void refreshColorMenu(CommandHost& window, ActionRegistry& registry)
{
    registry.refresh(programRuleContext());
    const bool transparent = paintState().foreTransparent;
    colorCommandsSetChecked(registry, "action_ColorTrans", transparent);
    colorCommandsSetEnabled(registry, "action_ColorSwap", !transparent);
    CommandDocks* docks = window.commandDocks();
    if (!docks)
        return;
    if (WidgetColor* color = docks->colorPanel()) {
        const int mode = color->picker()->picker().mode();
        colorCommandsSetChecked(registry, "action_ColorBar", mode == 0);
        colorCommandsSetChecked(registry, "action_ColorWheel", mode == 1);
    }
    if (WidgetPalette* palette = docks->palettePanel()) {
        const bool colors = palette->hasColors();
        for (const char* id : {"action_ColorClearPalette", "action_ColorExportPalette", "action_ColorExportACO"})
            colorCommandsSetEnabled(registry, id, colors);
        colorCommandsSetChecked(registry, "action_ColorLargePalette", palette->list()->grid().isLarge());
        colorCommandsSetChecked(registry, "action_ColorLockPalette", palette->list()->grid().isLocked());
    }
    colorCommandsSetEnabled(registry, "action_ColorGradEdit", !docks->isGradientEditorVisible());
}

} // namespace vemo
