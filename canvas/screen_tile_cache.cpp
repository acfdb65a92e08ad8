/*
 * Keeps composed screen tiles in a fixed set of slots and hands them out by canvas origin and
 * scale. A request looks in the hash index; on a miss it takes an empty slot, evicting the least
 * recently used tile when none is left, and the compositor then fills what is new or dirty. Index,
 * free list, use order, scale counts and off-grid count all describe the same held tiles, so
 * createTile and deleteSlot change them together. Canvas changes enter through invalidateRegion,
 * which deletes tiles or grows their dirty rectangles without composing anything.
 */
#include "canvas/screen_tile_cache.h"

#include "canvas/view_compositor.h"
#include "core/invariant.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace vemo {

namespace {

// floor(a / n) for n > 0.
int64_t floorDiv(int64_t a, int64_t n)
{
    // Integer division rounds towards zero, which would put tiles left of or above the origin in
    // the wrong cell. For a = -1 and n = 128, q is 0 with remainder -1, so the result is -1; for a
    // = -128 nothing remains and q stays -1.
    const int64_t q = a / n;
    return (a % n != 0 && a < 0) ? q - 1 : q;
}

} // namespace

size_t CScreenTileCache::TKeyHash::operator()(const TKey& k) const
{
    uint64_t h = uint64_t(uint32_t(k.x)) * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(uint32_t(k.y)) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= k.scaleBits * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    // Power-of-two scales differ only in the exponent bits near the top of the double, and
    // multiplying cannot move those down. The shift folds them into the lower bits.
    return size_t(h ^ (h >> 31));
}

// The scale is compared by its bit pattern, so a lookup must pass exactly the double the tile was
// created with; one that differs in the last bit is another tile.
CScreenTileCache::TKey CScreenTileCache::keyOf(int x, int y, double scale)
{
    TKey k{x, y, 0};
    std::memcpy(&k.scaleBits, &scale, sizeof scale);
    return k;
}

int CScreenTileCache::tileSpan(double scale)
{
    // Written as a negated test so that NaN is caught as well as zero and negative scales.
    if (!(scale > 0.0))
        return kTileSize;
    // A scale of 1/4 gives 512 and a scale of 0.3 gives 426, the fraction dropped.
    const double span = std::trunc(kTileSize / scale);
    // Callers divide by the span and take remainders with it, so it must not be 0, which scales
    // above 128 would give.
    if (span < 1.0)
        return 1;
    return span > double(1 << 30) ? (1 << 30) : int(span);
}

CScreenTileCache::CScreenTileCache(CCanvasView* view) : m_view(view)
{
    setSize(kTileSize, kTileSize);
}

CScreenTileCache::~CScreenTileCache()
{
    for (TScreenTile& s : m_slots)
        delete s.image;
}

void CScreenTileCache::setSize(int w, int h)
{
    // Images are freed directly, without deleteSlot, because all the bookkeeping is rebuilt from
    // nothing below.
    for (TScreenTile& s : m_slots)
        delete s.image;
    // For a view of 1920 by 1080 this gives 15 * 4 + 4 = 64 across and 8 * 4 + 4 = 36 down, so
    // 2304 slots. The product is taken in 64 bits because large sizes would overflow an int.
    const int64_t across = int64_t(std::max(w, 0) / kTileSize) * 4 + 4;
    const int64_t down = int64_t(std::max(h, 0) / kTileSize) * 4 + 4;
    // A view of that size would need far more memory than tiles can have.
    const int64_t count = std::min<int64_t>(across * down, int64_t(1) << 24);
    m_slots.assign(size_t(count), TScreenTile());
    m_free.clear();
    m_free.reserve(size_t(count));
    // Filled backwards because slots are taken from the back: slot 0 is handed out first.
    for (int64_t i = count - 1; i >= 0; --i)
        m_free.push_back(int(i));
    m_index.clear();
    m_index.reserve(size_t(count));
    m_scales.clear();
    m_offGrid = 0;
    m_oldest = m_newest = -1;
}

void CScreenTileCache::clear()
{
    for (int i = 0; i < int(m_slots.size()); ++i)
        if (m_slots[size_t(i)].image)
            deleteSlot(i);
}

// ---- The use order

void CScreenTileCache::unlink(int i)
{
    // Each end of the list moves only when this slot is that end, so a slot that is not linked at
    // all passes through without disturbing the order.
    TScreenTile& s = m_slots[size_t(i)];
    if (s.older >= 0)
        m_slots[size_t(s.older)].newer = s.newer;
    else if (m_oldest == i)
        m_oldest = s.newer;
    if (s.newer >= 0)
        m_slots[size_t(s.newer)].older = s.older;
    else if (m_newest == i)
        m_newest = s.older;
    s.older = s.newer = -1;
}

