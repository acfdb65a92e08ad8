#include "ui/commands/help_commands.h"

#include "_manga/canvas_settings.h"
#include "core/parallel_for.h"
#include "core/ui_utils.h"
#include "core/wait_cursor.h"
#include "ui/actions/action_registry.h"
#include "ui/app/app_state.h"
#include "ui/app/settings_io.h"
#include "ui/commands/program_context.h"
#include "ui/texts/general_texts.h"
#include "ui/texts/message_box.h"

#include <QtCore/QSettings>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QAction>

namespace vemo {

namespace {

const QString kOfficialUrlKey = QStringLiteral("help/officialUrl");
const QString kPlaceholderUrl = QStringLiteral("https://marrowlark.invalid/");
constexpr int kGeneralTextLanguageRestart = 66;
const QString kFastKvpKey = QStringLiteral("tool/saveKvpFast");

// The switch rows, by THelpSwitch.
const char* const kSwitchRows[] = {"action_HelpMT", "action_HelpBrushDirty", "action_HelpFastKVP",
                                   "action_HelpEventThread"};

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
    }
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

bool openOfficialWebsite(const QSettings* settings)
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

void refreshHelpMenu(ActionRegistry& registry, int languageChoice, bool canvasOpen)
{
    registry.refresh(programRuleContext());
    for (int i = kHelpMultiThreading; i <= kHelpEventThread; ++i)
        if (QAction* row = registry.action(QLatin1String(kSwitchRows[i])))
            row->setChecked(helpSwitchOn(THelpSwitch(i)));
    if (QAction* submenu = registry.action(QStringLiteral("menu_HelpLanguage")))
        submenu->setEnabled(!canvasOpen);
    const TActionRow* rows = actionRows();
    for (std::size_t i = 0; i < actionRowCount(); ++i)
        if (rows[i].group == kGroupHelpLanguage)
            if (QAction* a = registry.action(QLatin1String(rows[i].id)))
                a->setChecked(rows[i].parameter == languageChoice);
}

} // namespace vemo
