#include "ui/commands/help_commands.h"

#include "core/wait_cursor.h"

#include <QtCore/QSettings>
#include <QtGui/QDesktopServices>

namespace vemo {

namespace {

const QString kOfficialUrlKey = QStringLiteral("help/officialUrl");
const QString kPlaceholderUrl = QStringLiteral("https://marrowlark.invalid/");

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

} // namespace vemo