// The slot must not be in the list already; a linked one goes through unlink first, as touch does.
// The first tile linked becomes both ends.
void CScreenTileCache::linkNewest(int i)
{
    TScreenTile& s = m_slots[size_t(i)];
    s.older = m_newest;
    s.newer = -1;
    if (m_newest >= 0)
        m_slots[size_t(m_newest)].newer = i;
    m_newest = i;
    if (m_oldest < 0)
        m_oldest = i;
}

void CScreenTileCache::touch(int i)
{
    // The stamp advances even when the tile is already the newest. Eviction goes by the links, not
    // by the stamp, so the clock may wrap round without harm to the order.
    m_slots[size_t(i)].stamp = ++m_useClock;
    if (m_newest != i) {
        unlink(i);
        linkNewest(i);
    }
}

// ---- Scales held

void CScreenTileCache::addScale(double scale)
{
    for (auto& e : m_scales)
        if (e.first == scale) {
            ++e.second;
            return;
        }
    m_scales.emplace_back(scale, 1);
}

void CScreenTileCache::removeScale(double scale)
{
    for (size_t i = 0; i < m_scales.size(); ++i)
        if (m_scales[i].first == scale) {
            // A scale without tiles leaves the list, so tilesMeeting no longer probes its grid.
            if (--m_scales[i].second == 0)
                m_scales.erase(m_scales.begin() + std::ptrdiff_t(i));
            return;
        }
}

// ---- Slots

void CScreenTileCache::deleteSlot(int i)
{
    TScreenTile& s = m_slots[size_t(i)];
    if (!s.image)
        return;
    // Key, scale count and grid test are all derived from rect and scale, which stay in the slot
    // after deletion. An empty slot is recognised by its null image alone.
    m_index.erase(keyOf(s.rect.x, s.rect.y, s.scale));
    removeScale(s.scale);
    const int span = tileSpan(s.scale);
    // This must be the same test as in createTile, or the count drifts and tilesMeeting picks the
    // wrong search.
    if (s.rect.x % span != 0 || s.rect.y % span != 0)
        --m_offGrid;
    unlink(i);
    delete s.image;
    s.image = nullptr;
    s.dirty = TRect();
    m_free.push_back(i);
}

void CScreenTileCache::evictIfFull()
{
    if (m_free.empty() && m_oldest >= 0)
        deleteSlot(m_oldest);
}

int CScreenTileCache::findTile(int x, int y, double scale) const
{
    const auto it = m_index.find(keyOf(x, y, scale));
    return it == m_index.end() ? -1 : it->second;
}

// The tile must not be held yet: emplace would keep the old index entry and leave two slots for
// one key. Both callers try findTile first.
int CScreenTileCache::createTile(int x, int y, double scale)
{
    evictIfFull();
    if (m_free.empty())
        return -1;
    // The image is made before a slot is taken, so a failed allocation leaves free list, index and
    // use order consistent. A tile evicted just above stays lost in that case.
    CImage32* image = new (std::nothrow) CImage32();
    if (!image || !image->resize(kTileSize, kTileSize) || image->width != kTileSize
        || image->height != kTileSize) {
        delete image;
        return -1;
    }
    const int i = m_free.back();
    m_free.pop_back();
    TScreenTile& s = m_slots[size_t(i)];
    const int span = tileSpan(scale);
    s.image = image;
    s.rect = TRect(x, y, span, span);
    s.scale = scale;
    // A null rectangle already reads as up to date although nothing is composed yet. Whoever
    // creates the tile must therefore compose it before it is requested again.
    s.dirty = TRect();
    m_index.emplace(keyOf(x, y, scale), i);
    addScale(scale);
    if (x % span != 0 || y % span != 0)
        ++m_offGrid;
    linkNewest(i);
    s.stamp = ++m_useClock;
    return i;
}

CImage32* CScreenTileCache::getTile(CViewCompositor* compositor, int x, int y, int level,
                                    double scale, bool& upToDate)
{
    upToDate = false;
    int i = findTile(x, y, scale);
    if (i >= 0) {
        touch(i);
        TScreenTile& s = m_slots[size_t(i)];
        if (s.dirty.isNull()) {
            upToDate = true;
            return s.image;
        }
        // Without a compositor a dirty tile is still returned with its old picture, and upToDate
        // stays false.
        if (compositor)
            compose(compositor, i, level, -1);
        return s.image;
    }
    if (!compositor)
        return nullptr;
    i = createTile(x, y, scale);
    if (i < 0)
        return nullptr;
    compose(compositor, i, level, -1);
    return m_slots[size_t(i)].image;
}

