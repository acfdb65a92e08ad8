#include "ui/commands/file_commands.h"

#include "core/wait_cursor.h"
#include "ui/actions/action_registry.h"
#include "ui/commands/program_context.h"

#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

namespace vemo {

void showFolderInFileBrowser(const QString& folder)
{
    const TCursorHandle cursor = beginWaitCursor();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    restoreCursor(cursor);
}

void refreshFileMenu(ActionRegistry& registry)
{
    // No recent lists are kept yet: the recent rows stay hidden.
    const QStringList files;
    const QStringList folders;
    registry.setRecentTexts(files, folders);
    TRuleContext context = programRuleContext();
    context.recentFileCount = int(files.size());
    context.recentFolderCount = int(folders.size());
    registry.refresh(context);
}

void refreshEditMenu(ActionRegistry& registry)
{
    registry.refresh(programRuleContext());
}

} // namespace vemo
