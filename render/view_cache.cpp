/*
 * Keeps a tiled copy of the composed document and tells readers what has changed. An invalidation
 * takes two separate paths: valid bits, which rebuildNextTile scans for tiles to compose again,
 * and a ring log, which changesSince replays for each reader from the serial that reader passes
 * in. The log and its serial are touched only under m_logMutex; the tiles, valid bits and change
 * rectangle have no lock here. init sets the document and reset the size, and both are needed
 * before a rebuild can compose tiles.
 */
#include "render/view_cache.h"

#include "_manga/manga_doc.h"
#include "blend/blend_op.h"
#include "draw/lines.h"
#include "image/region_blend.h"
#include "render/layer_compositor.h"

#include <algorithm>

namespace vemo {

void CViewCache::logChange(const TRect& rect)
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    // The log is a ring: change 300 goes to slot 300 % 256 = 44 and overwrites change 44.
    m_log[m_serial % kLogSize] = rect;
    ++m_serial;
}

uint64_t CViewCache::changeSerial() const
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_serial;
}

uint64_t CViewCache::changesSince(uint64_t seen, TViewChanges& out) const
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    out.all = false;
    out.rects.clear();
    // A reader from before the oldest entry kept (or from another cache)
    // cannot know what it missed.
    if (seen > m_serial || m_serial - seen > kLogSize) {
        out.all = true;
        return m_serial;
    }
    for (uint64_t i = seen; i < m_serial; ++i) {
        const TRect& r = m_log[i % kLogSize];
        // One whole-document entry makes the rectangles gathered so far pointless. The full serial
        // is returned, so the reader also skips the entries after it.
        if (r.isNull()) {
            out.all = true;
            out.rects.clear();
            return m_serial;
        }
        out.rects.push_back(r);
    }
    return m_serial;
}

void CViewCache::init(CMangaDoc* document)
{
    m_document = document;
    m_changeRect = TRect();
    m_enabled = false;
    m_eagerRebuild = false;
    (void)m_composite.resize(0, 0);
    m_levels.base = &m_composite;
    // An empty base still gives every level its 1 by 1 minimum.
    (void)m_levels.resizeLevels();
    m_valid.clear();
}

bool CViewCache::reset(int w, int h)
{
    bool ok = true;
    if (w != m_composite.width || h != m_composite.height)
        ok = m_composite.resize(w, h);
    else
        m_composite.clear();
    m_levels.base = &m_composite;
    ok = m_levels.resizeLevels() && ok;
    m_valid.assign(m_composite.tileCount, false);
    logChange(TRect());
    return ok;
}

void CViewCache::freeAll()
{
    m_valid.clear();
    m_valid.shrink_to_fit();
    m_levels.destroyLevels();
    (void)m_composite.resize(0, 0);
}

void CViewCache::invalidate(int x, int y, int w, int h, bool rebuild)
{
    m_changeRect.unite(TRect(x, y, w, h));
    // An empty rectangle is kept out of the log, where a null one would tell every reader to drop
    // everything.
    if (w > 0 && h > 0)
        logChange(TRect(x, y, w, h));
    if (m_enabled)
        invalidateTiles(x, y, w, h);
    // This comes after the bits are cleared, because rebuildAll composes only tiles whose bit is
    // false.
    if (rebuild && m_eagerRebuild)
        rebuildAll();
}

void CViewCache::invalidateAll()
{
    if (m_document)
        m_changeRect.unite(TRect(m_document->width(), m_document->height()));
    invalidateAllTiles();
    logChange(TRect());
    if (m_eagerRebuild)
        rebuildAll();
}

void CViewCache::invalidateTiles(int x, int y, int w, int h)
{
    TRect cells(x, y, w, h);
    if (cells.isNull() || m_composite.cols == 0)
        return;
    cells.toCells(128);
    // Clamping to the grid keeps the index inside m_valid. A rectangle wholly outside gives an
    // empty range, and the loops do nothing.
    const int64_t c0 = std::max(0, cells.x), r0 = std::max(0, cells.y);
    const int64_t c1 = std::min<int64_t>(cells.right64(), m_composite.cols);
    const int64_t r1 = std::min<int64_t>(cells.bottom64(), m_composite.rows);
    for (int64_t r = r0; r < r1; ++r)
        for (int64_t c = c0; c < c1; ++c)
            m_valid[size_t(r * m_composite.cols + c)] = false;
}

void CViewCache::invalidateAllTiles() { std::fill(m_valid.begin(), m_valid.end(), false); }

bool CViewCache::isComplete() const
{
    return m_enabled && std::all_of(m_valid.begin(), m_valid.end(), [](bool b) { return b; });
}

void CViewCache::rebuildTile(int column, int row)
{
    if (column < 0 || row < 0 || column >= m_composite.cols || row >= m_composite.rows)
        return;
    // Set before composing and whatever the outcome. A tile that has no compositor, cannot be
    // allocated or composes to zeros would otherwise be the first invalid one again, and
    // rebuildAll would never end.
    m_valid[size_t(row) * size_t(m_composite.cols) + size_t(column)] = true;
    CLayerCompositor* compositor = m_document ? m_document->compositor() : nullptr;
    TRenderOptions options;
    options.background = 0;
    options.activeLayerOnly = m_document && m_document->showActiveLayerOnly() ? 1 : 0;
    options.showDrafts = 1;
    options.render3D = 1;
    // The old tile goes first, so a square that now composes to zeros does not keep its former
    // pixels.
    m_composite.releaseTile(column, row);
    CImage32 composed;
    if (compositor && composed.resize(128, 128)) {
        composed.fill(0);
        compositor->composeTile(composed, options, column, row);
        if (!composed.isAll(0u)) {
            if (CImage32* tile = m_composite.getOrCreateTileChecked(column, row)) {
                TBlendParam32 copy;
                copy.op = kBlendCopy;
                (void)blendImage32ToTile32At(copy, m_composite, column * 128, row * 128, composed);
                // The side lines run from 1 to h - 2, leaving the corners to the top and bottom
                // lines, so no corner is drawn twice.
                const int w = tile->width, h = tile->height;
                constexpr uint32_t kFrame = 0xFF008000u;
                (void)drawLine(*tile, 0, 0, w - 1, 0, kFrame, 128);
                (void)drawLine(*tile, 0, h - 1, w - 1, h - 1, kFrame, 128);
                (void)drawLine(*tile, 0, 1, 0, h - 2, kFrame, 128);
                (void)drawLine(*tile, w - 1, 1, w - 1, h - 2, kFrame, 128);
            }
        }
    }
    // The levels are updated even when no tile was made, or they would go on showing what the
    // released tile held.
    m_levels.base = &m_composite;
    m_levels.updateRect(column * 128, row * 128, 128, 128);
}

bool CViewCache::rebuildNextTile(int& percent)
{
    const auto first = std::find(m_valid.begin(), m_valid.end(), false);
    if (first == m_valid.end())
        return true;
    // In a grid of 10 columns and 10 rows, index 25 is column 5, row 2, and percent becomes 25.
    // When nothing is invalid percent is left untouched.
    const size_t index = size_t(first - m_valid.begin());
    rebuildTile(int(index % size_t(m_composite.cols)), int(index / size_t(m_composite.cols)));
    percent = int(double(index) / double(m_valid.size()) * 100.0);
    return false;
}

void CViewCache::rebuildAll()
{
    int percent = 0;
    // Each pass turns one false bit true, so the loop ends after at most one pass per tile.
    while (m_enabled && !rebuildNextTile(percent)) {
    }
}

} // namespace vemo
