#include "ui/commands/help_commands.h"

#include "_manga/canvas_settings.h"
#include "core/parallel_for.h"
#include "core/ui_utils.h"
#include "core/wait_cursor.h"
#include "history/update_flags.h"
#include "ui/actions/action_registry.h"
#include "ui/app/app_state.h"
#include "ui/app/settings_io.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/commands/brush_list_commands.h"
#include "ui/commands/program_context.h"
#include "ui/dialogs/debug/dialog_debug2.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/app/data_paths.h"
#include "ui/commands/command_host.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_list.h"
#include "ui/panels/gradients/builtin_gradients.h"
#include "ui/texts/dialog_texts.h"
#include "ui/texts/general_texts.h"
#include "ui/texts/message_box.h"

#include <QtWidgets/QMainWindow>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QAction>

#include <algorithm>

namespace vemo {

namespace {

const QString kOfficialUrlKey = QStringLiteral("help/officialUrl");
const QString kPlaceholderUrl = QStringLiteral("https://marrowlark.invalid/");
constexpr int kGeneralTextLanguageRestart = 66;
constexpr int kGeneralTextUseFreeConfig = 310;
constexpr int kGeneralTextUseStandardConfig = 311;
const QString kStandardConfigMarker = QStringLiteral("_UseFreeEditionConfig.dat");
const QString kFastKvpKey = QStringLiteral("tool/saveKvpFast");

// The switch rows, by THelpSwitch.
const char* const kSwitchRows[] = {"action_HelpMT",           "action_HelpBrushDirty",
                                   "action_HelpFastKVP",      "action_HelpEventThread",
                                   "action_HelpDebugUpdateRegion", "action_HelpDebugShowStroke",
                                   "action_HelpDebugShowFragment", "action_HelpDebugLayer"};

bool confirmRestore(QWidget* parent, int textId)
{
    return execMessageBox(parent, QMessageBox::Question, dialogTexts(textId),
                          QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void flip(uint8_t& flag) { flag = flag ? 0 : 1; }

} // namespace

bool helpSwitchOn(THelpSwitch which)
{
    switch (which) {
    case kHelpMultiThreading:
        return isMultiThreadEnabled();
    case kHelpBrushDirty:
        return brushDirtyDebug();
    case kHelpFastKvp:
        return AppState::instance()->storedSettings().saveKvpFast;
    case kHelpEventThread:
        return AppState::instance()->canvasSettings()->threadedInput != 0;
    case kHelpDebugUpdateRegion:
        return AppState::instance()->canvasSettings()->redrawHighlight != 0;
    case kHelpDebugShowStroke:
        return AppState::instance()->canvasSettings()->showStrokeSamples != 0;
    case kHelpDebugShowFragment:
        return AppState::instance()->canvasSettings()->showDabMarks != 0;
    case kHelpDebugLayer:
        return layerDebug();
    }
    return false;
}

void toggleHelpSwitch(THelpSwitch which, QSettings* config)
{
    const bool on = !helpSwitchOn(which);
    switch (which) {
    case kHelpMultiThreading:
        setMultiThreadEnabled(on);
        break;
    case kHelpBrushDirty:
        setBrushDirtyDebug(on);
        break;
    case kHelpFastKvp:
        AppState::instance()->storedSettings().saveKvpFast = on;
        if (config)
            config->setValue(kFastKvpKey, on);
        break;
    case kHelpEventThread:
        AppState::instance()->canvasSettings()->threadedInput = on ? 1 : 0;
        break;
    case kHelpDebugUpdateRegion:
        flip(AppState::instance()->canvasSettings()->redrawHighlight);
        break;
    case kHelpDebugShowStroke:
        flip(AppState::instance()->canvasSettings()->showStrokeSamples);
        break;
    case kHelpDebugShowFragment:
        flip(AppState::instance()->canvasSettings()->showDabMarks);
        break;
    case kHelpDebugLayer:
        setLayerDebug(on);
        break;
    }
}

TUpdateFlags toggleHelpDebug(CommandHost& window, THelpSwitch which)
{
    toggleHelpSwitch(which, nullptr);
    WidgetCanvas* canvas = window.currentCanvas();
    if ((which == kHelpDebugShowStroke || which == kHelpDebugShowFragment) && canvas)
        canvas->relayout();
    return which == kHelpDebugLayer ? update_flag::LAYER : 0;
}

bool onHelpRestoreBrushML(CommandHost& window)
{
    CommandDocks* docks = window.commandDocks();
    WidgetBrushList* panel = docks && docks->brushPanel() ? docks->brushPanel()->brushList() : nullptr;
    if (!panel || !confirmRestore(&window.frame(), kDialogTextInitBrushes))
        return false;
    const TCursorHandle cursor = beginWaitCursor();
    // The panel shows one of the two lists; a hidden one over the other
    // list's data takes the same rebuild.
    const bool erasersShown = panel->mode() == WidgetBrushList::kEraserMode;
    WidgetBrushList other(erasersShown ? &docks->brushes() : &docks->erasers(), AppState::instance()->paintState());
    const bool restored =
        restoreDefaultBrushes(erasersShown ? other : *panel, erasersShown ? *panel : other) != 0;
    // The tool in use draws with the shown list's first entry.
    if (restored)
        (void)panel->selectCurrent();
    if (restored && !docks->saveBrushLists())
        qWarning("Marrowlark: the restored brush lists could not be written");
    restoreCursor(cursor);
    return restored;
}

bool onHelpRestoreGrads(CommandHost& window)
{
    CommandDocks* docks = window.commandDocks();
    if (!docks || !confirmRestore(&window.frame(), kDialogTextInitGradients))
        return false;
    const TCursorHandle cursor = beginWaitCursor();
    std::vector<CGradient>& list = docks->gradients();
    list.clear();
    appendBuiltinGradientSet(list);
    // A shorter list must not leave the gradient button reading past its end.
    int& current = docks->currentGradient();
    current = std::max(0, std::min(current, int(list.size()) - 1));
    if (docks->isGradientEditorVisible())
        docks->showGradientEditor();
    restoreCursor(cursor);
    return !list.empty();
}

QUrl officialWebsiteUrl(const QSettings* settings)
{
    // A hand-edited value may be anything; only a web address goes to the
    // browser, never a local program or file.
    const QUrl stored(settings ? settings->value(kOfficialUrlKey).toString() : QString(), QUrl::StrictMode);
    const QString scheme = stored.scheme().toLower();
    if (stored.isValid() && !stored.host().isEmpty() &&
        (scheme == QLatin1String("https") || scheme == QLatin1String("http")))
        return stored;
    return QUrl(kPlaceholderUrl);
}

bool onHelpOfficial(const QSettings* settings)
{
    const TCursorHandle cursor = beginWaitCursor();
    const bool opened = QDesktopServices::openUrl(officialWebsiteUrl(settings));
    restoreCursor(cursor);
    return opened;
}

bool confirmLanguageChange(QWidget* parent, int current, int chosen)
{
    if (chosen == current)
        return false;
    execMessageBox(parent, QMessageBox::Information, generalTexts(kGeneralTextLanguageRestart));
    return true;
}

bool hasStandardConfigMarker(const DataPaths& paths)
{
    return QFile::exists(paths.dataFolder + kStandardConfigMarker);
}

bool setStandardConfigMarker(const DataPaths& paths, bool present)
{
    QFile marker(paths.dataFolder + kStandardConfigMarker);
    if (!present)
        return !marker.exists() || marker.remove();
    return marker.exists() || marker.open(QIODevice::WriteOnly);
}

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

void onHelpDebugDialog(CommandHost& window)
{
    DialogDebug2* dialog = window.frame().findChild<DialogDebug2*>();
    if (!dialog) {
        CommandHost* host = &window;
        dialog = new DialogDebug2([host] { return host->currentCanvas() != nullptr; },
                                  window.paths().dataFolder + QStringLiteral("debug"), &window.frame());
    }
    dialog->show();
    dialog->raise();
}

void refreshHelpMenu(ActionRegistry& registry, int languageChoice)
{
    registry.refresh(programRuleContext());
    // The stroke, dab and layer marks keep the check their own click gave.
    for (int i = kHelpMultiThreading; i <= kHelpDebugUpdateRegion; ++i)
        if (QAction* row = registry.action(QLatin1String(kSwitchRows[i])))
            row->setChecked(helpSwitchOn(THelpSwitch(i)));
    if (QAction* submenu = registry.action(QStringLiteral("menu_HelpDebug")))
        submenu->setVisible(debugLogWindow() != nullptr);
    // Open documents do not hold the choice back: the close it leads to
    // asks about each unsaved one, and a refused close keeps the choice
    // for the next one.
    if (QAction* submenu = registry.action(QStringLiteral("menu_HelpLanguage")))
        submenu->setEnabled(true);
    const TActionRow* rows = actionRows();
    for (std::size_t i = 0; i < actionRowCount(); ++i)
        if (rows[i].group == kGroupHelpLanguage)
            if (QAction* a = registry.action(QLatin1String(rows[i].id)))
                a->setChecked(rows[i].parameter == languageChoice);
}

} // namespace vemo