int CScreenTileCache::reserveTile(int x, int y, double scale)
{
    const int i = findTile(x, y, scale);
    if (i >= 0) {
        touch(i);
        // A dirty tile keeps its dirty rectangle here, and compose reads it later to decide how
        // much to render.
        return m_slots[size_t(i)].dirty.isNull() ? -1 : i;
    }
    return createTile(x, y, scale);
}

void CScreenTileCache::renderTile(CViewCompositor* compositor, int index, int x, int y, int level,
                                  double scale, int workerSlot)
{
    if (!compositor || index < 0 || index >= int(m_slots.size()))
        return;
    // Nothing here or in compose touches the index, the free list or the use order. Workers given
    // different slots write only to their own slot's image and dirty rectangle.
    const TScreenTile& s = m_slots[size_t(index)];
    if (!s.image)
        return;
    VEMO_ASSERT(s.rect.x == x && s.rect.y == y && s.scale == scale);
    (void)x;
    (void)y;
    (void)scale;
    compose(compositor, index, level, workerSlot);
}

void CScreenTileCache::compose(CViewCompositor* compositor, int index, int level, int workerSlot)
{
    TScreenTile& s = m_slots[size_t(index)];
    const int span = tileSpan(s.scale);
    // A null dirty rectangle on this path means a newly created tile, which needs all of its
    // pixels.
    const bool whole = s.dirty.isNull() || (s.dirty.width >= span && s.dirty.height >= span);
    if (whole) {
        compositor->renderTileAt(*s.image, s.rect, level, s.scale, workerSlot);
        s.dirty = TRect();
        return;
    }
    // Only the dirty part, grown to whole pixels of the level, through a
    // scratch image laid into the tile; the canvas edge is filled for the
    // whole tile afterwards, since the scratch image does not start on the
    // tile grid that the edge fill counts from.
    TRect part = s.dirty;
    // One pixel of the level covers this many canvas pixels. At scale 1/4 a dirty span from 5 to
    // 11 grows to 4 to 12, which becomes px = 1 and pw = 2 below.
    const int pixel = std::max(1, int(std::trunc(1.0 / s.scale)));
    part.alignToGrid(pixel, pixel);
    part.setIntersection(part, TRect(0, 0, span, span));
    // Cleared before the early exits, so every way out of the function leaves the tile clean.
    s.dirty = TRect();
    if (part.width <= 0 || part.height <= 0)
        return;
    const int px = int(std::trunc(part.x * s.scale));
    const int py = int(std::trunc(part.y * s.scale));
    const int pw = std::max(1, int(std::trunc(part.width * s.scale)));
    const int ph = std::max(1, int(std::trunc(part.height * s.scale)));
    CImage32 scratch;
    if (!scratch.resize(pw, ph) || scratch.width != pw || scratch.height != ph) {
        // No memory for the part: compose the whole tile in place.
        compositor->renderTileAt(*s.image, s.rect, level, s.scale, workerSlot);
        return;
    }
    const TRect canvasPart(s.rect.x + part.x, s.rect.y + part.y, part.width, part.height);
    compositor->renderTile(scratch, canvasPart, level, s.scale, workerSlot);
    s.image->paste(px, py, scratch);
    compositor->fillOutsideDocument(*s.image, s.rect, s.scale);
}

// ---- Invalidation

