// A per-document cache of the composed picture: the layer stack composed
// into 32-bit tiles with ten reduced levels, a valid bit per tile and a
// change rectangle that collects every invalidated area.
//
// The cache has two switches, enabled and eager rebuild, both off when it is
// made; while the cache is disabled only the change rectangle and the valid
// bits change, and the display composes from the layers.
//
// Every invalidation is also written to a short numbered change log. Each
// view of the document keeps the number it has read up to and, before it
// composes, drops the screen tiles the newer changes touch; so whatever
// changes pixels and invalidates here reaches every view, whether or not it
// knew a view existed. A reader that fell further behind than the log holds
// is told to drop everything.
#pragma once

#include "core/rect.h"
#include "image/image32.h"
#include "image/mipmap.h"
#include "image/tile_image.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace vemo {

class CMangaDoc;

// The changes logged since a reader's last look.
struct TViewChanges {
    bool all = false;        // everything (or more than the log held)
    std::vector<TRect> rects; // document rectangles, oldest first
};

class CViewCache {
public:
    CViewCache() = default;
    ~CViewCache() { freeAll(); }
    CViewCache(const CViewCache&) = delete;
    CViewCache& operator=(const CViewCache&) = delete;

    // An empty cache for the document (not owned): both switches off, an
    // empty composite with ten 1 by 1 levels, no valid bits.
    void init(CMangaDoc* document);
    // Empties the composite and its levels and sizes them for w by h (the
    // tables are kept when the size is unchanged); every valid bit clear.
    // False when a grid could not be sized.
    [[nodiscard]] bool reset(int w, int h);
    // Frees the valid bits, the levels and the composite.
    void freeAll();

    // Union of every rectangle invalidated since the navigator last emptied it.
    TRect& changeRect() { return m_changeRect; }
    const TRect& changeRect() const { return m_changeRect; }
    // Unites the rectangle into the change rectangle; while enabled clears
    // the valid bits it touches.
    void invalidate(int x, int y, int w, int h, bool rebuild);
    void invalidateRegion(int x, int y, int w, int h) { invalidate(x, y, w, h, true); }
    // The whole document into the change rectangle, every valid bit clear
    // (enabled or not).
    void invalidateAll();
    void invalidateTiles(int x, int y, int w, int h);
    void invalidateAllTiles();
    // Enabled, and every valid bit set (also with no tiles at all).
    bool isComplete() const;

    // ---- Rebuilding (only while enabled)

    // Composes tile (column, row) of the document again, marks it valid and
    // brings the levels up to date over its footprint. A tile that composes
    // to nothing but zeros stays absent; a drawn tile carries a thin green
    // frame, so a view drawn from the cache shows its tiles.
    void rebuildTile(int column, int row);
    // Rebuilds the first invalid tile in row order and gives the share of
    // tiles before it in percent; true, with nothing rebuilt, when every
    // tile is valid.
    bool rebuildNextTile(int& percent);
    // rebuildNextTile until the cache is complete; nothing while disabled.
    void rebuildAll();
    // No command switches these on; tests and tools do.
    void setEnabled(bool on) { m_enabled = on; }
    void setEagerRebuild(bool on) { m_eagerRebuild = on; }

    // ---- The change log (any thread; it has its own lock)

    // How many changes have been logged since the cache was made.
    uint64_t changeSerial() const;
    // The changes after the first `seen`, and the serial they reach up to.
    uint64_t changesSince(uint64_t seen, TViewChanges& out) const;

    CMangaDoc* document() const { return m_document; }
    bool isEnabled() const { return m_enabled; }
    bool isEagerRebuild() const { return m_eagerRebuild; }
    const std::vector<bool>& validBits() const { return m_valid; }
    const CImageTile<CImage32, 128>& composite() const { return m_composite; }
    const CMipmap32& levels() const { return m_levels; }

private:
    CMangaDoc* m_document = nullptr;
    TRect m_changeRect;
    bool m_enabled = false;
    bool m_eagerRebuild = false;
    CImageTile<CImage32, 128> m_composite;
    CMipmap32 m_levels;
    std::vector<bool> m_valid; // one per composite tile, row-major

    static constexpr size_t kLogSize = 256;
    // A null rectangle in the log stands for the whole document.
    void logChange(const TRect& rect);
    mutable std::mutex m_logMutex;
    std::array<TRect, kLogSize> m_log;
    uint64_t m_serial = 0;
};

} // namespace vemo
