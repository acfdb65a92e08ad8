/*
 * Empties the merged-image caches at two levels: one drops the cached pixels but keeps the row
 * table for refilling, the other gives up the table itself.
 */
#include "_manga/document_merged_cache.h"

#include <cstdlib>

namespace vemo {

void CDocumentMergedCache::freeMergedRows()
{
    std::free(m_mergedRows);
    m_mergedRows = nullptr;
    m_mergedRowCount = 0;
    std::free(m_rowBuffer);
    m_rowBuffer = nullptr;
}

void CDocumentMergedCache::clearMergedCache()
{
    if (m_mergedRows)
        for (int y = 0; y < m_mergedRowCount; ++y) {
            std::free(m_mergedRows[y]);
            m_mergedRows[y] = nullptr;
        }
    m_mergedTiles.clear();
}

} // namespace vemo
