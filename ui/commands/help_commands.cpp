/*
 * Carries out the Help menu: the switches, the restoring of default brushes and gradients, the
 * official website, the language, the configuration marker and the debug tools. One pair of
 * functions reads and inverts the switches, and both the menu ticks and the rows go through it, so
 * the two agree on what counts as on. The restore rows ask first, then rebuild the lists that the
 * docks own. A change of language or configuration is stored first and then closes the main
 * window. The rows act through the context's host, docks and application state.
 */
#include "ui/commands/help_commands.h"

#include "_manga/canvas_settings.h"
#include "canvas/canvas_core.h"
#include "core/parallel_for.h"
#include "core/ui_utils.h"
#include "core/wait_cursor.h"
#include "history/update_flags.h"
#include "ui/actions/action_registry.h"
#include "ui/app/app_state.h"
#include "ui/app/settings_io.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/panels/brushes/brush_list_commands.h"
#include "ui/commands/program_context.h"
#include "ui/dialogs/debug/dialog_debug2.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/app/data_paths.h"
#include "ui/commands/command_context.h"
#include "ui/commands/command_host.h"
#include "ui/commands/file_commands.h"
#include "ui/dialogs/about/dialog_about.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_list.h"
#include "ui/panels/gradients/builtin_gradients.h"
#include "ui/texts/about_texts.h"
#include "ui/texts/dialog_texts.h"
#include "ui/texts/general_texts.h"
#include "ui/texts/message_box.h"
#include "web/dialog_staff.h"

#include <QtWidgets/QMainWindow>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>

#include <algorithm>

