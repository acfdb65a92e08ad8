/*
 * Looks up open and save rules in the format table by file suffix, never by file contents, and
 * hands folders to the desktop's file browser.
 */
#include "ui/commands/file_commands.h"

#include "core/wait_cursor.h"
#include "ui/actions/action_registry.h"
#include "ui/commands/program_context.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

namespace vemo {

void showFolderInFileBrowser(const QString& folder)
{
    const TCursorHandle cursor = beginWaitCursor();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    restoreCursor(cursor);
}

TOpenRoad openRoadForPath(const QString& path)
{
    // Only the text after the last dot counts: "page.v2.png" is looked up as "png".
    const TFileFormat* format = fileFormatForSuffix(QFileInfo(path).suffix().toStdWString());
    return format ? format->reader : kOpenUnknown;
}

QString openFileFilters() { return formatDialogFilters(kListOpen); }

bool isFlatSaveSuffix(const QString& suffix)
{
    // Given in lower case: "PNG" is not taken for "png" here.
    const TFileFormat* format = suffix == suffix.toLower() ? fileFormatForSuffix(suffix.toStdWString()) : nullptr;
    // A suffix with no format row, or one whose writer is another kind, gives false.
    return format && format->writer == kSaveKindFlat;
}

} // namespace vemo
