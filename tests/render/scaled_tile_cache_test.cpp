// The scaled tile cache: hits by position and exact scale, least recently
// used eviction, the slots a recording request may not take, the request
// list, invalidation by the square each picture covers, and its memory.
#include "render/scaled_tile_cache.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

TRect square(int x, int y) { return TRect(x, y, 256, 256); }

TEST(ScaledTileCache, HitsByPositionAndExactScaleAndEvictsTheLeastRecentlyUsed)
{
    CScaledTileCache cache;
    bool hit = true;
    EXPECT_EQ(cache.acquire(square(0, 0), 0, 1.0, hit, false), nullptr) << "no slots";
    EXPECT_FALSE(hit);
    cache.setCapacity(2);
    CScaledTileCache::TEntry* a = cache.acquire(square(0, 0), 0, 1.0, hit, false);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(hit);
    ASSERT_TRUE(a->filled());
    EXPECT_EQ(a->image->width, 256);
    EXPECT_EQ(a->image->height, 256);
    CScaledTileCache::TEntry* b = cache.acquire(square(256, 0), 0, 1.0, hit, false);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // The same key and scale again is a hit on the same entry; the same key
    // at another scale is not.
    EXPECT_EQ(cache.acquire(square(0, 0), 0, 1.0, hit, false), a);
    EXPECT_TRUE(hit);
    EXPECT_EQ(a->uses, 1);
    // a is now the more recent: a third key takes b's slot.
    CScaledTileCache::TEntry* c = cache.acquire(square(0, 0), 0, 0.5, hit, false);
    EXPECT_FALSE(hit);
    EXPECT_EQ(c, b);
    EXPECT_EQ(c->scale, 0.5);
    EXPECT_EQ(cache.acquire(square(0, 0), 0, 1.0, hit, false), a);
    EXPECT_TRUE(hit);
    EXPECT_TRUE(cache.requests().empty()) << "nothing recorded without the flag";
}

TEST(ScaledTileCache, ARecordingRequestSparesTheOwnersAndTheInUseSlots)
{
    CScaledTileCache cache;
    cache.setCapacity(2);
    cache.setOwner(7);
    bool hit = false;
    CScaledTileCache::TEntry* a = cache.acquire(square(0, 0), 3, 1.0, hit, true, 11, 12);
    CScaledTileCache::TEntry* b = cache.acquire(square(256, 0), 4, 1.0, hit, true);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(cache.requests().size(), 2u);
    const CScaledTileCache::TRequest& first = cache.requests()[0];
    EXPECT_EQ(first.entry, a);
    EXPECT_EQ(first.value, 3);
    EXPECT_EQ(first.extraA, 11);
    EXPECT_EQ(first.extraB, 12);
    EXPECT_FALSE(first.hit);
    EXPECT_TRUE(first.toDraw);
    EXPECT_EQ(a->owner, 7);
    EXPECT_EQ(a->slotIndex, 0);
    EXPECT_EQ(b->slotIndex, 1);

    // Both slots are the owner's: a recording request finds none to take.
    EXPECT_EQ(cache.acquire(square(512, 0), 0, 1.0, hit, true), nullptr);
    ASSERT_EQ(cache.requests().size(), 3u);
    EXPECT_EQ(cache.requests()[2].entry, nullptr);
    // Under another owner, only a slot not in use may go.
    cache.setOwner(8);
    bool hitA = false;
    EXPECT_EQ(cache.acquire(square(0, 0), 0, 1.0, hitA, true), a);
    EXPECT_TRUE(hitA);
    EXPECT_TRUE(cache.requests().back().hit);
    EXPECT_TRUE(a->inUse);
    EXPECT_EQ(cache.acquire(square(512, 0), 0, 1.0, hit, true), b);
    // A request that does not record may take any slot.
    cache.setInUse(true);
    EXPECT_NE(cache.acquire(square(768, 0), 0, 1.0, hit, false), nullptr);

    // The least recently used slot is spared while in use.
    {
        CScaledTileCache lru;
        lru.setCapacity(2);
        lru.setOwner(7);
        CScaledTileCache::TEntry* used = lru.acquire(square(0, 0), 0, 1.0, hit, false);
        ASSERT_EQ(lru.acquire(square(0, 0), 0, 1.0, hit, false), used); // now in use
        CScaledTileCache::TEntry* fresh = lru.acquire(square(256, 0), 0, 1.0, hit, false);
        ASSERT_TRUE(used && fresh && used->inUse && !fresh->inUse);
        lru.setOwner(8);
        EXPECT_EQ(lru.acquire(square(512, 0), 0, 1.0, hit, true), fresh);
        EXPECT_TRUE(used->filled());
    }

    cache.clearRequests();
    EXPECT_TRUE(cache.requests().empty());
    cache.setCapacity(2); // the same capacity: every slot emptied
    int filled = -1, slots = -1;
    EXPECT_EQ(cache.memoryBytes(filled, slots), 0);
    EXPECT_EQ(filled, 0);
    EXPECT_EQ(slots, 2);
    EXPECT_EQ(cache.entry(0)->keyX, CScaledTileCache::kEmptyKey);
    EXPECT_EQ(cache.entry(0)->scale, CScaledTileCache::kEmptyScale);
}

TEST(ScaledTileCache, InvalidationDropsTheSquaresTheRectangleTouches)
{
    CScaledTileCache cache;
    cache.setCapacity(8);
    bool hit = false;
    // Squares of 256 document pixels at scale 1, and of 512 at scale 0.5.
    CScaledTileCache::TEntry* left = cache.acquire(square(0, 0), 0, 1.0, hit, false);
    CScaledTileCache::TEntry* right = cache.acquire(square(256, 0), 0, 1.0, hit, false);
    CScaledTileCache::TEntry* below = cache.acquire(square(0, 256), 0, 1.0, hit, false);
    CScaledTileCache::TEntry* coarse = cache.acquire(square(0, 0), 0, 0.5, hit, false);
    // A huge scale: a square under one document pixel.
    CScaledTileCache::TEntry* fine = cache.acquire(square(300, 300), 0, 400.0, hit, false);
    ASSERT_TRUE(left && right && below && coarse && fine);
    int filled = 0, slots = 0;
    EXPECT_EQ(cache.memoryBytes(filled, slots), 5 * 262144);
    EXPECT_EQ(filled, 5);
    EXPECT_EQ(slots, 8);
    EXPECT_EQ(cache.memoryMB(), 1);

    cache.invalidate(300, 10, 1, 1);
    EXPECT_TRUE(left->filled());
    EXPECT_FALSE(right->filled()) << "the square holding the pixel";
    EXPECT_TRUE(below->filled());
    EXPECT_FALSE(coarse->filled()) << "its square at 0.5 covers 0..511";
    EXPECT_TRUE(fine->filled());
    EXPECT_EQ(right->keyX, CScaledTileCache::kEmptyKey);

    cache.invalidate(300, 300, 1, 1);
    EXPECT_FALSE(fine->filled());
    EXPECT_TRUE(left->filled());
    EXPECT_TRUE(below->filled());
    cache.reset();
    EXPECT_EQ(cache.memoryMB(), 0);
    EXPECT_FALSE(left->filled());
}

} // namespace
} // namespace vemo