namespace vemo {

namespace {

const QString kOfficialUrlKey = QStringLiteral("help/officialUrl");
// Opened when the settings hold no usable web address.
const QString kPlaceholderUrl = QStringLiteral("https://marrowlark.invalid/");
// These numbers are places in the general text table and have to follow it if its order changes.
constexpr int kGeneralTextLanguageRestart = 66;
constexpr int kGeneralTextUseFreeConfig = 310;
constexpr int kGeneralTextUseStandardConfig = 311;
// Only the file's existence counts; its content is never read here. The name is appended straight
// to the data folder, so that path has to end with a separator.
const QString kStandardConfigMarker = QStringLiteral("_UseFreeEditionConfig.dat");
const QString kFastKvpKey = QStringLiteral("tool/saveKvpFast");

// Anything but OK counts as a refusal.
bool confirmRestore(QWidget* parent, int textId)
{
    return execMessageBox(parent, QMessageBox::Question, dialogTexts(textId),
                          QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

// Takes any nonzero value as on: 5 becomes 0, and the next flip gives 1.
void flip(uint8_t& flag) { flag = flag ? 0 : 1; }

// The one place that says whether a switch is on. A new switch needs a case here and in
// toggleHelpSwitch.
bool switchOn(THelpSwitch which, AppState& app)
{
    switch (which) {
    case kHelpMultiThreading:
        return isMultiThreadEnabled();
    case kHelpBrushDirty:
        return brushDirtyDebug();
    case kHelpFastKvp:
        return app.storedSettings().saveKvpFast;
    case kHelpEventThread:
        return app.canvasSettings()->threadedInput != 0;
    case kHelpDebugUpdateRegion:
        return app.canvasSettings()->redrawHighlight != 0;
    case kHelpDebugShowStroke:
        return app.canvasSettings()->showStrokeSamples != 0;
    case kHelpDebugShowFragment:
        return app.canvasSettings()->showDabMarks != 0;
    case kHelpDebugLayer:
        return layerDebug();
    }
    // Reached when a row's parameter, cast to the enum, matches no case: it reads as off, and
    // toggling it changes nothing.
    return false;
}

// Inverts the switch; the fast kvp writer's choice also goes to the open
// Config.ini at once, where the canvas windows read it when they save.
void toggleHelpSwitch(THelpSwitch which, AppState& app, QSettings* config)
{
    // Read before anything is written. For the byte flags, flip arrives at the same value: a
    // stored 3 reads as on, so the new state is off and the flag becomes 0.
    const bool on = !switchOn(which, app);
    switch (which) {
    case kHelpMultiThreading:
        setMultiThreadEnabled(on);
        break;
    case kHelpBrushDirty:
        setBrushDirtyDebug(on);
        break;
    case kHelpFastKvp:
        app.storedSettings().saveKvpFast = on;
        // Without an open Config.ini the choice is kept in the stored settings in memory only.
        if (config)
            config->setValue(kFastKvpKey, on);
        break;
    case kHelpEventThread:
        app.canvasSettings()->threadedInput = on ? 1 : 0;
        break;
    case kHelpDebugUpdateRegion:
        flip(app.canvasSettings()->redrawHighlight);
        break;
    case kHelpDebugShowStroke:
        flip(app.canvasSettings()->showStrokeSamples);
        break;
    case kHelpDebugShowFragment:
        flip(app.canvasSettings()->showDabMarks);
        break;
    case kHelpDebugLayer:
        setLayerDebug(on);
        break;
    }
}

} // namespace

bool helpSwitchOn(THelpSwitch which) { return switchOn(which, *AppState::instance()); }

bool helpSwitchTicked(const TActionRow& row, const TRuleContext& context)
{
    // With no application state to ask, the row shows no tick.
    AppState* app = ruleApp(context);
    return app && switchOn(THelpSwitch(row.parameter), *app);
}

namespace {

TUpdateFlags helpSwitch(TCommandContext& context, THelpSwitch which)
{
    toggleHelpSwitch(which, context.app, context.host.settings());
    return 0;
}

// Passes no settings file, so nothing toggled through here is written to Config.ini at this point.
// Only the stroke and fragment marks lay the current canvas out again, and only the layer switch
// asks for a refresh through its flag.
TUpdateFlags helpDebug(TCommandContext& context, THelpSwitch which)
{
    toggleHelpSwitch(which, context.app, nullptr);
    WidgetCanvas* canvas = context.host.currentCanvas();
    if ((which == kHelpDebugShowStroke || which == kHelpDebugShowFragment) && canvas)
        canvas->relayout();
    return which == kHelpDebugLayer ? update_flag::LAYER : 0;
}

} // namespace

TUpdateFlags onHelpSwitchRow(TCommandContext& context) { return helpSwitch(context, THelpSwitch(context.parameter)); }
TUpdateFlags onHelpDebugRow(TCommandContext& context) { return helpDebug(context, THelpSwitch(context.parameter)); }

TUpdateFlags onHelpRestoreBrushML(TCommandContext& context)
{
    CommandDocks* docks = context.docks();
    // Null when the docks or their brush panel are missing; the row then ends without asking the
    // question.
    WidgetBrushList* panel = docks && docks->brushPanel() ? docks->brushPanel()->brushList() : nullptr;
    if (!panel || !confirmRestore(context.dialogParent, kDialogTextInitBrushes))
        return 0;
    const TCursorHandle cursor = beginWaitCursor();
    // The panel shows one of the two lists; a hidden one over the other
    // list's data takes the same rebuild.
    const bool erasersShown = panel->mode() == WidgetBrushList::kEraserMode;
    // A temporary list widget over the list that is not on show; it is gone when the function
    // returns, while the brushes it rebuilt stay in the docks.
    WidgetBrushList other(erasersShown ? &docks->brushes() : &docks->erasers(), context.app.paintState());
    // The brush list goes first and the eraser list second. With erasers shown, the temporary one
    // holds the brushes and takes the first place; otherwise the panel does.
    const bool restored =
        restoreDefaultBrushes(erasersShown ? other : *panel, erasersShown ? *panel : other) != 0;
    // The tool in use draws with the shown list's first entry.
    if (restored)
        (void)panel->selectCurrent();
    // The lists are written only after a successful restore. A failed write is just logged, and
    // the restored lists stay in use for this run.
    if (restored && !docks->saveBrushLists())
        qWarning("Marrowlark: the restored brush lists could not be written");
    // Each path after the wait cursor was set comes through here; an early return added above
    // would leave it showing.
    restoreCursor(cursor);
    return 0;
}

TUpdateFlags onHelpRestoreGrads(TCommandContext& context)
{
    CommandDocks* docks = context.docks();
    if (!docks || !confirmRestore(context.dialogParent, kDialogTextInitGradients))
        return 0;
    const TCursorHandle cursor = beginWaitCursor();
    std::vector<CGradient>& list = docks->gradients();
    // Emptied first because the built-in set is appended. The docks' own vector is refilled in
    // place, so pointers to its former gradients no longer hold.
    list.clear();
    appendBuiltinGradientSet(list);
    // Once the editor was made (shown now or before), the new set starts
    // from its first gradient; otherwise the index stays where the new set
    // still has it, else it is the first.
    int& current = docks->currentGradient();
    // With 12 gradients in the new set and no editor made, an index of 5 stays and an index of 20
    // becomes 0.
    if (docks->hasGradientEditor() || current < 0 || current >= int(list.size()))
        current = 0;
    // Only an editor already on screen is shown again; a hidden one stays hidden.
    if (docks->isGradientEditorVisible())
        docks->showGradientEditor();
    restoreCursor(cursor);
    return 0;
}

// Without settings the stored text is empty, which makes no valid URL, so the fallback is
// returned.
QUrl officialWebsiteUrl(const QSettings* settings)
{
    // A hand-edited value may be anything; only a web address goes to the
    // browser, never a local program or file.
    const QUrl stored(settings ? settings->value(kOfficialUrlKey).toString() : QString(), QUrl::StrictMode);
    const QString scheme = stored.scheme().toLower();
    // All the conditions are needed: a file URL fails on its scheme, and an https value without a
    // host fails although its scheme fits.
    if (stored.isValid() && !stored.host().isEmpty() &&
        (scheme == QLatin1String("https") || scheme == QLatin1String("http")))
        return stored;
    return QUrl(kPlaceholderUrl);
}

TUpdateFlags onHelpOfficial(TCommandContext& context)
{
    const TCursorHandle cursor = beginWaitCursor();
    (void)QDesktopServices::openUrl(officialWebsiteUrl(context.host.settings()));
    restoreCursor(cursor);
    return 0;
}

TUpdateFlags onHelpAbout(TCommandContext& context)
{
    runAboutBox(context.dialogParent);
    return 0;
}

TUpdateFlags onHelpAboutQt(TCommandContext&)
{
    QApplication::aboutQt();
    return 0;
}

TUpdateFlags onHelpStaff(TCommandContext& context)
{
    runStaffDialog(context.dialogParent, context.host.settings(), staffPageTexts(kStaffTextTitle));
    return 0;
}

// The box only informs and offers no way back: every choice other than the current language
// returns true, and choosing the current one shows nothing.
bool confirmLanguageChange(QWidget* parent, int current, int chosen)
{
    if (chosen == current)
        return false;
    execMessageBox(parent, QMessageBox::Information, generalTexts(kGeneralTextLanguageRestart));
    return true;
}

TUpdateFlags onHelpLangIndex(TCommandContext& context, int index)
{
    if (!confirmLanguageChange(context.dialogParent, context.host.languageIndex(), index))
        return 0;
    // Set before the window closes, so the host already holds the new language while it shuts
    // down.
    context.host.setLanguageIndex(index);
    context.host.frame().close();
    return 0;
}

TUpdateFlags onHelpLanguageRow(TCommandContext& context) { return onHelpLangIndex(context, context.parameter); }

bool hasStandardConfigMarker(const DataPaths& paths)
{
    return QFile::exists(paths.dataFolder + kStandardConfigMarker);
}

// Returns true when the marker ends up as asked, including when it already was.
bool setStandardConfigMarker(const DataPaths& paths, bool present)
{
    QFile marker(paths.dataFolder + kStandardConfigMarker);
    if (!present)
        return !marker.exists() || marker.remove();
    // Opening for writing creates the empty file, and the QFile closes it on leaving. A marker
    // that exists is not opened at all.
    return marker.exists() || marker.open(QIODevice::WriteOnly);
}

// Flips the marker after asking: with it present, text 311 is shown and OK removes it; with it
// absent, text 310 is shown and OK creates it. True only when the file was really switched.
bool switchFreeEditionConfig(QWidget* parent, const DataPaths& paths)
{
    const bool marked = hasStandardConfigMarker(paths);
    const int text = marked ? kGeneralTextUseStandardConfig : kGeneralTextUseFreeConfig;
    if (execMessageBox(parent, QMessageBox::Question, generalTexts(text), QMessageBox::Ok | QMessageBox::Cancel) !=
        QMessageBox::Ok)
        return false;
    if (!setStandardConfigMarker(paths, !marked)) {
        debugLog(QStringLiteral("settings marker not switched: ") + paths.dataFolder + kStandardConfigMarker);
        return false;
    }
    return true;
}

TUpdateFlags onHelpUseMlConfig(TCommandContext& context)
{
    // A refusal or a failed switch leaves the window open.
    if (switchFreeEditionConfig(context.dialogParent, context.host.paths()))
        context.host.frame().close();
    return 0;
}

TUpdateFlags onHelpConfig(TCommandContext& context)
{
    showFolderInFileBrowser(context.host.paths().dataFolder);
    return 0;
}

TUpdateFlags onHelpDebugDialog(TCommandContext& context)
{
    CommandHost& window = context.host;
    // Looked up among the frame's children, so a later call finds the dialog made earlier instead
    // of making a second one.
    DialogDebug2* dialog = window.frame().findChild<DialogDebug2*>();
    if (!dialog) {
        // The callbacks outlive this call, so they hold the host by pointer and ask it for the
        // current canvas each time; the host has to live as long as the dialog.
        CommandHost* host = &window;
        dialog = new DialogDebug2([host] { return host->currentCanvas() != nullptr; },
                                  window.paths().dataFolder + QStringLiteral("debug"), &window.frame());
        dialog->setDocumentSource([host]() -> CMangaDoc* {
            CCanvasCore* canvas = host->currentCanvasCore();
            return canvas ? canvas->document() : nullptr;
        });
    }
    dialog->show();
    dialog->raise();
    return 0;
}

bool helpLanguageChosen(const TActionRow& row, const TRuleContext& context)
{
    // Each language row carries its index as its parameter; without a host none is ticked.
    return context.host && row.parameter == context.host->languageIndex();
}

void refreshHelpMenu(ActionRegistry& registry)
{
    registry.refresh(programRuleContext());
    // The debug submenu shows only while there is a log window, so this has to run again after
    // that window appears or goes.
    if (QAction* submenu = registry.action(QStringLiteral("menu_HelpDebug")))
        submenu->setVisible(debugLogWindow() != nullptr);
}

} // namespace vemo
