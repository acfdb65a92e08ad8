// A fixed number of rendered 256 by 256 pictures, each of one square of the
// document at one scale, found by the square's document position and the
// scale, replaced least recently used first, marked in use while a frame
// needs them and dropped when the document changes under them.
//
// Slots are filled for an owner number: a request that records itself (a
// frame's request) never evicts a slot of the current owner or one in use,
// so a frame cannot throw out what it handed out itself. The request list
// keeps, for the current frame, what was handed out and what still has to
// be drawn.
//
// Not locked: one thread (the one that renders the frame) uses a cache.
#pragma once

#include "core/rect.h"
#include "image/image32.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vemo {

class CScaledTileCache {
public:
    static constexpr int kTileSide = 256;
    // The key of an empty slot.
    static constexpr int kEmptyKey = -999;
    static constexpr double kEmptyScale = 0.99;

    struct TEntry {
        int stamp = 0; // the use counter at the last use; 0 while empty
        int uses = 0;  // hits since the slot was filled
        int owner = 0;
        int slotIndex = 0;
        int keyX = kEmptyKey;
        int keyY = kEmptyKey;
        double scale = kEmptyScale;
        std::unique_ptr<CImage32> image; // null while empty
        bool inUse = false;

        bool filled() const { return image != nullptr; }
    };

    struct TRequest {
        TEntry* entry = nullptr; // null when nothing could be handed out
        TRect key;
        int value = 0;
        double scale = 0.0;
        int extraA = 0;
        int extraB = 0;
        bool hit = false;
        bool toDraw = false; // a fresh picture the caller still has to draw
    };

    CScaledTileCache() = default;
    CScaledTileCache(const CScaledTileCache&) = delete;
    CScaledTileCache& operator=(const CScaledTileCache&) = delete;

    // n empty slots (n below 0 counts as 0); the same capacity again only
    // empties every slot.
    void setCapacity(int n);
    int capacity() const { return int(m_entries.size()); }
    // Every picture freed, every slot empty, the request list emptied.
    void reset();

    // The entry of the square at key's position at exactly that scale: a
    // filled one (hit set), or a slot given a fresh picture of the square
    // the caller has to draw: the first empty slot, else the least recently
    // used of the slots that may go (with record set only those of another
    // owner that are not in use). Null when there are no slots, none may go
    // or the picture cannot be had. With record set, hits and fills are
    // added to the request list; a null result is added whatever record says.
    TEntry* acquire(const TRect& key, int value, double scale, bool& hit, bool record, int extraA = 0,
                    int extraB = 0);

    // Drops every filled entry whose key lies in the document rectangle
    // grown outward to the entry's square (256 screen pixels at its scale).
    void invalidate(int x, int y, int w, int h);

    void setInUse(bool inUse);

    void setOwner(int owner) { m_owner = owner; }
    int owner() const { return m_owner; }

    const TEntry* entry(int i) const;
    const std::vector<TRequest>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    // The bytes of the filled pictures (rows times pitch), with the number
    // of filled slots and the capacity.
    int64_t memoryBytes(int& filled, int& capacity) const;
    // memoryBytes in whole MiB.
    int memoryMB() const;

private:
    static void empty(TEntry& entry);
    void addRequest(TEntry* entry, const TRect& key, int value, double scale, int extraA, int extraB,
                    bool hit, bool toDraw);

    std::vector<TEntry> m_entries;
    int m_owner = 0;
    int m_useCounter = 0;
    std::vector<TRequest> m_requests;
};

} // namespace vemo