void CScreenTileCache::tilesMeeting(const TRect& r, std::vector<int>& out) const
{
    out.clear();
    if (r.width <= 0 || r.height <= 0)
        return;
    // The grid search below finds only origins that are multiples of the span, so a single tile
    // off its grid forces a look at every slot.
    if (m_offGrid > 0) {
        for (int i = 0; i < int(m_slots.size()); ++i) {
            const TScreenTile& s = m_slots[size_t(i)];
            if (s.image && intersectRects(s.rect, r).width > 0)
                out.push_back(i);
        }
        return;
    }
    for (const auto& e : m_scales) {
        const int64_t span = tileSpan(e.first);
        // The last covered pixel is right64() - 1. With r.x = -10, a width of 20 and a span of
        // 128, the columns run from -1 to 0.
        const int64_t c0 = floorDiv(r.x, span), c1 = floorDiv(r.right64() - 1, span);
        const int64_t r0 = floorDiv(r.y, span), r1 = floorDiv(r.bottom64() - 1, span);
        // A region wider than the cache could hold is cheaper to scan.
        if ((c1 - c0 + 1) * (r1 - r0 + 1) > int64_t(m_slots.size())) {
            for (int i = 0; i < int(m_slots.size()); ++i) {
                const TScreenTile& s = m_slots[size_t(i)];
                if (s.image && s.scale == e.first && intersectRects(s.rect, r).width > 0)
                    out.push_back(i);
            }
            continue;
        }
        for (int64_t row = r0; row <= r1; ++row)
            for (int64_t col = c0; col <= c1; ++col) {
                const int64_t tx = col * span, ty = row * span;
                // Tile origins are ints, so a cell beyond that range cannot be held, and the casts
                // below would change its value.
                if (tx < INT32_MIN || tx > INT32_MAX || ty < INT32_MIN || ty > INT32_MAX)
                    continue;
                const int i = findTile(int(tx), int(ty), e.first);
                if (i >= 0)
                    out.push_back(i);
            }
    }
}

void CScreenTileCache::dropTile(int x, int y, double scale)
{
    const int span = tileSpan(scale);
    // The hits are collected before anything is deleted, since deleteSlot may erase from the scale
    // list that tilesMeeting walks.
    std::vector<int> hit;
    tilesMeeting(TRect(x, y, span, span), hit);
    for (int i : hit)
        deleteSlot(i);
}

void CScreenTileCache::markDirty(int x, int y, double scale, const TRect& part)
{
    const int span = tileSpan(scale);
    std::vector<int> hit;
    tilesMeeting(TRect(x, y, span, span), hit);
    for (int i : hit) {
        TScreenTile& s = m_slots[size_t(i)];
        // The dirty rectangle is kept only for tiles of the given scale. A tile of another scale
        // goes entirely, even if part does not touch it.
        if (s.scale != scale) {
            deleteSlot(i);
            continue;
        }
        TRect local = intersectRects(part, s.rect);
        if (local.width <= 0 || local.height <= 0)
            continue;
        // Dirty rectangles count from the tile's origin: canvas columns 130 to 140 in a tile at
        // 128 are stored as x = 2, width 10.
        local.translate(-s.rect.x, -s.rect.y);
        // A part at the tile's origin with no size would read as the null
        // rectangle; sizes here are at least 1.
        s.dirty.unite(local);
    }
}

void CScreenTileCache::invalidateRegion(const TRect& rect, double scale)
{
    if (rect.width <= 0 || rect.height <= 0 || m_index.empty())
        return;
    const int a = tileSpan(scale);
    TRect aligned = rect;
    aligned.alignToGrid(a, a);
    // At scale 1, a region of 300 by 300 at the origin aligns to 384 by 384, which is 9 cells: 4
    // covered wholly and 5 in part. With fewer than 9 tiles held, the slots are scanned instead.
    const int64_t cells = (aligned.right64() - aligned.x) / a * ((aligned.bottom64() - aligned.y) / a);
    if (cells > int64_t(m_index.size())) {
        // Fewer tiles than cells: the same outcome, tile by tile.
        for (int i = 0; i < int(m_slots.size()); ++i) {
            TScreenTile& s = m_slots[size_t(i)];
            if (!s.image || intersectRects(s.rect, rect).width <= 0)
                continue;
            if (s.scale != scale || rect.containsRect(s.rect)) {
                deleteSlot(i);
                continue;
            }
            TRect local = intersectRects(rect, s.rect);
            local.translate(-s.rect.x, -s.rect.y);
            s.dirty.unite(local);
        }
        return;
    }
    // The counters are 64 bits wide so that stepping past the last cell near the int limit cannot
    // overflow and loop on.
    for (int64_t cy = aligned.y; cy < aligned.bottom64(); cy += a)
        for (int64_t cx = aligned.x; cx < aligned.right64(); cx += a) {
            const TRect cell(int(cx), int(cy), a, a);
            if (rect.containsRect(cell))
                dropTile(cell.x, cell.y, scale);
            else
                markDirty(cell.x, cell.y, scale, intersectRects(rect, cell));
            if (m_index.empty())
                return;
        }
}

double CScreenTileCache::memoryMB() const
{
    double bytes = 0;
    for (const TScreenTile& s : m_slots)
        if (s.image)
            bytes += double(s.image->height) * double(s.image->pitch);
    return bytes / 1048576.0;
}

} // namespace vemo
