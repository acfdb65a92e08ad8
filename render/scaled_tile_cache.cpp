/*
 * Hands out 256 by 256 pictures from a fixed set of slots and decides which slot is used again.
 * acquire looks for a match, then an empty slot, then the lowest stamp; a counter raised at each
 * hit and fill puts the stamps in order. invalidate and reset return slots to the empty state. The
 * request list points into the slot vector, so whatever replaces that vector has to empty the list
 * too.
 */
#include "render/scaled_tile_cache.h"

#include <new>

namespace vemo {

// owner and slotIndex keep their old values: filled() looks at the picture alone, and the next
// fill sets both again.
void CScaledTileCache::empty(TEntry& entry)
{
    entry.image.reset();
    entry.stamp = 0;
    entry.uses = 0;
    entry.keyX = kEmptyKey;
    entry.keyY = kEmptyKey;
    entry.scale = kEmptyScale;
    entry.inUse = false;
}

void CScaledTileCache::setCapacity(int n)
{
    if (n < 0)
        n = 0;
    if (n == capacity()) {
        reset();
        return;
    }
    // Clearing before the resize frees the old pictures and builds every slot from the defaults of
    // TEntry.
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_entries.resize(size_t(n));
    m_requests.clear();
}

void CScaledTileCache::reset()
{
    for (TEntry& e : m_entries)
        empty(e);
    m_requests.clear();
}

void CScaledTileCache::addRequest(TEntry* entry, const TRect& key, int value, double scale,
                                  int extraA, int extraB, bool hit, bool toDraw)
{
    TRequest r;
    r.entry = entry;
    r.key = key;
    r.value = value;
    r.scale = scale;
    r.extraA = extraA;
    r.extraB = extraB;
    r.hit = hit;
    r.toDraw = toDraw;
    m_requests.push_back(r);
}

CScaledTileCache::TEntry* CScaledTileCache::acquire(const TRect& key, int value, double scale, bool& hit,
                                                    bool record, int extraA, int extraB)
{
    hit = false;
    if (m_entries.empty()) {
        addRequest(nullptr, key, value, scale, extraA, extraB, false, false);
        return nullptr;
    }
    // The scale must match exactly. value and the two extras take no part in the search and only
    // travel into the request list.
    for (TEntry& e : m_entries)
        if (e.filled() && e.keyX == key.x && e.keyY == key.y && e.scale == scale) {
            hit = true;
            e.inUse = true;
            ++e.uses;
            e.stamp = ++m_useCounter;
            if (record)
                addRequest(&e, key, value, scale, extraA, extraB, true, false);
            return &e;
        }

    int chosen = -1;
    for (int i = 0; i < capacity(); ++i)
        if (!m_entries[size_t(i)].filled()) {
            chosen = i;
            break;
        }
    // With stamps 7, 3 and 9 slot 1 is chosen; if a recorded request finds slot 1 in use, slot 0
    // goes instead.
    if (chosen < 0)
        for (int i = 0; i < capacity(); ++i) {
            const TEntry& e = m_entries[size_t(i)];
            if (record && (e.owner == m_owner || e.inUse))
                continue;
            if (chosen < 0 || e.stamp < m_entries[size_t(chosen)].stamp)
                chosen = i;
        }
    if (chosen < 0) {
        addRequest(nullptr, key, value, scale, extraA, extraB, false, false);
        return nullptr;
    }
    TEntry& slot = m_entries[size_t(chosen)];
    // The old picture is freed before the new one is allocated, so the two never exist together;
    // it is gone even when the allocation fails.
    empty(slot);
    // A picture that cannot be had leaves the slot empty: nothing is handed
    // out rather than a 1 by 1 fallback the caller would draw 256 pixels into.
    auto picture = std::unique_ptr<CImage32>(new (std::nothrow) CImage32());
    if (!picture || !picture->resize(kTileSide, kTileSide)) {
        addRequest(nullptr, key, value, scale, extraA, extraB, false, false);
        return nullptr;
    }
    slot.image = std::move(picture);
    slot.keyX = key.x;
    slot.keyY = key.y;
    slot.scale = scale;
    slot.stamp = ++m_useCounter;
    slot.uses = 0;
    // A fresh slot is not yet in use; until a hit or setInUse marks it, the owner number is what
    // keeps later recorded requests from evicting it.
    slot.owner = m_owner;
    slot.slotIndex = chosen;
    if (record)
        addRequest(&slot, key, value, scale, extraA, extraB, false, true);
    return &slot;
}

void CScaledTileCache::invalidate(int x, int y, int w, int h)
{
    for (TEntry& e : m_entries) {
        if (!e.filled())
            continue;
        // The square of a picture is 256 screen pixels: 256 / scale document
        // pixels, at least one (a scale above 256 would make it 0).
        int side = 1;
        // Scale 0.5 gives a side of 512 and scale 2 gives 128. The upper limit keeps the
        // conversion to int in range for tiny scales.
        if (e.scale > 0.0) {
            const double s = double(kTileSide) / e.scale;
            side = s >= 1.0 ? (s < 1073741824.0 ? int(s) : 1073741824) : 1;
        }
        TRect area(x, y, w, h);
        area.alignToGrid(side, side);
        if (area.isNull())
            continue;
        // Summed in 64 bits, as the aligned right and bottom edges may pass the int range. At
        // scale 0.5 a change at x 600, 10 wide, grows to 512 .. 1023, so key 512 is dropped and
        // key 1024 stays.
        if (int64_t(e.keyX) >= area.x && int64_t(e.keyX) < int64_t(area.x) + area.width
            && int64_t(e.keyY) >= area.y && int64_t(e.keyY) < int64_t(area.y) + area.height)
            empty(e);
    }
}

void CScaledTileCache::setInUse(bool inUse)
{
    for (TEntry& e : m_entries)
        e.inUse = inUse;
}

const CScaledTileCache::TEntry* CScaledTileCache::entry(int i) const
{
    return i >= 0 && i < capacity() ? &m_entries[size_t(i)] : nullptr;
}

int64_t CScaledTileCache::memoryBytes(int& filled, int& capacity) const
{
    int64_t bytes = 0;
    filled = 0;
    capacity = this->capacity();
    for (const TEntry& e : m_entries)
        if (e.filled()) {
            ++filled;
            bytes += int64_t(e.image->height) * e.image->pitch;
        }
    return bytes;
}

int CScaledTileCache::memoryMB() const
{
    int filled = 0, slots = 0;
    return int(memoryBytes(filled, slots) / 1048576);
}

} // namespace vemo
