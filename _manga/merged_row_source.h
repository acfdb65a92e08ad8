// The document's merged image as the row source of a flood fill: the rows of
// its merged-row cache, composed in bands of 64 on first use and, with the
// selection flag, masked by the current selection where a band is composed.
//
// Rows stay valid while the fill runs because the document frees them only
// in clearMergedCache (and setCanvasSize). The caller empties the cache
// before the fill, so that it sees the document as it is now, and must not
// empty it or change the document while the source is in use.
#pragma once

#include "core/rect.h"
#include "draw/flood_fill.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

class CMangaDoc;

class CMergedRowSource final : public CFloodRowSource {
public:
    // The document is not owned and must outlive the source.
    CMergedRowSource(CMangaDoc& document, bool withSelection)
        : m_doc(document), m_withSelection(withSelection)
    {
    }
    int width() const override;
    int height() const override;
    // The document's cached merged row (owned by the document), or null when
    // it cannot be had.
    const uint32_t* row(int y) override;

private:
    CMangaDoc& m_doc;
    bool m_withSelection;
};

// The bucket fill on the merged image: (document, result mask, seed x, seed
// y, fill value, tolerance, withSelection, limit rectangle or null, area
// limit or null). The fill of flood_fill.h over a CMergedRowSource; false
// for a seed outside the canvas, when a row cannot be had, or when the area
// limit is reached (the mask keeps what was painted). Callers clear the
// document's merged cache first.
[[nodiscard]] bool floodFillDocumentRef(CMangaDoc& document, CImageTile8& mask, int x, int y,
                                        uint8_t value, int tolerance, bool withSelection,
                                        const TRect* limit, const int64_t* areaLimit);

} // namespace vemo
