/*
 * Changes document settings, with three kinds of bookkeeping. Undoable commands push a history
 * record first, then change the document and mark it modified, so a failed push leaves it
 * untouched. View toggles and previews set the value alone. Changes without a record mark the
 * document and drop the history's saved position.
 */
#include "commands/document_settings.h"

#include "_manga/manga_doc.h"
#include "history/undo_history.h"

namespace vemo {

bool setBackgroundColorCommand(CMangaDoc& doc, CMangaUndo& history, uint32_t color)
{
    // The colour comparison comes first, so choosing the present colour adds no undo step. It also
    // means a previewed colour must be put back before this call, or the command would see no
    // change and record nothing.
    if (color == doc.backgroundColor() || !history.pushBackground(doc, "Change Background Color"))
        return false;
    doc.setBackgroundColor(color);
    doc.setModified();
    return true;
}

void previewBackgroundColor(CMangaDoc& doc, uint32_t color) { doc.setBackgroundColor(color); }

bool toggleCheckerBackgroundCommand(CMangaDoc& doc, CMangaUndo& history)
{
    if (!history.pushBackground(doc, "Change Background Color"))
        return false;
    doc.setCheckerBackground(!doc.isCheckerBackground());
    doc.setModified();
    return true;
}

void toggleCheckerDark(CMangaDoc& doc) { doc.setCheckerDark(!doc.isCheckerDark()); }

void toggleActiveLayerOnly(CMangaDoc& doc) { doc.setShowActiveLayerOnly(!doc.showActiveLayerOnly()); }

bool changeComicGuideCommand(CMangaDoc& doc, CMangaUndo& history, const std::function<void(CMangaDoc&)>& edit)
{
    if (!history.pushDocument(doc, "Change ComicGuide", nullptr))
        return false;
    if (edit)
        edit(doc);
    doc.setModified();
    return true;
}

void noteUnrecordedChange(CMangaDoc& doc, CMangaUndo* history)
{
    doc.setModified();
    if (history)
        history->forgetSavedPosition();
}

void noteHistoryStepApplied(CMangaDoc& doc) { doc.setModified(); }

void nameDocument(CMangaDoc& doc, const std::wstring& name) { doc.setName(name); }

void setDocumentDpi(CMangaDoc& doc, int dpi) { doc.setDpi(dpi); }

void reselectCurrentLayer(CMangaDoc& doc) { doc.setCurrentLayer(doc.currentIndexOrNone()); }

} // namespace vemo
