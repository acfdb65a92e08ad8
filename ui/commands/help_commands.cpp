#include "ui/commands/help_commands.h"

#include "core/wait_cursor.h"
#include "ui/actions/action_registry.h"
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

} // namespace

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
    if (QAction* submenu = registry.action(QStringLiteral("menu_HelpLanguage")))
        submenu->setEnabled(!canvasOpen);
    const TActionRow* rows = actionRows();
    for (std::size_t i = 0; i < actionRowCount(); ++i)
        if (rows[i].group == kGroupHelpLanguage)
            if (QAction* a = registry.action(QLatin1String(rows[i].id)))
                a->setChecked(rows[i].parameter == languageChoice);
}

} // namespace vemo
