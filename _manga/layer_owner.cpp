/*
 * Answers layers' questions about their document, falling back to the defaults of a new one.
 */
#include "_manga/layer_owner.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"

namespace vemo {

namespace {

// What a new document starts with.
constexpr int kNewDocumentDpi = 600;
constexpr int kNewThumbnailBox = 36;

} // namespace

int documentDpi(const CMangaDoc* document)
{
    const int dpi = document ? document->dpi() : kNewDocumentDpi;
    // A stored dpi of 0 or below also becomes 600, so callers can divide by the result.
    return dpi > 0 ? dpi : kNewDocumentDpi;
}

bool documentAxisLocked(const CMangaDoc* document)
{
    return document && document->isAxisLocked();
}

int documentThumbnailBox(const CMangaDoc* document)
{
    const CCanvasSettings* settings = document ? document->canvasSettings() : nullptr;
    // Settings can be null even with a document; a stored size of 0 gives 36.
    return settings && settings->layerThumbSize > 0 ? settings->layerThumbSize : kNewThumbnailBox;
}

} // namespace vemo
