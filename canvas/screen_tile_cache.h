// The composed picture of one view, kept as 128 by 128 screen tiles at the
// mipmap level of the zoom, so that scrolling and repainting reuse what was
// composed before and only new or changed tiles go through the view
// compositor.
//
// A tile at mip scale s (1, 1/2, 1/4, ...) covers the canvas square
// (x, y, trunc(128 / s), trunc(128 / s)); it is found by its origin and its
// scale through a hash table, so a lookup costs the same however many slots
// the cache has. When every slot is taken, the least recently used tile
// gives its slot up. A slot is empty (no image), clean, or dirty: its dirty
// rectangle (canvas pixels relative to the tile's origin) says which part
// must be composed again, and only that part, aligned to the level's
// pixels, is recomposed at the next request.
//
// Threads. Everything but renderTile runs on the view's thread. The view's
// parallel render reserves its tiles there first (reserveTile), then each
// worker renders only the slot whose index it was given (renderTile) with
// its own worker slot of the compositor; no lock is taken here. Invalidation
// and clearing run on the view's thread between renders.
#pragma once

#include "core/rect.h"
#include "image/image32.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vemo {

class CCanvasView;
class CViewCompositor;

// One slot of the cache.
struct TScreenTile {
    CImage32* image = nullptr; // owned, 128 by 128; null marks an empty slot
    TRect rect;                // canvas rectangle the tile covers
    double scale = 1.0;        // mip scale it was composed at
    uint32_t stamp = 0;        // use clock at the last hit
    TRect dirty;               // part to compose again, relative to rect's origin; null: up to date
    // The use order: least recently used first (slot indices, -1 at the ends).
    int older = -1;
    int newer = -1;
};

class CScreenTileCache {
public:
    static constexpr int kTileSize = 128;
    static constexpr int kTileBytes = kTileSize * kTileSize * 4;

    // The owning view (not owned; may be null). setSize(128, 128): 64 slots.
    explicit CScreenTileCache(CCanvasView* view = nullptr);
    ~CScreenTileCache();
    CScreenTileCache(const CScreenTileCache&) = delete;
    CScreenTileCache& operator=(const CScreenTileCache&) = delete;

    CCanvasView* view() const { return m_view; }

    // Every tile deleted; (w / 128 * 4 + 4) * (h / 128 * 4 + 4) empty slots
    // for a view of w by h (negative sizes count as 0).
    void setSize(int w, int h);
    // Every tile deleted; the slot count stays.
    void clear();

    // The tile (x, y) at the scale, composed on the calling thread with
    // worker slot -1 when new, only its dirty part when dirty. upToDate is
    // true when it was cached and clean. Null when the compositor is null
    // on a miss or no image can be had. The image belongs to the cache and
    // lives until the tile is evicted, dropped or cleared.
    CImage32* getTile(CViewCompositor* compositor, int x, int y, int level, double scale,
                      bool& upToDate);
    // For the parallel render, on the view's thread: -1 when the tile is
    // cached and clean, else the index of the slot to compose into (a new
    // tile gets its image here, still uncomposed). -1 too when no image can
    // be had.
    int reserveTile(int x, int y, double scale);
    // The worker's part: composes the reserved slot (only its dirty part
    // when that is smaller than the tile) with the worker slot 0..15 (-1
    // for 0). Nothing for index -1, an index outside the slots or an empty
    // slot. x, y and scale must be those the slot was reserved with.
    void renderTile(CViewCompositor* compositor, int index, int x, int y, int level, double scale,
                    int workerSlot);

    // A changed canvas rectangle: each tile-sized cell of the scale that it
    // covers wholly loses every cached tile over it (any scale); a cell it
    // covers in part marks that part dirty in the tile of this scale and
    // drops the tiles of other scales over the cell.
    void invalidateRegion(const TRect& rect, double scale);
    // Deletes every cached tile, of any scale, meeting the cell (x, y,
    // trunc(128 / scale), trunc(128 / scale)).
    void dropTile(int x, int y, double scale);
    // For every cached tile meeting that cell: one of another scale is
    // deleted; one of this scale adds part (canvas pixels) to its dirty
    // rectangle.
    void markDirty(int x, int y, double scale, const TRect& part);
    // When every slot holds a tile, the least recently used one is deleted.
    void evictIfFull();

    // Megabytes held by tile images, and the slot count's worth of tiles.
    double memoryMB() const;
    double capacityMB() const { return double(m_slots.size()) * kTileBytes / 1048576.0; }

    int slotCount() const { return int(m_slots.size()); }
    int tileCount() const { return int(m_index.size()); }
    // Slot i (0 .. slotCount() - 1); read-only.
    const TScreenTile& slot(int i) const { return m_slots[size_t(i)]; }
    // The slot holding tile (x, y) at the scale, or -1.
    int findTile(int x, int y, double scale) const;
    uint32_t useClock() const { return m_useClock; }

    // Canvas side of the tile at a scale: trunc(128 / scale), at least 1
    // (a scale that is not positive reads as 1).
    static int tileSpan(double scale);

    // Filled and read by the view's render step: the canvas tiles of the
    // visible area and where they go on the screen.
    std::vector<TRect> tileList;
    std::vector<TRect> placementList;
    // Percentage of the tiles of the last refresh that were found up to
    // date; written by the view.
    int hitPercentage = 0;

private:
    struct TKey {
        int x;
        int y;
        uint64_t scaleBits;
        bool operator==(const TKey& k) const
        {
            return x == k.x && y == k.y && scaleBits == k.scaleBits;
        }
    };
    struct TKeyHash {
        size_t operator()(const TKey& k) const;
    };
    static TKey keyOf(int x, int y, double scale);

    CCanvasView* m_view = nullptr; // not owned
    std::vector<TScreenTile> m_slots;
    std::vector<int> m_free;       // empty slots, taken from the back
    std::unordered_map<TKey, int, TKeyHash> m_index;
    // Scales of the held tiles and how many tiles each, so that a region
    // finds the tiles of every scale over it by their grids.
    std::vector<std::pair<double, int>> m_scales;
    int m_offGrid = 0; // held tiles whose origin is off their scale's grid
    int m_oldest = -1; // least recently used held slot
    int m_newest = -1;
    uint32_t m_useClock = 0;

    void deleteSlot(int i);
    // A held slot becomes the most recently used one, with a new stamp.
    void touch(int i);
    void unlink(int i);
    void linkNewest(int i);
    // A new tile in an empty slot (after eviction when full): its index, or
    // -1 when no image can be had.
    int createTile(int x, int y, double scale);
    void addScale(double scale);
    void removeScale(double scale);
    // Every held slot whose rectangle meets r.
    void tilesMeeting(const TRect& r, std::vector<int>& out) const;
    // Composes the slot's dirty part (or all of it) and makes it clean.
    void compose(CViewCompositor* compositor, int index, int level, int workerSlot);
};

} // namespace vemo
