/*
 * Wraps the texture loader in a wait cursor and a stopwatch; the cursor goes back after the log
 * line, and the loader's count of textures found is both logged and returned.
 */
#include "ui/panels/brushes/brush_texture_load.h"

#include "core/timer.h"
#include "core/wait_cursor.h"
#include "formats/kvp/brush_documents.h"
#include "ui/dialogs/logs/debug_log.h"

int loadBrushTexture(vemo::CBrushInfo& brush, vemo::TBrushImageSet& set, const std::wstring& folder)
{
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    const int64_t start = vemo::elapsedMs();
    const int found = vemo::loadBrushTexturesWithDocuments(brush, set, folder);
    debugLog(QStringLiteral("LoadBrushTexture: %1 [ms] %2 [texture]").arg(vemo::elapsedMs() - start).arg(found));
    vemo::restoreCursor(cursor);
    return found;
}
