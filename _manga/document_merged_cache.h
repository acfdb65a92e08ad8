// The document's merged-image caches: the picture as shown, kept as 128 by
// 128 tiles and as one row slot per canvas row, and a scratch row. The
// document derives from it and fills them (its merged-image sampling).
#pragma once

#include "image/image32.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

class CDocumentMergedCache {
public:
    CDocumentMergedCache(const CDocumentMergedCache&) = delete;
    CDocumentMergedCache& operator=(const CDocumentMergedCache&) = delete;

    // Rows are imageMalloc'ed blocks owned by the document.
    CImageTile<CImage32, 128>& mergedTiles() { return m_mergedTiles; }
    // Frees every cached row and tile (tiles back to the grid's fill value).
    void clearMergedCache();

protected:
    CDocumentMergedCache() = default;
    ~CDocumentMergedCache() = default;

    // The row table and the scratch row freed; the slots' rows must have
    // been freed first (clearMergedCache).
    void freeMergedRows();

    CImageTile<CImage32, 128> m_mergedTiles;
    uint32_t** m_mergedRows = nullptr; // owned array of owned rows
    int m_mergedRowCount = 0;
    uint32_t* m_rowBuffer = nullptr;   // owned scratch row
};

} // namespace vemo
