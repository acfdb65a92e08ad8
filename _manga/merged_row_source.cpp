/*
 * Forwards a flood fill's size and row requests to the document, holding only a reference and the
 * selection flag.
 */
#include "_manga/merged_row_source.h"

#include "_manga/manga_doc.h"

namespace vemo {

int CMergedRowSource::width() const { return m_doc.width(); }

int CMergedRowSource::height() const { return m_doc.height(); }

const uint32_t* CMergedRowSource::row(int y) { return m_doc.mergedRowCached(y, m_withSelection); }

bool floodFillDocumentRef(CMangaDoc& document, CImageTile8& mask, int x, int y, uint8_t value,
                          int tolerance, bool withSelection, const TRect* limit,
                          const int64_t* areaLimit)
{
    CMergedRowSource rows(document, withSelection);
    // Passing the row source instead of the document selects the other overload, so this call does
    // not recurse.
    return floodFillDocumentRef(rows, mask, x, y, value, tolerance, limit, areaLimit);
}

} // namespace vemo
